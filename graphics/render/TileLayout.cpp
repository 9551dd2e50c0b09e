/*
 * Sizes the light-culling grid for a screen, counting a partly covered tile as whole: 1080 lines
 * need 68 rows.
 */
#include "graphics/render/TileLayout.h"

#include <algorithm>

TileLayout ComputeTileLayout(int width, int height) {
  TileLayout t;
  width = std::max(width, 1);
  height = std::max(height, 1);
  t.tilesX = (width + 15) / 16;
  t.tilesY = (height + 15) / 16;
  // At 1080 lines this is (17 - 9) * 32 = 256.
  t.maxPerTile = std::max((17 - height / 120) * 32, 32);
  t.entries = static_cast<size_t>(t.tilesX) * static_cast<size_t>(t.tilesY) * static_cast<size_t>(t.maxPerTile);
  return t;
}
