#include "frame/save_file.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/core/side_task.h"

namespace cobbleton {
namespace {

std::uint32_t HashName(std::string_view ascii) {
  std::u16string units(ascii.begin(), ascii.end());
  return SuperFastHash(units);
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::size_t VarIntSize(std::size_t n) {
  std::size_t bytes = 1;
  for (; n >= 0x80; n >>= 7) ++bytes;
  return bytes;
}

// Text left out: only its length is written, the text itself goes in after (see SealedSaveImage).
enum class Text { Kept, LeftOut };

void PutVarString(std::string& out, const std::string& s, Text text = Text::Kept) {
  std::uint32_t n = static_cast<std::uint32_t>(s.size());
  while (n >= 0x80) {
    out.push_back(static_cast<char>((n & 0x7F) | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<char>(n));
  if (text == Text::Kept) out += s;
}

std::size_t ValueSize(const SaveValue& value) {
  return std::visit(
      [](const auto& v) -> std::size_t {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) {
          return 1;
        } else if constexpr (std::is_same_v<V, std::int32_t> || std::is_same_v<V, float>) {
          return 4;
        } else if constexpr (std::is_same_v<V, double>) {
          return 8;
        } else {
          return VarIntSize(v.size()) + v.size();
        }
      },
      value);
}

void PutValue(std::string& out, const SaveValue& value, Text text) {
  PutU32(out, TypeKeyOf(value));
  std::visit(
      [&out, text](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) {
          out.push_back(v ? 1 : 0);
        } else if constexpr (std::is_same_v<V, std::int32_t>) {
          PutU32(out, static_cast<std::uint32_t>(v));
        } else if constexpr (std::is_same_v<V, float>) {
          PutU32(out, std::bit_cast<std::uint32_t>(v));
        } else if constexpr (std::is_same_v<V, double>) {
          PutU64(out, std::bit_cast<std::uint64_t>(v));
        } else {
          PutVarString(out, v, text);
        }
      },
      value);
}

// The body is the value marker, the type key, the value and the terminator.
std::size_t BodySize(const SaveValue& value) { return 1 + 4 + ValueSize(value) + 1; }

std::size_t EntrySize(const std::string& tag, const SaveValue& value) {
  return 1 + VarIntSize(tag.size()) + tag.size() + 4 + BodySize(value);
}

// Straight into `out`: a save's largest value (the site's building file) is copied once.
void PutEntry(std::string& out, const std::string& tag, const SaveValue& value, Text text = Text::Kept) {
  out.push_back(static_cast<char>(kTagMarker));
  PutVarString(out, tag);
  PutU32(out, static_cast<std::uint32_t>(BodySize(value)));
  out.push_back(static_cast<char>(kValueMarker));
  PutValue(out, value, text);
  out.push_back(static_cast<char>(kEntryTerminator));
}

// FNV-1a: the seal only has to notice a cut or changed file, not resist a forger. `h` carries
// the hash of the bytes before these.
constexpr std::uint32_t kSealStart = 2166136261u;
std::uint32_t SealHash(std::string_view bytes, std::uint32_t h = kSealStart) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  [[nodiscard]] std::size_t Pos() const { return pos_; }
  [[nodiscard]] std::size_t Left() const { return bytes_.size() - pos_; }
  [[nodiscard]] bool AtEnd() const { return pos_ == bytes_.size(); }

  bool Byte(std::uint8_t& b) {
    if (Left() < 1) return Fail("file ends inside an entry");
    b = static_cast<std::uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (Left() < 4) return Fail("file ends inside an entry");
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool U64(std::uint64_t& v) {
    if (Left() < 8) return Fail("file ends inside an entry");
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return true;
  }
  // The byte count of a string: at most 5 groups of 7 bits, and no more than the bytes left.
  bool VarString(std::string& s) {
    const std::size_t start = pos_;
    std::uint64_t n = 0;
    for (int i = 0;; ++i) {
      if (i == 5) return FailAt("string length longer than 5 bytes", start);
      std::uint8_t b;
      if (!Byte(b)) return false;
      n |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (n > 0x7FFFFFFF) return FailAt("string length out of range", start);
    if (n > Left()) return FailAt("string length " + std::to_string(n) + " beyond the end of the file", start);
    s.assign(bytes_.substr(pos_, static_cast<std::size_t>(n)));
    pos_ += static_cast<std::size_t>(n);
    return true;
  }

  bool Fail(std::string what) { return FailAt(std::move(what), pos_); }
  bool FailAt(std::string what, std::size_t at) {
    error_ = SaveReadError{std::move(what), at};
    return false;
  }
  [[nodiscard]] const SaveReadError& Error() const { return error_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  SaveReadError error_;
};

bool ReadValue(Reader& r, SaveValue& value) {
  const std::size_t keyAt = r.Pos();
  std::uint32_t key;
  if (!r.U32(key)) return false;
  if (key == TypeKeyInt()) {
    std::uint32_t v;
    if (!r.U32(v)) return false;
    value = static_cast<std::int32_t>(v);
  } else if (key == TypeKeyFloat()) {
    std::uint32_t v;
    if (!r.U32(v)) return false;
    value = std::bit_cast<float>(v);
  } else if (key == TypeKeyDouble()) {
    std::uint64_t v;
    if (!r.U64(v)) return false;
    value = std::bit_cast<double>(v);
  } else if (key == TypeKeyBool()) {
    const std::size_t at = r.Pos();
    std::uint8_t b;
    if (!r.Byte(b)) return false;
    if (b > 1) return r.FailAt("bool value " + std::to_string(b) + " is neither 0 nor 1", at);
    value = b == 1;
  } else if (key == TypeKeyString()) {
    std::string s;
    if (!r.VarString(s)) return false;
    value = std::move(s);
  } else {
    return r.FailAt("unknown value type key " + std::to_string(key), keyAt);
  }
  return true;
}

bool ReadEntry(Reader& r, SaveTable& table) {
  const std::size_t entryAt = r.Pos();
  std::uint8_t marker;
  if (!r.Byte(marker)) return false;
  if (marker != kTagMarker) return r.FailAt("tag marker missing (found " + std::to_string(marker) + ")", entryAt);
  std::string tag;
  if (!r.VarString(tag)) return false;
  const std::size_t lengthAt = r.Pos();
  std::uint32_t length;
  if (!r.U32(length)) return false;
  if (length > r.Left()) return r.FailAt("entry length " + std::to_string(length) + " beyond the end of the file", lengthAt);
  const std::size_t bodyAt = r.Pos();
  if (!r.Byte(marker)) return false;
  // The library's other forms (encryption marker, collection byte) put another byte here; the
  // game never writes them, so reading one is a damaged or foreign file.
  if (marker != kValueMarker) return r.FailAt("unsupported entry form (byte " + std::to_string(marker) + ")", bodyAt);
  SaveValue value;
  if (!ReadValue(r, value)) return false;
  const std::size_t endAt = r.Pos();
  std::uint8_t end;
  if (!r.Byte(end)) return false;
  if (end != kEntryTerminator) return r.FailAt("entry terminator missing (found " + std::to_string(end) + ")", endAt);
  if (r.Pos() - bodyAt != length) {
    return r.FailAt("entry length " + std::to_string(length) + " does not match its " +
                        std::to_string(r.Pos() - bodyAt) + " bytes",
                    lengthAt);
  }
  table.Set(tag, std::move(value));
  return true;
}

// Every entry of `bytes` into a table, counting them: a tag given twice is one in the table.
SaveReadResult ReadCounted(std::string_view bytes, std::size_t& entries) {
  Reader r(bytes);
  SaveTable table;
  entries = 0;
  while (!r.AtEnd()) {
    if (!ReadEntry(r, table)) return SaveReadResult{std::nullopt, r.Error()};
    ++entries;
  }
  return SaveReadResult{std::move(table), {}};
}

// Edits (a byte changed, missing or added) between two short texts, or more than `most`.
std::size_t EditsBetween(std::string_view a, std::string_view b, std::size_t most) {
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > most) return most + 1;
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Whether the first entry of a well-formed file is a check that was damaged rather than a
// participant's tag: its tag is "saveCheck" with at most two bytes changed, missing or added
// (no tag of the game is that close), or it is an int holding the check of the bytes after it
// (one chance in four billion for a real first entry). A file from before the check starts
// with a participant's tag and passes.
bool LooksLikeADamagedCheck(std::string_view bytes) {
  Reader first(bytes);
  SaveTable entry;
  if (!ReadEntry(first, entry) || entry.Entries().empty()) return false;
  const auto& [tag, value] = entry.Entries().front();
  if (EditsBetween(tag, kSaveCheckTag, 2) <= 2) return true;
  const auto* stored = std::get_if<std::int32_t>(&value);
  return stored != nullptr && static_cast<std::uint32_t>(*stored) == SealHash(bytes.substr(first.Pos()));
}

}  // namespace

std::uint32_t SuperFastHash(std::u16string_view units) {
  const std::size_t n = units.size();
  if (n == 0) return 0;
  std::uint32_t h = static_cast<std::uint32_t>(n);
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    h += units[i];
    const std::uint32_t t = (static_cast<std::uint32_t>(units[i + 1]) << 11) ^ h;
    h = (h << 16) ^ t;
    h += h >> 11;
  }
  if (n % 2 == 1) {
    h += units[n - 1];
    h ^= h << 11;
    h += h >> 17;
  }
  h ^= h << 3;
  h += h >> 5;
  h ^= h << 4;
  h += h >> 17;
  h ^= h << 25;
  h += h >> 6;
  return h;
}

std::uint32_t TypeKeyInt() {
  static const std::uint32_t k = HashName("System.Int32");
  return k;
}
std::uint32_t TypeKeyFloat() {
  static const std::uint32_t k = HashName("System.Single");
  return k;
}
std::uint32_t TypeKeyDouble() {
  static const std::uint32_t k = HashName("System.Double");
  return k;
}
std::uint32_t TypeKeyBool() {
  static const std::uint32_t k = HashName("System.Boolean");
  return k;
}
std::uint32_t TypeKeyString() {
  static const std::uint32_t k = HashName("System.String");
  return k;
}

std::uint32_t TypeKeyOf(const SaveValue& value) {
  switch (value.index()) {
    case 0: return TypeKeyBool();
    case 1: return TypeKeyInt();
    case 2: return TypeKeyFloat();
    case 3: return TypeKeyDouble();
    default: return TypeKeyString();
  }
}

std::string WriteSaveFile(const SaveTable& table) {
  std::size_t size = 0;
  for (const auto& [tag, value] : table.Entries()) size += EntrySize(tag, value);
  std::string out;
  out.reserve(size);
  for (const auto& [tag, value] : table.Entries()) PutEntry(out, tag, value);
  return out;
}

SaveReadResult ReadSaveFile(std::string_view bytes) {
  std::size_t entries = 0;
  return ReadCounted(bytes, entries);
}

std::string SealSaveFile(const SaveTable& table) { return SealedSaveImage(table).Bytes(); }

SealedSaveImage::SealedSaveImage(const SaveTable& table) {
  // A string this long is written from the table where it stands; shorter values are copied in
  // with their entry.
  constexpr std::size_t kLongString = 4096;
  const SaveValue held = std::int32_t{0};
  headSize_ = EntrySize(kSaveCheckTag, held);
  // Where each long string goes in `own_`: its pieces are cut only once `own_` stops growing.
  std::vector<std::pair<std::size_t, std::string_view>> longOnes;
  for (const auto& [tag, value] : table.Entries()) {
    if (tag == kSaveCheckTag) continue;
    const std::string* text = std::get_if<std::string>(&value);
    if (text == nullptr || text->size() < kLongString) {
      PutEntry(own_, tag, value);
      continue;
    }
    PutEntry(own_, tag, value, Text::LeftOut);
    longOnes.emplace_back(own_.size() - 1, *text);  // before the terminator
  }
  std::size_t from = 0;
  for (const auto& [at, text] : longOnes) {
    body_.emplace_back(own_.data() + from, at - from);
    body_.push_back(text);
    from = at;
  }
  body_.emplace_back(own_.data() + from, own_.size() - from);
}

std::string SealedSaveImage::Head() const {
  std::uint32_t check = kSealStart;
  for (std::string_view piece : body_) check = SealHash(piece, check);
  std::string head;
  head.reserve(headSize_);
  PutEntry(head, kSaveCheckTag, SaveValue{static_cast<std::int32_t>(check)});
  return head;
}

std::string SealedSaveImage::Bytes() const {
  std::size_t size = headSize_;
  for (std::string_view piece : body_) size += piece.size();
  std::string out;
  out.reserve(size);
  out += Head();
  for (std::string_view piece : body_) out += piece;
  return out;
}

SaveOpenResult OpenSaveFile(std::string_view bytes, const std::function<void(const SaveTable&)>& meanwhile) {
  SaveOpenResult result;
  if (bytes.empty()) {
    result.read.error = SaveReadError{"file is empty", 0};
    return result;
  }
  // A sealed file's hash covers everything after its check entry. On a large file (a site's
  // building text) it is worked out beside the read of the entries, which takes as long.
  Reader first(bytes);
  SaveTable firstEntry;
  const bool checkFirst = ReadEntry(first, firstEntry) && firstEntry.Entries().front().first == kSaveCheckTag;
  const std::size_t checkSize = first.Pos();
  constexpr std::size_t kHashAside = 1 << 20;
  std::uint32_t hash = 0;
  std::optional<engine::SideTask> hashing;
  if (checkFirst) {
    auto work = [&hash, rest = bytes.substr(checkSize)] { hash = SealHash(rest); };
    if (bytes.size() >= kHashAside) {
      hashing.emplace(work);
    } else {
      work();
    }
  }
  std::size_t entries = 0;
  result.read = ReadCounted(bytes, entries);
  if (result.read.Ok() && meanwhile) meanwhile(*result.read.table);
  if (hashing) hashing->Join();
  if (!result.read.Ok()) return result;
  SaveTable& table = *result.read.table;
  if (!checkFirst) {
    if (table.Has(kSaveCheckTag)) {
      result.read.table.reset();
      result.read.error = SaveReadError{"save check is not the first entry", 0};
    } else if (LooksLikeADamagedCheck(bytes)) {
      result.read.table.reset();
      result.read.error = SaveReadError{"save check is damaged (its first entry is not a well-formed check)", 0};
    }
    return result;
  }
  // A tag given twice (a later "saveCheck" among them) would have merged into the first.
  const auto* stored = std::get_if<std::int32_t>(firstEntry.Get(kSaveCheckTag));
  const bool matches = stored != nullptr && table.Entries().size() == entries && static_cast<std::uint32_t>(*stored) == hash;
  if (!matches) {
    result.read.table.reset();
    result.read.error = SaveReadError{"save check does not match the file (cut short or changed)", checkSize};
    return result;
  }
  table.Remove(kSaveCheckTag);
  result.sealed = true;
  return result;
}

}  // namespace cobbleton
