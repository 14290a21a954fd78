/*
 * Keeps unordered lists of the moving and the changed mesh renderers. Each renderer stores its own
 * place in them, so that marking and leaving need no search. Enabling a renderer or switching its
 * kind also marks it changed; leaving drops it from both lists and queues its draw handle.
 */
#include "engine/render/render_registry.h"

#include "engine/render/render.h"

namespace engine {

void RenderRegistry::TakeChanged(std::vector<MeshRenderer*>& out) {
  out.clear();
  out.swap(changed_);
  // Without this reset MarkChanged would take them for still listed and ignore them.
  for (MeshRenderer* r : out) r->changedIndex_ = -1;
}

void RenderRegistry::TakeReleased(std::vector<int>& out) {
  out.clear();
  out.swap(released_);
}

void RenderRegistry::Add(MeshRenderer& r) {
  if (r.listed_) return;
  r.listed_ = true;
  ++meshCount_;
  if (!r.still_) {
    r.movingIndex_ = static_cast<int>(moving_.size());
    moving_.push_back(&r);
  }
  MarkChanged(r);
}

void RenderRegistry::Remove(MeshRenderer& r) {
  if (!r.listed_) return;
  r.listed_ = false;
  --meshCount_;
  StopMoving(r);
  Unmark(r);
  if (r.drawHandle >= 0) {
    released_.push_back(r.drawHandle);
    r.drawHandle = -1;
  }
}

void RenderRegistry::Restill(MeshRenderer& r) {
  if (!r.listed_) return;
  if (r.still_) {
    StopMoving(r);
  } else if (r.movingIndex_ < 0) {
    r.movingIndex_ = static_cast<int>(moving_.size());
    moving_.push_back(&r);
  }
  MarkChanged(r);
}

void RenderRegistry::MarkChanged(MeshRenderer& r) {
  if (!r.listed_ || r.changedIndex_ >= 0) return;
  r.changedIndex_ = static_cast<int>(changed_.size());
  changed_.push_back(&r);
}

void RenderRegistry::Unmark(MeshRenderer& r) {
  if (r.changedIndex_ < 0) return;
  const auto i = static_cast<std::size_t>(r.changedIndex_);
  // The last entry fills the gap: removing A from A, B, C leaves C, B, and C's index becomes 0.
  // When r is itself the last, its index is written back here, so the reset to -1 must come after.
  changed_[i] = changed_.back();
  changed_[i]->changedIndex_ = r.changedIndex_;
  changed_.pop_back();
  r.changedIndex_ = -1;
}

void RenderRegistry::StopMoving(MeshRenderer& r) {
  if (r.movingIndex_ < 0) return;
  const auto i = static_cast<std::size_t>(r.movingIndex_);
  moving_[i] = moving_.back();
  moving_[i]->movingIndex_ = r.movingIndex_;
  moving_.pop_back();
  r.movingIndex_ = -1;
}

}  // namespace engine
