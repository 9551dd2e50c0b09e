#pragma once
// Reads the DDS files our content uses: uncompressed 32-bit RGBA/BGRA (DX9
// masks or a DX10 header), BC1-BC3, with mip chains and cube maps.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/render/TextureImage.h"

// Parses a whole DDS file. On failure returns nothing and says why in error.
std::optional<TextureImage> ReadDds(const std::vector<uint8_t>& file, std::string* error = nullptr);

// Expands one level of any supported format to tightly packed RGBA8.
std::vector<uint8_t> DecodeToRgba8(const TextureImage& image, uint32_t face, uint32_t mip);
