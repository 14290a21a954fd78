// The building file's text without a document model: the direct writer and the clean reader.
//
// The reader is simdjson's document parser (Debian's libsimdjson-dev) rather than rapidjson's,
// for what the promise of reading exactly as the full read does rests on: simdjson always rounds
// numbers correctly (as the strtod behind the full read does; rapidjson only with a slower
// flag) and always checks the whole text, UTF-8 included, before any value is taken (rapidjson
// only when asked); it is also the faster of the two. What it accepts is a subset of what the
// full read accepts (it refuses a leading byte-order mark, integers beyond 64 bits and nesting
// beyond 1024 levels), and whatever it refuses is left to the full read.
#include "site/building_text.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>

#include "engine/core/side_task.h"
#include "engine/json.h"
#include "engine/math/colour.h"

namespace cobbleton {
namespace {

// --- writing ----------------------------------------------------------------------------------

class TextWriter {
 public:
  explicit TextWriter(std::size_t capacity) { out.reserve(capacity); }

  void Raw(std::string_view s) { out.append(s); }

  void Int(int n) {
    char buf[16];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
  }

  void Bool(bool b) { out.append(b ? "true" : "false"); }

  // The float as the shortest decimal that reads back as the same float (0.1 and not the double
  // nearest to the float), in the document model's layout: "3.0", "0.25", "1e-05", "null" for
  // what is not finite. Whole numbers (the common case: rotations, 0 and 1) are written here;
  // for a fraction the digits come from the routine the document model used, whose output is
  // not always the shortest text of the double, so that the bytes stay the same.
  void Float(float f) {
    if (!std::isfinite(f)) return Raw("null");
    constexpr float kExactWhole = 16777216.0f;  // 2^24: every whole number up to it is a float
    if (f == std::trunc(f) && std::fabs(f) <= kExactWhole) {
      if (f == 0) return Raw(std::signbit(f) ? "-0.0" : "0.0");
      Int(static_cast<int>(f));
      return Raw(".0");
    }
    char buf[64];
    const char* end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double shortest = 0;
    std::from_chars(buf, end, shortest);
    out.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, shortest));
  }

  // A JSON string as the document model escapes it: quote, backslash and control characters;
  // text beyond ASCII (rare in a building file) goes through the document model itself, which
  // also replaces bytes that are not UTF-8.
  void String(std::string_view s) {
    const std::size_t start = out.size();
    out += '"';
    std::size_t plain = 0;  // start of the run of bytes copied as they are
    for (std::size_t i = 0; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x80) {
        out.resize(start);
        out += engine::OrderedJson(std::string(s)).dump(-1, ' ', false, engine::OrderedJson::error_handler_t::replace);
        return;
      }
      if (c >= 0x20 && c != '"' && c != '\\') continue;
      out.append(s.substr(plain, i - plain));
      plain = i + 1;
      Escape(c);
    }
    out.append(s.substr(plain));
    out += '"';
  }

  std::string out;

 private:
  void Escape(unsigned char c) {
    switch (c) {
      case '"': return Raw("\\\"");
      case '\\': return Raw("\\\\");
      case '\b': return Raw("\\b");
      case '\f': return Raw("\\f");
      case '\n': return Raw("\\n");
      case '\r': return Raw("\\r");
      case '\t': return Raw("\\t");
      default: {
        constexpr char kHex[] = "0123456789abcdef";
        const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(u, sizeof u);
      }
    }
  }
};

// What a block without a reward writes as its reward.
const RewardObjectData kNoReward;

