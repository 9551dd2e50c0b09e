/*
 * Decodes an image file into a TextureImage with a single RGBA8 level, or returns nothing when the
 * file is unreadable, empty or rejected by stb_image.
 */
#include "graphics/assets/PngReader.h"

#include <stb_image.h>

#include <vector>

#include "graphics/assets/AssetManager.h"

std::optional<TextureImage> ReadPngFile(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  if (!LoadBinaryFile(path, bytes) || bytes.empty()) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  // The final 4 forces four channels whatever the file holds, so the copy below can rely on w * h
  // * 4 bytes.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) return std::nullopt;
  TextureImage image;
  image.format = TextureFormat::RGBA8;
  image.width = uint32_t(w);
  image.height = uint32_t(h);
  image.data.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
  image.levels.push_back({image.width, image.height, 0, image.data.size()});
  stbi_image_free(pixels);
  return image;
}
