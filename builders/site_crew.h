// SiteCrew: what the builders of one site share, a component on the site's object made by the
// first builder that needs it.
//
// Footing: a builder stands on the ground of its block (see GroundOf) at a spot of that ground's
// top face. Builders in the same cell get different spots, handed out in the order they arrive
// (the middle, then the corners, then the edges, then a small spiral; no random draws) and kept
// while they stay, so that figures never stand inside one another. The crew knows who stands in
// each cell, so that a stroke that changes a block's height carries the builders of its cell
// along.
//
// Dust: one particle effect for every stroke of the site, its particles in the site's space.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"

namespace cobbleton {

class Block;
class BuilderController;
class DigManager;

class SiteCrew : public engine::Component {
 public:
  SiteCrew() { WantsUpdate(); }

  // The crew of `site`, made on the site's object the first time.
  static SiteCrew& Of(DigManager& site);

  // What a builder on `block` stands on, in the site's space. Going down its cell from `block`
  // past what bears nobody (open space: an empty cell, a block dug out or not yet begun; and a
  // block part built that does not rest on the block under it), the first block that bears;
  // then up through the blocks that rest on that one; the top face of the last. `support` is
  // that block, or nullptr when there is none (the builder then stands on the bottom face of
  // the lowest block passed).
  [[nodiscard]] engine::Vec3 GroundOf(const Block& block, const Block** support = nullptr) const;

  // Files `builder` as standing on the ground of `block`, with a spot in its cell (kept while it
  // stays in the cell, else the lowest one free), and returns the spot. The caller moves it there.
  engine::Vec3 Stand(BuilderController& builder, const Block& block);
  // The builder stands nowhere (it walks, or goes).
  void Leave(BuilderController& builder);
  // `block` has changed (a stroke, a block completed): every builder standing in its cell
  // whose ground that may change stands again, on the ground as it is now (a big crowd at the
  // start of the next frame).
  void Settle(const Block& block);

  // The dust of every stroke: a burst at a point of the site's space.
  engine::ParticleEffect& Dust();

  // Spot n of a top face one unit across, from its middle (site space, y 0).
  [[nodiscard]] static engine::Vec3 SpotOffset(int n);

 protected:
  void Update() override;

 private:
  // Stands again the builders of `cell` whose ground a change of `changed` may move (all of
  // them for none).
  void SettleCell(int cell, const Block* changed);
  // Where `builder` stands: its ground and its spot there.
  [[nodiscard]] static engine::Vec3 SpotOf(const BuilderController& builder);
  // The block above or below in the same cell, on the side of the base `b` is on.
  [[nodiscard]] const Block* Neighbour(const Block& b, bool up) const;
  // Whether a builder can stand on `b` (see GroundOf).
  [[nodiscard]] bool Bears(const Block& b) const;
  int CellOf(const Block& block) const;
  void Resize();
  // A spot for a builder arriving in `cell`.
  int TakeSpot(int cell);
  void Unlink(BuilderController& builder);

  DigManager* site_ = nullptr;
  // Per cell (x * sizeY + y) the first builder standing there, the rest linked through
  // BuilderController::crewNext_ and crewPrev_; and the first 64 spots taken there.
  std::vector<BuilderController*> cells_;
  std::vector<std::uint64_t> taken_;
  std::uint32_t beyond_ = 0;
  int sizeX_ = 0, sizeY_ = 0;
  // Cells whose crowd stands again at the start of the next frame, and a mark per cell.
  std::vector<int> waitingCells_;
  std::vector<unsigned char> waiting_;
  // Bumped whenever the cells are laid out anew: a builder filed under an older layout is in no
  // list any more.
  std::uint32_t layout_ = 1;
  engine::Ref<engine::ParticleEffect> dust_;
};

}  // namespace cobbleton
