#include "platform/font.h"

#include <cstring>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace platform {

struct Font::Face {
  stbtt_fontinfo info;
};

namespace {

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

// Latin-1 and the few symbols the game's texts use.
std::vector<int> Codepoints() {
  std::vector<int> cps;
  for (int c = 32; c < 127; ++c) cps.push_back(c);
  for (int c = 160; c < 256; ++c) cps.push_back(c);
  for (int c : {0x2022, 0x2026, 0x2192, 0x2190, 0x2605, 0x2713, 0x20AC, 0x2013, 0x2014, 0x2019, 0x201C, 0x201D})
    cps.push_back(c);
  return cps;
}

}  // namespace

Font::~Font() {
  delete static_cast<Face*>(regularInfo_);
  delete static_cast<Face*>(boldInfo_);
}

bool Font::Load(const std::string& regularPath, const std::string& boldPath, std::string& error) {
  if (!ReadFile(regularPath, regularData_)) {
    error = "cannot read the font " + regularPath;
    return false;
  }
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
  descent_ = static_cast<float>(-descent) * scale;
  atlas_.assign(static_cast<std::size_t>(atlasSize_ * atlasSize_), 0);
  int penX = 1, penY = 1, row = 0;
  return Bake(*regular, false, penX, penY, row, error) && Bake(*bold, true, penX, penY, row, error);
}

bool Font::Bake(Face& face, bool bold, int& penX, int& penY, int& rowHeight, std::string& error) {
  const float scale = stbtt_ScaleForPixelHeight(&face.info, kBakeSize);
  const auto cps = Codepoints();
  auto& glyphs = bold ? bold_ : regular_;
  for (int cp : cps) {
    if (stbtt_FindGlyphIndex(&face.info, cp) == 0 && cp != ' ') continue;
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&face.info, cp, &advance, &lsb);
    Glyph g;
    g.advance = static_cast<float>(advance) * scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetCodepointSDF(&face.info, scale, cp, kPadding, 128, 128.0f / kPadding, &w, &h, &xoff, &yoff);
    if (sdf) {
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
      if (k) kerning_[(static_cast<long long>(bold) << 42) | (static_cast<long long>(a) << 21) | b] = static_cast<float>(k) * scale;
    }
  }
  return true;
}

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
  return it == kerning_.end() ? 0 : it->second;
}

}  // namespace platform
