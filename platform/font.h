// DejaVu Sans (regular and bold) baked once into a signed-distance atlas with stb_truetype, so
// one texture draws crisp text, and outlines, at every size.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

class Font {
 public:
  struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;      // atlas coordinates
    float xOffset = 0, yOffset = 0;            // bitmap's top left from the pen, bake pixels, y down
    float width = 0, height = 0, advance = 0;  // bake pixels
  };

  // Reads and bakes both faces; false with a reason when a file is missing or broken.
  bool Load(const std::string& regularPath, const std::string& boldPath, std::string& error);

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
  bool Bake(Face& face, bool bold, int& penX, int& penY, int& rowHeight, std::string& error);

  std::vector<unsigned char> regularData_, boldData_;
  std::map<int, Glyph> regular_, bold_;
  std::map<long long, float> kerning_;
  std::vector<unsigned char> atlas_;
  int atlasSize_ = 1024;
  float ascent_ = 0, descent_ = 0;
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
