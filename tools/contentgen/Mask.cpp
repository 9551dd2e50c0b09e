/*
 * Combines, blurs and grows coverage maps. The three combining calls change the mask in place and
 * return it, so calls chain; blurring and growing leave it alone and return a new mask of the same
 * size. Pixels read outside a mask count as zero, so a shifted operand erases under Keep where it
 * does not reach, but changes nothing there under Add or Cut.
 */
#include "Mask.h"

#include <cmath>

namespace gen {

namespace {

// One box blur along rows (horizontal) or columns, radius r, zero outside.
void BoxPass(const std::vector<float>& in, std::vector<float>& out, int w, int h, int r, bool horizontal) {
  const int n = horizontal ? w : h, lines = horizontal ? h : w;
  const float k = 1.0f / float(2 * r + 1);
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int i) -> float {
      if (i < 0 || i >= n) return 0.0f;
      return horizontal ? in[size_t(line) * size_t(w) + size_t(i)] : in[size_t(i) * size_t(w) + size_t(line)];
    };
    float sum = 0.0f;
    // Primes the window for pixel 0; later steps add one pixel and drop one, so the cost per pixel
    // does not depend on r.
    for (int i = -r; i <= r; ++i) sum += at(i);
    for (int i = 0; i < n; ++i) {
      const size_t o = horizontal ? size_t(line) * size_t(w) + size_t(i) : size_t(i) * size_t(w) + size_t(line);
      out[o] = sum * k;
      sum += at(i + r + 1) - at(i - r);
    }
  }
}

template <typename Op>
void Combine(Mask& m, const Mask& other, int ox, int oy, Op op) {
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) m.At(x, y) = op(m.At(x, y), other.Get(x - ox, y - oy));
}

}  // namespace

Mask& Mask::Add(const Mask& other, int ox, int oy) {
  Combine(*this, other, ox, oy, [](float a, float b) { return std::max(a, b); });
  return *this;
}

Mask& Mask::Cut(const Mask& other, int ox, int oy) {
  Combine(*this, other, ox, oy, [](float a, float b) { return a * (1.0f - b); });
  return *this;
}

Mask& Mask::Keep(const Mask& other, int ox, int oy) {
  Combine(*this, other, ox, oy, [](float a, float b) { return a * b; });
  return *this;
}

Mask Mask::Blurred(float radius) const {
  Mask out(width, height);
  if (radius <= 0.0f) {
    out.a = a;
    return out;
  }
  // Three passes of a box of width 2r + 1 give a Gaussian of sigma ~ radius.
  const int r = std::max(1, int(std::lround(radius * 0.9f)));
  std::vector<float> tmp(a.size()), cur = a;
  for (int pass = 0; pass < 3; ++pass) {
    // The buffers must differ: BoxPass still reads pixels behind the one it writes.
    BoxPass(cur, tmp, width, height, r, true);
    BoxPass(tmp, cur, width, height, r, false);
  }
  out.a = std::move(cur);
  return out;
}

Mask Mask::Grown(float r) const {
  Mask out(width, height);
  const int reach = int(std::ceil(r + 0.5f));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float best = 0.0f;
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          // Full weight up to r - 0.5 pixels away, none from r + 0.5: with r = 2, a neighbour 2
          // away counts half.
          const float weight = std::clamp(r + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
          if (weight > 0.0f) best = std::max(best, Get(x + dx, y + dy) * weight);
        }
      out.At(x, y) = best;
    }
  return out;
}

}  // namespace gen
