/*
 * Builds the list of pooled objects: LoadPoolObjects checks the counts in pool.json and pairs each
 * name with its template from PoolTemplate. A template carries a function that adds and sets up
 * components on the object handed to it. No partial list is returned: the first fault found ends
 * the load with its reason.
 */
#include "ui/effects/pool_templates.h"

#include <array>

#include "engine/audio/audio.h"
#include "engine/files/files.h"
#include "engine/json.h"
#include "engine/render/render.h"
#include "engine/render/world_text.h"
#include "engine/scene/scene_object.h"
#include "ui/effects/floating_text.h"
#include "ui/effects/repool_particles.h"
#include "ui/poolable_audio.h"

namespace cobbleton {

namespace {

// The names pool.json must hold, in the order of the resulting list. A new name needs a branch in
// PoolTemplate too, or its key is turned down as unknown.
constexpr std::array<std::string_view, 6> kPoolNames = {"GoldText",     "Coin Blast",  "SpawnParticles",
                                                        "Audio Source", "BigGoldText", "Pinata Explosion"};

constexpr engine::Colour kGold{1, 0.84f, 0.2f, 1};

engine::Template FloatingTextTemplate(std::string name, float size) {
  return engine::Template{std::move(name), [size](engine::SceneObject& obj) {
    auto& text = obj.AddComponent<engine::WorldText>();
    text.colour = kGold;
    text.size = size;
    text.text.reserve(16);  // amounts in the short notation fit: no allocation per show
    auto& floating = obj.AddComponent<FloatingText>();
    floating.text = text;
    floating.displayAnim = DefaultFloatingTextCurve();
  }, true};
}

engine::Template BurstTemplate(std::string name, int count, float speed, float lifetime, float size,
                               engine::Colour colour, std::string shape) {
  // Captured by copy, since the function outlives the arguments of this call.
  return engine::Template{std::move(name), [=](engine::SceneObject& obj) {
    auto& fx = obj.AddComponent<engine::ParticleEffect>();
    fx.burstCount = count;
    fx.speed = speed;
    fx.lifetime = lifetime;
    fx.size = size;
    fx.colour = colour;
    fx.shape = shape;
    fx.duration = 0.1f;
    fx.playOnEnable = false;  // played by RepoolParticles once the taker has placed it
    obj.AddComponent<RepoolParticles>().particles = fx;
  }, true};
}

}  // namespace

// Scale by elapsed seconds: from 0 up to 1.2 at 0.15 s, down to 1 at 0.3 s, held until 1.2 s, then
// 0 at 1.5 s. FloatingText ends the show at the last key, so moving that key changes how long a
// text stays out.
engine::Curve DefaultFloatingTextCurve() {
  return engine::Curve({{0, 0, 0, 0}, {0.15f, 1.2f, 0, 0}, {0.3f, 1, 0, 0}, {1.2f, 1, 0, 0}, {1.5f, 0, 0, 0}});
}

engine::Template PoolTemplate(std::string_view id) {
  if (id == "GoldText") return FloatingTextTemplate("GoldText", 0.9f);
  if (id == "BigGoldText") return FloatingTextTemplate("BigGoldText", 1.6f);
  if (id == "Coin Blast") return BurstTemplate("Coin Blast", 10, 3, 0.8f, 0.25f, kGold, "coin");
  if (id == "SpawnParticles") return BurstTemplate("SpawnParticles", 16, 2, 0.6f, 0.2f, engine::Colour::White, "spark");
  if (id == "Pinata Explosion") {
    return BurstTemplate("Pinata Explosion", 24, 4, 1.0f, 0.22f, engine::Colour{1, 0.4f, 0.7f, 1}, "quad");
  }
  if (id == "Audio Source") {
    return engine::Template{"Audio Source", [](engine::SceneObject& obj) {
      // The effects group, so that switching effects off silences every named and direct clip.
      obj.AddComponent<engine::AudioSource>().group = engine::MixerGroup::Effects;
      obj.AddComponent<PoolableAudio>();
    }, true};
  }
  return {};
}

std::optional<std::vector<PoolableObject>> LoadPoolObjects(std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<PoolableObject>> {
    if (error) *error = "pool.json: " + std::move(why);
    return std::nullopt;
  };
  std::string why;
  const auto text = engine::Files::ReadResource("pool.json", &why);
  if (!text) return fail(why);
  // With exceptions off, malformed text gives a discarded value instead of throwing.
  const engine::Json json = engine::Json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
  for (const auto& [key, value] : json.items()) {
    if (!PoolTemplate(key)) return fail("unknown pool name \"" + key + "\"");
    // The type test comes first because reading a string as an int would throw. Counts of 0 and 12
    // pass; 12.5, "12" and 1001 fail.
    if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 1000) {
      return fail("\"" + key + "\" must be a count from 0 to 1000");
    }
  }
  std::vector<PoolableObject> objects;
  for (std::string_view name : kPoolNames) {
    const std::string id(name);
    // The loop above catches unknown names, this one a name left out. It must come before
    // json[id], which on a const object needs the key to exist.
    if (!json.contains(id)) return fail("\"" + id + "\" is missing");
    objects.push_back(PoolableObject{id, json[id].get<int>(), PoolTemplate(id)});
  }
  return objects;
}

}  // namespace cobbleton
