// Reusable scratch lists for the scene's tree walks. Activating or deactivating an object (and
// reparenting it) collects the objects and components whose state changes; pooled effects do
// that on almost every finished block, so the lists are kept and reused instead of allocated
// per call. Callbacks may activate other objects while a list is in use, so each nesting depth
// has a list of its own.
#pragma once

#include <memory>
#include <vector>

namespace engine {

template <class T>
class ScratchStack {
 public:
  // A cleared list that stays valid until the matching lease ends.
  class Lease {
   public:
    explicit Lease(ScratchStack& s) : stack_(s) {
      if (stack_.depth_ == stack_.lists_.size()) stack_.lists_.push_back(std::make_unique<std::vector<T>>());
      list_ = stack_.lists_[stack_.depth_++].get();
      list_->clear();
    }
    ~Lease() {
      list_->clear();
      --stack_.depth_;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<T>& operator*() const { return *list_; }
    std::vector<T>* operator->() const { return list_; }

   private:
    ScratchStack& stack_;
    std::vector<T>* list_ = nullptr;
  };

 private:
  // unique_ptr: a deeper lease may grow the outer vector while shallower leases hold their list.
  std::vector<std::unique_ptr<std::vector<T>>> lists_;
  std::size_t depth_ = 0;
};

}  // namespace engine
