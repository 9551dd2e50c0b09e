/*
 * Builds the managers the game runs on, wires them to each other and to the six states, and takes
 * them down again in stages. StateMachine calls the steps in order: CreateManagers, LoadAssets,
 * LoadFonts, InitMissions, then PrepareState for each state. The managers hold plain pointers to
 * one another, so creation follows those links and the Destroy methods largely run against them.
 * The per-frame and reset calls in between work on the same managers, many of them checking for
 * null because creation may have failed.
 */
#include "game/GameWorld.h"

#include <memory>

#include "core/StateMachine.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/effects/GameEffectAssets.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/render/GpuAssetsUploader.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/Font.h"
#include "missions/MissionManager.h"
#include "platform/SdlDisplay.h"
#include "platform/Window.h"
#include "world/ObjectLayer.h"
#include "ui/HUDManager.h"
#include "world/ObjectManager.h"

GameWorld::GameWorld(platform::GameWindow& window) : window_(window) {}

// Covers a world whose machine never got through Initialize. After a normal Shutdown the pointers
// are already null and the resets find nothing to do.
GameWorld::~GameWorld() {
  DestroyWorld();
  DestroyFontPools();
  DestroyAssetsAndRenderer();
}

std::vector<IState*> GameWorld::States() {
  // The order must match StateId, from MainMenu at 0 to HowTo at 5, because the machine indexes
  // the list by id. The pointers are to members, so they hold only while this world lives.
  return {&mainMenu_, &options_, &game_, &pause_, &credits_, &howTo_};
}

bool GameWorld::CreateManagers(StateMachine& machine) {
  machine_ = &machine;
  renderer_ = std::make_unique<Renderer>();
  // The renderer is dropped again on failure, so later calls such as DrawFrame and Resize see null
  // and not a half-started one.
  if (!window_.Handle() || !renderer_->Initialize(std::make_unique<platform::SdlDisplay>(window_.Handle()))) {
    renderer_.reset();
    return false;
  }
  // Needs the initialized renderer's Gpu(). Each manager below takes pointers to ones made above
  // it.
  uploader_ = std::make_unique<GpuAssetsUploader>(renderer_->Gpu());
  assets_ = std::make_unique<AssetManager>(uploader_.get());
  effectAssets_ = std::make_unique<GameEffectAssets>(*assets_);
  effects_ = std::make_unique<EffectManager>(effectAssets_.get(), renderer_.get());
  normalFont_ = std::make_unique<Font>();
  largeFont_ = std::make_unique<Font>();
  missions_ = std::make_unique<MissionManager>();
  objects_ = std::make_unique<ObjectManager>(renderer_.get(), assets_.get(), machine.Input(), effects_.get(),
                                             missions_.get(), normalFont_.get(), largeFont_.get());
  // Missions and objects need each other: the missions are built first and passed to the object
  // manager, then told about it here.
  missions_->SetObjectManager(objects_.get());
  loader_ = std::make_unique<FileLoader>();
  missions_->SetLoader(loader_.get());
  objects_->SetLoader(loader_.get());
  HUDManager::Instance()->Init(objects_.get(), &machine);
  return true;
}

