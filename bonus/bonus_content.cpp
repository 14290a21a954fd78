/*
 * Turns two JSON texts into a BonusContent or a list of problems. LoadBonusContent reads both
 * resources and hands them to ParseBonusContent, which runs the section readers over one content
 * object and one problem list. A reader that meets a bad value notes it, puts in a fallback and
 * goes on, so one load can report many mistakes. The content is returned only if the problem list
 * did not grow, so a fallback that replaced a bad value never gets out. FlyingRewardTemplate::Make
 * turns a parsed record into something the scene can instantiate.
 */
#include "bonus/bonus_content.h"

#include "bonus/flying_rewards.h"
#include "engine/files/files.h"
#include "engine/json.h"
#include "engine/render/render.h"
#include "engine/scene/scene_object.h"
#include "site/block_lookup.h"

namespace cobbleton {
namespace {

constexpr const char* kFile = "bonuses.json";

// The spellings come from BonusTypeName alone, and the match is exact, case included. A new
// BonusType needs kBonusTypeCount raised and its own name there; otherwise it is not found here.
std::optional<BonusType> BonusFromName(const std::string& name) {
  for (int i = 0; i < kBonusTypeCount; ++i)
    if (name == BonusTypeName(static_cast<BonusType>(i))) return static_cast<BonusType>(i);
  return std::nullopt;
}

// A number of `e` at `key` within [min, max], or `fallback` when absent.
double NumberOf(const engine::Json& e, const char* key, double fallback, double min, double max, const std::string& where,
                std::vector<std::string>& problems) {
  // An absent key is fine and gives the fallback without a problem. A key that is present must
  // hold a good value: null counts as present and is reported.
  if (!e.contains(key)) return fallback;
  const auto& v = e[key];
  // The type is tested first because get<double>() needs a number. Both bounds are allowed: for a
  // level from 1 to 1000, 1000 passes and 1001 is reported.
  if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
    problems.push_back(where + "." + key + ": not a number from " + engine::Json(min).dump() + " to " +
                       engine::Json(max).dump());
    return fallback;
  }
  return v.get<double>();
}

std::string TextOf(const engine::Json& e, const char* key, const std::string& fallback, const std::string& where,
                   std::vector<std::string>& problems) {
  // Same rule as NumberOf: absent is allowed, present with the wrong type is a problem.
  if (!e.contains(key)) return fallback;
  if (!e[key].is_string()) {
    problems.push_back(where + "." + key + ": not a text");
    return fallback;
  }
  return e[key].get<std::string>();
}

void ReadUnlocks(const engine::Json& root, BonusContent& c, std::vector<std::string>& problems) {
  const auto* list = engine::ContentList(root, "unlocks", kFile, problems);
  if (!list) return;
  engine::ForEachObjectEntry(*list, std::string(kFile) + ": unlocks", problems,
                             [&](const engine::Json& e, const std::string& where) {
                               BonusUnlock u;
                               const std::string name = TextOf(e, "bonus", "", where, problems);
                               if (auto b = BonusFromName(name))
                                 u.bonus = *b;
                               else
                                 problems.push_back(where + ".bonus: \"" + name + "\" is not a bonus");
                               // The cast drops a fraction, so 2.7 becomes level 2. The range
                               // check runs before it, so the value fits an int.
                               u.level = static_cast<int>(NumberOf(e, "level", 1, 1, 1000, where, problems));
                               // The entry is stored even when its bonus was not recognised and
                               // still has the default; ParseBonusContent then throws the whole
                               // content away.
                               c.unlocks.push_back(u);
                             });
}

void ReadFlying(const engine::Json& root, BonusContent& c, std::vector<std::string>& problems) {
  const std::string where = std::string(kFile) + ": flyingRewards";
  // Unlike the single values, this section is required. Returning here skips only the flying
  // rewards; what the other readers found stays in the list.
  if (!root.contains("flyingRewards") || !root["flyingRewards"].is_object()) {
    problems.push_back(where + ": missing or not an object");
    return;
  }
  const engine::Json& f = root["flyingRewards"];
  // Read before the list, so a bad interval is reported even when the rewards are missing.
  c.flyingSpawnInterval = static_cast<float>(NumberOf(f, "spawnInterval", 90, 1, 86400, where, problems));
  const auto* list = engine::ContentList(f, "rewards", kFile, problems);
  if (!list) return;
  engine::ForEachObjectEntry(*list, where + ".rewards", problems, [&](const engine::Json& e, const std::string& at) {
    FlyingRewardTemplate t;
    // An absent type means GoldAmount; a type that is present but unknown is a problem.
    const std::string type = TextOf(e, "type", "GoldAmount", at, problems);
    if (auto rt = RewardTypeFromName(type))
      t.type = *rt;
    else
      problems.push_back(at + ".type: \"" + type + "\" is not a reward kind");
    t.amount = NumberOf(e, "amount", 0, 0, 1e9, at, problems);
    // The fallbacks here repeat the member defaults of FlyingRewardTemplate (duration 9, offset
    // 0.8, mesh "coin"), so change both together.
    t.duration = static_cast<float>(NumberOf(e, "duration", 9, 0.5, 600, at, problems));
    t.verticalOffset = static_cast<float>(NumberOf(e, "verticalOffset", 0.8, -100, 100, at, problems));
    t.mesh = TextOf(e, "mesh", "coin", at, problems);
    const std::string colour = TextOf(e, "colour", "#FFFFFF", at, problems);
    if (auto parsed = engine::Colour::ParseHtml(colour))
      t.colour = *parsed;
    else
      problems.push_back(at + ".colour: \"" + colour + "\" is not an HTML colour");
    c.flyingRewards.push_back(t);
  });
}

}  // namespace