void WriteBlock(TextWriter& w, const BlockData& b) {
  w.Raw("{\"GridX\":");
  w.Int(b.GridX);
  w.Raw(",\"GridY\":");
  w.Int(b.GridY);
  w.Raw(",\"GridZ\":");
  w.Int(b.GridZ);
  w.Raw(",\"Rotation\":");
  w.Float(b.Rotation);
  w.Raw(",\"BlockID\":");
  w.Int(b.BlockID);
  w.Raw(",\"DecorationFlags\":0,\"Progress\":");
  w.Float(b.Progress);
  w.Raw(",\"hexColour\":");
  w.String(b.hexColour);
  w.Raw(",\"blockType\":");
  w.Int(static_cast<int>(b.blockType));
  w.Raw(",\"HasReward\":");
  w.Bool(b.HasReward);
  const RewardObjectData& r = b.HasReward ? b.RewardData : kNoReward;
  w.Raw(",\"RewardData\":{\"id\":");
  w.Int(r.id);
  w.Raw(",\"claimed\":");
  w.Bool(r.claimed);
  w.Raw(",\"hexColour\":");
  w.String(r.hexColour);
  w.Raw(",\"rotation\":");
  w.Float(r.rotation);
  w.Raw(",\"rewardType\":");
  w.Int(static_cast<int>(r.rewardType));
  w.Raw(",\"rewardValue\":");
  w.Float(r.rewardValue);
  w.Raw("}}");
}

// --- reading the written layout ---------------------------------------------------------------
// What the game's writers make, read in one pass and without a document: every key where the
// writer puts it, no white space, numbers in JSON's form, colours of hex digits only. A byte
// out of that layout anywhere and the text is declined, for the document reader below to take:
// so whatever is read here is JSON that the document reader would take, with the same values.

bool HexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class LayoutReader {
 public:
  explicit LayoutReader(std::string_view text) : s_(text) {}

  [[nodiscard]] bool AtEnd() const { return p_ == s_.size(); }
  [[nodiscard]] std::size_t Left() const { return s_.size() - p_; }

  bool Lit(std::string_view lit) {
    if (s_.compare(p_, lit.size(), lit) != 0) return false;
    p_ += lit.size();
    return true;
  }

  // Written whole, within 32 bits.
  bool Int(int& out) {
    std::size_t end = 0;
    bool whole = false;
    if (!Number(end, whole) || !whole || end - p_ > 11) return false;
    long long n = 0;
    if (std::from_chars(s_.data() + p_, s_.data() + end, n).ec != std::errc{}) return false;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(n);
    p_ = end;
    return true;
  }

  // Any number within the float range, through the double as the document reader takes it.
  bool Float(float& out) {
    std::size_t end = 0;
    bool whole = false;
    if (!Number(end, whole)) return false;
    // A whole number is read as one ("-0" is a zero without a sign), then made a double.
    double n = 0;
    long long i = 0;
    const auto [at, ec] = whole ? std::from_chars(s_.data() + p_, s_.data() + end, i)
                                : std::from_chars(s_.data() + p_, s_.data() + end, n);
    if (ec != std::errc{} || at != s_.data() + end) return false;
    if (whole) n = static_cast<double>(i);
    if (!std::isfinite(n) || std::fabs(n) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(n);
    p_ = end;
    return true;
  }

  bool Bool(bool& out) {
    if (Lit("true")) {
      out = true;
      return true;
    }
    out = false;
    return Lit("false");
  }

  // Empty, or hex digits that make a colour (so no escape, no byte beyond ASCII).
  bool Colour(std::string& out) {
    if (!Lit("\"")) return false;
    std::size_t end = p_;
    while (end < s_.size() && HexDigit(s_[end])) ++end;
    if (end == s_.size() || s_[end] != '"') return false;
    const std::string_view digits = s_.substr(p_, end - p_);
    if (!digits.empty() && !engine::Colour::ParseHtml(digits)) return false;
    out.assign(digits);
    p_ = end + 1;
    return true;
  }

 private:
  // The end of the number at the read place: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, its
  // whole part at most 18 digits (more than any writer writes); `whole` when it has neither a
  // fraction nor an exponent.
  bool Number(std::size_t& end, bool& whole) const {
    std::size_t i = p_;
    const auto digits = [&] {
      const std::size_t from = i;
      while (i < s_.size() && s_[i] >= '0' && s_[i] <= '9') ++i;
      return i - from;
    };
    if (i < s_.size() && s_[i] == '-') ++i;
    const std::size_t first = i;
    const std::size_t lead = digits();
    if (lead == 0 || lead > 18 || (lead > 1 && s_[first] == '0')) return false;
    whole = true;
    if (i < s_.size() && s_[i] == '.') {
      ++i;
      if (digits() == 0) return false;
      whole = false;
    }
    if (i < s_.size() && (s_[i] == 'e' || s_[i] == 'E')) {
      ++i;
      if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) ++i;
      if (digits() == 0) return false;
      whole = false;
    }
    end = i;
    return true;
  }

  std::string_view s_;
  std::size_t p_ = 0;
};

