/*
 * Builds a repeatable random light scene, works out on the CPU which lights reach each 16-pixel
 * tile, and runs the compute shader over the same scene so the two results can be compared. The
 * scene feeds both sides: its depth array goes to the CPU model, while its rectangles are replayed
 * as scissored clears on the GPU. A shader must be loaded before a pass is dispatched, and the
 * pass must be dispatched before its lists are read. The comparison then takes the raw lists and
 * stops at the first tile that disagrees.
 */
#include "tests/support/LightCullingModel.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "graphics/render/Camera.h"
#include "graphics/render/GpuBindings.h"
#include "platform/Paths.h"
#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlShader.h"
#include "platform/math/Math.h"

namespace testsupport {
namespace {

constexpr int kWidth = kCullWidth, kHeight = kCullHeight;

glm::vec3 Unproject(const glm::mat4& inverseProjection, glm::vec2 ndc, float depth) {
  // The stored depth goes in directly as the NDC z, without a 2d - 1 remap, so the projection must
  // map depth to 0..1.
  const glm::vec4 p = inverseProjection * glm::vec4(ndc, depth, 1.0f);
  return glm::vec3(p) / p.w;
}

}  // namespace

LightScene MakeLightScene(size_t lightCount, unsigned seed) {
  LightScene s;
  // Every random value comes from this one generator in a fixed order, so adding, removing or
  // reordering a draw changes the rest of the scene for a given seed.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const glm::vec3 eye(300.0f, 200.0f, -500.0f);
  s.view = math::LookTo(eye, glm::normalize(glm::vec3(0.2f, -0.1f, 1.0f)), {0, 1, 0});
  s.projection = CameraProjection(55.0f, float(kWidth) / kHeight);
  const glm::mat4 inverseView = glm::inverse(s.view);
  for (size_t i = 0; i < lightCount; ++i) {
    // Spread through the view volume (a little beyond its sides).
    const float z = 20.0f + unit(rng) * 6000.0f;
    // The spread grows with distance to follow the widening view: x reaches 1.14 z and y 0.66 z
    // either way, so at z = 1000 x lies within about 1140 of the axis.
    const float x = (unit(rng) * 2.4f - 1.2f) * z * 0.95f;
    const float y = (unit(rng) * 2.4f - 1.2f) * z * 0.55f;
    const glm::vec3 world = glm::vec3(inverseView * glm::vec4(x, y, z, 1.0f));
    // Multiplying two draws favours small ranges: the result runs from 5 to 605 but averages about
    // 155.
    s.lights.emplace_back(world, 5.0f + unit(rng) * unit(rng) * 600.0f);
  }
  s.depth.assign(size_t(kWidth) * kHeight, 1.0f);
  for (int i = 0; i < 24; ++i) {
    LightScene::Rect r{int(unit(rng) * kWidth), int(unit(rng) * kHeight), 20 + int(unit(rng) * 400),
                       20 + int(unit(rng) * 300), 0.9f + 0.1f * unit(rng) * unit(rng)};
    // Clipped to the screen so the fill below cannot run into the next row or past the array. A
    // rectangle at x = 1200 with width 300 keeps a width of 80.
    r.w = std::min(r.w, kWidth - r.x);
    r.h = std::min(r.h, kHeight - r.y);
    s.rects.push_back(r);
    // Later rectangles overwrite earlier ones. The GPU clears follow the same order, which keeps
    // the two depth buffers equal where rectangles overlap.
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) s.depth[size_t(y) * kWidth + x] = r.depth;
  }
  return s;
}

