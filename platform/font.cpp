/*
 * Turns a regular and a bold font file into one square atlas of glyph distance fields, with the
 * boxes, advances and kerning that text layout needs. Load first tries a cache file, whose key is
 * made from the fonts' paths, sizes and times. If that does not fit, BakeAll bakes both faces and
 * Load writes the result back. Find and Kerning only look up what either route left in the maps,
 * so Load has to come first.
 */
#include "platform/font.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/files/files.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// The real rectangle packer first: ImGui's font atlas packs through this stb_truetype, and
// without it stb_truetype packs with a stand-in of its own that ImGui's packer cannot read.
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace platform {

// Keeps stb_truetype's type out of the header, which holds void pointers instead. The info points
// into regularData_ or boldData_, so those bytes must stay put while it is in use.
struct Font::Face {
  stbtt_fontinfo info;
};

namespace {

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as unreadable, so stb_truetype is not handed an empty buffer.
  return !out.empty();
}

// Latin-1 and the few symbols the game's texts use.
std::vector<int> Codepoints() {
  std::vector<int> cps;
  // Leaves out the control codes 127 to 159. The three groups make 95 + 96 + 12 = 203 code points
  // a face.
  for (int c = 32; c < 127; ++c) cps.push_back(c);
  for (int c = 160; c < 256; ++c) cps.push_back(c);
  for (int c : {0x2022, 0x2026, 0x2192, 0x2190, 0x2605, 0x2713, 0x20AC, 0x2013, 0x2014, 0x2019, 0x201C, 0x201D})
    cps.push_back(c);
  return cps;
}

}  // namespace

// The casts give delete the real type. After a load from the cache alone both pointers are null,
// which delete accepts.
Font::~Font() {
  delete static_cast<Face*>(regularInfo_);
  delete static_cast<Face*>(boldInfo_);
}

