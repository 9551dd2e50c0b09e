#pragma once
// Records shared by the renderer and the asset manager: the vertex of the
// shared vertex buffer, a mesh's range in the shared buffers, a shader set,
// and the texture and sampler a RenderRecord points to. GL objects are
// plain names here: only the renderer's .cpp files see GL.

#include <cstdint>

// GL shader stage names; 0 is none.
using GpuHandle = uint32_t;

// 36 bytes: attribute locations 0, 1, 2 (vec3 each) at offsets 0, 12, 24.
struct Vertex {
  float position[3];
  float normal[3];
  float texCoord[3];
};
static_assert(sizeof(Vertex) == 36);

// An indexed draw of indexCount indices from startIndex, baseVertex added.
struct MeshRange {
  int32_t vertexCount = 0;
  int32_t baseVertex = 0;
  int32_t indexCount = 0;
  int32_t startIndex = 0;
};

// Compiled stages of one manifest key and its render layer (1, 2: depth
// pre-pass and tiled lights; 3: plain; 4: wireframe; others not drawn).
// The renderer links the stages into one program on first use.
struct ShaderSet {
  uint32_t vertexShader = 0;
  uint32_t pixelShader = 0;
  uint32_t geometryShader = 0;
  int32_t layer = 0;
  uint32_t program = 0;       // linked by the renderer
  bool linkFailed = false;  // logged once, then skipped
};

// A 2D texture (made and deleted by GpuAssets).
struct Texture {
  uint32_t name = 0;
  int width = 0;
  int height = 0;
};

// A sampler object.
struct Sampler {
  uint32_t name = 0;
};