// Tests each light's sphere against six planes per tile: four sides through the eye, plus the
// nearest and farthest depth in the tile. A sphere near a corner can pass all six without touching
// the tile and still counts as a hit.
TileExpectation CullOnCpu(const LightScene& s, const TileLayout& t) {
  TileExpectation e;
  e.sure.resize(size_t(t.tilesX) * t.tilesY);
  e.maybe.resize(e.sure.size());
  const glm::mat4 inv = glm::inverse(s.projection);
  std::vector<glm::vec3> viewLights;
  for (const glm::vec4& l : s.lights) viewLights.push_back(glm::vec3(s.view * glm::vec4(glm::vec3(l), 1.0f)));
  for (int ty = 0; ty < t.tilesY; ++ty) {
    for (int tx = 0; tx < t.tilesX; ++tx) {
      // Starts inverted, so the first pixel sets both ends of the range.
      float lo = 1.0f, hi = 0.0f;
      for (int y = ty * 16; y < std::min(ty * 16 + 16, kHeight); ++y)
        for (int x = tx * 16; x < std::min(tx * 16 + 16, kWidth); ++x) {
          lo = std::min(lo, s.depth[size_t(y) * kWidth + x]);
          hi = std::max(hi, s.depth[size_t(y) * kWidth + x]);
        }
      const glm::vec2 scale = 2.0f / glm::vec2(kWidth, kHeight);
      const glm::vec2 a = glm::vec2(tx * 16, ty * 16) * scale - 1.0f;
      const glm::vec2 b = glm::vec2(tx * 16 + 16, ty * 16 + 16) * scale - 1.0f;
      const glm::vec3 c00 = Unproject(inv, {a.x, a.y}, 0), c10 = Unproject(inv, {b.x, a.y}, 0);
      const glm::vec3 c11 = Unproject(inv, {b.x, b.y}, 0), c01 = Unproject(inv, {a.x, b.y}, 0);
      const glm::vec3 centre = Unproject(inv, (a + b) * 0.5f, 0);
      // In view space the eye is the origin, so the cross product of two corner directions is the
      // normal of a side plane through it, and a plain dot product gives the signed distance.
      glm::vec3 planes[4] = {glm::normalize(glm::cross(c00, c01)), glm::normalize(glm::cross(c01, c11)),
                             glm::normalize(glm::cross(c11, c10)), glm::normalize(glm::cross(c10, c00))};
      // The sign of a cross product depends on the winding of the corners. Flipping towards the
      // tile's centre makes positive mean inside for all four planes.
      for (glm::vec3& p : planes)
        if (glm::dot(p, centre) < 0) p = -p;
      const float nearZ = Unproject(inv, {0, 0}, lo).z, farZ = Unproject(inv, {0, 0}, hi).z;
      const size_t tile = size_t(ty) * t.tilesX + tx;
      for (size_t i = 0; i < viewLights.size(); ++i) {
        const glm::vec3 c = viewLights[i];
        const float r = s.lights[i].w;
        // The margin is the smallest slack over all planes. With nearZ 100, farZ 200, c.z 90 and r
        // 20 the depth slacks are 10 and 130, so it starts at 10 before the sides are tried.
        float margin = std::min(c.z + r - nearZ, farZ - (c.z - r));
        for (const glm::vec3& p : planes) margin = std::min(margin, glm::dot(p, c) + r);
        // Rounding error grows with the size of the coordinates, so the tolerance does too. A
        // light 3000 away with range 100 and farZ 5000 gets 8.1: a margin of 10 is sure, 5 or -5
        // is maybe, and -10 is left out.
        const float tolerance = 1e-3f * (glm::length(c) + r + farZ);
        if (margin >= tolerance) {
          e.sure[tile].insert(uint32_t(i));
        } else if (margin > -tolerance) {
          e.maybe[tile].insert(uint32_t(i));
        }
      }
    }
  }
  return e;
}

TileCheck CompareTiles(const std::vector<uint32_t>& gpuLists, const TileExpectation& expected, const TileLayout& tiles,
                       size_t lightCount) {
  TileCheck check;
  // Returns a copy of the result so far, so the tile counts of a failed check cover only the tiles
  // before the failure.
  auto fail = [&](size_t tile, const std::string& what) {
    check.failure = "tile " + std::to_string(tile) + " " + what;
    return check;
  };
  if (gpuLists.size() < tiles.entries) return fail(0, "buffer too short");
  for (size_t tile = 0; tile < expected.sure.size(); ++tile) {
    // Entry 0 the count, then the indices; the cap is what follows the count.
    const uint32_t* list = gpuLists.data() + tile * size_t(tiles.maxPerTile);
    const uint32_t cap = uint32_t(tiles.maxPerTile - 1);
    const uint32_t n = list[0];
    // Checked before any index is read, so the loop below stays within this tile's slots. A count
    // still holding the fill marker is caught here as well.
    if (n > cap) return fail(tile, "lists " + std::to_string(n) + " lights, over the cap");
    std::set<uint32_t> got;
    for (uint32_t k = 1; k <= n; ++k) {
      if (list[k] >= lightCount) return fail(tile, "entry " + std::to_string(k) + " is no light");
      if (!got.insert(list[k]).second) return fail(tile, "lists light " + std::to_string(list[k]) + " twice");
    }
    const std::set<uint32_t>& sure = expected.sure[tile];
    const std::set<uint32_t>& maybe = expected.maybe[tile];
    for (uint32_t i : got) {
      if (!sure.count(i) && !maybe.count(i)) return fail(tile, "has light " + std::to_string(i) + " it cannot see");
    }
    // A full list may have dropped lights for lack of room, so missing lights are only looked for
    // below the cap. With maxPerTile at 64, the cap would be 63.
    if (n == cap) {
      ++check.fullTiles;  // the cap holds: what was kept is a subset of the true hits
      if (sure.size() + maybe.size() < cap) return fail(tile, "is full with fewer lights in view");
    } else {
      for (uint32_t i : sure) {
        if (!got.count(i)) return fail(tile, "misses light " + std::to_string(i));
      }
    }
    if (n > 0) ++check.nonEmptyTiles;
  }
  return check;
}