namespace {

// What the cache file is named for: a different font, size or baking makes another name.
std::string CacheKey(const std::string& regularPath, const std::string& boldPath) {
  std::string key = "v" + std::to_string(Font::kCacheVersion) + " size " + std::to_string(Font::kBakeSize) + " pad " +
                    std::to_string(Font::kPadding);
  for (const std::string& path : {regularPath, boldPath}) {
    // With an error code these calls do not throw. A missing file puts zeros in the key, so a bold
    // font that turns up later changes the key and causes a new bake.
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    const auto time = std::filesystem::last_write_time(path, ec);
    key += "|" + path + " " + std::to_string(ec ? 0 : bytes) + " " +
           std::to_string(ec ? 0 : time.time_since_epoch().count());
  }
  return key;
}

// FNV-1a, to name the file after the key.
std::string Hex64(std::string_view text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  // Sixteen zero-padded digits and the terminating null.
  char out[17];
  std::snprintf(out, sizeof(out), "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// Copies the raw bytes in the machine's own order and layout, so it suits only plain types, and a
// change to Glyph changes the file format.
template <class T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

// Reads the cache file's fields in order; `ok` turns false at the first short read.
struct Reader {
  std::string_view text;
  bool ok = true;
  template <class T>
  T Get() {
    // A short read gives zeros and takes nothing. As `ok` never turns true again, callers can read
    // several fields and check once.
    T v{};
    if (text.size() < sizeof(T)) {
      ok = false;
      return v;
    }
    // Copied rather than cast, because fields in the file need not be aligned for their type.
    std::memcpy(&v, text.data(), sizeof(T));
    text.remove_prefix(sizeof(T));
    return v;
  }
};

// There is no terminating null, so each use passes the size.
constexpr char kMagic[8] = {'C', 'B', 'G', 'L', 'Y', 'P', 'H', 'S'};

}  // namespace

bool Font::Load(const std::string& regularPath, const std::string& boldPath, const std::string& cacheDir,
                std::string& error) {
  fromCache_ = false;
  const std::string key = CacheKey(regularPath, boldPath);
  const std::filesystem::path cacheFile =
      cacheDir.empty() ? std::filesystem::path() : std::filesystem::path(cacheDir) / ("glyphs-" + Hex64(key) + ".bin");
  if (!cacheFile.empty()) {
    // A rejected cache leaves the font's members as they were, and control falls through to the
    // bake. A hit does not open the font files for reading at all.
    if (auto text = engine::Files::ReadAll(cacheFile); text && ReadCache(*text, key)) {
      fromCache_ = true;
      return true;
    }
  }
  if (!BakeAll(regularPath, boldPath, error)) return false;
  // A cache that cannot be written costs the next start the bake again, nothing more.
  if (!cacheFile.empty()) engine::Files::WriteAtomic(cacheFile, CacheText(key));
  return true;
}

// ReadCache must read exactly this order. Each list has its count in front; the atlas has none,
// since its length is atlasSize_ squared.
std::string Font::CacheText(std::string_view key) const {
  std::string out(kMagic, sizeof(kMagic));
  Put(out, static_cast<std::uint32_t>(key.size()));
  out.append(key);
  Put(out, atlasSize_);
  Put(out, ascent_);
  Put(out, descent_);
  for (const auto* glyphs : {&regular_, &bold_}) {
    Put(out, static_cast<std::uint32_t>(glyphs->size()));
    for (const auto& [cp, g] : *glyphs) {
      Put(out, cp);
      Put(out, g);
    }
  }
  Put(out, static_cast<std::uint32_t>(kerning_.size()));
  for (const auto& [pair, k] : kerning_) {
    Put(out, pair);
    Put(out, k);
  }
  out.append(reinterpret_cast<const char*>(atlas_.data()), atlas_.size());
  return out;
}

// Parses into locals and touches the members only after the last check, so a damaged file cannot
// leave the font half replaced.
bool Font::ReadCache(std::string_view text, std::string_view key) {
  if (text.size() < sizeof(kMagic) || text.substr(0, sizeof(kMagic)) != std::string_view(kMagic, sizeof(kMagic)))
    return false;
  Reader r{text.substr(sizeof(kMagic))};
  const auto keySize = r.Get<std::uint32_t>();
  // Compares the whole key, as the file's name carries only its hash and two keys could share one.
  if (!r.ok || r.text.size() < keySize || r.text.substr(0, keySize) != key) return false;
  r.text.remove_prefix(keySize);
  const int size = r.Get<int>();
  const float ascent = r.Get<float>(), descent = r.Get<float>();
  std::map<int, Glyph> faces[2];
  for (auto& glyphs : faces) {
    const auto count = r.Get<std::uint32_t>();
    // Testing `ok` ends the loop at the first short read, even if a damaged count runs to
    // billions.
    for (std::uint32_t i = 0; i < count && r.ok; ++i) {
      const int cp = r.Get<int>();
      glyphs[cp] = r.Get<Glyph>();
    }
  }
  std::map<long long, float> kerning;
  const auto pairs = r.Get<std::uint32_t>();
  for (std::uint32_t i = 0; i < pairs && r.ok; ++i) {
    const auto pair = r.Get<long long>();
    kerning[pair] = r.Get<float>();
  }
  // The rest must be exactly the atlas: 1,048,576 bytes for a size of 1024. The sign is tested
  // before the cast to an unsigned type.
  if (!r.ok || size <= 0 || r.text.size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) return false;
  atlasSize_ = size;
  ascent_ = ascent;
  descent_ = descent;
  regular_ = std::move(faces[0]);
  bold_ = std::move(faces[1]);
  kerning_ = std::move(kerning);
  atlas_.assign(r.text.begin(), r.text.end());
  return true;
}

bool Font::BakeAll(const std::string& regularPath, const std::string& boldPath, std::string& error) {
  if (!ReadFile(regularPath, regularData_)) {
    error = "cannot read the font " + regularPath;
    return false;
  }
  // Without a readable bold file, bold text takes the regular shapes, baked a second time under
  // the bold map.
  if (!ReadFile(boldPath, boldData_)) boldData_ = regularData_;
  auto* regular = new Face;
  auto* bold = new Face;
  regularInfo_ = regular;
  boldInfo_ = bold;
  if (!stbtt_InitFont(&regular->info, regularData_.data(), stbtt_GetFontOffsetForIndex(regularData_.data(), 0)) ||
      !stbtt_InitFont(&bold->info, boldData_.data(), stbtt_GetFontOffsetForIndex(boldData_.data(), 0))) {
    error = "cannot read the font " + regularPath;
    return false;
  }
  const float scale = stbtt_ScaleForPixelHeight(&regular->info, kBakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&regular->info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale;
  // stb_truetype gives the descent as a negative number below the baseline; the sign is turned so
  // that Descent is positive. Both measures come from the regular face and serve bold too.
  descent_ = static_cast<float>(-descent) * scale;
  atlas_.assign(static_cast<std::size_t>(atlasSize_ * atlasSize_), 0);
  regular_.clear();
  bold_.clear();
  kerning_.clear();
  // The pen is shared by reference, so bold carries on where regular stopped. Starting at 1 leaves
  // an empty border along the top and left.
  int penX = 1, penY = 1, row = 0;
  return Bake(*regular, false, penX, penY, row, error) && Bake(*bold, true, penX, penY, row, error);
}

bool Font::Bake(Face& face, bool bold, int& penX, int& penY, int& rowHeight, std::string& error) {
  const float scale = stbtt_ScaleForPixelHeight(&face.info, kBakeSize);
  const auto cps = Codepoints();
  auto& glyphs = bold ? bold_ : regular_;
  for (int cp : cps) {
    // Index 0 means the font lacks the character; skipping it lets Find fall back to '?'. Space is
    // kept for its advance.
    if (stbtt_FindGlyphIndex(&face.info, cp) == 0 && cp != ' ') continue;
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&face.info, cp, &advance, &lsb);
    Glyph g;
    g.advance = static_cast<float>(advance) * scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline sits at 128 and the value changes by 128 / 6, about 21.3, per pixel: 3 pixels
    // outside gives 64, and 6 pixels outside gives 0.
    unsigned char* sdf = stbtt_GetCodepointSDF(&face.info, scale, cp, kPadding, 128, 128.0f / kPadding, &w, &h, &xoff, &yoff);
    // Null for a glyph without an outline, such as space, which then keeps an empty box and just
    // its advance.
    if (sdf) {
      // Starts a new row below the tallest glyph of this one: at penX 1000 a width of 30 gives
      // 1031, past 1024.
      if (penX + w + 1 >= atlasSize_) {
        penX = 1;
        penY += rowHeight + 1;
        rowHeight = 0;
      }
      if (penY + h + 1 >= atlasSize_) {
        stbtt_FreeSDF(sdf, nullptr);
        error = "the font atlas is full";
        return false;
      }
      for (int y = 0; y < h; ++y)
        std::memcpy(&atlas_[static_cast<std::size_t>((penY + y) * atlasSize_ + penX)], sdf + y * w, static_cast<std::size_t>(w));
      stbtt_FreeSDF(sdf, nullptr);
      // Turns pixels into texture coordinates: pixel 256 of 1024 becomes 0.25.
      const float inv = 1.0f / static_cast<float>(atlasSize_);
      g.u0 = static_cast<float>(penX) * inv;
      g.v0 = static_cast<float>(penY) * inv;
      g.u1 = static_cast<float>(penX + w) * inv;
      g.v1 = static_cast<float>(penY + h) * inv;
      g.xOffset = static_cast<float>(xoff);
      g.yOffset = static_cast<float>(yoff);
      g.width = static_cast<float>(w);
      g.height = static_cast<float>(h);
      penX += w + 1;
      if (h > rowHeight) rowHeight = h;
    }
    glyphs[cp] = g;
  }
  // Kerning of the printable ASCII pairs, the ones headline texts show.
  for (int a = 32; a < 127; ++a) {
    for (int b = 32; b < 127; ++b) {
      const int k = stbtt_GetCodepointKernAdvance(&face.info, a, b);
      // Packs the pair into one number, 21 bits a character with bold above them: regular 'A' (65)
      // and 'V' (86) give 65 * 2097152 + 86 = 136314966. Kerning must build the same key. Pairs
      // without kerning are not stored.
      if (k) kerning_[(static_cast<long long>(bold) << 42) | (static_cast<long long>(a) << 21) | b] = static_cast<float>(k) * scale;
    }
  }
  return true;
}

// Null only when the face has neither the character nor '?'. The pointer goes into the map, so it
// does not outlast another Load.
const Font::Glyph* Font::Find(int codepoint, bool bold) const {
  const auto& glyphs = bold ? bold_ : regular_;
  auto it = glyphs.find(codepoint);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find('?');
  return it != glyphs.end() ? &it->second : nullptr;
}

float Font::Kerning(int first, int second, bool bold) const {
  if (first >= 127 || second >= 127) return 0;
  auto it = kerning_.find((static_cast<long long>(bold) << 42) | (static_cast<long long>(first) << 21) | second);
  // A pair that is not stored has no kerning.
  return it == kerning_.end() ? 0 : it->second;
}

}  // namespace platform
