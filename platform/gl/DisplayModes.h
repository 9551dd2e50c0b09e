#pragma once
// The display modes the game offers: SDL's list for the window's display,
// kept when at least 1280 x 720 with 24- or 32-bit RGB pixels, in ascending
// order of width, then height, then refresh rate, duplicates removed. The
// settings file stores an index into this list, so the order is fixed.

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace platform {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;   // Hz, 0 when unknown
  uint32_t format = 0;   // SDL_PixelFormatEnum
  bool operator==(const DisplayMode&) const = default;
};

// Filter and order above; pure, for tests.
std::vector<DisplayMode> FilterDisplayModes(const std::vector<DisplayMode>& modes);

// The filtered list of the display that shows the window (display 0 without one).
std::vector<DisplayMode> ListDisplayModes(SDL_Window* window);

}  // namespace platform