bool ReadWrittenBlock(LayoutReader& r, BlockData& b) {
  int ignored = 0;  // DecorationFlags and blockType: the template decides the kind
  int rewardType = 0;
  RewardObjectData& w = b.RewardData;
  const bool read = r.Lit("{\"GridX\":") && r.Int(b.GridX) && r.Lit(",\"GridY\":") && r.Int(b.GridY) &&
                    r.Lit(",\"GridZ\":") && r.Int(b.GridZ) && r.Lit(",\"Rotation\":") && r.Float(b.Rotation) &&
                    r.Lit(",\"BlockID\":") && r.Int(b.BlockID) && r.Lit(",\"DecorationFlags\":") && r.Int(ignored) &&
                    r.Lit(",\"Progress\":") && r.Float(b.Progress) && !(b.Progress < 0) &&
                    r.Lit(",\"hexColour\":") && r.Colour(b.hexColour) && r.Lit(",\"blockType\":") && r.Int(ignored) &&
                    r.Lit(",\"HasReward\":") && r.Bool(b.HasReward) && r.Lit(",\"RewardData\":{\"id\":") &&
                    r.Int(w.id) && r.Lit(",\"claimed\":") && r.Bool(w.claimed) && r.Lit(",\"hexColour\":") &&
                    r.Colour(w.hexColour) && r.Lit(",\"rotation\":") && r.Float(w.rotation) &&
                    r.Lit(",\"rewardType\":") && r.Int(rewardType) && r.Lit(",\"rewardValue\":") &&
                    r.Float(w.rewardValue) && r.Lit("}}");
  w.rewardType = static_cast<RewardType>(rewardType);
  return read;
}

// The shortest block the writer makes: room enough for the records a text can hold.
constexpr std::size_t kShortestBlock = 200;

// Blocks of `part`, which holds whole records one after another, separated by commas.
bool ReadWrittenRun(std::string_view part, std::vector<BlockData>& blocks, std::size_t cells) {
  LayoutReader r(part);
  const std::size_t room = std::min(cells, part.size() / kShortestBlock + 1);
  if (blocks.capacity() < room) blocks.reserve(room);
  do {
    if (!ReadWrittenBlock(r, blocks.emplace_back())) return false;
  } while (r.Lit(","));
  return r.AtEnd();
}

// A large text's records are read in parts at once, each part on a thread of its own. Parts end
// where one record ends and the next begins ("}},{"GridX":"); were such bytes inside a record
// (they cannot be in a clean one), a part would not read whole and the text would be declined.
// Read part by part, the records are the ones a single pass gives, since a record's layout
// tells where it ends.
constexpr std::size_t kPartBytes = 1 << 20;
constexpr std::size_t kMostParts = 4;
constexpr std::string_view kBetweenRecords = "}},{\"GridX\":";

