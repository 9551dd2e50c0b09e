#pragma once
// An RGBA8 image with the few drawing operations the generated textures need.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace gen {

struct Canvas {
  int width = 0, height = 0;
  std::vector<glm::vec4> pixels;  // linear 0..1, row 0 at the top

  Canvas(int w, int h, const glm::vec4& fill = glm::vec4(0, 0, 0, 1));
  glm::vec4& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  const glm::vec4& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

  // Blends colour over a rectangle in pixels (alpha from colour.a).
  void Rect(int x0, int y0, int x1, int y1, const glm::vec4& colour);
  void Line(glm::vec2 a, glm::vec2 b, float width, const glm::vec4& colour);
  void Disc(glm::vec2 centre, float radius, const glm::vec4& colour, float softness = 1.0f);
  // Multiplies by (1 - amount) + amount * noise: grime and surface variation.
  void Grime(float amount, float scale, uint32_t seed);
  // Recessed panel seams: a grid of rectangles split at random, dark lines with a light edge.
  void Panels(int x0, int y0, int x1, int y1, int cells, float darkness, uint32_t seed);
  // Hazard or livery stripes across a rectangle.
  void Stripes(int x0, int y0, int x1, int y1, float period, const glm::vec4& colour);
  // Rows of small lit windows.
  void Windows(int x0, int y0, int x1, int y1, int spacing, const glm::vec4& colour, float litShare, uint32_t seed);
  // 5x7 block letters (A-Z, 0-9, '-').
  void Text(int x, int y, int scale, const std::string& text, const glm::vec4& colour);

  std::vector<uint8_t> Rgba8() const;
};

}  // namespace gen
