// DejaVu Sans (regular and bold) baked into a signed-distance atlas with stb_truetype, so one
// texture draws crisp text, and outlines, at every size. Baking takes a good part of a second,
// so the atlas, the glyph boxes and the kerning are kept in a cache file in the data folder,
// named for the font files (path, size, time), the bake size and kCacheVersion; a cache that
// does not match or cannot be read is baked again and rewritten.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Font {
 public:
  struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;      // atlas coordinates
    float xOffset = 0, yOffset = 0;            // bitmap's top left from the pen, bake pixels, y down
    float width = 0, height = 0, advance = 0;  // bake pixels
  };

  // Reads both faces from `cacheDir` (empty: no cache) or bakes them and keeps them there;
  // false with a reason when a font file is missing or broken.
  bool Load(const std::string& regularPath, const std::string& boldPath, const std::string& cacheDir,
            std::string& error);
  // Whether the last Load found its atlas in the cache.
  [[nodiscard]] bool FromCache() const { return fromCache_; }
  // Bump when the baking or the file layout below changes.
  static constexpr int kCacheVersion = 1;

  [[nodiscard]] const Glyph* Find(int codepoint, bool bold) const;
  [[nodiscard]] float Kerning(int first, int second, bool bold) const;

  static constexpr float kBakeSize = 40;  // pixel height of the baked glyphs
  static constexpr int kPadding = 6;      // distance field reach, bake pixels
  [[nodiscard]] float Ascent() const { return ascent_; }    // bake pixels above the baseline
  [[nodiscard]] float Descent() const { return descent_; }  // bake pixels below (positive)

  [[nodiscard]] int AtlasSize() const { return atlasSize_; }
  [[nodiscard]] const std::vector<unsigned char>& Atlas() const { return atlas_; }

 private:
  struct Face;
  bool BakeAll(const std::string& regularPath, const std::string& boldPath, std::string& error);
  bool Bake(Face& face, bool bold, int& penX, int& penY, int& rowHeight, std::string& error);
  [[nodiscard]] std::string CacheText(std::string_view key) const;
  bool ReadCache(std::string_view text, std::string_view key);

  std::vector<unsigned char> regularData_, boldData_;
  std::map<int, Glyph> regular_, bold_;
  std::map<long long, float> kerning_;
  std::vector<unsigned char> atlas_;
  int atlasSize_ = 1024;
  float ascent_ = 0, descent_ = 0;
  bool fromCache_ = false;
  std::vector<unsigned char>* current_ = nullptr;
  void* regularInfo_ = nullptr;
  void* boldInfo_ = nullptr;

 public:
  Font() = default;
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
};

}  // namespace platform
