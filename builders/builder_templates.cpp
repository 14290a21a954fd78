/*
 * Turns the builder list's JSON text into checked templates, and templates into scene objects.
 * LoadBuilderTemplates reads the resource and passes its text to ParseBuilderTemplates, which
 * gives each object entry its own Reader and runs it through ReadTemplate. Problems go to one
 * shared list while the Reader's ok flag records whether this entry may be kept, so reading
 * carries on after a mistake and reports the rest too. Entries that pass are stored with a build
 * function from MakeBuilderTemplate.
 */
#include "builders/builder_templates.h"

#include "builders/power_builders.h"

#include <cmath>

#include "engine/files/files.h"
#include "engine/json.h"
#include "engine/render/render.h"
#include "engine/scene/scene_object.h"

namespace cobbleton {

// Compares against StatTypeName for each value, so the accepted spellings are the ones that
// function returns. The match is exact, including case.
std::optional<StatType> StatTypeFromName(std::string_view name) {
  for (int i = 0; i < kStatTypeCount; ++i)
    if (name == StatTypeName(static_cast<StatType>(i))) return static_cast<StatType>(i);
  return std::nullopt;
}

engine::Template MakeBuilderTemplate(const BuilderTemplateData& data) {
  engine::Template t;
  t.name = data.name;
  // The data is captured by value: the function is kept and called later, when the caller's data
  // may be gone.
  t.build = [data](engine::SceneObject& o) {
    o.transform.SetLocalScale({data.scale, data.scale, data.scale});
    o.AddComponent<engine::MeshRenderer>("builder", data.colour);
    auto& anim = o.AddComponent<engine::Animator>();
    auto& b = AddBuilderController(o, data.special);
    b.ID = data.id;
    b.icon = data.icon;
    b.voiceName = data.voice;
    b.powerMultiplier = data.powerMultiplier;
    b.temporaryBuilder = data.temporaryBuilder;
    b.randomBlockOrder = data.randomBlockOrder;
    b.statBonuses = data.statBonuses;
    b.spawnCurve = data.spawnCurve;
    b.boostMaterial = data.boostColour;
    b.anim = engine::Ref<engine::Animator>(&anim);

    o.CreateChild("hat").AddComponent<engine::MeshRenderer>("hat", data.hatColour);
    engine::SceneObject& hammer = o.CreateChild("hammer");
    hammer.transform.SetLocalPosition({0.45f, 1.1f, -0.2f});
    b.hammer = engine::Ref<engine::MeshRenderer>(&hammer.AddComponent<engine::MeshRenderer>("hammer", data.hammerColour));
    engine::SceneObject& shovel = o.CreateChild("shovel");
    shovel.transform.SetLocalPosition({0.45f, 1.0f, -0.2f});
    b.shovel = engine::Ref<engine::MeshRenderer>(&shovel.AddComponent<engine::MeshRenderer>("shovel", data.shovelColour));

    // The dust of its strokes is the site's, shared by all its builders (SiteCrew).
    engine::SceneObject& boost = o.CreateChild("Boost");
    auto& s = boost.AddComponent<engine::ParticleEffect>();
    // With no burst, 12 sparks a second living 0.4 seconds keep about five in the air at once.
    s.burstCount = 0, s.ratePerSecond = 12, s.loop = true, s.lifetime = 0.4f, s.speed = 1, s.gravity = 0;
    s.size = 0.08f, s.shape = "spark";
    s.colour = data.boostColour;
    b.boostParticles = engine::Ref<engine::ParticleEffect>(&s);
  };
  return t;
}

namespace {

// Reads typed values for one template and collects what is wrong with them. The file name is a
// view and the problem list a reference, so both must outlive the Reader.
class Reader {
 public:
  Reader(std::string_view file, std::string name, std::vector<std::string>& problems)
      : file_(file), name_(std::move(name)), problems_(problems) {}

  // Produces lines such as builders.json: template "Builder": scale: not a number. Clearing ok is
  // what later makes the parser leave the template out.
  void Problem(const std::string& key, const std::string& why) {
    problems_.push_back(std::string(file_) + ": template \"" + name_ + "\": " + key + ": " + why);
    ok = false;
  }

  // A missing key gives the fallback, while a bad value is reported and gives nullopt, so callers
  // can tell the two apart. The path is only for the message: it names nested values in full where
  // key is just the last part.
  std::optional<float> Number(const engine::Json& j, const char* key, const std::string& path, float fallback) {
    if (!j.contains(key)) return fallback;
    const auto& v = j[key];
    if (!v.is_number()) {
      Problem(path, "not a number");
      return std::nullopt;
    }
    const double d = v.get<double>();
    // The limit of 1e30 lies well inside the range of a float, so the cast below cannot overflow
    // to infinity.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) {
      Problem(path, "not a finite number");
      return std::nullopt;
    }
    return static_cast<float>(d);
  }