std::vector<std::string_view> SplitRecords(std::string_view run) {
  const std::size_t parts = std::clamp<std::size_t>(run.size() / kPartBytes, 1, kMostParts);
  std::vector<std::string_view> out;
  std::size_t from = 0;
  for (std::size_t k = 1; k < parts; ++k) {
    const std::size_t near = std::max(from, run.size() * k / parts);
    const std::size_t at = run.find(kBetweenRecords, near);
    if (at == std::string_view::npos) break;
    const std::size_t end = at + 2;  // after the record's "}}"
    out.push_back(run.substr(from, end - from));
    from = end + 1;  // past the comma
  }
  out.push_back(run.substr(from));
  return out;
}

bool ReadWrittenBlocks(std::string_view run, std::vector<BlockData>& blocks, std::size_t cells) {
  const std::vector<std::string_view> parts = SplitRecords(run);
  // Room for every record in the first part's list, which takes the others' in the end.
  blocks.reserve(std::min(cells, run.size() / kShortestBlock + 1));
  std::vector<std::vector<BlockData>> later(parts.size() - 1);
  std::vector<char> read(parts.size() - 1, 0);
  {
    std::vector<std::unique_ptr<engine::SideTask>> tasks;
    for (std::size_t k = 1; k < parts.size(); ++k) {
      tasks.push_back(std::make_unique<engine::SideTask>([&, k] {
        read[k - 1] = ReadWrittenRun(parts[k], later[k - 1], cells);
      }));
    }
    if (!ReadWrittenRun(parts[0], blocks, cells)) return false;
  }  // every part read
  if (std::find(read.begin(), read.end(), 0) != read.end()) return false;
  std::size_t total = blocks.size();
  for (const auto& part : later) total += part.size();
  blocks.reserve(total);
  for (auto& part : later) std::move(part.begin(), part.end(), std::back_inserter(blocks));
  return true;
}

// --- clean reading ----------------------------------------------------------------------------
// simdjson's document reader: the whole text is parsed and checked first (in the library, with
// the fastest code the processor runs), then the records are taken from its tape. Each reader
// below answers false for a value that the full read would fault or note, or read otherwise.
// (Its on-demand reader, compiled into the caller, is not used: in this release, built as
// here, it misreads numbers of more than 19 digits.)

namespace dom = simdjson::dom;

