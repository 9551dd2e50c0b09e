/*
 * Runs the playing phase between menus. The first Enter loads the level, wires the mission manager
 * to the world and creates the HUD; later entries, such as the return from a pause, keep all that
 * because entered_ is still set. Key and button releases arrive through HandleEvent, wait in
 * inputEvents and are acted on by Input. Exit undoes only what each Enter sets up again, while
 * Reset removes the wiring and clears entered_ so that the next Enter builds anew.
 */
#include "missions/GameState.h"

#include "core/DebugConsole.h"
#include "core/Screen.h"
#include "core/Events.h"
#include "core/StateId.h"
#include "core/StateMachine.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/render/Camera.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/render/Renderer.h"
#include "missions/MissionManager.h"
#include "missions/ShipSpawner.h"
#include "ui/HUDManager.h"
#include "world/CruiserRequest.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

GameState::GameState() {
  // Both events share one handler, which stores a copy, so the sender's event need not live until
  // Input reads it.
  for (auto event : {ev::KeyUp, ev::ButtonUp})
    rows_.On(event, [this](InputEvent* e, Publisher*, void*) {
      if (e) inputEvents.push_back(*e);
    });
}

void GameState::HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) {
  IState::HandleEvent(eventName, sender, data, out);
  rows_.Dispatch(eventName, sender, data, out);
}

// The builders listen to the loader only for the duration of this call. Without a loader nothing
// is loaded; a null builder is skipped and its kind of object is not built by it.
void GameState::LoadLevel() {
  FileLoader* loader = links_.loader;
  if (!loader) return;
  ObjectManager* objects = links_.objects;
  const std::vector<std::pair<Subscriber*, const char*>> builders = {
      {objects, ev::CreatePlayerShip},     {objects, ev::CreateEnemyFighter},   {objects, ev::CreateAsteroid},
      {objects, ev::CreateMediumAsteroid}, {objects, ev::CreateLargeAsteroid},  {links_.assets, ev::CreateWaypoint},
      {objects, ev::CreateCapitalShip},    {objects, ev::CreateSpaceStation},   {objects, ev::CreateSun},
      {&startCamera_, ev::CreatePlayerShip},
  };
  // Holds just the subscriptions that this call added, so the clean-up below leaves alone those
  // that existed before.
  std::vector<std::pair<Subscriber*, const char*>> made;
  for (const auto& [subscriber, event] : builders)
    if (subscriber && loader->SubscribeOnce(subscriber, event)) made.emplace_back(subscriber, event);
  // Objects may exist already, so the log line reports the difference: 12 before and 40 after give
  // 28.
  const size_t before = objects ? objects->ObjectCount() : 0;
  loader->LoadLevel(kLevelFile);
  // Level events outside the list (pick-ups) reach nobody at this load.
  for (const auto& [subscriber, event] : made) loader->Unsubscribe(subscriber, event);
  if (objects)
    LogLineTo("MAIN", "Level " + std::string(kLevelFile) + ": " + std::to_string(objects->ObjectCount() - before) +
                          " objects");
}

// Enter subscribes from this list and Reset unsubscribes from it, so a new connection is added
// here once. The list is built from links_ on each call, so the links must not change between the
// two, or Reset would miss the old connections. It is empty unless both the mission manager and
// the object manager are present.
std::vector<GameState::Wire> GameState::Wiring() const {
  MissionManager* missions = links_.missions;
  ObjectManager* objects = links_.objects;
  if (!missions || !objects) return {};
  std::vector<Wire> wires;
  auto add = [&wires](Publisher* p, Subscriber* s, std::initializer_list<const char*> events) {
    if (!p || !s) return;
    for (const char* e : events) wires.push_back({p, s, e});
  };
  add(missions, objects,
      {ev::MissionSpawnEnemyFighter, ev::MissionSpawnEnemyScout, ev::MissionSpawnEnemyHeavy, ev::SpawnAllyFighter});
  add(missions, links_.effects, {ev::Event_CreateEmitter, ev::Event_ActivateEmitter});
  add(missions, objects, {ev::MissionSpawnCaptialShip, ev::CreateCruiser});
  add(objects, missions, {ev::DestroyGameObject});
  add(missions, objects, {ev::DestroyGameObject, ev::MissionWon, ev::MissionLost, ev::CreatePickUp});
  add(objects, missions, {ev::PlayerDeath, ev::PlayerRespawn});
  add(missions, objects,
      {ev::MissionBegin, ev::EnemiesRemaining, ev::WavesInfo, ev::TargetStation, ev::CreateTexturedQuad});
  add(links_.loader, missions, {ev::CreatePickUp});
  return wires;
}

void GameState::Enter() {
  ObjectManager* objects = links_.objects;
  // A return from another state skips this block; building again would load the level a second
  // time into the same world.
  if (!entered_) {
    inputEvents.clear();
    if (links_.renderer) links_.renderer->clearColour = glm::vec4(0.0f, 0.0f, 0.75f, 1.0f);
    LoadLevel();
    // Wired after the load: the last wire lets the mission manager hear the loader's pick-ups, and
    // it must not be in place while the level file is read.
    for (const Wire& w : Wiring()) w.publisher->SubscribeOnce(w.subscriber, w.event);
    entered_ = true;
    CreatePlayerHud();
    // The introduction mission joins here with the missions.
    if (objects) objects->SetLoader(links_.loader);
  }
  HUDManager& hud = *HUDManager::Instance();
  if (links_.missions && links_.missions->Kind() == MissionKind::Wave) {
    hud.ShowLayer("EnemiesRemaining");
    hud.ShowLayer("WavesInfo");
  }
  // The debug keys' requests.
  if (objects) {
    // These go on this state's own bus, the one Input publishes on. Exit withdraws them, so they
    // are renewed at each entry, outside the first-entry block.
    Publisher::SubscribeOnce(objects, ev::CreateCruiser);
    Publisher::SubscribeOnce(objects, ev::MissionSpawnEnemyHeavy);
    Publisher::SubscribeOnce(objects, ev::FighterSpawnEffect);
  }
  hud.ShowLayer(HudLayer::PlayerHud);
}

