#pragma once
// The drawing tests' and the renderer benchmarks' GL side: one hidden window
// with its GL 4.5 context per process, a display of our choosing on it, meshes
// built in code, shader sets from the content folder and pixel reads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/PointLight.h"
#include "graphics/render/Renderer.h"
#include "platform/DisplayBackend.h"
#include "platform/Window.h"

namespace testsupport {

// Opens SDL and the window once per process, kept until exit; SDL's offscreen
// driver is used when no X display is there. Null (logged) without GL 4.5.
platform::GameWindow* SharedWindow();
// Sets the shared window's client size (what the renderer draws at).
void SetWindowSize(platform::GameWindow& window, int width, int height);

// The real window with a mode list of the test's choosing (1280 x 720 unless
// set) and counted full-screen switches; full screen is only pretended.
class WindowDisplay : public platform::DisplayBackend {
public:
  explicit WindowDisplay(platform::GameWindow& window) : window_(window) {}
  std::vector<platform::DisplayMode> Modes() const override { return modes; }
  bool IsFullscreen() const override { return fullscreen; }
  bool SetFullscreen(bool on) override;
  bool ApplyMode(const platform::DisplayMode& mode, bool fullscreen) override;
  void DrawableSize(int& width, int& height) const override;
  void Swap() override;

  std::vector<platform::DisplayMode> modes{Mode(1280, 720)};
  bool fullscreen = false;
  int fullscreenCalls = 0;

  static platform::DisplayMode Mode(int width, int height);

private:
  platform::GameWindow& window_;
};

// Meshes appended to one shared vertex/index list.
class MeshList {
public:
  // A cube of half-size h centred on the origin; inward for the sky.
  MeshRange* AddCube(float halfSize, bool inward = false);
  // The unit square in the z = 0 plane, facing -z (screen quads, walls).
  MeshRange* AddQuad();
  MeshRange* AddPoint();
  void Upload(GpuAssets& gpu) const { gpu.SetGeometry(vertices_, indices_); }

private:
  MeshRange* Add(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices);
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<std::unique_ptr<MeshRange>> ranges_;
};

// A set from the shader files under Assets/Shaders/ (empty name: no stage).
std::unique_ptr<ShaderSet> LoadSet(Renderer& renderer, const std::string& vertex, const std::string& pixel,
                                   int layer, const std::string& geometry = "");

// Loads "Compute" (Depth.vert + LightCull.comp) into the renderer; the set is
// kept alive by the returned pointer.
std::unique_ptr<ShaderSet> InstallLightCulling(Renderer& renderer);

// A 2 x 2 texture of one colour.
Texture* SolidTexture(Renderer& renderer, glm::u8vec4 colour);

// Pixel (x, y from the bottom row) of a frame read with ReadLastFrame.
glm::ivec4 PixelAt(const std::vector<uint8_t>& frame, int width, int x, int y);
// Whether a pixel stands out from a black clear colour.
inline bool IsLit(glm::ivec4 pixel) { return pixel.r + pixel.g + pixel.b > 24; }
// Lit pixels of a frame, or of [x0, x1) x [y0, y1) in it (y from the bottom row).
int LitPixels(const std::vector<uint8_t>& frame);
int LitPixels(const std::vector<uint8_t>& frame, int width, int height, int x0, int y0, int x1, int y1);

}  // namespace testsupport
