// Bakes ASCII 32-126 of a font into one page and a BMFont XML description.
// "base" is written as the line step, which is what the game reads it as.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Image.h"

namespace fxgen {

namespace {

// One rendered character. Its x and y stay 0 until packing places it on the page, and yoffset
// counts down from the top of the line. The coverage bytes are stored row after row with no
// padding.
struct Baked {
  int id, x, y, width, height, xoffset, yoffset, xadvance;
  std::vector<uint8_t> coverage;
};

}  // namespace

void BakeFont(const std::string& fontFile, int pixelSize, const std::string& folder, const std::string& name) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
  FT_Face face = nullptr;
  if (FT_New_Face(library, fontFile.c_str(), 0, &face)) {
    FT_Done_FreeType(library);
    throw std::runtime_error("cannot open " + fontFile);
  }
  // A width of 0 tells FreeType to use the height for both. The metrics and advances read below
  // are in 26.6 fixed point, so >> 6 turns them into whole pixels.
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
  const int ascender = int(face->size->metrics.ascender >> 6);
  const int lineHeight = int(face->size->metrics.height >> 6);

  std::vector<Baked> glyphs;
  for (int c = 32; c <= 126; ++c) {
    // A character that fails to load is left out of the page, the character list and the kerning
    // pairs alike. The next load overwrites the face's glyph slot, so the bitmap is copied out
    // before moving on.
    if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER)) continue;
    const FT_GlyphSlot g = face->glyph;
    Baked b{c, 0, 0, int(g->bitmap.width), int(g->bitmap.rows), g->bitmap_left, ascender - g->bitmap_top,
            int(g->advance.x >> 6), {}};
    b.coverage.resize(size_t(b.width) * size_t(b.height));
    for (int y = 0; y < b.height; ++y) {
      // Rows are copied one by one because pitch, the step between rows in the bitmap, can be
      // larger than the width.
      std::copy_n(g->bitmap.buffer + y * g->bitmap.pitch, b.width, b.coverage.begin() + y * b.width);
    }
    glyphs.push_back(std::move(b));
  }

  // Shelf packing, one pixel apart, into a page of power-of-two size.
  const int pageWidth = pixelSize > 32 ? 512 : 256;
  int x = 1, y = 1, shelf = 0;
  for (Baked& b : glyphs) {
    // On a 256-pixel page, x = 240 and width 16 need 257 columns, so the glyph opens a new shelf,
    // one pixel below the tallest glyph of the current one.
    if (x + b.width + 1 > pageWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    b.x = x;
    b.y = y;
    x += b.width + 1;
    shelf = std::max(shelf, b.height);
  }
  // The height doubles until the last shelf and its border fit: y = 70 and shelf = 20 need 91 rows
  // and get 128.
  int pageHeight = 16;
  while (pageHeight < y + shelf + 1) pageHeight *= 2;

  Image page(pageWidth, pageHeight);
  for (const Baked& b : glyphs) {
    for (int gy = 0; gy < b.height; ++gy) {
      for (int gx = 0; gx < b.width; ++gx) {
        page.Set(b.x + gx, b.y + gy, glm::vec4(1.0f, 1.0f, 1.0f, b.coverage[size_t(gy * b.width + gx)] / 255.0f));
      }
    }
  }
  const std::string pageFile = name + "_0.png";
  // WritePng also creates the Fonts folder, which the .fnt file written at the end relies on.
  WritePng(folder + "/Fonts/" + pageFile, page);

  std::ostringstream xml;
  xml << "<?xml version=\"1.0\"?>\n<font>\n";
  xml << "  <info face=\"" << face->family_name << "\" size=\"" << pixelSize
      << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"0\" stretchH=\"100\" smooth=\"1\" aa=\"1\" "
         "padding=\"0,0,0,0\" spacing=\"1,1\"/>\n";
  xml << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << lineHeight << "\" scaleW=\"" << pageWidth
      << "\" scaleH=\"" << pageHeight << "\" pages=\"1\" packed=\"0\"/>\n";
  xml << "  <pages>\n    <page id=\"0\" file=\"" << pageFile << "\"/>\n  </pages>\n";
  xml << "  <chars count=\"" << glyphs.size() << "\">\n";
  for (const Baked& b : glyphs) {
    xml << "    <char id=\"" << b.id << "\" x=\"" << b.x << "\" y=\"" << b.y << "\" width=\"" << b.width
        << "\" height=\"" << b.height << "\" xoffset=\"" << b.xoffset << "\" yoffset=\"" << b.yoffset
        << "\" xadvance=\"" << b.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
  }
  xml << "  </chars>\n";
  // The pairs are collected apart because their count has to be written before them.
  std::ostringstream pairs;
  int pairCount = 0;
  if (FT_HAS_KERNING(face)) {
    for (const Baked& a : glyphs) {
      for (const Baked& b : glyphs) {
        FT_Vector k;
        // FreeType takes glyph indices here, not character codes. Pairs that move by less than a
        // whole pixel to the right are dropped below.
        FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(a.id)), FT_Get_Char_Index(face, FT_ULong(b.id)),
                       FT_KERNING_DEFAULT, &k);
        if ((k.x >> 6) == 0) continue;
        pairs << "    <kerning first=\"" << a.id << "\" second=\"" << b.id << "\" amount=\"" << (k.x >> 6) << "\"/>\n";
        ++pairCount;
      }
    }
  }
  xml << "  <kernings count=\"" << pairCount << "\">\n" << pairs.str() << "  </kernings>\n</font>\n";
  // The face has to live until here, since the family name and the kerning are read from it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  std::ofstream out(folder + "/Fonts/" + name + ".fnt", std::ios::binary);
  out << xml.str();
  if (!out) throw std::runtime_error("cannot write " + name + ".fnt");
}

}  // namespace fxgen
