#pragma once
// The 16 x 16-pixel tile grid of the light-culling pass for a screen size.

#include <cstddef>

struct TileLayout {
  int tilesX = 0;
  int tilesY = 0;
  int maxPerTile = 0;        // lights one tile keeps
  size_t entries = 0;        // 32-bit entries of the tile light-index buffer
};

// tiles = ceil(size / 16); maxPerTile = (17 - height / 120) * 32, at least 32
// (the formula reaches zero at 2,040 lines).
TileLayout ComputeTileLayout(int width, int height);
