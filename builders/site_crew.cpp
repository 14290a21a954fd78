#include "builders/site_crew.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "builders/builder_controller.h"
#include "engine/scene/scene_object.h"
#include "site/block.h"
#include "site/dig_manager.h"

namespace cobbleton {

namespace {

// How far the spots of a block part built draw in, at most.
constexpr float kNarrowest = 0.75f;

// How near two faces count as touching.
constexpr float kTouch = 1e-4f;

// Up to this many builders in a cell stand again at once when a stroke changes it; a bigger
// crowd (many builders on a small site) at the start of the next frame, once however many
// strokes there were, so that a stroke costs the same however many stand there.
constexpr int kCrowd = 8;

// Open space: an empty cell, a block dug out, a block not yet begun.
bool IsOpen(const Block& b) { return b.Type == BlockType::Empty || b.Owner().transform.LocalScale().y <= 0; }

// The top face of a block: its position raised by its height.
engine::Vec3 TopOf(const Block& b) {
  const engine::Transform& t = b.Owner().transform;
  return t.LocalPosition() + engine::Vec3{0, t.LocalScale().y, 0};
}

}  // namespace

SiteCrew& SiteCrew::Of(DigManager& site) {
  if (SiteCrew* crew = site.Owner().GetComponent<SiteCrew>()) return *crew;
  SiteCrew& crew = site.Owner().AddComponent<SiteCrew>();
  crew.site_ = &site;
  // A blast digs blocks out from under builders without a stroke: they stand again.
  crew.Subscribe(site.OnBlockBlasted, [&crew](const Block& b) { crew.Settle(b); });
  return crew;
}

engine::Vec3 SiteCrew::SpotOffset(int n) {
  // The middle, the four corners, the four edges: well apart for the first nine.
  static constexpr float kSpots[9][2] = {{0, 0},      {-0.27f, -0.27f}, {0.27f, 0.27f}, {0.27f, -0.27f}, {-0.27f, 0.27f},
                                         {0, -0.3f}, {0, 0.3f},        {-0.3f, 0},     {0.3f, 0}};
  if (n >= 0 && n < 9) return {kSpots[n][0], 0, kSpots[n][1]};
  // Then a spiral between them, by the golden angle, every spot its own.
  const float angle = static_cast<float>(n) * 2.39996f;
  const float radius = 0.12f + 0.02f * static_cast<float>(n % 5);
  return {std::cos(angle) * radius, 0, std::sin(angle) * radius};
}

const Block* SiteCrew::Neighbour(const Block& b, bool up) const {
  if (!site_) return nullptr;
  // The mound is dug downwards, layer index up; the building rises from the base, layer index
  // up too. The base is the bottom of both, and a builder on it stands on the building's side.
  const int base = site_->LayerCount() - site_->GetHeight();
  const GridPos p = b.GridPosition();
  int layer = -1;
  if (p.z < base)
    layer = up ? p.z - 1 : p.z + 1;
  else if (p.z > base || up)
    layer = up ? p.z + 1 : p.z - 1;
  return layer >= 0 ? site_->GetBlock(layer, p.x, p.y) : nullptr;
}

bool SiteCrew::Bears(const Block& b) const {
  if (IsOpen(b)) return false;
  // A block being built grows from the middle of its bottom face: until it is whole it bears
  // somebody only where it rests on the block under it, not as a part block in mid-air.
  if (b.Type != BlockType::Buildable || b.Complete()) return true;
  const Block* under = Neighbour(b, false);
  return !under || (!IsOpen(*under) && TopOf(*under).y >= b.Owner().transform.LocalPosition().y - kTouch);
}

engine::Vec3 SiteCrew::GroundOf(const Block& block, const Block** support) const {
  // Down through what bears nobody (open space, a part block in mid-air) to the first block
  // that bears...
  const Block* b = &block;
  const Block* lowest = b;
  while (b && !Bears(*b)) {
    lowest = b;
    b = Neighbour(*b, false);
  }
  if (!b) {
    if (support) *support = nullptr;
    return lowest->Owner().transform.LocalPosition();
  }
  // ...then up through the blocks that rest on it: a block raised in its cell lifts the builder.
  for (const Block* a = Neighbour(*b, true); a && Bears(*a) && a->Owner().transform.LocalPosition().y <= TopOf(*b).y + kTouch;
       a = Neighbour(*a, true))
    b = a;
  if (support) *support = b;
  return TopOf(*b);
}

void SiteCrew::Resize() {
  const GridPos dims = site_ ? site_->GetDimensions() : GridPos{};
  if (dims.x == sizeX_ && dims.y == sizeY_) return;
  sizeX_ = dims.x;
  sizeY_ = dims.y;
  cells_.assign(static_cast<std::size_t>(std::max(0, sizeX_ * sizeY_)), nullptr);
  taken_.assign(cells_.size(), 0);
  waiting_.assign(cells_.size(), 0);
  waitingCells_.clear();
  ++layout_;
}

int SiteCrew::CellOf(const Block& block) const {
  const GridPos p = block.GridPosition();
  if (p.x < 0 || p.y < 0 || p.x >= sizeX_ || p.y >= sizeY_) return -1;
  return p.x * sizeY_ + p.y;
}

int SiteCrew::TakeSpot(int cell) {
  // The lowest of the first 64 spots nobody in the cell has; past them, a crowd shares the
  // inner spiral in turn.
  std::uint64_t& taken = taken_[static_cast<std::size_t>(cell)];
  if (~taken != 0) {
    const int n = std::countr_zero(~taken);
    taken |= std::uint64_t{1} << n;
    return n;
  }
  return 64 + static_cast<int>(beyond_++ % 64);
}

void SiteCrew::Unlink(BuilderController& builder) {
  if (builder.crewCell_ >= 0 && builder.crewLayout_ == layout_ &&
      builder.crewCell_ < static_cast<int>(cells_.size())) {
    const auto cell = static_cast<std::size_t>(builder.crewCell_);
    if (builder.crewPrev_)
      builder.crewPrev_->crewNext_ = builder.crewNext_;
    else if (cells_[cell] == &builder)
      cells_[cell] = builder.crewNext_;
    if (builder.crewNext_) builder.crewNext_->crewPrev_ = builder.crewPrev_;
    if (builder.crewSpot_ >= 0 && builder.crewSpot_ < 64) taken_[cell] &= ~(std::uint64_t{1} << builder.crewSpot_);
  }
  builder.crewNext_ = builder.crewPrev_ = nullptr;
  builder.crewCell_ = -1;
  builder.crewSpot_ = -1;
  builder.crewGroundOf_.Reset();
}

engine::Vec3 SiteCrew::Stand(BuilderController& builder, const Block& block) {
  Resize();
  const int cell = CellOf(block);
  if (cell < 0) {
    Unlink(builder);
    return GroundOf(block);
  }
  if (builder.crewCell_ != cell || builder.crewLayout_ != layout_) {
    Unlink(builder);
    BuilderController*& first = cells_[static_cast<std::size_t>(cell)];
    builder.crewCell_ = cell;
    builder.crewLayout_ = layout_;
    builder.crewNext_ = first;
    if (first) first->crewPrev_ = &builder;
    first = &builder;
    builder.crewSpot_ = TakeSpot(cell);
  }
  // The ground is kept while the builder stays on the same block and the block it stands on is
  // as high as it was; Settle forgets it when a stroke may have changed it.
  const Block* support = builder.crewSupport_.Get();
  if (builder.crewGroundOf_.Get() != &block ||
      (support ? TopOf(*support).y != builder.crewGround_.y : static_cast<bool>(builder.crewSupport_.Raw()))) {
    builder.crewGround_ = GroundOf(block, &support);
    builder.crewSupport_ = engine::Ref<const Block>(support);
    builder.crewGroundOf_ = engine::Ref<const Block>(&block);
  }
  return SpotOf(builder);
}

engine::Vec3 SiteCrew::SpotOf(const BuilderController& builder) {
  // A block part built is narrower: its spots draw in with it, but not so far that figures meet.
  engine::Vec3 offset = SpotOffset(builder.crewSpot_);
  if (const Block* support = builder.crewSupport_.Get()) {
    const engine::Vec3 s = support->Owner().transform.LocalScale();
    offset = {offset.x * std::clamp(s.x, kNarrowest, 1.0f), 0, offset.z * std::clamp(s.z, kNarrowest, 1.0f)};
  }
  return builder.crewGround_ + offset;
}

void SiteCrew::Leave(BuilderController& builder) { Unlink(builder); }

void SiteCrew::Settle(const Block& block) {
  Resize();
  const int cell = CellOf(block);
  if (cell < 0) return;
  int crowd = 0;
  for (const BuilderController* b = cells_[static_cast<std::size_t>(cell)]; b && crowd <= kCrowd; b = b->crewNext_) ++crowd;
  if (crowd <= kCrowd) {
    SettleCell(cell, &block);
  } else if (!waiting_[static_cast<std::size_t>(cell)]) {
    waiting_[static_cast<std::size_t>(cell)] = 1;
    waitingCells_.push_back(cell);
  }
}

void SiteCrew::Update() {
  if (waitingCells_.empty()) return;
  Resize();
  for (const int cell : waitingCells_) {
    if (cell >= static_cast<int>(waiting_.size())) continue;  // laid out anew meanwhile
    waiting_[static_cast<std::size_t>(cell)] = 0;
    SettleCell(cell, nullptr);
  }
  waitingCells_.clear();
}

void SiteCrew::SettleCell(int cell, const Block* changed) {
  const float bottom = changed ? changed->Owner().transform.LocalPosition().y : 0;
  // Builders on the same block share its ground: it is worked out once.
  const Block* lastOn = nullptr;
  const Block* lastSupport = nullptr;
  engine::Vec3 lastGround;
  for (BuilderController* b = cells_[static_cast<std::size_t>(cell)]; b; b = b->crewNext_) {
    const Block* on = b->currentPos.Get();
    if (!on || CellOf(*on) != cell) continue;
    // A block wholly under the one a builder stands on changes nothing for it.
    if (changed && b->crewGroundOf_.Get() && b->crewSupport_.Get() != changed && bottom < b->crewGround_.y - kTouch)
      continue;
    if (on != lastOn) {
      lastGround = GroundOf(*on, &lastSupport);
      lastOn = on;
    }
    b->crewGround_ = lastGround;
    if (b->crewSupport_.Get() != lastSupport) b->crewSupport_ = engine::Ref<const Block>(lastSupport);
    if (b->crewGroundOf_.Get() != on) b->crewGroundOf_ = engine::Ref<const Block>(on);
    b->GetTransform().SetLocalPosition(SpotOf(*b));
  }
}

engine::ParticleEffect& SiteCrew::Dust() {
  if (engine::ParticleEffect* dust = dust_.Get()) return *dust;
  engine::SceneObject& object = Owner().CreateChild("Dust");
  auto& d = object.AddComponent<engine::ParticleEffect>();
  d.burstCount = 6, d.lifetime = 0.5f, d.speed = 1.5f, d.gravity = -3, d.size = 0.12f;
  d.colour = {0.72f, 0.6f, 0.45f, 0.9f};
  // The dust stays where it was raised when the builder walks on.
  d.localSpace = true;
  dust_ = engine::Ref<engine::ParticleEffect>(&d);
  return d;
}

}  // namespace cobbleton
