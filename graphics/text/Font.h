#pragma once
// Bitmap fonts in the XML form of the BMFont format. A Font reads the file,
// loads its page texture and keeps, for every character it defines, a pool of
// ready-made FontQuads (one quad per drawn character), so that drawing text
// never allocates.

#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/text/ScreenObject.h"

class EffectAssets;
class Font;

// One character; a missing attribute keeps its default (id 255, else -1).
struct Glyph {
  uint8_t id = 255;
  int32_t x = -1, y = -1, width = -1, height = -1;
  int32_t xoffset = -1, yoffset = -1, xadvance = -1, page = -1;
};

// One drawn character: the top-left corner of its glyph box in NDC. Its
// render record lives inside the quad.
class FontQuad : public ScreenObject {
public:
  FontQuad(Font* font, unsigned char character);
  ~FontQuad() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::FontQuad || ScreenObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::FontQuad; }
  void UpdateRenderRecord() override;
  virtual unsigned char GetCharacter() const { return character; }
  Font* GetFont() const { return font; }

private:
  friend class Font;
  Font* font;
  unsigned char character;
  RenderRecord record;
};

class Font {
public:
  static constexpr int kQuadsPerGlyph = 500;

  Font() = default;
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads the file; one that cannot be read leaves the font empty, silently.
  // assets may be null (no page textures, no GPU resources).
  void Load(const std::string& path, EffectAssets* assets, int quadsPerGlyph = kQuadsPerGlyph);

  // The first free quad of the character, or null (none left, or no glyph).
  FontQuad* TakeQuad(unsigned char character);
  void ReturnQuad(FontQuad* quad);

  // Null when the character has no glyph.
  const Glyph* GetGlyph(unsigned char character) const;
  int32_t ScaleW() const { return scaleW; }
  int32_t ScaleH() const { return scaleH; }
  int32_t Base() const { return base; }
  const std::vector<Texture*>& Pages() const { return pages; }
  size_t GlyphCount() const { return glyphs.size(); }
  size_t FreeQuads(unsigned char character) const;

private:
  std::map<unsigned char, Glyph> glyphs;
  std::map<unsigned char, std::deque<FontQuad*>> pools;
  int32_t scaleW = -1, scaleH = -1;
  int32_t base = -1;
  std::vector<Texture*> pages;
  std::vector<FontQuad*> quadStore;  // every quad, each allocated on its own
};
