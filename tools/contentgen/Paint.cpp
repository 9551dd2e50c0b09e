/*
 * Works on the canvas pixels directly: edge colour grows outward into clear pixels, soft alpha is
 * forced to clear or opaque, and a picture is rotated. The first two edit the canvas in place,
 * while Turned fills a new one.
 */
#include "Paint.h"

#include <vector>

namespace gen {

void BleedEdges(Canvas& c) {
  // A few rounds of averaging the covered neighbours into clear pixels.
  std::vector<uint8_t> known(c.pixels.size());
  for (size_t i = 0; i < c.pixels.size(); ++i) known[i] = c.pixels[i].a > 0.0f;
  for (int round = 0; round < 4; ++round) {
    // Each round reads known and marks next, so colour spreads exactly one pixel per round
    // whatever the scan order. Filled pixels keep alpha 0.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const size_t i = size_t(y) * size_t(c.width) + size_t(x);
        if (known[i]) continue;
        glm::vec3 sum(0.0f);
        float weight = 0.0f;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= c.width || ny >= c.height) continue;
            const size_t j = size_t(ny) * size_t(c.width) + size_t(nx);
            if (!known[j]) continue;
            const float w = c.pixels[j].a > 0.0f ? 1.0f + c.pixels[j].a : 1.0f;
            sum += glm::vec3(c.pixels[j]) * w;
            weight += w;
          }
        if (weight > 0.0f) {
          c.pixels[i] = glm::vec4(sum / weight, 0.0f);
          next[i] = 1;
        }
      }
    known.swap(next);
  }
}

void Harden(Canvas& c, const glm::vec3& behind, float threshold) {
  for (glm::vec4& p : c.pixels) {
    if (p.a >= 1.0f) continue;
    // With the default threshold, alpha 0.2 turns clear but keeps its colour; alpha 0.5 becomes an
    // opaque half-and-half mix with behind.
    p = p.a < threshold ? glm::vec4(glm::vec3(p), 0.0f) : glm::vec4(glm::mix(behind, glm::vec3(p), p.a), 1.0f);
  }
}

Canvas Turned(const Canvas& c) {
  Canvas out(c.width, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) out.At(c.width - 1 - x, c.height - 1 - y) = c.At(x, y);
  return out;
}

}  // namespace gen
