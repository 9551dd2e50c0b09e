#pragma once
// Frames read back from the renderer written as PNG files, for people to look at.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// frame: RGBA rows, bottom row first (as ReadLastFrame returns them); the file
// has the top row first.
bool SavePng(const std::string& path, const std::vector<uint8_t>& frame, int width, int height);

// Under KESTROVA_FRAME_DIR=<folder>, writes <folder>/<name>.png; else nothing.
void KeepFrame(const std::string& name, const std::vector<uint8_t>& frame, int width, int height);

}  // namespace testsupport
