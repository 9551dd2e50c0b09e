/*
 * Builds and tears down the real rendering stack for the drawing tests and produces frames from
 * it. Start creates the renderer, loads the needed assets, then sets up the effect layer that
 * draws with both; each stage uses the one before, so the order matters. Frame then advances the
 * effects, submits their records and reads the drawn picture back.
 */
#include "tests/effects/EffectsGpuSupport.h"

#include "core/GameSettings.h"
#include "graphics/render/Camera.h"
#include "platform/Log.h"
#include "tests/support/AssetKeys.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/ManifestSubset.h"

bool EffectsGpu::Start() {
  platform::GameWindow* window = testsupport::SharedWindow();
  if (!window) return false;
  GameSettings::ApplyBuiltInDefaults();
  renderer = std::make_unique<Renderer>();
  testsupport::SetWindowSize(*window, 1280, 720);
  if (!renderer->Initialize(std::make_unique<testsupport::WindowDisplay>(*window))) return false;
  renderer->clearColour = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  uploader = std::make_unique<GpuAssetsUploader>(renderer->Gpu());
  assets = std::make_unique<AssetManager>(uploader.get());
  // What the effects and the text draw with, the light culling and the fallback texture.
  std::vector<std::string> keys = {"Compute", "UVTest"};
  for (const testsupport::AssetKey& k : testsupport::kAssetKeys) {
    if (k.use == testsupport::AssetUse::Effects || k.use == testsupport::AssetUse::Text) keys.push_back(k.key);
  }
  // Keys without a manifest entry are logged and do not make Start fail.
  for (const std::string& key : testsupport::LoadManifestKeys(*assets, keys)) {
    platform::Log("no manifest entry for " + key, "TEST");
  }
  renderer->SetFallbackTexture(assets->GetTexture("UVTest"));
  renderer->SetLightCullingShaders(assets->GetShaderSet("Compute"), assets->GetComputeShader());
  fx = std::make_unique<GameEffectAssets>(*assets);
  fx->LoadParticleEffects();
  effects = std::make_unique<EffectManager>(fx.get(), renderer.get());
  return true;
}

EffectsGpu::~EffectsGpu() {
  // The effects go first because they were given plain pointers to the renderer and the effect
  // assets. Assets are released while the renderer still exists, since the uploader was built on
  // its GPU object. The null checks cover a Start that returned early.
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
