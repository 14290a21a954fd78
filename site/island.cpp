#include "site/island.h"

#include <cmath>

#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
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
  // Laid again when the site holds another building (the next, a skip, a restored save).
  const GridPos d = dig->GetDimensions();
  const BuildingProgression& progression = dig->CurrentProgression();
  const Key key{&progression, dig->BuildID(), d.x, d.y, dig->GetHeight()};
  if (key == laidFor_ || d.x <= 0 || d.y <= 0) return;
  laidFor_ = key;
  const std::string name = progression.Empty() ? std::string() : progression.GetBuilding(key.level).BuildingName;
  laid_ = LayIsland(content, d, key.height, IslandSeed(name, key.level), FrontOf(*dig));
  Lay();
}

void Island::Lay() {
  if (props_) GetScene().Destroy(*props_);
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
  // A turn about the vertical takes +x to (cos, -sin): the clouds' own x along `across`.
  const float drift = std::atan2(-laid_.across.y, laid_.across.x) * 180.0f / engine::kPi;
  for (const IslandFlyer& f : laid_.flyers)
    Still(*props_, "Flyer", f.mesh, f.colour, f.position, drift, {f.size, f.size, f.size});
}

Island& CreateIsland(DigManager& site, IslandContent content) {
  engine::SceneObject& o = site.Owner().CreateChild("Island");
  auto& island = o.AddComponent<Island>();
  island.content = std::move(content);
  island.site = engine::Ref<DigManager>(&site);
  return island;
}

}  // namespace cobbleton
