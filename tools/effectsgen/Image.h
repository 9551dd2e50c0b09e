#pragma once
// RGBA images of the effects generator and its PNG writer.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace fxgen {

struct Image {
  Image(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
  void Set(int x, int y, const glm::vec4& c);  // clamped to 0..1
  int width, height;
  std::vector<uint8_t> pixels;  // top row first
};

// Creates missing folders; throws on failure.
void WritePng(const std::string& path, const Image& image);

// Repeatable value noise and its fractal sum, 0..1.
float Noise(glm::vec2 p, uint32_t seed);
float Fbm(glm::vec2 p, uint32_t seed, int octaves = 5);

// The particle sprite sheets under folder/Textures/Particles.
void WriteParticleTextures(const std::string& assetsFolder);

// Bakes a BMFont XML file and its one page PNG from a font file.
void BakeFont(const std::string& fontFile, int pixelSize, const std::string& assetsFolder, const std::string& name);

}  // namespace fxgen
