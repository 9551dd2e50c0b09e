#pragma once
// The tiled forward renderer on OpenGL 4.5.
//
// Records submitted between frames land in four lists by their shader set's
// layer. A frame draws the skybox around the eye, then lists 1 and 2 each
// with a depth pre-pass, the compute pass that sorts the point lights into
// 16 x 16-pixel tiles and the lit pass, then list 3 plainly, list 4 in
// wireframe, and presents. Everything is drawn into an own multisampled
// frame that is resolved into the window.

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "core/RenderRecord.h"
#include "graphics/render/Camera.h"
#include "graphics/render/GpuAssets.h"
#include "graphics/render/RenderTypes.h"
#include "graphics/render/TileLayout.h"
#include "platform/DisplayBackend.h"
#include "platform/gl/GlFramebuffer.h"

class PointLight;

// What the renderer reads from a registered light: world position and current
// range (every frame) and colour (once, at registration).
glm::vec4 PointLightPositionRange(const PointLight& light);
glm::vec4 PointLightColour(const PointLight& light);

// The maximum anisotropy of the default sampler for a driver: 16 where the
// filtering is in hardware, 1 on software rasterisers and without the extension.
float SamplerAnisotropy(const char* rendererName, bool extension);

class Renderer {
public:
  static constexpr size_t kMaxPointLights = 50000;
  static constexpr int kWantedSamples = 8;

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws on the display's window, whose GL 4.5 context must be current.
  // False (logged) without GL 4.5.
  bool Initialize(std::unique_ptr<platform::DisplayBackend> display);
  // Applies GameSettings::Fullscreen and GameSettings::ResolutionMode, then
  // rebuilds the frame, tiles and projection for the real drawable size.
  void Resize();
  // Leaves full screen (the user's setting stays) and frees every GL object.
  void Shutdown();

  // GL objects of the assets (shared buffers, textures, stages, samplers).
  GpuAssets& Gpu() { return gpu_; }
  // The "Compute" set's vertex stage (depth pre-pass) and the light-culling
  // compute stage. Without them lists 1 and 2 are drawn without pre-pass and
  // without point lights.
  void SetLightCullingShaders(const ShaderSet* computeSet, uint32_t computeShader);
  // What a record without texture shows ("UVTest").
  void SetFallbackTexture(Texture* texture) { fallbackTexture_ = texture; }
  // Skybox: the "AlwaysLit" set, "Skybox" mesh and "SkyboxTex" texture;
  // drawn at scale 100 around the eye. Missing pieces skip the sky.
  void CreateSkybox(ShaderSet* shaderSet, MeshRange* mesh, Texture* texture);

  // Appends the record to its layer's list; records without shader set or
  // mesh, or of another layer than 1-4, are ignored.
  void AddToRenderList(RenderRecord* record);
  void RenderFrame();

  // Registers a light (false when already registered or beyond
  // kMaxPointLights) / forgets it (false when unknown), both in constant
  // time: a removed light's slot takes the last light, so the registry's
  // order is not kept. The buffers are refreshed once at the next frame.
  bool AddPointLight(PointLight* light);
  bool RemovePointLight(PointLight* light);
  // Positions and ranges of every light; the colours when the registry changed.
  void UploadLights();
  size_t PointLightCount() const { return lights_.size(); }

  glm::vec4 clearColour{0.0f, 1.0f, 0.4f, 1.0f};
  std::vector<platform::DisplayMode> displayModes;

  // Read by tests, benchmarks and tools.
  struct DrawCall {
    int list = 0;  // 0 sky, 1-4 the lists
    uint32_t mode = 0x0004;  // GL_TRIANGLES
    bool particleBlend = false;
    const RenderRecord* record = nullptr;
  };
  const std::vector<DrawCall>& LastFrameDraws() const { return lastFrameDraws_; }
  const TileLayout& Tiles() const { return tiles_; }
  const glm::ivec4& LightConstants() const { return lightInfo_; }
  const glm::vec4& DirectionalLight() const { return dirLight_; }
  int FrameWidth() const { return frame_.Width(); }
  int FrameHeight() const { return frame_.Height(); }
  int Samples() const { return frame_.Samples(); }
  float MaxAnisotropy() const { return maxAnisotropy_; }
  const Sampler& DefaultSampler() const { return defaultSampler_; }
  uint32_t FrameBuffer() const { return frame_.Framebuffer(); }
  uint32_t TileLightBuffer() const { return tileBuffer_; }
  // RGBA8 rows of the last presented frame, bottom row first.
  std::vector<uint8_t> ReadLastFrame() const;
  // The records submitted to list 1-4 since the last frame, and dropping
  // them unseen (for drawing without a window).
  const std::vector<RenderRecord*>& Submitted(int list) const { return lists_[static_cast<size_t>(list - 1)]; }
  void DropSubmitted() {
    for (auto& list : lists_) list.clear();
  }

private:
  struct Pass;
  uint32_t ProgramOf(ShaderSet& set);
  void SetState(const Pass& pass);
  void UploadShared(uint32_t binding, const void* data, size_t size);
  void UploadCamera();
  // A slot holds one draw's object, vertex, geometry and pixel blocks.
  size_t BlockStride() const { return (80 + blockAlign_ - 1) / blockAlign_ * blockAlign_; }
  size_t AddSlot(const glm::mat4& world, const RenderRecord* record);
  void BindSlot(size_t slot);
  void DrawRecord(const RenderRecord& record, int list, size_t slot);
  void RenderDepthAndCullLights(const std::vector<RenderRecord*>& list, size_t firstSlot, size_t cullSlot);
  void DrawPrepassedList(const std::vector<RenderRecord*>& list, int index, bool prepassed, size_t firstSlot);
  void DrawWireframeList(const std::vector<RenderRecord*>& list, size_t firstSlot);
  void Present();
  void LogOnce(bool& flag, const std::string& text, const char* channel = "RENDERER");

  std::unique_ptr<platform::DisplayBackend> display_;
  GpuAssets gpu_;
  platform::gl::MultisampleTarget frame_;
  std::array<uint32_t, 3> sharedBlocks_{};  // camera, directional light, light constants
  uint32_t recordBlocks_ = 0;
  size_t blockAlign_ = 256;
  std::vector<uint8_t> slotData_;
  size_t slotCount_ = 0;
  uint32_t lightPositions_ = 0, lightColours_ = 0, tileBuffer_ = 0;
  Sampler defaultSampler_;
  Camera* camera_ = nullptr;
  float maxAnisotropy_ = 1.0f;
  std::array<std::vector<RenderRecord*>, 4> lists_;

  std::vector<PointLight*> lights_;
  std::unordered_map<const PointLight*, uint32_t> lightSlots_;  // each light's index in lights_
  std::unique_ptr<glm::vec4[]> positionStaging_;
  std::unique_ptr<glm::vec4[]> colourStaging_;  // registration colours, registry order
  bool coloursDirty_ = false;

  const ShaderSet* computeSet_ = nullptr;
  uint32_t computeShader_ = 0;
  uint32_t depthProgram_ = 0, cullProgram_ = 0;
  bool cullingReady_ = false;
  Texture* fallbackTexture_ = nullptr;
  RenderRecord skybox_;

  glm::vec4 dirLight_{0.0f, -1.0f, 0.0f, 0.0f};
  glm::ivec4 lightInfo_{1280, 720, 0, 352};
  TileLayout tiles_;
  std::vector<DrawCall> lastFrameDraws_;
  bool initialized_ = false;
  bool loggedNoSky_ = false, loggedNoCulling_ = false, loggedLightsFull_ = false;
};
