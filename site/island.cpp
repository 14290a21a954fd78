#include "site/island.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "site/dig_manager.h"
#include "site/game_camera.h"

namespace cobbleton {
namespace {

// The ground's top, a little under the site's plot (whose top is the base's underside) so that
// the plot stands on it as a bed of its own.
constexpr float kGroundTop = -0.53f;

engine::SceneObject& Still(engine::SceneObject& parent, const char* name, const std::string& mesh,
                           engine::Colour colour, engine::Vec3 position, float turn, engine::Vec3 scale) {
  engine::SceneObject& o = parent.CreateChild(name);
  o.transform.SetLocalPosition(position);
  o.transform.SetLocalEulerAngles({0, turn, 0});
  o.transform.SetLocalScale(scale);
  o.AddComponent<engine::MeshRenderer>(mesh, colour).SetStill(true);
  return o;
}

// From the building towards the camera, in the site's ground plane (x, z).
engine::Vec2 FrontOf(const DigManager& dig) {
  const engine::Mat4 site = dig.Owner().WorldMatrix();
  const GameCamera* cam = dig.cam.Get();
  const engine::Vec3 back =
      cam ? cam->Owner().WorldMatrix().TransformDirection({0, 0, 1}) : site.TransformDirection({-1, 0, -1});
  const engine::Vec3 x = site.TransformDirection({1, 0, 0}).Normalized(), z = site.TransformDirection({0, 0, 1}).Normalized();
  return {back.Dot(x), back.Dot(z)};
}

}  // namespace

void Island::Update() {
  DigManager* dig = site.Get() ? site.Get() : DigManager::Instance();
  if (!dig) return;
  const GridPos d = dig->GetDimensions();
  // Laid again when the site holds another building (the next, a skip, a restored save).
  const BuildingProgression& progression = dig->CurrentProgression();
  const int level = dig->BuildID();
  const std::string name = progression.Empty() ? std::string() : progression.GetBuilding(level).BuildingName;
  const std::string key = name + "#" + std::to_string(level) + "#" + std::to_string(d.x) + "x" + std::to_string(d.y) +
                          "x" + std::to_string(dig->GetHeight());
  if (key != laidFor_ && d.x > 0 && d.y > 0) {
    laidFor_ = key;
    laid_ = LayIsland(content, d, dig->GetHeight(), IslandSeed(name, level), FrontOf(*dig));
    Lay();
  }
  Fly(GetTime().unscaledDeltaTime);
}

void Island::Lay() {
  if (props_) GetScene().Destroy(*props_);
  flyers_.clear();
  props_ = &Owner().CreateChild("Props");
  const float r = laid_.radius;
  // The ground: a disc of meadow on a ring of sand, in the sea.
  Still(*props_, "Ground", "island", content.ground, {0, kGroundTop, 0}, 0, {r, 1, r});
  Still(*props_, "Shore", "shore", content.shore, {0, kGroundTop, 0}, 0, {r, 1, r});
  Still(*props_, "Sea", "plane", content.sea, {0, kGroundTop - 0.9f, 0}, 0, {r * 12, 1, r * 12});
  for (const auto* list : {&laid_.path, &laid_.props})
    for (const IslandProp& p : *list)
      Still(*props_, "Prop", p.mesh, p.colour, p.position + engine::Vec3{0, kGroundTop, 0}, p.turn,
            {p.size, p.size, p.size});
  const engine::Vec3 across{laid_.across.x, 0, laid_.across.y};
  for (const IslandFlyer& f : laid_.flyers) {
    engine::SceneObject& o = props_->CreateChild("Flyer");
    o.transform.SetLocalScale({f.size, f.size, f.size});
    // Facing where it flies.
    const float yaw = std::atan2(across.x, across.z) * 180.0f / engine::kPi + (f.speed < 0 ? 180.0f : 0.0f);
    o.transform.SetLocalEulerAngles({0, yaw, 0});
    o.AddComponent<engine::MeshRenderer>(f.mesh, f.colour);
    const float along = f.position.Dot(across);
    flyers_.push_back({&o, f.position - across * along, along, f.speed});
  }
  Fly(0);
}

void Island::Fly(float dt) {
  const engine::Vec3 across{laid_.across.x, 0, laid_.across.y};
  const float span = laid_.radius * 2;
  for (Flying& f : flyers_) {
    f.along += f.speed * dt;
    // Round again from the far side once past the island's reach either way.
    if (f.along > span) f.along -= 2 * span;
    if (f.along < -span) f.along += 2 * span;
    f.object->transform.SetLocalPosition(f.base + across * f.along);
  }
}

Island& CreateIsland(DigManager& site, IslandContent content) {
  engine::SceneObject& o = site.Owner().CreateChild("Island");
  auto& island = o.AddComponent<Island>();
  island.content = std::move(content);
  island.site = engine::Ref<DigManager>(&site);
  return island;
}

}  // namespace cobbleton