// Whole numbers in the 32-bit range, also when written with a fraction or an exponent ("5.0").
bool CleanInt(dom::element v, int& out) {
  constexpr auto kMin = static_cast<double>(std::numeric_limits<int>::min());
  constexpr auto kMax = static_cast<double>(std::numeric_limits<int>::max());
  switch (v.type()) {
    case dom::element_type::INT64: {
      std::int64_t n = 0;
      if (v.get_int64().get(n) || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
      out = static_cast<int>(n);
      return true;
    }
    case dom::element_type::DOUBLE: {
      double n = 0;
      if (v.get_double().get(n) || !std::isfinite(n) || n != std::trunc(n) || n < kMin || n > kMax) return false;
      out = static_cast<int>(n);
      return true;
    }
    default: return false;  // UINT64 (beyond the signed 64-bit range) is out of range too
  }
}

// Any number within the float range, converted as the full read does (through the double).
bool CleanFloat(dom::element v, float& out) {
  double n = 0;
  switch (v.type()) {
    case dom::element_type::INT64: {
      std::int64_t i = 0;
      if (v.get_int64().get(i)) return false;
      n = static_cast<double>(i);
      break;
    }
    case dom::element_type::UINT64: {
      std::uint64_t u = 0;
      if (v.get_uint64().get(u)) return false;
      n = static_cast<double>(u);
      break;
    }
    case dom::element_type::DOUBLE:
      if (v.get_double().get(n)) return false;
      break;
    default: return false;
  }
  if (!std::isfinite(n) || std::fabs(n) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(n);
  return true;
}

bool CleanBool(dom::element v, bool& out) { return v.type() == dom::element_type::BOOL && !v.get_bool().get(out); }

// Empty (the template's own tint) or hex digits that make a colour: what the lenient read takes
// without a note. Clean colours also keep any other text away from the fast path.
bool CleanColour(dom::element v, std::string& out) {
  std::string_view s;
  if (v.type() != dom::element_type::STRING || v.get_string().get(s)) return false;
  if (!s.empty() && (s.front() == '#' || !engine::Colour::ParseHtml(s))) return false;
  out.assign(s);
  return true;
}

// Takes every field of an object through `field(index, value)`, index being the key's place in
// `keys`. False for a value that is not an object, an unknown key, a key given twice or missing,
// and a field refused. Keys are looked for at the writers' next place first.
template <std::size_t N, class Field>
bool ReadObject(dom::element v, const std::string_view (&keys)[N], Field&& field) {
  static_assert(N < 32);
  dom::object object;
  if (v.get_object().get(object)) return false;
  std::uint32_t seen = 0;
  std::size_t next = 0;
  for (const dom::key_value_pair kv : object) {
    std::size_t k = next < N && keys[next] == kv.key ? next : N;
    for (std::size_t i = 0; k == N && i < N; ++i)
      if (keys[i] == kv.key) k = i;
    if (k == N || (seen & (1u << k))) return false;
    seen |= 1u << k;
    next = k + 1;
    if (!field(k, kv.value)) return false;
  }
  return seen == (1u << N) - 1;
}

bool ReadReward(dom::element v, RewardObjectData& r) {
  return ReadObject(v, kRewardKeys, [&r](std::size_t k, dom::element value) {
    switch (k) {
      case 0: return CleanInt(value, r.id);
      case 1: return CleanBool(value, r.claimed);
      case 2: return CleanColour(value, r.hexColour);
      case 3: return CleanFloat(value, r.rotation);
      case 4: {
        int type = 0;
        if (!CleanInt(value, type)) return false;
        r.rewardType = static_cast<RewardType>(type);
        return true;
      }
      default: return CleanFloat(value, r.rewardValue);
    }
  });
}

bool ReadBlock(dom::element v, BlockData& b) {
  return ReadObject(v, kBlockKeys, [&b](std::size_t k, dom::element value) {
    int ignored = 0;  // DecorationFlags and blockType: the template decides the kind
    switch (k) {
      case 0: return CleanInt(value, b.GridX);
      case 1: return CleanInt(value, b.GridY);
      case 2: return CleanInt(value, b.GridZ);
      case 3: return CleanFloat(value, b.Rotation);
      case 4: return CleanInt(value, b.BlockID);
      case 5: return CleanInt(value, ignored);
      case 6: return CleanFloat(value, b.Progress) && !(b.Progress < 0);
      case 7: return CleanColour(value, b.hexColour);
      case 8: return CleanInt(value, ignored);
      case 9: return CleanBool(value, b.HasReward);
      default: return ReadReward(value, b.RewardData);
    }
  });
}

bool ReadBlocks(dom::element v, std::vector<BlockData>& blocks) {
  dom::array array;
  if (v.get_array().get(array)) return false;
  blocks.reserve(array.size());
  for (const dom::element rec : array) {
    if (!ReadBlock(rec, blocks.emplace_back())) return false;
  }
  return true;
}

bool EmptyArray(dom::element v) {
  dom::array array;
  return !v.get_array().get(array) && array.begin() == array.end();
}

}  // namespace

std::string WriteBuilding(const BuildingData& data) {
  return WriteBuilding(data, data.Blocks.size(),
                       [&data](std::size_t i, BlockData&) -> const BlockData* { return &data.Blocks[i]; });
}

std::string WriteBuilding(const BuildingData& grid, std::size_t places, const RecordAt& record) {
  constexpr std::size_t kBlockBytes = 256;  // a block with a colour and no reward: about 240
  // A large building's records are written in parts on every core, each record after a comma,
  // then put together with the first comma left out.
  constexpr std::size_t kPlacesPerPart = 4096;
  const std::size_t parts = std::max<std::size_t>(1, (places + kPlacesPerPart - 1) / kPlacesPerPart);
  std::vector<std::string> written(parts);
  const auto writePart = [&](std::size_t part) {
    const std::size_t from = part * kPlacesPerPart, to = std::min(places, from + kPlacesPerPart);
    TextWriter w((to - from) * kBlockBytes);
    BlockData scratch;
    for (std::size_t i = from; i < to; ++i) {
      if (const BlockData* b = record(i, scratch)) {
        w.Raw(",");
        WriteBlock(w, *b);
      }
    }
    written[part] = std::move(w.out);
  };
  if (parts == 1) {
    writePart(0);
  } else {
    engine::ForEachOnCores(parts, writePart);
  }

  TextWriter w(128);
  w.Raw("{\"DimensionsX\":");
  w.Int(grid.DimensionsX);
  w.Raw(",\"DimensionsY\":");
  w.Int(grid.DimensionsY);
  w.Raw(",\"DiggableLayerCount\":");
  w.Int(grid.DiggableLayerCount);
  w.Raw(",\"LayerCount\":");
  w.Int(grid.LayerCount);
  w.Raw(",\"Blocks\":[");
  constexpr std::string_view kTail = "],\"Rewards\":[]}";
  std::size_t size = w.out.size() + kTail.size();
  for (const std::string& part : written) size += part.size();
  w.out.reserve(size);
  bool first = true;
  for (const std::string& part : written) {
    if (part.empty()) continue;
    w.out.append(part, first ? 1 : 0);
    first = false;
  }
  w.Raw(kTail);
  return std::move(w.out);
}

std::optional<BuildingData> ReadWrittenBuilding(std::string_view text) {
  LayoutReader r(text);
  BuildingData d;
  if (!(r.Lit("{\"DimensionsX\":") && r.Int(d.DimensionsX) && r.Lit(",\"DimensionsY\":") && r.Int(d.DimensionsY) &&
        r.Lit(",\"DiggableLayerCount\":") && r.Int(d.DiggableLayerCount) && r.Lit(",\"LayerCount\":") &&
        r.Int(d.LayerCount) && r.Lit(","))) {
    return std::nullopt;
  }
  // The cells the grid claims, when it is within the bounds: no more records are kept room for.
  const bool sized = SizeProblems(d).empty();
  const std::size_t cells = sized ? static_cast<std::size_t>(d.DimensionsX) * d.DimensionsY * d.LayerCount : 0;
  constexpr std::string_view kTail = "],\"Rewards\":[]}";
  if (!r.Lit("\"Blocks\":[")) return std::nullopt;
  const std::string_view rest = text.substr(text.size() - r.Left());
  if (rest.size() < kTail.size() || !rest.ends_with(kTail)) return std::nullopt;
  const std::string_view run = rest.substr(0, rest.size() - kTail.size());
  if (!run.empty() && !ReadWrittenBlocks(run, d.Blocks, cells)) return std::nullopt;
  return d;
}

std::optional<BuildingData> ReadCleanBuilding(std::string_view text) {
  if (std::optional<BuildingData> written = ReadWrittenBuilding(text)) return written;
  dom::parser parser;
  dom::element root;
  // The text is copied into a padded buffer of the parser's: simdjson reads ahead in blocks.
  if (parser.parse(text.data(), text.size()).get(root)) return std::nullopt;
  BuildingData data;
  const bool clean = ReadObject(root, kBuildingKeys, [&data](std::size_t k, dom::element value) {
    switch (k) {
      case 0: return CleanInt(value, data.DimensionsX);
      case 1: return CleanInt(value, data.DimensionsY);
      case 2: return CleanInt(value, data.DiggableLayerCount);
      case 3: return CleanInt(value, data.LayerCount);
      case 4: return ReadBlocks(value, data.Blocks);
      default: return EmptyArray(value);
    }
  });
  if (!clean) return std::nullopt;
  return data;
}

}  // namespace cobbleton
