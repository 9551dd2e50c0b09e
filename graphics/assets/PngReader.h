#pragma once
// PNG (and other 8-bit images stb_image reads) decoded to RGBA8.

#include <filesystem>
#include <optional>

#include "graphics/render/TextureImage.h"

std::optional<TextureImage> ReadPngFile(const std::filesystem::path& path);
