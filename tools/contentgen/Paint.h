#pragma once
// Painting masks onto canvases with straight (not premultiplied) alpha, as
// the screen shaders blend them.

#include <glm/glm.hpp>

#include "Canvas.h"
#include "Mask.h"

namespace gen {

// Source over destination.
inline void Over(glm::vec4& dst, const glm::vec4& src) {
  const float a = src.a + dst.a * (1.0f - src.a);
  if (a <= 0.0f) {
    dst = glm::vec4(glm::vec3(dst), 0.0f);
    return;
  }
  dst = glm::vec4((glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1.0f - src.a)) / a, a);
}

// The colour where the mask (placed at ox, oy) covers the canvas; colourAt
// answers the colour of a canvas pixel, its alpha scaled by the coverage.
template <typename ColourAt>
void PaintWith(Canvas& c, const Mask& m, ColourAt colourAt, int ox = 0, int oy = 0) {
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      const float cover = m.At(x, y);
      const int cx = x + ox, cy = y + oy;
      if (cover <= 0.0f || cx < 0 || cy < 0 || cx >= c.width || cy >= c.height) continue;
      glm::vec4 src = colourAt(cx, cy);
      src.a *= cover;
      Over(c.At(cx, cy), src);
    }
}

inline void Paint(Canvas& c, const Mask& m, const glm::vec4& colour, int ox = 0, int oy = 0) {
  PaintWith(c, m, [&](int, int) { return colour; }, ox, oy);
}

// A soft halo of the mask (blurred by radius) in the colour.
inline void Glow(Canvas& c, const Mask& m, float radius, const glm::vec4& colour) {
  Paint(c, m.Blurred(radius), colour);
}

// A top-to-bottom blend between two colours over rows y0..y1.
inline glm::vec4 Vertical(int y, int y0, int y1, const glm::vec4& top, const glm::vec4& bottom) {
  const float t = glm::clamp((float(y) + 0.5f - float(y0)) / float(std::max(1, y1 - y0)), 0.0f, 1.0f);
  return glm::mix(top, bottom, t);
}

// Fully transparent pixels take the colour of covered neighbours, so that
// filtering between a shape's edge and the clear area around it blends
// towards the shape's own colour instead of black.
void BleedEdges(Canvas& c);

// For pictures drawn at one depth in front of others, first (the menus'
// background layers and buttons): there a half-clear pixel blends with the
// clear colour, not with what lies behind. Edge pixels are composited over
// the dark space they stand on and made opaque; the faintest become clear.
void Harden(Canvas& c, const glm::vec3& behind, float threshold = 0.3f);

// Half a turn: what a picture drawn on "UnitQuad" with a negative width and
// height must be authored as, so that it comes out upright.
Canvas Turned(const Canvas& c);

}  // namespace gen
