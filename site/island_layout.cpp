/*
 * Lays out the island round a building as lists of stones, props, clouds and birds, and reads the
 * content they are drawn from out of island.json. One random generator runs through the whole
 * layout: the path first, then the props kind by kind, tested against what already stands on the
 * ground, then the sky. Adding, dropping or reordering a draw therefore changes what comes after
 * it for the same seed. Reading goes on past a bad value and notes it in the shared problem list.
 */
#include "site/island_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/files/files.h"
#include "engine/json.h"
#include "engine/math/random.h"

namespace cobbleton {
namespace {

constexpr float kPathStep = 0.8f;   // between the path's stones
constexpr int kTries = 40;          // places tried for one prop before it is left out
constexpr float kFrontWedge = 0.64f;  // cosine of the half-angle kept free of tall props

// The shortest distance from `p` to the rectangle of half size `half` round the origin (0 inside).
float OutsideBy(engine::Vec2 p, engine::Vec2 half) {
  // An axis counts only what lies beyond the half size, so a point past a corner measures to the
  // corner. With half (5.5, 4.5), the point (3, -6) gives 1.5 and (7, 5) gives the root of 1.5 *
  // 1.5 + 0.5 * 0.5, about 1.58.
  const float dx = std::max(std::abs(p.x) - half.x, 0.0f), dz = std::max(std::abs(p.y) - half.y, 0.0f);
  return std::sqrt(dx * dx + dz * dz);
}

float Dot(engine::Vec2 a, engine::Vec2 b) { return a.x * b.x + a.y * b.y; }

engine::Vec2 Unit(engine::Vec2 v) {
  const float l = v.Length();
  // A vector too short to have a direction, such as the flattened view of a camera looking
  // straight down, becomes +z, so the result still has length 1.
  return l > 1e-6f ? v / l : engine::Vec2{0, 1};
}

// The stones of the path: from the edge kept clear on the side the seed picks among the two
// facing the camera, straight out to the shore with a gentle wave.
std::vector<IslandProp> LayPath(const IslandContent& c, engine::Vec2 clear, float radius, engine::Random& random,
                                engine::Vec2 front) {
  // The two sides facing the camera: along x towards front.x, or along z towards front.y.
  const bool alongX = random.Chance(0.5);
  const engine::Vec2 out = alongX ? engine::Vec2{front.x < 0 ? -1.0f : 1.0f, 0} : engine::Vec2{0, front.y < 0 ? -1.0f : 1.0f};
  const engine::Vec2 side{-out.y, out.x};
  const float half = alongX ? clear.y : clear.x;
  // With half 4.5 and stones 0.9 wide, the path leaves up to 1.8 off the side's middle. The floor
  // of 0 centres it where the side is narrower than the path.
  const float offset = random.Range(-0.5f, 0.5f) * std::max(half - c.pathWidth, 0.0f);
  // Half a stone plus 0.1 beyond the clear edge keeps the first stone out of the kept ground: with
  // a clear half of 5.5 and a width of 0.9, t starts at 6.05.
  const float start = (alongX ? clear.x : clear.y) + c.pathWidth * 0.5f + 0.1f;
  const float phase = random.Range(0.0f, 6.28f);
  std::vector<IslandProp> stones;
  // Only the shore test ends this loop. `out` and `side` are square to each other, so a stone is
  // at least t from the middle and the test must come true; if the start is already past it, the
  // path is empty.
  for (float t = start;; t += kPathStep) {
    const float wave = offset + 0.35f * std::sin(t * 0.7f + phase);
    const engine::Vec2 p = out * t + side * wave;
    if (p.Length() + c.pathWidth * 0.5f > radius - 0.2f) break;  // at the shore
    IslandProp stone;
    stone.mesh = "path";
    stone.position = {p.x, 0, p.y};
    stone.turn = random.Range(-20.0f, 20.0f) + (alongX ? 0.0f : 90.0f);
    stone.size = c.pathWidth;
    stone.colour = c.path;
    stone.radius = c.pathWidth * 0.5f;
    stones.push_back(std::move(stone));
  }
  return stones;
}

bool Free(engine::Vec2 p, float r, const std::vector<IslandProp>& placed) {
  for (const IslandProp& o : placed) {
    const engine::Vec2 q{o.position.x, o.position.z};
    if ((p - q).Length() < r + o.radius) return false;
  }
  return true;
}

}  // namespace

engine::Vec2 KeepClear(const IslandContent& content, GridPos dimensions) {
  return {static_cast<float>(dimensions.x) * 0.5f + content.margin, static_cast<float>(dimensions.y) * 0.5f + content.margin};
}

std::uint64_t IslandSeed(std::string_view buildingName, int buildingIndex) {
  // FNV-1a over the name, then the place mixed in.
  std::uint64_t h = 1469598103934665603ull;
  // The unsigned cast keeps bytes above 127 from being sign-extended, so an accented name hashes
  // alike whether or not the platform's char is signed.
  for (const char ch : buildingName) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  return h ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(buildingIndex)) * 0x9E3779B97F4A7C15ull);
}

