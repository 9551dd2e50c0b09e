#pragma once
// Binding points shared with assets/Shaders/Common.glsl (keep both in step).

#include <cstdint>

namespace gpu {

// Uniform buffers (std140).
constexpr uint32_t kObjectBlock = 0;            // 64 bytes
constexpr uint32_t kCameraBlock = 1;            // 336 bytes
constexpr uint32_t kVertexBlock = 2;            // 64 bytes
constexpr uint32_t kGeometryBlock = 3;          // 64 bytes
constexpr uint32_t kPixelBlock = 4;             // 80 bytes
constexpr uint32_t kDirectionalLightBlock = 5;  // 64 bytes, 16 written
constexpr uint32_t kLightBlock = 6;             // 80 bytes, 16 written

// Shader storage buffers.
constexpr uint32_t kLightPositions = 0;
constexpr uint32_t kLightColours = 1;
constexpr uint32_t kTileLights = 2;

// Texture units.
constexpr uint32_t kAlbedoUnit = 0;
constexpr uint32_t kDepthUnit = 1;

// Tile lists: maxPerTile entries per tile, the count then the light indices.
constexpr int kTileSize = 16;

}  // namespace gpu