engine::Template FlyingRewardTemplate::Make() const {
  // The builder function keeps its own copy, because it can run long after this record is gone.
  // Capturing `this` would leave it with a dangling pointer.
  const FlyingRewardTemplate t = *this;
  return engine::Template{std::string("Flying ") + RewardTypeName(type), [t](engine::SceneObject& o) {
                            o.AddComponent<engine::MeshRenderer>(t.mesh, t.colour);
                            // A little balloon carries it across.
                            engine::SceneObject& balloon = o.CreateChild("Balloon");
                            // A child's position is relative to the reward, so the balloon stays
                            // 0.9 above it as it moves.
                            balloon.transform.SetLocalPosition({0, 0.9f, 0});
                            balloon.transform.SetLocalScale({0.7f, 0.85f, 0.7f});
                            balloon.AddComponent<engine::MeshRenderer>("sphere", engine::Colour{0.95f, 0.35f, 0.45f, 1});
                            auto& flying = o.AddComponent<FlyingRewardBehaviour>();
                            // These are filled in after AddComponent returns, so the behaviour
                            // cannot rely on them in its constructor.
                            flying.type = t.type;
                            flying.amount = t.amount;
                            flying.duration = t.duration;
                            flying.verticalOffset = t.verticalOffset;
                          },
                          true};
}

std::optional<BonusContent> ParseBonusContent(const std::string& bonusesJson, const std::string& ghostsJson,
                                              std::vector<std::string>& problems) {
  // The caller's list may already hold problems from elsewhere, so success means no growth rather
  // than an empty list: two entries before and two after still give content.
  const std::size_t before = problems.size();
  BonusContent c;
  // Parsing without exceptions gives a discarded value for broken text, which is not an object.
  // Syntax errors and a wrong root therefore share the message below.
  const auto root = engine::Json::parse(bonusesJson, nullptr, false);
  if (!root.is_object()) {
    problems.push_back(std::string(kFile) + ": not a JSON object");
    return std::nullopt;
  }
  ReadUnlocks(root, c, problems);
  c.advertSeconds = static_cast<float>(NumberOf(root, "advertSeconds", 3, 0.1, 120, kFile, problems));
  ReadFlying(root, c, problems);
  // Only the first template is tested and used; further entries in the file are parsed but
  // ignored.
  if (auto ghosts = ParseBuilderTemplates(ghostsJson, "ghost_builders.json", problems)) {
    if (ghosts->empty())
      problems.push_back("ghost_builders.json: builders: no ghost builder");
    else if (!(*ghosts)[0].data.temporaryBuilder)
      problems.push_back("ghost_builders.json: template \"" + (*ghosts)[0].data.name +
                         "\": temporaryBuilder: a ghost builder must be temporary");
    else
      c.ghostBuilder = (*ghosts)[0];
  }
  if (problems.size() != before) return std::nullopt;
  return c;
}

std::optional<BonusContent> LoadBonusContent(std::vector<std::string>& problems) {
  std::string why;
  // Loading stops at the first file that cannot be read, so when both are unreadable only this one
  // is named.
  const auto bonuses = engine::Files::ReadResource(kFile, &why);
  if (!bonuses) {
    problems.push_back(std::string(kFile) + ": " + why);
    return std::nullopt;
  }
  const auto ghosts = engine::Files::ReadResource("ghost_builders.json", &why);
  if (!ghosts) {
    problems.push_back("ghost_builders.json: " + why);
    return std::nullopt;
  }
  return ParseBonusContent(*bonuses, *ghosts, problems);
}

}  // namespace cobbleton
