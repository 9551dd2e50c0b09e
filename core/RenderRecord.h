#pragma once
// The per-object draw block the renderer consumes: one per game object,
// collider, particle and screen object. Plain data, built in place and handed
// over by pointer.
//
// Every block is stored as rows in memory order: for a matrix, row i is m[i]
// (see platform/math/Math.h), and the blocks upload as they are.

#include <array>

#include "platform/math/Math.h"

// Owned by the asset manager and the renderer.
struct ShaderSet;  // shaders and render layer
struct MeshRange;  // vertex count, base vertex, index count, start index
struct Texture;    // a texture the shaders sample
struct Sampler;    // a sampler state

struct RenderRecord {
  static constexpr int kGammaRow = 3;  // pixelBlock[3].x = 1 / gamma
  static constexpr int kColorRow = 4;  // pixelBlock[4] = RGBA of particles and screen quads

  glm::mat4 world{1.0f};          // the object constant buffer
  glm::mat4 vertexBlock{1.0f};    // vertex-stage parameters
  glm::mat4 geometryBlock{1.0f};  // geometry-stage parameters (sprite sizes, glyph rectangles)
  std::array<glm::vec4, 5> pixelBlock{glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0),
                                      glm::vec4(0, 0, 0, 1), glm::vec4(0.0f)};
  Texture* texture = nullptr;      // null: the renderer's "TestUV" texture
  Sampler* sampler = nullptr;      // null: the renderer's default sampler
  ShaderSet* shaderSet = nullptr;  // null: never submitted
  MeshRange* meshRange = nullptr;
  bool visible = true;  // false: skipped by submission
};

static_assert(sizeof(glm::mat4) == 64 && sizeof(RenderRecord::pixelBlock) == 80,
              "render record blocks upload as they are");