  bool Bool(const engine::Json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) {
      Problem(key, "not true or false");
      // The fallback only lets reading go on; Problem has already marked the template as refused.
      return fallback;
    }
    return j[key].get<bool>();
  }

  std::string Text(const engine::Json& j, const char* key, const std::string& fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) {
      Problem(key, "not a text");
      return fallback;
    }
    return j[key].get<std::string>();
  }

  engine::Colour Colour(const engine::Json& j, const char* key, engine::Colour fallback) {
    // A value of the wrong type is reported inside Text, and the fallback is then returned without
    // a second message.
    const std::string text = Text(j, key, "");
    if (text.empty()) return fallback;
    if (auto c = engine::Colour::ParseHtml(text)) return *c;
    Problem(key, "not an HTML colour");
    return fallback;
  }

  bool ok = true;

 private:
  std::string_view file_;
  std::string name_;
  std::vector<std::string>& problems_;
};

// Any stat other than EarningBonus counts as a speed, so a newly added type falls under the speed
// rules unless it is excluded here.
bool IsSpeed(StatType t) { return t != StatType::EarningBonus; }

// A list of stat bonuses at `key`. The builder's own speeds divide its work and step times, so
// they stay above 0 at every level; an aura's bonuses (`aura`) add to every builder's shared
// multipliers, so they never take anything away.
std::vector<StatBonus> ReadBonuses(const engine::Json& list, const std::string& key, Reader& r, bool aura) {
  std::vector<StatBonus> out;
  if (!list.is_array()) {
    r.Problem(key, "not a list");
    return out;
  }
  int i = 0;
  for (const auto& sb : list) {
    // The index advances before the entry is checked, so skipped entries still count and the
    // message points at the real position: the second entry is statBonuses[1].
    const std::string at = key + "[" + std::to_string(i++) + "]";
    if (!sb.is_object() || !sb.contains("type") || !sb["type"].is_string()) {
      r.Problem(at, "needs a \"type\"");
      continue;
    }
    auto type = StatTypeFromName(sb["type"].get<std::string>());
    if (!type) {
      r.Problem(at + ".type", "not one of DigSpeed, BuildSpeed, EarningBonus, MoveSpeed");
      continue;
    }
    // A missing base amount is neutral for its use: 0 adds nothing to a shared multiplier, and 1
    // as a divisor leaves times unchanged.
    auto base = r.Number(sb, "baseAmount", at + ".baseAmount", aura ? 0 : 1);
    auto per = r.Number(sb, "amountPerLevel", at + ".amountPerLevel", 0);
    // Number has already reported the reason, so the entry is dropped quietly.
    if (!base || !per) continue;
    if (aura) {
      if (*base < 0) r.Problem(at + ".baseAmount", "an aura's bonus must not be below 0");
      if (*per < 0) r.Problem(at + ".amountPerLevel", "an aura's bonus must not fall with the level");
    } else if (IsSpeed(*type)) {
      // Work and step times are divided by these speeds: at or below 0 a builder would
      // wait for ever or step backwards.
      if (*base <= 0) r.Problem(at + ".baseAmount", std::string("a speed (") + StatTypeName(*type) + ") must be above 0");
      // Checking the start and the growth is enough for all levels: a base above 0 that does not
      // fall stays above 0. A base of 1 with -0.1 per level would reach 0 after ten steps.
      if (*per < 0)
        r.Problem(at + ".amountPerLevel", std::string("a speed (") + StatTypeName(*type) + ") must not fall with the level");
    }
    // An amount that broke a range rule is still added, but the cleared ok flag keeps its template
    // out of the result.
    out.push_back({*type, *base, *per});
  }
  return out;
}

// A value that grows with the level, from its start and per-level keys: a chance stays within 0
// and 1 at its start and never falls; a duration or boost is never below 0.
LevelValue ReadLevelValue(const engine::Json& j, const char* startKey, const char* perKey, LevelValue fallback,
                          bool chance, Reader& r) {
  // Starts from the fallback and replaces a part only when it was read as a number. The range
  // checks below then run on the combined result.
  LevelValue v = fallback;
  if (auto s = r.Number(j, startKey, std::string("special.") + startKey, fallback.start)) v.start = *s;
  if (auto p = r.Number(j, perKey, std::string("special.") + perKey, fallback.perLevel)) v.perLevel = *p;
  if (v.start < 0 || (chance && v.start > 1))
    r.Problem(std::string("special.") + startKey, chance ? "a chance must be from 0 to 1" : "must not be below 0");
  if (v.perLevel < 0) r.Problem(std::string("special.") + perKey, "must not fall with the level");
  return v;
}

