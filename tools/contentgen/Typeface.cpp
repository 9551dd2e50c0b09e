/*
 * Turns text into coverage by loading FreeType glyphs one at a time, moving a pen by kerning,
 * advance and tracking, and merging each bitmap into the mask. The size is state held in the
 * shared face, so the measuring and drawing methods set it before reading glyphs, even though they
 * are const. Measure and Draw use the same unhinted advances, so centred text lands where it was
 * measured.
 */
#include "Typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <cmath>
#include <stdexcept>

namespace gen {

struct Typeface::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  // FreeType takes sizes in 64ths of a point, and 72 dpi makes a point equal a pixel: size 13.5 is
  // passed as 864.
  void SetSize(float size) const { FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(size * 64.0f)), 72, 72); }
  // Unhinted advance in pixels (the size must be set).
  float Advance(FT_UInt glyph) const {
    // The result is 16.16 fixed point; it stays 0 if the call fails.
    FT_Fixed advance = 0;
    FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance);
    return float(advance) / 65536.0f;
  }
  float Kerning(FT_UInt left, FT_UInt right) const {
    // Glyph 0 stands for both the start of the text and a character the font lacks; neither is
    // kerned.
    if (!left || !FT_HAS_KERNING(face)) return 0.0f;
    FT_Vector k{};
    FT_Get_Kerning(face, left, right, FT_KERNING_UNFITTED, &k);
    return float(k.x) / 64.0f;
  }
};

Typeface::Typeface(const std::string& fontFile) : face_(std::make_unique<Face>()) {
  if (FT_Init_FreeType(&face_->library)) throw std::runtime_error("FreeType does not start");
  if (FT_New_Face(face_->library, fontFile.c_str(), 0, &face_->face)) {
    // The destructor does not run when a constructor throws, so the library has to be released
    // here.
    FT_Done_FreeType(face_->library);
    throw std::runtime_error("cannot open the font " + fontFile);
  }
}

Typeface::~Typeface() {
  // The face belongs to the library and must go first.
  FT_Done_Face(face_->face);
  FT_Done_FreeType(face_->library);
}

float Typeface::Measure(const std::string& text, float size, float tracking) const {
  face_->SetSize(size);
  float pen = 0.0f;
  FT_UInt previous = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Text is read one byte per character. The unsigned cast keeps bytes from 128 up from turning
    // into huge codes.
    const FT_UInt glyph = FT_Get_Char_Index(face_->face, FT_ULong(static_cast<unsigned char>(text[i])));
    pen += face_->Kerning(previous, glyph) + face_->Advance(glyph);
    if (i + 1 < text.size()) pen += tracking;
    previous = glyph;
  }
  return pen;
}

float Typeface::CapHeight(float size) const {
  face_->SetSize(size);
  const FT_UInt glyph = FT_Get_Char_Index(face_->face, 'H');
  // A nonzero result means failure, and an estimate then stands in for the cap height.
  if (FT_Load_Glyph(face_->face, glyph, FT_LOAD_NO_HINTING)) return size * 0.7f;
  return float(face_->face->glyph->metrics.horiBearingY) / 64.0f;
}

float Typeface::Draw(Mask& mask, const std::string& text, float size, glm::vec2 baseline, float tracking) const {
  face_->SetSize(size);
  float pen = baseline.x;
  FT_UInt previous = 0;
  for (char c : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face_->face, FT_ULong(static_cast<unsigned char>(c)));
    pen += face_->Kerning(previous, glyph);
    previous = glyph;
    const float advance = face_->Advance(glyph);
    // Small text keeps light (vertical-only) hinting for crisp stems on a
    // whole-pixel baseline; large text is placed exactly.
    const bool hinted = size < 24.0f;
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | (hinted ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING);
    // A glyph that fails to load or has no outline draws nothing, but the pen still advances.
    if (!FT_Load_Glyph(face_->face, glyph, flags) && face_->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      // Place the outline at its sub-pixel position, then render.
      const float originX = std::floor(pen), originY = hinted ? std::round(baseline.y) : std::floor(baseline.y);
      // The whole pixels go into the origin and the remainder into the outline: a pen at 10.3
      // gives origin 10 and a shift of 19/64. The y shift is negated because outlines point up and
      // the mask points down.
      FT_Outline_Translate(&face_->face->glyph->outline, FT_Pos(std::lround((pen - originX) * 64.0f)),
                           hinted ? 0 : FT_Pos(std::lround(-(baseline.y - originY) * 64.0f)));
      if (!FT_Render_Glyph(face_->face->glyph, FT_RENDER_MODE_NORMAL)) {
        const FT_Bitmap& bitmap = face_->face->glyph->bitmap;
        const int left = int(originX) + face_->face->glyph->bitmap_left;
        const int top = int(originY) - face_->face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
          for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + int(col), y = top + int(row);
            if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
            // Rows are stepped by pitch, since they may be padded beyond the width.
            const float v = float(bitmap.buffer[int(row) * bitmap.pitch + int(col)]) / 255.0f;
            // Taking the maximum keeps overlapping glyphs from adding up and preserves what the
            // mask already held.
            mask.At(x, y) = std::max(mask.At(x, y), v);
          }
      }
    }
    pen += advance + tracking;
  }
  // Removes the tracking added after the last letter, to agree with Measure.
  return pen - tracking;
}

void Typeface::DrawCentred(Mask& mask, const std::string& text, float size, glm::vec2 centre, float tracking) const {
  const float w = Measure(text, size, tracking);
  // The baseline sits half a cap height below the centre: capitals 14 pixels high centred on 50
  // stand on 57.
  Draw(mask, text, size, {centre.x - w * 0.5f, centre.y + CapHeight(size) * 0.5f}, tracking);
}

void Typeface::DrawLeft(Mask& mask, const std::string& text, float size, glm::vec2 leftMiddle, float tracking) const {
  Draw(mask, text, size, {leftMiddle.x, leftMiddle.y + CapHeight(size) * 0.5f}, tracking);
}

}  // namespace gen
