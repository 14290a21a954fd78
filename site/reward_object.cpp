#include "site/reward_object.h"

#include <algorithm>
#include <vector>

#include "engine/render/render.h"
#include "engine/scene/scene_object.h"
#include "site/block.h"

namespace cobbleton {

void RewardObject::Setup(Block& toLink) {
  linkedBlock = engine::Ref<Block>(&toLink);
  auto& t = GetTransform();
  // In the middle of the block's cell (a block's origin is its bottom face).
  t.SetLocalPosition(toLink.Owner().transform.LocalPosition() + engine::Vec3{0, 0.5f, 0});
  if (toLink.Type == BlockType::Buildable) {
    // Inside a block not yet built: it sits on top of it and shows once the block stands.
    t.SetLocalPosition(t.LocalPosition() + engine::Vec3{0, 1, 0});
    if (!BuildMode) t.SetLocalScale({0, 0, 0});
  }
  if (Type == RewardType::GemAmount) RewardAmount = std::clamp(RewardAmount, 1.0f, 5.0f);
  if (Type == RewardType::BuilderBox) RewardAmount = 0;
  if (!claimed) {
    Subscribe(toLink.OnBlockCompleted, [this] { ActivateObject(); });
  }
}

void RewardObject::ActivateObject() {
  if (activated) return;
  activated = true;
  if (!BuildMode) GetTransform().SetLocalScale({1, 1, 1});
}

void RewardObject::SetBlockTint(const engine::Colour& c) {
  blockTint = c;
  std::vector<engine::MeshRenderer*> renderers;
  Owner().GetComponentsInChildren(renderers, true);
  for (auto* r : renderers) r->colour = {c.r, c.g, c.b, r->colour.a};
}

RewardObjectData RewardObject::GetData() const {
  RewardObjectData d;
  d.id = RewardID;
  d.claimed = claimed;
  d.hexColour = blockTint.ToHexRGBA();
  d.rotation = engine::WrapDegrees(Owner().transform.LocalEulerAngles().y);
  d.rewardType = Type;
  d.rewardValue = RewardAmount;
  return d;
}

}  // namespace cobbleton
