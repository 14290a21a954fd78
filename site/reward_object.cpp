#include "site/reward_object.h"

#include <algorithm>
#include <vector>

#include "engine/render/render.h"
#include "engine/scene/scene_object.h"
#include "site/block.h"

namespace cobbleton {

void RewardObject::Setup(Block& toLink) {
  linkedBlock = engine::Ref<Block>(&toLink);
  UpdatePosition();
  // Inside a block not yet built it shows once the block stands.
  if (toLink.Type == BlockType::Buildable && !BuildMode) GetTransform().SetLocalScale({0, 0, 0});
  if (Type == RewardType::GemAmount) RewardAmount = std::clamp(RewardAmount, 1.0f, 5.0f);
  if (Type == RewardType::BuilderBox) RewardAmount = 0;
  if (!claimed) {
    Subscribe(toLink.OnBlockCompleted, [this] { ActivateObject(); });
  }
}

void RewardObject::UpdatePosition() {
  const Block* block = linkedBlock.Get();
  if (!block) return;
  // In the middle of the block's cell (a block's origin is its bottom face); on a buildable
  // block it sits on top of it.
  const float lift = block->Type == BlockType::Buildable ? 1.5f : 0.5f;
  GetTransform().SetLocalPosition(block->Owner().transform.LocalPosition() + engine::Vec3{0, lift, 0});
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
