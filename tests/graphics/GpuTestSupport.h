#pragma once
// Shared by the GPU tests and the renderer benchmark: a hidden 1280 x 720
// window with its GL context, meshes built in code and shader sets from the
// content folder.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/PointLight.h"
#include "graphics/render/Renderer.h"
#include "platform/Window.h"

namespace gputest {

// Opens SDL and the window once per process, kept until exit; SDL's offscreen
// driver is used when no X display is there. Null (logged) without GL 4.5.
platform::GameWindow* SharedWindow();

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

// Writes a frame read with ReadLastFrame as a PNG (top row first).
bool SavePng(const std::string& path, const std::vector<uint8_t>& frame, int width, int height);

}  // namespace gputest
