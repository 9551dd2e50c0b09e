/*
 * Gives GPU tests one window, a display built on it, simple geometry, shaders and pixel counts.
 * The window comes first, since the display and every GL call depend on it. Meshes are gathered on
 * the CPU and must be uploaded after the last one is added; the ranges handed out tell where each
 * lies in the shared lists. Frames read back are then checked as tightly packed rows of four bytes
 * a pixel.
 */
#include "tests/support/GpuWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/Log.h"

namespace testsupport {

platform::GameWindow* SharedWindow() {
  // Never closed: it lives until exit, after the platform layer's statics.
  static platform::GameWindow* window = nullptr;
  // Set before anything can fail, so a failed start is not repeated: later calls return null at
  // once.
  static bool tried = false;
  if (tried) return window;
  tried = true;
  // A driver already chosen in the environment wins; offscreen is only the choice when there is no
  // display either.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!platform::InitSdl()) return nullptr;
  auto w = std::make_unique<platform::GameWindow>();
  platform::WindowDesc desc;
  desc.debugContext = true;
  if (!w->Create(desc)) return nullptr;
  window = w.release();
  return window;
}

void SetWindowSize(platform::GameWindow& window, int width, int height) {
  SDL_SetWindowSize(window.Handle(), width, height);
}

platform::DisplayMode WindowDisplay::Mode(int width, int height) {
  return {width, height, 60, SDL_PIXELFORMAT_RGB888};
}

bool WindowDisplay::SetFullscreen(bool on) {
  ++fullscreenCalls;
  fullscreen = on;
  return true;
}

// The full-screen argument is ignored; only the size reaches the window.
bool WindowDisplay::ApplyMode(const platform::DisplayMode& mode, bool) {
  SDL_SetWindowSize(window_.Handle(), mode.width, mode.height);
  return true;
}

void WindowDisplay::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_.Handle(), &width, &height);
}

void WindowDisplay::Swap() { SDL_GL_SwapWindow(window_.Handle()); }

MeshRange* MeshList::Add(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
  auto range = std::make_unique<MeshRange>();
  range->vertexCount = static_cast<int32_t>(vertices.size());
  // Taken before the append, so it is the offset of this mesh. Its indices stay relative to its
  // own first vertex: a quad added after one cube gets baseVertex 24 and startIndex 36.
  range->baseVertex = static_cast<int32_t>(vertices_.size());
  range->indexCount = static_cast<int32_t>(indices.size());
  range->startIndex = static_cast<int32_t>(indices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  ranges_.push_back(std::move(range));
  // Ranges are held by pointer, so this address survives growth of the list, but not the MeshList
  // itself.
  return ranges_.back().get();
}

MeshRange* MeshList::AddCube(float h, bool inward) {
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // u x v = -n puts the corners clockwise on screen seen from outside.
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(-n.z, 0, n.x);
    const glm::vec3 w = glm::cross(u, n);
    const uint32_t base = static_cast<uint32_t>(v.size());
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& c : corners) {
      // n moves the corner onto the face, u and w spread it. With h 0.5, n (1, 0, 0) and corner
      // (-1, -1), the point is (0.5, -0.5, -0.5) and its texture coordinate (0, 1).
      const glm::vec3 p = (n + c[0] * u + c[1] * w) * h;
      const glm::vec3 normal = inward ? -n : n;
      v.push_back({{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {(c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f, 0}});
    }
    const uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
    // Reading the six backwards, 3 2 0 2 1 0, flips the winding so that the faces show from
    // inside.
    for (int i = 0; i < 6; ++i) idx.push_back(base + tri[inward ? 5 - i : i]);
  }
  return Add(v, idx);
}

MeshRange* MeshList::AddQuad() {
  // Seen from -z: (-,-) (-,+) (+,+) (+,-) runs clockwise on screen.
  std::vector<Vertex> v = {{{-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 1, 0}},
                           {{-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 0, 0}},
                           {{0.5f, 0.5f, 0}, {0, 0, -1}, {1, 0, 0}},
                           {{0.5f, -0.5f, 0}, {0, 0, -1}, {1, 1, 0}}};
  return Add(v, {0, 1, 2, 0, 2, 3});
}

MeshRange* MeshList::AddPoint() { return Add({{{0, 0, 0}, {0, 0, 1}, {1, 1, 5}}}, {0}); }

std::unique_ptr<ShaderSet> LoadSet(Renderer& renderer, const std::string& vertex, const std::string& pixel, int layer,
                                   const std::string& geometry) {
  auto set = std::make_unique<ShaderSet>();
  std::string log;
  auto load = [&](const std::string& file, const char* type) -> GLuint {
    // An unnamed stage is 0 without a log line; a failed one is also 0 but logged, and the set is
    // returned either way.
    if (file.empty()) return 0;
    const GLuint s = renderer.Gpu().LoadShaderStage("Assets/Shaders/" + file, type, &log);
    if (!s) platform::Log("shader " + file + ": " + log, "TEST");
    return s;
  };
  set->vertexShader = load(vertex, "Vertex");
  set->pixelShader = load(pixel, "Pixel");
  set->geometryShader = load(geometry, "Geometry");
  set->layer = layer;
  return set;
}

std::unique_ptr<ShaderSet> InstallLightCulling(Renderer& renderer) {
  // The depth set has no pixel stage.
  auto set = LoadSet(renderer, "Depth.vert", "", 0);
  std::string log;
  const GLuint cs = renderer.Gpu().LoadShaderStage("Assets/Shaders/LightCull.comp", "Compute", &log);
  renderer.SetLightCullingShaders(set.get(), cs);
  return set;
}

Texture* SolidTexture(Renderer& renderer, glm::u8vec4 colour) {
  std::vector<glm::u8vec4> pixels(4, colour);
  return renderer.Gpu().CreateTexture(2, 2, pixels.data(), "Solid");
}

glm::ivec4 PixelAt(const std::vector<uint8_t>& frame, int width, int x, int y) {
  // In a frame 100 wide, pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812. There is no bounds
  // check.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
}

int LitPixels(const std::vector<uint8_t>& frame) {
  int lit = 0;
  // Adding 3 on the left keeps an empty frame from wrapping below zero.
  for (size_t i = 0; i + 3 < frame.size(); i += 4) {
    if (frame[i] + frame[i + 1] + frame[i + 2] > 24) ++lit;
  }
  return lit;
}

int LitPixels(const std::vector<uint8_t>& frame, int width, int height, int x0, int y0, int x1, int y1) {
  int n = 0;
  // Clamping lets the rectangle overhang the frame; one wholly outside or reversed counts 0.
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) n += IsLit(PixelAt(frame, width, x, y)) ? 1 : 0;
  }
  return n;
}

}  // namespace testsupport
