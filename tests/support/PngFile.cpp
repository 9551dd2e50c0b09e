/*
 * Writes bottom-up RGBA frames as PNG files, either to a given path or into a folder named by the
 * environment.
 */
#include "tests/support/PngFile.h"

#include <stb_image_write.h>

#include <cstdlib>

namespace testsupport {

bool SavePng(const std::string& path, const std::vector<uint8_t>& frame, int width, int height) {
  if (frame.size() < size_t(width) * size_t(height) * 4) return false;
  // The flip setting is global to stb_image_write, so it is reset after the write, even a failed
  // one.
  stbi_flip_vertically_on_write(1);
  const bool ok = stbi_write_png(path.c_str(), width, height, 4, frame.data(), width * 4) != 0;
  stbi_flip_vertically_on_write(0);
  return ok;
}

void KeepFrame(const std::string& name, const std::vector<uint8_t>& frame, int width, int height) {
  if (const char* dir = std::getenv("KESTROVA_FRAME_DIR")) SavePng(std::string(dir) + "/" + name + ".png", frame, width, height);
}

}  // namespace testsupport
