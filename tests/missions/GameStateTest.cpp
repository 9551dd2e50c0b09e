// The game state: the first entry builds the level's world and wires the
// mission manager once; pauses and new games neither load twice nor wire
// twice; the pause key, the debug spawns and the hand-over to the credits.

#include <gtest/gtest.h>

#include "core/Events.h"
#include "core/StateId.h"
#include "graphics/render/Camera.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/text/ScreenObject.h"
#include "missions/GameState.h"
#include "missions/MissionManager.h"
#include "ships/PlayerShip.h"
#include "ui/HUDManager.h"
#include "tests/world/WorldTestSupport.h"
#include "world/CruiserRequest.h"
#include "world/ObjectLayer.h"

using namespace worldtest;

namespace {

// Runs GameState against a real object manager, mission manager and level loader that point at
// each other. Results are read from outside: layer sizes, subscription counts, the state changes
// asked for and the number of cruiser requests that reached the world.
class GameStateTest : public ::testing::Test {
protected:
  void SetUp() override {
    objects = std::make_unique<ObjectManager>(&renderer, &assets.Get(), nullptr, nullptr, &missions, nullptr, nullptr);
    missions.SetObjectManager(objects.get());
    missions.SetLoader(&loader);
    GameStateLinks links;
    links.renderer = &renderer;
    links.objects = objects.get();
    links.assets = &assets.Get();
    links.loader = &loader;
    links.missions = &missions;
    state.SetLinks(links);
    state.Publisher::Subscribe(&requests, ev::ChangeState);
    // The payload arrives as an untyped pointer, so it is copied into changes while the event is
    // being handled; tests read it after the call has returned.
    requests.onEvent = [this](const Recorder::Event& e) {
      changes.push_back(*static_cast<StateChangeRequest*>(e.data));
    };
    // Nothing answers the cruiser yet: a row that counts them.
    objects->Rows().On(ev::CreateCruiser, [this](CruiserRequest*, Publisher*, Object**) { ++cruisers; });
  }
  // The state lets go first, while the objects it links to still exist, and the mission manager
  // drops the world as a subscriber before the world is destroyed. Some tests end with the state
  // already exited, so Exit must bear being called twice in a row.
  void TearDown() override {
    state.Exit();
    state.Reset();
    missions.UnsubscribeAll(objects.get());
    objects.reset();
  }
  // Hands a key release straight to the state. The tests call Input() afterwards, because a key is
  // only queued here and acted on there.
  void Release(uint8_t code) {
    InputEvent e{KeyPhase::Released, 0.0f, 1, code};
    state.HandleEvent(ev::KeyUp, nullptr, &e, nullptr);
  }
  // Play returns to the menu: what the state machine does.
  void BackToMenu() {
    state.Exit();
    objects->Clear();
    missions.UnsubscribeAll(objects.get());
    state.Reset();
    objects->Update(0.01f);
  }
  // Every link of the wiring is made exactly as often as expected.
  void ExpectWired(size_t n) {
    // Both directions are listed, and an event may appear under two publishers, such as
    // DestroyGameObject. A count of 2 would mean that one event is handled twice; after a return
    // to the menu the count must be 0.
    struct Link {
      Publisher* p;
      Subscriber* s;
      const char* e;
    } links[] = {
        {&missions, objects.get(), ev::MissionSpawnEnemyFighter}, {&missions, objects.get(), ev::SpawnAllyFighter},
        {&missions, objects.get(), ev::CreateCruiser},           {objects.get(), &missions, ev::DestroyGameObject},
        {&missions, objects.get(), ev::DestroyGameObject},       {&missions, objects.get(), ev::CreatePickUp},
        {objects.get(), &missions, ev::PlayerDeath},             {objects.get(), &missions, ev::PlayerRespawn},
        {&missions, objects.get(), ev::TargetStation},           {&loader, &missions, ev::CreatePickUp},
    };
    for (const Link& l : links) EXPECT_EQ(l.p->SubscriptionCount(l.s, l.e), n) << l.e;
  }
  // Counts the level's objects with a loader of its own, so the expected number follows the level
  // file. The player's start is left out, since the result is compared with the WorldItems layer.
  size_t LevelObjects() {
    FileLoader reader;
    Recorder counted;
    for (const char* e : {ev::CreateAsteroid.name, ev::CreateMediumAsteroid.name, ev::CreateLargeAsteroid.name,
                          ev::CreateSpaceStation.name, ev::CreateSun.name})
      reader.Subscribe(&counted, e);
    // Loading publishes the events, so the recorder has to be subscribed before this call.
    reader.LoadLevel(GameState::kLevelFile);
    return counted.events.size();
  }