IslandLayout LayIsland(const IslandContent& content, GridPos dimensions, int height, std::uint64_t seed,
                       engine::Vec2 front) {
  engine::Random random(seed);
  IslandLayout out;
  // The wedge test below reads a dot product with `front` as a cosine, and the flyers step along
  // it by distance, so it must have length 1 from here on.
  front = Unit(front);
  const engine::Vec2 clear = KeepClear(content, dimensions);
  out.radius = std::max(clear.x, clear.y) + content.ring;
  out.across = {-front.y, front.x};
  out.path = LayPath(content, clear, out.radius, random, front);

  std::vector<IslandProp> taken = out.path;
  for (const IslandPropKind& kind : content.props) {
    // The integer Range stops short of its upper end, hence the + 1: a count of [4, 7] can give 7.
    // The colour index below relies on the same rule.
    const int count = random.Range(kind.countMin, kind.countMax + 1);
    for (int n = 0; n < count; ++n) {
      const float size = random.Range(kind.sizeMin, kind.sizeMax);
      const float r = kind.radius * size;
      // The size is settled before the tries, so a large prop is not swapped for a smaller one
      // that fits more easily. `count` is thus an upper limit, not a promise.
      for (int attempt = 0; attempt < kTries; ++attempt) {
        const engine::Vec2 p{random.Range(-out.radius, out.radius), random.Range(-out.radius, out.radius)};
        if (p.Length() > out.radius - r - 0.3f || OutsideBy(p, clear) < r || !Free(p, r, taken)) continue;
        // This measures the direction of the centre, not of the footprint: a tall prop's centre
        // stays more than about 50 degrees from `front` on either side.
        if (kind.tall && Dot(Unit(p), front) > kFrontWedge) continue;
        IslandProp prop;
        prop.mesh = kind.mesh;
        prop.position = {p.x, 0, p.y};
        prop.turn = random.Range(0.0f, 360.0f);
        prop.size = size;
        prop.colour = kind.colours.empty()
                          ? engine::Colour::White
                          : kind.colours[static_cast<std::size_t>(random.Range(0, static_cast<int>(kind.colours.size())))];
        prop.radius = r;
        // Copied here before the move below takes its contents, so that later props keep off this
        // one as well.
        taken.push_back(prop);
        out.props.push_back(std::move(prop));
        break;
      }
    }
  }

  // Clouds high behind the building, spread along their drift; birds circling over the island.
  const float top = static_cast<float>(height);
  // `front` points towards the camera, so `back` runs away from it, and `up` counts from the
  // building's top. At radius 11.5, clouds lie 17.25 to 34.5 behind the middle and birds 0 to
  // 5.75. The sky is drawn last, so changing its numbers leaves a seed's path and props as they
  // were.
  const auto flyer = [&](const char* mesh, float spread, float back, float up, float size, engine::Colour colour) {
    const engine::Vec2 p = out.across * random.Range(-spread, spread) - front * back;
    out.flyers.push_back({mesh, {p.x, top + up, p.y}, size, colour});
  };
  for (int i = 0; i < content.clouds; ++i)
    flyer("cloud", out.radius * 1.5f, random.Range(out.radius * 1.5f, out.radius * 3), random.Range(4.0f, 9.0f),
          random.Range(2.5f, 4.0f), content.cloud);
  for (int i = 0; i < content.birds; ++i)
    flyer("bird", out.radius * 0.4f, random.Range(0.0f, out.radius * 0.5f), random.Range(1.5f, 3.5f),
          random.Range(0.6f, 0.8f), content.bird);
  return out;
}

// --- content -----------------------------------------------------------------------------------

