#include "tests/effects/EffectsGpuSupport.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>

#include "core/GameSettings.h"
#include "graphics/render/Camera.h"
#include "platform/Log.h"

namespace {

// The real window with one display mode, 1280 x 720.
class FixedDisplay : public platform::DisplayBackend {
public:
  explicit FixedDisplay(SDL_Window* window) : window_(window) {}
  std::vector<platform::DisplayMode> Modes() const override { return {{1280, 720, 60, SDL_PIXELFORMAT_RGB888}}; }
  bool IsFullscreen() const override { return false; }
  bool SetFullscreen(bool) override { return true; }
  bool ApplyMode(const platform::DisplayMode& mode, bool) override {
    SDL_SetWindowSize(window_, mode.width, mode.height);
    return true;
  }
  void DrawableSize(int& w, int& h) const override { SDL_GL_GetDrawableSize(window_, &w, &h); }
  void Swap() override { SDL_GL_SwapWindow(window_); }

private:
  SDL_Window* window_;
};

}  // namespace

bool EffectsGpu::Start() {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!platform::InitSdl()) return false;
  window_ = std::make_unique<platform::GameWindow>();
  platform::WindowDesc desc;
  if (!window_->Create(desc)) return false;
  GameSettings::ApplyBuiltInDefaults();
  renderer = std::make_unique<Renderer>();
  SDL_SetWindowSize(window_->Handle(), 1280, 720);
  if (!renderer->Initialize(std::make_unique<FixedDisplay>(window_->Handle()))) return false;
  renderer->clearColour = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  uploader = std::make_unique<GpuAssetsUploader>(renderer->Gpu());
  assets = std::make_unique<AssetManager>(uploader.get());
  assets->LoadManifest("Assets/assets.xml");
  renderer->SetFallbackTexture(assets->GetTexture("UVTest"));
  renderer->SetLightCullingShaders(assets->GetShaderSet("Compute"), assets->GetComputeShader());
  fx = std::make_unique<GameEffectAssets>(*assets);
  fx->LoadParticleEffects();
  effects = std::make_unique<EffectManager>(fx.get(), renderer.get());
  return true;
}

EffectsGpu::~EffectsGpu() {
  effects.reset();
  if (assets) assets->ReleaseAll();
  if (renderer) renderer->Shutdown();
  renderer.reset();
}

void EffectsGpu::LookTo(const glm::vec3& eye, const glm::vec3& dir) {
  SetCameraLookTo(ActiveCamera, glm::vec4(eye, 1.0f), glm::vec4(dir, 0.0f), glm::vec4(0, 1, 0, 0));
}

std::vector<uint8_t> EffectsGpu::Frame(float dt, const std::vector<RenderRecord*>& extra) {
  effects->UpdateActive(dt);
  effects->UpdateInactive(dt);
  effects->UpdateDying(dt);
  for (RenderRecord* r : extra) renderer->AddToRenderList(r);
  effects->Render();
  renderer->RenderFrame();
  return renderer->ReadLastFrame();
}

int EffectsGpu::LitPixels(const std::vector<uint8_t>& frame) {
  int lit = 0;
  for (size_t i = 0; i + 3 < frame.size(); i += 4) {
    if (frame[i] + frame[i + 1] + frame[i + 2] > 24) ++lit;
  }
  return lit;
}

bool EffectsGpu::SavePng(const std::string& path, const std::vector<uint8_t>& frame, int width, int height) {
  stbi_flip_vertically_on_write(1);
  const bool ok = stbi_write_png(path.c_str(), width, height, 4, frame.data(), width * 4) != 0;
  stbi_flip_vertically_on_write(0);
  return ok;
}

void FontQuadCollector::HandleEvent(const char* eventName, Publisher*, void* data, void*) {
  auto* quad = static_cast<FontQuad*>(data);
  if (std::string(eventName) == "CreateFontQuad") {
    quads.push_back(quad);
  } else {
    quads.erase(std::remove(quads.begin(), quads.end(), quad), quads.end());
  }
}

std::vector<RenderRecord*> FontQuadCollector::Records() {
  std::vector<RenderRecord*> out;
  for (FontQuad* q : quads) {
    q->UpdateRenderRecord();
    out.push_back(q->GetRenderRecord());
  }
  return out;
}