  // Declared first, so it is constructed before the members below and destroyed after them.
  RecordingAudio audio;
  WorldAssets assets;
  Renderer renderer;
  FileLoader loader;
  MissionManager missions;
  std::unique_ptr<ObjectManager> objects;
  GameState state;
  Recorder requests;
  std::vector<StateChangeRequest> changes;
  int cruisers = 0;
  // The heavies the debug key brought in.
  int Heavies() const {
    int n = 0;
    // The comparison adds 1 for a heavy and 0 for any other ship in the layer.
    for (const Object* o : objects->GetLayer(ObjectLayer::MissionShips)) n += o->GetType() == ObjectTypeId::Heavy;
    return n;
  }
};

TEST_F(GameStateTest, TheFirstEntryBuildsTheLevelAndAPauseBuildsNothingMore) {
  const size_t expected = LevelObjects();
  // Without this, a level that failed to load would give 0 expected and 0 built, and the
  // comparisons below would pass.
  ASSERT_GT(expected, 3u);
  state.Enter();
  EXPECT_TRUE(state.Entered());
  EXPECT_EQ(objects->GetLayer(ObjectLayer::WorldItems).size(), expected);
  EXPECT_EQ(renderer.clearColour, glm::vec4(0, 0, 0.75f, 1));
  EXPECT_EQ(loader.SubscriptionCount(objects.get(), ev::CreateAsteroid), 0u) << "the level's builders withdrawn";
  EXPECT_EQ(objects->Loader(), &loader);
  for (int pause = 0; pause < 3; ++pause) {
    state.Exit();
    state.Enter();
  }
  EXPECT_EQ(objects->GetLayer(ObjectLayer::WorldItems).size(), expected);
  // The state has been entered four times by now; wiring on each entry would give 4 here.
  ExpectWired(1);
}

TEST_F(GameStateTest, NewGameMenuNewGameWiresOnceAndBuildsOneWorld) {
  const size_t expected = LevelObjects();
  state.Enter();
  ExpectWired(1);
  BackToMenu();
  EXPECT_FALSE(state.Entered());
  ExpectWired(0);
  EXPECT_TRUE(objects->GetLayer(ObjectLayer::WorldItems).empty());
  state.Enter();
  ExpectWired(1);
  EXPECT_EQ(objects->GetLayer(ObjectLayer::WorldItems).size(), expected);
  // A mission request reaches the world once.
  CruiserRequest cruiser;
  // Sent to the mission manager, not to the world, so it passes through the wiring; a doubled link
  // would count 2 cruisers.
  missions.HandleEvent(ev::CreateCruiser, nullptr, &cruiser, nullptr);
  EXPECT_EQ(cruisers, 1);
}

TEST_F(GameStateTest, EscapeTwiceAsksForOnePauseAndWorksAgainAfterIt) {
  state.Enter();
  Release(GameState::kEscape);
  Release(GameState::kEscape);
  EXPECT_TRUE(state.Input());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].stateId, StateId::Pause);
  EXPECT_TRUE(changes[0].push);
  // Leaving and entering again ends the wait for the requested pause, so the next key can ask for
  // another.
  state.Exit();  // the pause state took over
  state.Enter();
  Release(GameState::kPadStart);
  state.Input();
  EXPECT_EQ(changes.size(), 2u);
  Release(GameState::kF1);
  state.Input();
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[2].stateId, StateId::HowTo);
}

TEST_F(GameStateTest, EachDebugPressSpawnsOnceHoweverOftenThePlayPaused) {
  state.Enter();
  for (int pause = 0; pause < 3; ++pause) {
    state.Exit();
    state.Enter();
  }
  // Three keys wait for a single Input(): F2 brings the heavy, numpad 5 the cruiser.
  Release(GameState::kF2);
  Release(GameState::kNumpad5);
  Release(GameState::kF3);  // no battlefield mission to start: nothing
  state.Input();
  EXPECT_EQ(Heavies(), 1);
  EXPECT_EQ(objects->GetLayer(ObjectLayer::WorldItems).back()->GetType(), ObjectTypeId::GameObject)
      << "the heavy's warp";
  EXPECT_EQ(cruisers, 1);
  state.Exit();
  Release(GameState::kF2);  // while paused nothing is queued
  state.Input();
  EXPECT_EQ(Heavies(), 1);
}

