#include "game/GameWorld.h"

#include <memory>

#include "graphics/assets/AssetManager.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/effects/GameEffectAssets.h"
#include "graphics/render/GpuAssetsUploader.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/Font.h"
#include "platform/SdlDisplay.h"
#include "platform/Window.h"

GameWorld::GameWorld(platform::GameWindow& window) : window_(window) {}

GameWorld::~GameWorld() {
  DestroyWorld();
  DestroyFontPools();
  DestroyAssetsAndRenderer();
}

std::vector<IState*> GameWorld::States() {
  return {&mainMenu_, &options_, &game_, &pause_, &credits_, &howTo_};
}

bool GameWorld::CreateManagers(StateMachine&) {
  renderer_ = std::make_unique<Renderer>();
  if (!window_.Handle() || !renderer_->Initialize(std::make_unique<platform::SdlDisplay>(window_.Handle()))) {
    renderer_.reset();
    return false;
  }
  uploader_ = std::make_unique<GpuAssetsUploader>(renderer_->Gpu());
  assets_ = std::make_unique<AssetManager>(uploader_.get());
  effectAssets_ = std::make_unique<GameEffectAssets>(*assets_);
  effects_ = std::make_unique<EffectManager>(effectAssets_.get(), renderer_.get());
  normalFont_ = std::make_unique<Font>();
  largeFont_ = std::make_unique<Font>();
  return true;
}

void GameWorld::LoadAssets() {
  assets_->LoadManifest("Assets/assets.xml");
  renderer_->SetLightCullingShaders(assets_->GetShaderSet("Compute"), assets_->GetComputeShader());
  renderer_->SetFallbackTexture(assets_->GetTexture("UVTest"));
  renderer_->CreateSkybox(assets_->GetShaderSet("AlwaysLit"), assets_->GetMesh("Skybox"),
                          assets_->GetTexture("SkyboxTex"));
  effectAssets_->LoadParticleEffects();
}

void GameWorld::LoadFonts() {
  normalFont_->Load("Assets\\Fonts\\audiowide.fnt", effectAssets_.get());
  largeFont_->Load("Assets\\Fonts\\audiowideLarge.fnt", effectAssets_.get());
}

// No mission manager yet.
void GameWorld::InitMissions() {}

// The states draw through the state machine's world and take nothing else yet.
void GameWorld::PrepareState(IState&) {}

// No projectile pools yet.
void GameWorld::CreateProjectilePools() {}

// No comms panel yet.
void GameWorld::UpdateComms(float) {}

void GameWorld::UpdateCommon(float dt) {
  effects_->UpdateActive(dt);
  effects_->UpdateInactive(dt);
  effects_->UpdateDying(dt);
  effects_->Render();
}

void GameWorld::DrawFrame() {
  if (renderer_) renderer_->RenderFrame();
}

// No player ship yet: the listener stays where it is.
bool GameWorld::PlayerPosition(glm::vec3&) { return false; }

// No mission manager yet.
void GameWorld::SetMissionsWon(int) {}

void GameWorld::ClearWorld() {
  if (effects_) effects_->Clear();
}

// No mission manager yet.
void GameWorld::ResetMissions() {}

void GameWorld::ResetGameState() { game_.Reset(); }

// No object manager yet: nothing queued to remove.
void GameWorld::FinalUpdate(float) {}

void GameWorld::DestroyWorld() { effects_.reset(); }

// No mission manager or comms panel yet.
void GameWorld::DestroyMissionsAndComms() {}

void GameWorld::DestroyFontPools() {
  normalFont_.reset();
  largeFont_.reset();
}

void GameWorld::DestroyAssetsAndRenderer() {
  if (assets_) assets_->ReleaseAll();
  effectAssets_.reset();
  assets_.reset();
  uploader_.reset();
  if (renderer_) renderer_->Shutdown();
  renderer_.reset();
}