namespace {

constexpr const char* kFile = "island.json";

// 0.3 as "0.3", 10 as "10".
std::string Plain(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Reads the keys of one record, naming "island.json: RECORD.KEY" in what it finds wrong.
struct Record {
  const engine::Json& json;
  std::string where;
  std::vector<std::string>& problems;

  // The root's own keys read "island.json: margin", a record's "island.json: props[2].count".
  void Problem(const char* key, const std::string& what) const {
    problems.push_back(where + (where.back() == ':' ? " " : ".") + key + ": " + what);
  }

  // An absent key falls back in silence, while a present but unfit one is also reported. Values
  // are not clamped: a ring of 50 against the limit of 40 gives the default of 6, not 40.
  float Number(const char* key, float fallback, double min, double max) const {
    const auto it = json.find(key);
    if (it == json.end()) return fallback;
    if (!it->is_number() || it->get<double>() < min || it->get<double>() > max) {
      Problem(key, "needs a number from " + Plain(min) + " to " + Plain(max));
      return fallback;
    }
    return it->get<float>();
  }
  engine::Colour Colour(const char* key, engine::Colour fallback) const {
    const auto it = json.find(key);
    if (it == json.end()) return fallback;
    if (auto c = it->is_string() ? engine::Colour::ParseHtml(it->get<std::string>()) : std::nullopt) return *c;
    Problem(key, "needs an HTML colour such as \"#6FAE4E\"");
    return fallback;
  }
  std::string Text(const char* key) const {
    const auto it = json.find(key);
    if (it != json.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    Problem(key, "needs a name");
    return {};
  }
  // [least, most], the least first, each within [min, max].
  bool Pair(const char* key, double min, double max, float& least, float& most) const {
    const auto it = json.find(key);
    // Holding the first to the minimum, the second to the maximum and the first to the second puts
    // both in range. On failure the outputs are left alone, so callers use them only after true.
    const bool ok = it != json.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() &&
                    (*it)[1].is_number() && (*it)[0].get<double>() >= min && (*it)[1].get<double>() <= max &&
                    (*it)[0].get<double>() <= (*it)[1].get<double>();
    if (!ok) {
      Problem(key, "needs [least, most] from " + Plain(min) + " to " + Plain(max));
      return false;
    }
    least = (*it)[0].get<float>();
    most = (*it)[1].get<float>();
    return true;
  }
};

IslandPropKind ReadKind(const Record& r) {
  IslandPropKind k;
  k.kind = r.Text("kind");
  k.mesh = r.Text("mesh");
  float least = 0, most = 0;
  if (r.Pair("count", 0, 64, least, most)) {
    // A range such as [2.5, 4] is reported but still kept as 2 to 4. When Pair fails, both counts
    // stay 0 and the kind places nothing.
    k.countMin = static_cast<int>(least);
    k.countMax = static_cast<int>(most);
    if (static_cast<float>(k.countMin) != least || static_cast<float>(k.countMax) != most)
      r.Problem("count", "needs whole numbers");
  }
  if (r.Pair("size", 0.05f, 10, least, most)) k.sizeMin = least, k.sizeMax = most;
  k.radius = r.Number("radius", k.radius, 0.05f, 5);
  if (const auto it = r.json.find("tall"); it != r.json.end()) {
    if (it->is_boolean())
      k.tall = it->get<bool>();
    else
      r.Problem("tall", "needs true or false");
  }
  const auto colours = r.json.find("colours");
  if (colours == r.json.end() || !colours->is_array() || colours->empty()) {
    r.Problem("colours", "needs a list of HTML colours");
    return k;
  }
  // Bad entries are skipped and good ones kept; if none is left, LayIsland gives the kind's props
  // white.
  for (std::size_t i = 0; i < colours->size(); ++i) {
    const auto& c = (*colours)[i];
    if (auto colour = c.is_string() ? engine::Colour::ParseHtml(c.get<std::string>()) : std::nullopt)
      k.colours.push_back(*colour);
    else
      r.Problem("colours", "[" + std::to_string(i) + "] is not an HTML colour");
  }
  return k;
}

}  // namespace

IslandContent LoadIslandContent(std::string_view json, std::vector<std::string>& problems) {
  IslandContent out;
  const auto root = engine::Json::parse(json.begin(), json.end(), nullptr, false);
  const engine::Json* props = engine::ContentList(root, "props", kFile, problems);
  if (!props) return out;
  const Record island{root, std::string(kFile) + ":", problems};
  out.margin = island.Number("margin", out.margin, 0.5f, 10);
  out.ring = island.Number("ring", out.ring, 1, 40);
  out.ground = island.Colour("ground", out.ground);
  out.shore = island.Colour("shore", out.shore);
  out.sea = island.Colour("sea", out.sea);
  if (const auto path = root.find("path"); path != root.end()) {
    const Record r{*path, std::string(kFile) + ": path", problems};
    if (!path->is_object()) {
      problems.push_back(r.where + ": is not an object");
    } else {
      out.path = r.Colour("colour", out.path);
      out.pathWidth = r.Number("width", out.pathWidth, 0.3f, 3);
    }
  }
  engine::ForEachObjectEntry(*props, std::string(kFile) + ": props", problems,
                             [&](const engine::Json& e, const std::string& where) {
                               out.props.push_back(ReadKind(Record{e, where, problems}));
                             });
  if (const auto sky = root.find("sky"); sky != root.end()) {
    const Record r{*sky, std::string(kFile) + ": sky", problems};
    if (!sky->is_object()) {
      problems.push_back(r.where + ": is not an object");
    } else {
      out.clouds = static_cast<int>(r.Number("clouds", 0, 0, 32));
      out.birds = static_cast<int>(r.Number("birds", 0, 0, 32));
      out.cloud = r.Colour("cloud", out.cloud);
      out.bird = r.Colour("bird", out.bird);
    }
  }
  return out;
}

IslandContent LoadIslandContent(std::vector<std::string>& problems) {
  std::string why;
  const auto text = engine::Files::ReadResource(kFile, &why);
  if (!text) {
    // The defaults returned here hold no props, clouds or birds, but LayIsland can still make a
    // path from them.
    problems.push_back(std::string(kFile) + ": " + why);
    return {};
  }
  return LoadIslandContent(*text, problems);
}

}  // namespace cobbleton
