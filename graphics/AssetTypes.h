#pragma once
// Records the asset manager hands out: vertices and mesh ranges of the shared
// buffers, shader sets, collision boxes, waypoints and manoeuvre steps.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "graphics/BoundsBox.h"

// 36 bytes: position, normal and texture coordinate (u, v, w).
struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 uv{0.0f};
  bool operator==(const Vertex&) const = default;
};
static_assert(sizeof(Vertex) == 36, "Vertex must stay 36 bytes: the buffers and the mesh cache rely on it");

// A mesh inside the shared buffers: draw indexCount indices from startIndex,
// adding baseVertex to each.
struct MeshRange {
  int32_t vertexCount = 0;
  int32_t baseVertex = 0;
  int32_t indexCount = 0;
  int32_t startIndex = 0;
  bool operator==(const MeshRange&) const = default;
};

// GPU objects are named by handles the GPU resource factory gives out; 0 is none.
using GpuHandle = uint32_t;
using TextureHandle = GpuHandle;

// The stages of one draw configuration and the render layer it belongs to.
struct ShaderSet {
  GpuHandle vertexShader = 0;
  GpuHandle pixelShader = 0;
  GpuHandle geometryShader = 0;
  GpuHandle inputLayout = 0;
  int32_t layer = 0;
};

struct Waypoint {
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
};

// One manoeuvre step: the rotation applied in 1/60 s.
using ManeuverStep = glm::quat;

// Payload of "CreateWaypoint": the level entry's placement (row-vector
// convention, translation in the last row, i.e. glm's column 3) and its name.
struct WaypointPlacement {
  glm::mat4 placement{1.0f};
  std::string name;
};
