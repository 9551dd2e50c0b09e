#pragma once
// A coverage map (0..1 per pixel) that shapes and text are drawn into before
// they are painted onto a Canvas: one mask can be blurred into a glow, cut
// out of another, or filled with a gradient.

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

namespace gen {

class Mask {
public:
  Mask(int w, int h) : width(w), height(h), a(size_t(w) * size_t(h), 0.0f) {}

  float& At(int x, int y) { return a[size_t(y) * size_t(width) + size_t(x)]; }
  float At(int x, int y) const { return a[size_t(y) * size_t(width) + size_t(x)]; }
  // Zero outside the mask.
  float Get(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : At(x, y); }

  // Adds a shape given by its signed distance in pixels (negative inside),
  // sampled at pixel centres with a one-pixel anti-aliased edge. Only the
  // pixels within [x0, x1) x [y0, y1) are visited.
  template <typename Distance>
  Mask& Shape(Distance distance, int x0, int y0, int x1, int y1) {
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(width, x1), y1 = std::min(height, y1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const float d = distance(glm::vec2(float(x) + 0.5f, float(y) + 0.5f));
        const float c = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (c > 0.0f) At(x, y) = std::max(At(x, y), c);
      }
    return *this;
  }
  template <typename Distance>
  Mask& Shape(Distance distance) {
    return Shape(distance, 0, 0, width, height);
  }

  // Union, cut-out and intersection with another mask of the same size,
  // placed at (ox, oy).
  Mask& Add(const Mask& other, int ox = 0, int oy = 0);
  Mask& Cut(const Mask& other, int ox = 0, int oy = 0);
  Mask& Keep(const Mask& other, int ox = 0, int oy = 0);

  // A soft copy: three box blurs of the radius (close to a Gaussian).
  Mask Blurred(float radius) const;
  // The mask grown by r pixels (a round dilation, for outlines).
  Mask Grown(float r) const;

  int width, height;
  std::vector<float> a;
};

}  // namespace gen