// Declared ahead because the two functions call each other: a summoner's special contains a
// minion, which is itself read as a template.
BuilderTemplateData ReadTemplate(const engine::Json& j, const std::string& name, std::string_view file, Reader& r,
                                 std::vector<std::string>& problems);

// The kind decides which keys are looked at; keys that belong to another kind are ignored without
// a message. On an early return the remaining fields of s keep their defaults.
void ReadSpecial(const engine::Json& j, std::string_view file, Reader& r, std::vector<std::string>& problems,
                 SpecialData& s) {
  if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string()) {
    r.Problem("special", "needs a \"kind\"");
    return;
  }
  const auto kind = SpecialKindFromName(j["kind"].get<std::string>());
  if (!kind) {
    r.Problem("special.kind", "not one of None, Aura, DancingAura, Frenzy, Summoner");
    return;
  }
  s.kind = *kind;
  // A dancing aura passes through this block and the next one, so it takes the shared bonuses as
  // well as its dance settings.
  if (s.kind == SpecialKind::Aura || s.kind == SpecialKind::DancingAura) {
    if (j.contains("globalStatBonuses"))
      s.globalStatBonuses = ReadBonuses(j["globalStatBonuses"], "special.globalStatBonuses", r, true);
  }
  if (s.kind == SpecialKind::DancingAura) {
    if (auto t = r.Number(j, "startDanceTime", "special.startDanceTime", s.startDanceTime)) s.startDanceTime = *t;
    if (auto g = r.Number(j, "startDanceIncome", "special.startDanceIncome", s.startDanceIncome)) s.startDanceIncome = *g;
    if (s.startDanceTime <= 0) r.Problem("special.startDanceTime", "a dance must last more than 0 seconds");
    if (s.startDanceIncome < 0) r.Problem("special.startDanceIncome", "must not be below 0");
  }
  if (s.kind == SpecialKind::Frenzy) {
    s.frenzyBoost = ReadLevelValue(j, "startFrenzyBoost", "boostAmountPerLevel", s.frenzyBoost, false, r);
    s.frenzyChance = ReadLevelValue(j, "startFrenzyChance", "chancePerLevel", s.frenzyChance, true, r);
    s.frenzyDuration = ReadLevelValue(j, "startDuration", "durationPerLevel", s.frenzyDuration, false, r);
  }
  if (s.kind == SpecialKind::Summoner) {
    const std::string type = r.Text(j, "summonType", "All");
    if (auto t = SummonTypeFromName(type))
      s.summonType = *t;
    else
      r.Problem("special.summonType", "not one of Digging, Building, All");
    s.spawnChance = ReadLevelValue(j, "initialSpawnChance", "spawnChancePerLevel", s.spawnChance, true, r);
    s.minionLifetime = ReadLevelValue(j, "initialMinionLifetime", "minionLifetimePerLevel", s.minionLifetime, false, r);
    if (!j.contains("minion") || !j["minion"].is_object()) {
      r.Problem("special.minion", "a summoner needs its minion's template");
      return;
    }
    const auto& m = j["minion"];
    const std::string minionName = m.contains("name") && m["name"].is_string() ? m["name"].get<std::string>() : "Minion";
    // The minion has its own Reader so that messages carry its name and its result can be judged
    // separately, while both write to the same problem list.
    Reader minionReader(file, minionName, problems);
    BuilderTemplateData minion = ReadTemplate(m, minionName, file, minionReader, problems);
    // The flag defaults to false, so a minion's entry has to set temporaryBuilder to true
    // explicitly.
    if (!minion.temporaryBuilder) minionReader.Problem("temporaryBuilder", "a minion must be temporary");
    if (minion.special.kind != SpecialKind::None) minionReader.Problem("special", "a minion has no power of its own");
    if (!minionReader.ok) {
      // The minion's ok flag does not reach the outer Reader. Without this report the summoner
      // would be accepted with no minion.
      r.Problem("special.minion", "its template has a problem");
      return;
    }
    // Held by pointer because template data contains special data, which could not contain
    // template data by value in turn. Copies of the summoner's data share this one constant
    // minion.
    s.minion = std::make_shared<const BuilderTemplateData>(std::move(minion));
  }
}

