/*
 * Collects the modes SDL reports for one display and reduces them to a sorted list without
 * duplicates.
 */
#include "platform/gl/DisplayModes.h"

#include <SDL.h>

#include <algorithm>
#include <tuple>

namespace platform {
namespace {

bool IsRgb24Or32(uint32_t format) {
  // Palette and FOURCC formats go first, since a matching bit count alone would not make them RGB.
  if (SDL_ISPIXELFORMAT_INDEXED(format) || SDL_ISPIXELFORMAT_FOURCC(format)) return false;
  const int bits = SDL_BITSPERPIXEL(format);
  return bits == 24 || bits == 32;
}

}  // namespace

std::vector<DisplayMode> FilterDisplayModes(const std::vector<DisplayMode>& modes) {
  std::vector<DisplayMode> out;
  for (const DisplayMode& m : modes)
    if (m.width >= 1280 && m.height >= 720 && IsRgb24Or32(m.format)) out.push_back(m);
  auto key = [](const DisplayMode& m) { return std::tie(m.width, m.height, m.refreshRate); };
  // std::unique removes adjacent equals, so the sort must precede it. Being stable, it keeps the
  // first listed of several modes that differ in format alone.
  std::stable_sort(out.begin(), out.end(), [&](const DisplayMode& a, const DisplayMode& b) { return key(a) < key(b); });
  out.erase(std::unique(out.begin(), out.end(), [&](const DisplayMode& a, const DisplayMode& b) { return key(a) == key(b); }),
            out.end());
  return out;
}

std::vector<DisplayMode> ListDisplayModes(SDL_Window* window) {
  int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (display < 0) display = 0;
  std::vector<DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(display);
  // A negative count, SDL's error result, skips the loop and gives an empty list.
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) == 0) modes.push_back({m.w, m.h, m.refresh_rate, m.format});
  }
  return FilterDisplayModes(modes);
}

}  // namespace platform
