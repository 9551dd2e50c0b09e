#include "core/GameWorld.h"

#include <memory>

#include "core/ProcessEntry.h"
#include "core/StateMachine.h"
#include "graphics/AssetManager.h"
#include "graphics/EffectManager.h"
#include "graphics/Font.h"
#include "graphics/GameEffectAssets.h"
#include "graphics/GpuAssetsUploader.h"
#include "graphics/Renderer.h"
#include "missions/GameState.h"
#include "platform/Window.h"
#include "ui/MenuStates.h"

GameWorld::GameWorld() : window_(&TheGameWindow()) {}

GameWorld::~GameWorld() {
  DestroyWorld();
  DestroyFontPools();
  DestroyAssetsAndRenderer();
}

bool GameWorld::CreateManagers(StateMachine& machine) {
  machine_ = &machine;
  renderer_ = std::make_unique<Renderer>();
  if (!window_->Handle() || !renderer_->Initialize(window_->Handle())) {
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

void GameWorld::UpdateCommon(float dt) {
  effects_->UpdateActive(dt);
  effects_->UpdateInactive(dt);
  effects_->UpdateDying(dt);
  effects_->Render();
}

void GameWorld::DrawFrame() {
  if (renderer_) renderer_->RenderFrame();
}

void GameWorld::ClearWorld() {
  if (effects_) effects_->Clear();
}

void GameWorld::ResetGameState() {
  if (machine_) static_cast<GameState*>(machine_->State(Game))->Reset();
}

void GameWorld::DestroyWorld() { effects_.reset(); }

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

bool StateMachine::Initialize(InputManager* input) {
  ownStates_.clear();
  ownStates_.push_back(std::make_unique<MainMenuState>());
  ownStates_.push_back(std::make_unique<OptionsState>());
  ownStates_.push_back(std::make_unique<GameState>());
  ownStates_.push_back(std::make_unique<PauseState>());
  ownStates_.push_back(std::make_unique<CreditsState>());
  ownStates_.push_back(std::make_unique<HowToState>());
  std::vector<IState*> states;
  for (auto& s : ownStates_) states.push_back(s.get());
  if (!ownWorld_) ownWorld_ = std::make_unique<GameWorld>();
  return Initialize(input, std::move(states), ownWorld_.get());
}