BuilderTemplateData ReadTemplate(const engine::Json& j, const std::string& name, std::string_view file, Reader& r,
                               std::vector<std::string>& problems) {
  BuilderTemplateData d;
  d.name = name;
  // An entry without an id keeps 0, which is the id BasicTemplate searches for.
  if (j.contains("id")) {
    if (j["id"].is_number_integer())
      d.id = j["id"].get<int>();
    else
      r.Problem("id", "not a whole number");
  }
  d.icon = r.Text(j, "icon", "");
  d.voice = r.Text(j, "voice", "");
  d.temporaryBuilder = r.Bool(j, "temporaryBuilder", false);
  d.randomBlockOrder = r.Bool(j, "randomBlockOrder", false);
  if (auto p = r.Number(j, "powerMultiplier", "powerMultiplier", 1)) {
    d.powerMultiplier = *p;
    if (*p <= 0) r.Problem("powerMultiplier", "must be above 0, or a stroke does no work");
  }
  if (auto s = r.Number(j, "scale", "scale", d.scale)) d.scale = *s;
  d.colour = r.Colour(j, "colour", d.colour);
  d.hatColour = r.Colour(j, "hatColour", d.hatColour);
  d.hammerColour = r.Colour(j, "hammerColour", d.hammerColour);
  d.shovelColour = r.Colour(j, "shovelColour", d.shovelColour);
  d.boostColour = r.Colour(j, "boostColour", d.boostColour);

  if (j.contains("statBonuses")) d.statBonuses = ReadBonuses(j["statBonuses"], "statBonuses", r, false);
  if (j.contains("spawnCurve")) {
    std::string error;
    if (auto c = engine::Curve::FromJson(j["spawnCurve"], &error)) {
      // A rejected curve is not copied, so the default of half a second stays in place while the
      // rest is read.
      if (!std::isfinite(c->Duration()) || c->Duration() < 0)
        r.Problem("spawnCurve", "its last key must be at a finite time of 0 or more");
      else
        d.spawnCurve = *c;
    } else {
      r.Problem("spawnCurve", error);
    }
  }
  if (j.contains("special")) ReadSpecial(j["special"], file, r, problems, d.special);
  return d;
}


}  // namespace

std::optional<std::vector<BuilderTemplate>> ParseBuilderTemplates(std::string_view text, std::string_view file,
                                                                 std::vector<std::string>& problems) {
  // With exceptions turned off by the last argument, bad syntax comes back as a discarded value,
  // which the next check catches.
  engine::Json root = engine::Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("builders") || !root["builders"].is_array()) {
    problems.push_back(std::string(file) + ": not a builder list ({\"builders\": [...]})");
    return std::nullopt;
  }
  std::vector<BuilderTemplate> out;
  int index = 0;
  for (const auto& j : root["builders"]) {
    // Counts every entry, refused ones included, from 0: an unnamed third entry is reported as #2.
    const std::string fallbackName = "#" + std::to_string(index++);
    if (!j.is_object()) {
      problems.push_back(std::string(file) + ": template \"" + fallbackName + "\": not an object");
      continue;
    }
    const std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : fallbackName;
    Reader r(file, name, problems);
    BuilderTemplateData d = ReadTemplate(j, name, file, r, problems);
    // Only templates already accepted are compared, so the first valid use of a name wins and a
    // later one is refused. An earlier entry that was itself refused does not block the name.
    for (const auto& other : out)
      if (other.data.name == d.name) r.Problem("name", "another template has this name");
    if (!r.ok) continue;
    // The build function gets its own copy of the data, so editing the data member afterwards does
    // not change what the template builds.
    BuilderTemplate t{d, MakeBuilderTemplate(d)};
    out.push_back(std::move(t));
  }
  return out;
}

std::optional<std::vector<BuilderTemplate>> LoadBuilderTemplates(std::vector<std::string>& problems) {
  const auto text = engine::Files::ReadResource("builders.json");
  if (!text) {
    problems.push_back("builders.json: cannot be read");
    return std::nullopt;
  }
  // A readable list whose entries were all refused gives an empty vector, not nullopt; callers
  // need to look at the problems as well.
  return ParseBuilderTemplates(*text, "builders.json", problems);
}

// Returns the first match as a pointer into the list, so it is valid only while that vector lives
// and is not reallocated.
const BuilderTemplate* BasicTemplate(const std::vector<BuilderTemplate>& list) {
  for (const auto& t : list)
    if (t.data.id == 0) return &t;
  return nullptr;
}

}  // namespace cobbleton
