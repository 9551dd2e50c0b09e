/*
 * Stores colours as 8-bit RGBA, writes them out as PNG, and supplies the seeded lattice noise that
 * gives shapes their texture, with Fbm summing octaves of Noise and Noise blending Hash values.
 */
#include "Image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace fxgen {

void Image::Set(int x, int y, const glm::vec4& c) {
  // Adding 0.5 makes the cast round to nearest: 0.5 becomes 128 and 1.0 stays 255.
  const glm::vec4 v = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
  uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v[i]);
}

void WritePng(const std::string& path, const Image& image) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    throw std::runtime_error("cannot write " + path);
  }
}

namespace {
float Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}
}  // namespace

float Noise(glm::vec2 p, uint32_t seed) {
  // floor, not a cast, keeps negative points right: -0.3 lies in cell -1 at 0.7.
  const glm::vec2 i = glm::floor(p), f = p - i;
  const glm::vec2 u = f * f * (3.0f - 2.0f * f);
  const int x = int(i.x), y = int(i.y);
  const float a = Hash(x, y, seed), b = Hash(x + 1, y, seed), c = Hash(x, y + 1, seed), d = Hash(x + 1, y + 1, seed);
  return glm::mix(glm::mix(a, b, u.x), glm::mix(c, d, u.x), u.y);
}

float Fbm(glm::vec2 p, uint32_t seed, int octaves) {
  float sum = 0.0f, amp = 0.5f, norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(p, seed + uint32_t(o) * 17u);
    norm += amp;
    p *= 2.03f;
    amp *= 0.5f;
  }
  // Dividing by the summed weights, 0.96875 for five octaves, keeps the result in 0..1. At least
  // one octave is needed, or this is 0/0.
  return sum / norm;
}

}  // namespace fxgen