// Called once per new game, from the first entry. The warning goes into a layer of its own so that
// it can be shown, hidden and, in Reset, cleared apart from the rest of the HUD.
void GameState::CreatePlayerHud() {
  HUDManager& hud = *HUDManager::Instance();
  for (const char* request : {ev::CreateHealthBar.name, ev::CreateShieldBar.name, ev::CreateSpeedBar.name,
                              ev::CreateMouseReticle.name, ev::CreateAllyCommandsHUD.name})
    hud.Publish(request);
  hud.CreateTexturedQuad(1000, 500, ScreenWidth * 0.5f, ScreenHeight * 0.5f, "RadialHUD");
  // The leaving-area warning waits hidden until the player ship shows it.
  ScreenObject* warning = hud.CreateTexturedQuad(110, 70, ScreenWidth * 0.5f, ScreenHeight * 0.25f, "LeavingArea");
  hud.AddToLayer(HudLayer::LeavingArea, warning);
  hud.HideLayer(HudLayer::LeavingArea);
}

void GameState::Exit() {
  if (ObjectManager* objects = links_.objects) {
    Publisher::Unsubscribe(objects, ev::CreateCruiser);
    Publisher::Unsubscribe(objects, ev::MissionSpawnEnemyHeavy);
    Publisher::Unsubscribe(objects, ev::FighterSpawnEffect);
  }
  HUDManager& hud = *HUDManager::Instance();
  // The leaving-area warning stays in its layer while the game is paused:
  // the layer is emptied when play ends (Reset).
  inputEvents.clear();
  // Allows the next pause request once play resumes.
  pauseRequested_ = false;
  // Hides the records one by one; objects without a record are passed over.
  if (ObjectManager* objects = links_.objects)
    for (Object* o : objects->GetLayer(ObjectLayer::Hud))
      if (RenderRecord* r = o->GetRenderRecord()) r->visible = false;
  hud.ShowLayer(HudLayer::PlayerHud);
}

bool GameState::Input() {
  while (!inputEvents.empty()) {
    // Copied and popped before it is handled, so e stays valid even if a handler leads to Exit,
    // which clears the queue.
    const InputEvent e = inputEvents.front();
    inputEvents.pop_front();
    switch (e.code) {
      case kEscape:
      case kPadStart:
        // Two releases of Escape in one pass ask for one pause; the flag holds until Exit clears
        // it.
        if (!pauseRequested_) {
          StateChangeRequest pause{StateId::Pause, true};
          Publish(ev::ChangeState, &pause);
          pauseRequested_ = true;
        }
        break;
      case kF1:
      case kPadBack: {
        StateChangeRequest howTo{StateId::HowTo, true};
        Publish(ev::ChangeState, &howTo);
        break;
      }
      case kF2: {
        // An enemy heavy at the origin, inside a warp: an idle spawner
        // anchors the effect there, as the missions' warp markers do.
        auto* anchor = new ShipSpawner;
        Publish(ev::FighterSpawnEffect, anchor);
        // Gives up this function's reference, and only after the publish, so the anchor is alive
        // while the subscribers handle it. One that keeps the anchor needs its own reference.
        anchor->Release("default");
        // The identity matrix: no rotation, and a translation of zero.
        LevelPlacement origin(1.0f);
        Publish(ev::MissionSpawnEnemyHeavy, &origin);
        break;
      }
      case kNumpad5: {
        CruiserRequest cruiser;
        // The angle is minus a quarter turn, -90 degrees in radians, about the y axis.
        cruiser.placement = math::RotationYThenTranslation(-1.5707964f, glm::vec3(9141.364f, 0.0f, 7198.561f));
        Object* built = nullptr;
        Publish(ev::CreateCruiser, &cruiser, &built);
        break;
      }
      case kF3:
        // The battlefield mission (only while no mission runs) joins here
        // with the missions.
        break;
      default:
        break;
    }
  }
  return true;
}

void GameState::Update(float dt) {
  // Runs every frame, ahead of the common update and the missions.
  if (links_.objects) startCamera_.Apply(*links_.objects, ActiveCamera);
  UpdateCommon(dt);
  if (MissionManager* missions = links_.missions) {
    missions->Update(dt);
    // Three wins play on, the fourth passes the test. The count is zeroed before the request, so
    // the next frame does not ask for the credits again.
    if (missions->MissionsWon() > 3) {
      missions->SetMissionsWon(0);
      StateChangeRequest credits{StateId::Credits, false};
      Publish(ev::ChangeState, &credits);
    }
  }
}

void GameState::Render() {
  // Drawing is left to the state machine's world; without a state machine nothing is drawn.
  if (stateMachine) stateMachine->World().DrawFrame();
}

void GameState::Reset() {
  entered_ = false;
  HUDManager::Instance()->ClearLayer(HudLayer::LeavingArea);
  // The loop removes a subscription that was made more than once, so no duplicate survives into
  // the next game.
  for (const Wire& w : Wiring())
    while (w.publisher->IsSubscribed(w.subscriber, w.event)) w.publisher->Unsubscribe(w.subscriber, w.event);
  if (links_.missions) links_.missions->Reset();
  startCamera_.Forget();
}