TEST_F(GameStateTest, TheFourthMissionWonHandsOverToTheCredits) {
  state.Enter();
  // Three wins are one short of the hand-over, so this update must ask for nothing.
  missions.SetMissionsWon(3);
  state.Update(0.01f);
  EXPECT_TRUE(changes.empty());
  missions.SetMissionsWon(4);
  state.Update(0.01f);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].stateId, StateId::Credits);
  EXPECT_FALSE(changes[0].push);
  // The count starts over, so a later update does not find four wins again.
  EXPECT_EQ(missions.MissionsWon(), 0);
}

TEST_F(GameStateTest, TheLevelsShipChasesFromWhereTheStartCameraLooksAndKeepsItsCamera) {
  Camera camera;
  Camera* previous = ActiveCamera;
  // Set before Enter(), because the player ship built there takes the active camera as its own.
  ActiveCamera = &camera;
  state.Enter();
  ASSERT_TRUE(state.Start().Known());
  Object* first = objects->Player();
  ASSERT_TRUE(first && first->GetType() == ObjectTypeId::PlayerShip) << "the level's start builds the player ship";
  auto* player = static_cast<PlayerShip*>(first);
  EXPECT_EQ(player->GetCamera(), &camera);
  player->UpdateCamera(0.01f);
  // Inverting the view gives the camera's place in the world: column 3 is its position, column 2
  // its viewing direction. A dot product of 1 means both directions agree.
  const glm::mat4 world = glm::inverse(camera.view);
  EXPECT_NEAR(glm::distance(glm::vec3(world[3]), state.Start().Eye()), 0.0f, 0.01f);
  EXPECT_NEAR(glm::dot(glm::vec3(world[2]), state.Start().Forward()), 1.0f, 1e-5f);

  // Puts the camera at the origin looking along +x, away from the ship, so any camera change made
  // by the state's update would show.
  SetCameraLookTo(&camera, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0});
  const glm::mat4 before = camera.view;
  state.Update(0.01f);
  EXPECT_EQ(camera.view, before) << "the player's ship drives the camera";
  ActiveCamera = previous;
}

TEST_F(GameStateTest, ThePlayerHudIsBuiltOnceAndTheLeavingAreaWarningLastsUntilPlayEnds) {
  HUDManager& hud = *HUDManager::Instance();
  // The HUD is one shared instance, so this test initialises it before the state builds into it
  // and shuts it down at the end.
  hud.Init(objects.get(), nullptr);
  state.Enter();
  ASSERT_EQ(hud.Layer(HudLayer::LeavingArea).size(), 1u);
  ScreenObject* warning = hud.Layer(HudLayer::LeavingArea).front();
  EXPECT_FALSE(warning->GetRenderRecord()->visible) << "hidden until the ship leaves the area";
  EXPECT_TRUE(hud.IsPlayerHudVisible());
  const size_t playerHud = hud.Layer(HudLayer::PlayerHud).size();
  EXPECT_GT(playerHud, 0u) << "the radial frame at least";
  // A pause and back: nothing built again, the warning still there.
  state.Exit();
  state.Enter();
  ASSERT_EQ(hud.Layer(HudLayer::LeavingArea).size(), 1u);
  // The same pointer shows that the warning was kept; a count of 1 would also fit one that was
  // removed and rebuilt.
  EXPECT_EQ(hud.Layer(HudLayer::LeavingArea).front(), warning);
  EXPECT_EQ(hud.Layer(HudLayer::PlayerHud).size(), playerHud);
  // Play ends: the layer lets go; a new game makes a new warning.
  BackToMenu();
  EXPECT_TRUE(hud.Layer(HudLayer::LeavingArea).empty());
  state.Enter();
  EXPECT_EQ(hud.Layer(HudLayer::LeavingArea).size(), 1u);
  state.Exit();
  hud.Shutdown();
}

}  // namespace
