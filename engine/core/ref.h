// Safe handles to scene objects and components.
//
// Every scene object and component carries a shared life token that the scene flips when it
// destroys the object at the end of a frame. `Ref<T>` keeps the token and reads as empty from
// then on, so a slot "whose object has been destroyed counts as empty" without any bookkeeping
// by the holder.
#pragma once

#include <cassert>
#include <memory>
#include <type_traits>

namespace engine {

struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can observe.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->alive = false; }

  [[nodiscard]] const std::shared_ptr<LifeToken>& Life() const { return life_; }
  [[nodiscard]] bool Alive() const { return life_->alive; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: reads like a null pointer on purpose
  Ref(T* ptr) : ptr_(ptr), life_(ptr ? ptr->Life() : nullptr) {}  // NOLINT
  Ref(T& obj) : Ref(&obj) {}                                      // NOLINT

  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.Raw()), life_(other.Token()) {}  // NOLINT

  // The object, or nullptr once it has been destroyed.
  [[nodiscard]] T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  [[nodiscard]] explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    assert(Get() != nullptr && "Ref used after its object was destroyed; test it first");
    return ptr_;
  }
  T& operator*() const { return *operator->(); }

  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  // Two refs are equal when they name the same object (destroyed refs compare empty).
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  [[nodiscard]] T* Raw() const { return ptr_; }
  [[nodiscard]] const std::shared_ptr<LifeToken>& Token() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

template <class T>
Ref<T> MakeRef(T* p) {
  return Ref<T>(p);
}

}  // namespace engine
