#pragma once
// A decoded texture file as the GPU takes it: one format, a mip chain per face.

#include <cstddef>
#include <cstdint>
#include <vector>

enum class TextureFormat { RGBA8, BGRA8, BC1, BC2, BC3 };

struct TextureLevel {
  uint32_t width = 0;
  uint32_t height = 0;
  size_t offset = 0;  // into TextureImage::data
  size_t size = 0;
};

struct TextureImage {
  TextureFormat format = TextureFormat::RGBA8;
  bool srgb = false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipCount = 1;
  uint32_t faceCount = 1;  // 6 for a cube map (+X, -X, +Y, -Y, +Z, -Z)
  std::vector<TextureLevel> levels;  // face-major: levels[face * mipCount + mip]
  std::vector<uint8_t> data;

  const TextureLevel& Level(uint32_t face, uint32_t mip) const { return levels[face * mipCount + mip]; }
  bool IsCompressed() const { return format == TextureFormat::BC1 || format == TextureFormat::BC2 || format == TextureFormat::BC3; }
};

// Bytes of one level of the format.
size_t TextureLevelSize(TextureFormat format, uint32_t width, uint32_t height);