// Needs a current GL context. Each step that fails returns false and leaves its reason in the log.
bool LightCullShader::Load(std::string& log) {
  const auto file = platform::ResolveContentPath("Assets/Shaders/LightCull.comp");
  if (!file) {
    log = "Assets/Shaders/LightCull.comp is missing";
    return false;
  }
  const auto source = platform::gl::LoadShaderSource(*file, &log);
  if (!source) return false;
  const GLuint shader = platform::gl::CompileShader(GL_COMPUTE_SHADER, *source, "cull", &log);
  if (!shader) return false;
  program_ = platform::gl::LinkProgram({shader}, "cull", &log);
  // The linked program keeps its own code, so the shader object can go whether or not linking
  // succeeded.
  glDeleteShader(shader);
  return program_ != 0;
}

LightCullShader::~LightCullShader() {
  if (program_) glDeleteProgram(program_);
}

struct LightCullingPass::Target {
  platform::gl::MultisampleTarget frame;
};

LightCullingPass::LightCullingPass(const LightScene& s, const TileLayout& t) : tiles_(t), target_(new Target) {
  platform::gl::MultisampleTarget& frame = target_->frame;
  ready_ = frame.Create(kWidth, kHeight, platform::gl::ChooseSampleCount(8));
  glBindFramebuffer(GL_FRAMEBUFFER, frame.Framebuffer());
  // Depth clears obey the depth write mask, so with it off the clears below would change nothing.
  glDepthMask(GL_TRUE);
  const float one = 1.0f;
  glClearNamedFramebufferfv(frame.Framebuffer(), GL_DEPTH, 0, &one);
  glEnable(GL_SCISSOR_TEST);
  for (const LightScene::Rect& r : s.rects) {
    // Scissor rectangles count y from the bottom, matching the bottom-row-first depth array.
    glScissor(r.x, r.y, r.w, r.h);
    glClearNamedFramebufferfv(frame.Framebuffer(), GL_DEPTH, 0, &r.depth);
  }
  glDisable(GL_SCISSOR_TEST);

  glCreateBuffers(5, buffers_);
  const glm::mat4 inverseProjection = glm::inverse(s.projection);
  glm::mat4 camera[5] = {glm::mat4(1), s.view, s.projection, s.view, s.projection * s.view};
  // The five matrices fill 320 of the 336 bytes; the last 16 stay zero.
  std::vector<uint8_t> cameraBlock(336, 0);
  std::memcpy(cameraBlock.data(), camera, sizeof(camera));
  const glm::ivec4 info(kWidth, kHeight, int(s.lights.size()), t.maxPerTile);
  glNamedBufferStorage(buffers_[0], 64, &inverseProjection, 0);
  glNamedBufferStorage(buffers_[1], 336, cameraBlock.data(), 0);
  // This storage is immutable, so the dynamic flag is what permits the update on the next line,
  // which overwrites the first 16 of its 80 zeroed bytes.
  glNamedBufferStorage(buffers_[2], 80, std::vector<int>(20, 0).data(), GL_DYNAMIC_STORAGE_BIT);
  glNamedBufferSubData(buffers_[2], 0, 16, &info);
  // GL rejects storage of size zero, so an empty scene still gets room for one light.
  glNamedBufferStorage(buffers_[3], GLsizeiptr(std::max<size_t>(s.lights.size(), 1) * 16), s.lights.data(), 0);
  // Filled with a marker so unwritten entries show.
  std::vector<uint32_t> marker(t.entries, 0xDEADBEEFu);
  glNamedBufferStorage(buffers_[4], GLsizeiptr(t.entries * 4), marker.data(), 0);
}

LightCullingPass::~LightCullingPass() {
  glDeleteBuffers(5, buffers_);
  // The constructor and Dispatch leave the target's framebuffer bound, so it is unbound before the
  // target is freed.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  delete target_;
}

void LightCullingPass::Dispatch(const LightCullShader& shader) {
  glBindFramebuffer(GL_FRAMEBUFFER, target_->frame.Framebuffer());
  glBindBufferBase(GL_UNIFORM_BUFFER, gpu::kObjectBlock, buffers_[0]);
  glBindBufferBase(GL_UNIFORM_BUFFER, gpu::kCameraBlock, buffers_[1]);
  glBindBufferBase(GL_UNIFORM_BUFFER, gpu::kLightBlock, buffers_[2]);
  glBindBufferBase(GL_SHADER_STORAGE_BUFFER, gpu::kLightPositions, buffers_[3]);
  glBindBufferBase(GL_SHADER_STORAGE_BUFFER, gpu::kTileLights, buffers_[4]);
  glBindTextureUnit(gpu::kDepthUnit, target_->frame.DepthTexture());
  glUseProgram(shader.Program());
  // One work group runs per tile.
  glDispatchCompute(GLuint(tiles_.tilesX), GLuint(tiles_.tilesY), 1);
  // Makes the shader's writes visible to the buffer read in Read.
  glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
  glUseProgram(0);
  glBindTextureUnit(gpu::kDepthUnit, 0);
  glFinish();
}

// Before the first Dispatch this returns nothing but the fill marker.
std::vector<uint32_t> LightCullingPass::Read() const {
  std::vector<uint32_t> out(tiles_.entries);
  glGetNamedBufferSubData(buffers_[4], 0, GLsizeiptr(tiles_.entries * 4), out.data());
  return out;
}

}  // namespace testsupport