void GameWorld::LoadAssets() {
  // The manifest comes first, since the lookups below ask for its assets by name.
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

void GameWorld::InitMissions() { missions_->Init(normalFont_.get()); }

// The game state and the menus work with the managers.
void GameWorld::PrepareState(IState& state) {
  // Compared by address: the game state takes its own kind of links, the five menus share the
  // other, and a state that is none of these gets nothing.
  if (&state == &game_) {
    GameStateLinks links;
    links.renderer = renderer_.get();
    links.objects = objects_.get();
    links.assets = assets_.get();
    links.effects = effects_.get();
    links.loader = loader_.get();
    links.missions = missions_.get();
    game_.SetLinks(links);
    return;
  }
  MenuLinks links;
  links.renderer = renderer_.get();
  links.objects = objects_.get();
  links.assets = assets_.get();
  links.input = machine_ ? machine_->Input() : nullptr;
  links.missions = missions_.get();
  links.audio = machine_ ? &machine_->Audio() : nullptr;
  // The world is itself the DisplayControl, so the options reach Modes and Resize without knowing
  // this class.
  links.display = this;
  links.font = normalFont_.get();
  links.largeFont = largeFont_.get();
  for (MenuState* menu : std::initializer_list<MenuState*>{&mainMenu_, &options_, &pause_, &credits_, &howTo_})
    if (&state == menu) menu->SetLinks(links);
}

void GameWorld::CreateProjectilePools() { objects_->CreateProjectilePools(); }

// No comms panel yet.
void GameWorld::UpdateComms(float) {}

// Objects and effects all advance before anything is submitted, so the render records show this
// step's positions. Unlike DrawFrame it checks no pointers and needs CreateManagers to have
// succeeded.
void GameWorld::UpdateCommon(float dt) {
  objects_->Update(dt);
  effects_->UpdateActive(dt);
  effects_->UpdateInactive(dt);
  effects_->UpdateDying(dt);
  objects_->SubmitRenderRecords(renderer_.get());
  effects_->Render();
}

void GameWorld::DrawFrame() {
  if (renderer_) renderer_->RenderFrame();
}

bool GameWorld::PlayerPosition(glm::vec3& position) {
  const Object* player = objects_ ? objects_->Player() : nullptr;
  // False leaves the position untouched, and StateMachine::Update then leaves the camera alone.
  if (!player) return false;
  position = player->Position();
  return true;
}

void GameWorld::SetMissionsWon(int won) {
  if (missions_) missions_->SetMissionsWon(won);
}

// Empties the managers but keeps them, for going back to the menu and playing again; DestroyWorld
// is the one that ends them.
void GameWorld::ClearWorld() {
  if (objects_) objects_->Clear();
  if (effects_) effects_->Clear();
  if (missions_ && objects_) missions_->UnsubscribeAll(objects_.get());
}

void GameWorld::ResetMissions() {
  if (missions_) missions_->Reset();
}

void GameWorld::ResetGameState() { game_.Reset(); }

void GameWorld::FinalUpdate(float dt) {
  if (objects_) objects_->Update(dt);
}

// The object manager goes while the renderer (its lights), the missions (its
// relays) and the effects (which hold its objects and its pooled shots) are
// still there; the effects first let go of what they hold.
void GameWorld::DestroyWorld() {
  if (missions_) missions_->Reset();  // its text gives its quads back to the object manager now
  if (effects_) effects_->Clear();
  // The HUD layers let go of their pieces while their objects still exist.
  HUDManager::Instance()->Shutdown();
  objects_.reset();
  effects_.reset();
}

// No comms panel yet.
void GameWorld::DestroyMissionsAndComms() {
  // The missions were given a plain pointer to the loader, so they go before it.
  missions_.reset();
  loader_.reset();
}

// The object manager and the missions were handed these fonts, so Shutdown calls this after both
// are gone.
void GameWorld::DestroyFontPools() {
  normalFont_.reset();
  largeFont_.reset();
}

const std::vector<platform::DisplayMode>& GameWorld::Modes() const {
  // The method returns a reference, so the empty list has to outlive the call.
  static const std::vector<platform::DisplayMode> none;
  return renderer_ ? renderer_->displayModes : none;
}

void GameWorld::Resize() {
  if (renderer_) renderer_->Resize();
}

// Runs from user to used: the effect assets refer to the asset manager, which uploads through the
// uploader, which was built on the renderer's Gpu(). The renderer therefore goes last, and a
// second call finds only nulls.
void GameWorld::DestroyAssetsAndRenderer() {
  if (assets_) assets_->ReleaseAll();
  effectAssets_.reset();
  assets_.reset();
  uploader_.reset();
  if (renderer_) renderer_->Shutdown();
  renderer_.reset();
}
