#pragma once
// The light-culling compute shader and a CPU model of the same test, shared by
// its test and its benchmark: random lights, a depth buffer of random
// rectangles, and every tile's list compared with the model as a set. Lights
// within a rounding margin of a tile's frustum may go either way; a full tile
// holds exactly the cap, all of them true hits.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "graphics/render/TileLayout.h"

namespace testsupport {

constexpr int kCullWidth = 1280, kCullHeight = 720;

struct LightScene {
  glm::mat4 view, projection;
  std::vector<glm::vec4> lights;  // world position, range
  std::vector<float> depth;       // per pixel, bottom row first
  struct Rect {
    int x, y, w, h;
    float depth;
  };
  std::vector<Rect> rects;
};

// Lights spread through the view volume (a little beyond its sides); from
// 10,000 on some tiles overflow.
LightScene MakeLightScene(size_t lightCount, unsigned seed);

// Per tile: lights surely inside, and lights too close to call.
struct TileExpectation {
  std::vector<std::set<uint32_t>> sure, maybe;
};
TileExpectation CullOnCpu(const LightScene& scene, const TileLayout& tiles);

// The first tile list the shader got wrong (empty when none), with counts.
struct TileCheck {
  std::string failure;
  size_t fullTiles = 0, nonEmptyTiles = 0;
};
TileCheck CompareTiles(const std::vector<uint32_t>& gpuLists, const TileExpectation& expected,
                       const TileLayout& tiles, size_t lightCount);

// LightCull.comp from the content folder, compiled and linked on the current
// GL context.
class LightCullShader {
public:
  bool Load(std::string& log);
  ~LightCullShader();
  unsigned Program() const { return program_; }

private:
  unsigned program_ = 0;
};

// One scene uploaded for the shader: its depth buffer and light buffers bound
// as the renderer binds them.
class LightCullingPass {
public:
  LightCullingPass(const LightScene& scene, const TileLayout& tiles);
  ~LightCullingPass();
  LightCullingPass(const LightCullingPass&) = delete;
  LightCullingPass& operator=(const LightCullingPass&) = delete;

  // Whether the depth target could be made.
  bool Ready() const { return ready_; }
  // Runs the shader and waits for it.
  void Dispatch(const LightCullShader& shader);
  // The tile buffer: per tile the count, then the indices.
  std::vector<uint32_t> Read() const;

private:
  struct Target;
  const TileLayout tiles_;
  Target* target_;
  unsigned buffers_[5] = {};
  bool ready_ = false;
};

}  // namespace testsupport
