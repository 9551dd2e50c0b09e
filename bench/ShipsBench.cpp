// One frame of a dogfight of 60 ships (no GPU): the player's ship and 59
// fighters built by the game's own factories, with their loadouts' lasers,
// barrels and thrusters, two sides flying through each other at full
// throttle, every ship turning toward its next point and holding its
// trigger. A frame is the pilots' steering, then the object manager's update
// (every ship's flight model and shield, every gun's heat and aim, the shots
// from the pools, the broad and narrow phase with the ships' collision
// rules), the render submission into the renderer's lists and the sound
// engine's frame (the game's banks on the loopback device).
//
// KESTROVA_CONTENT=build/release/content build/release/bench/ships_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "core/InputManager.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/render/Camera.h"
#include "graphics/render/Renderer.h"
#include "ships/Fighter.h"
#include "ships/PlayerShip.h"
#include "ships/Rotation.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kArena = 6000.0f;  // half size of the volume the fight stays in

struct Dogfight {
  explicit Dogfight(int ships) {
    // The game's banks on the loopback device: every shot's sound is posted.
    audio::EngineConfig config;
    config.output = audio::EngineConfig::Output::Loopback;
    sound.SetEngineConfig(config);
    if (sound.Init()) {
      sound.SetBasePath("././Resources/SoundBanks/");
      sound.LoadBank("Init.bnk");
      sound.LoadBank("SoundBank_01.bnk");
      sound.RegisterListener(&listener, "Main Camera");
    }
    for (const char* set : {"Default", "AlwaysLit", "Wireframe", "ShieldImpact", "ScreenSpace"})
      assets.LoadShader("Assets/Shaders/Default.vert", set, "Vertex", 1);
    assets.LoadFbxMesh("Assets/Models/PlayerShip.fbx", "PlayerShipMesh");  // its pivots: guns, thruster
    assets.LoadBounds("Assets/Bounds/PlayerShipBounds.xml", "PlayerShipBounds");
    ActiveCamera = &camera;
    objects = std::make_unique<ObjectManager>(&renderer, &assets, nullptr, nullptr, nullptr, nullptr, nullptr);
    objects->SetLoader(&loader);
    objects->CreateProjectilePools();

    glm::mat4 start(1.0f);
    objects->HandleEvent(ev::CreatePlayerShip, &loader, &start, nullptr);
    player = static_cast<PlayerShip*>(objects->Player());
    InputEvent fire{KeyPhase::Held, 0.0f, 1, PlayerShip::LeftButton};
    player->HandleEvent(ev::KeyDown, nullptr, &fire, nullptr);
    pilots.push_back({player, {}});

    std::mt19937 rng(13);
    std::uniform_real_distribution<float> u(-kArena, kArena);
    for (int i = 1; i < ships; ++i) {
      glm::mat4 at(1.0f);
      at[3] = glm::vec4(u(rng), u(rng) * 0.3f, u(rng), 1.0f);
      objects->HandleEvent(ev::SpawnAllyFighter, player, &at, nullptr);
      auto* fighter = static_cast<Fighter*>(objects->GetLayer(ObjectLayer::Wingmen).back());
      fighter->SetTeam(i % 2);  // two sides
      fighter->SetMaxHealth(1e9f);
      fighter->SetHealth(1e9f);  // the fight goes on for the whole benchmark
      fighter->SetThrottle(1.0f);
      pilots.push_back({fighter, glm::vec3(u(rng), u(rng) * 0.3f, u(rng))});
    }
    player->SetMaxHealth(1e9f);
    player->SetHealth(1e9f);
  }
  ~Dogfight() {
    objects.reset();
    sound.Shutdown();
    ActiveCamera = nullptr;
  }

  // Each fighter turns toward its point, picks a new one when near, and
  // holds its trigger; the player holds its trigger and flies where it faces.
  void Steer() {
    std::uniform_real_distribution<float> u(-kArena, kArena);
    for (size_t i = 1; i < pilots.size(); ++i) {
      Pilot& p = pilots[i];
      Ship* ship = p.ship;
      glm::vec3 forward;
      ship->GetForward(&forward);
      const glm::vec3 to = p.goal - ship->Position();
      if (glm::length(to) < 800.0f) p.goal = glm::vec3(u(rng), u(rng) * 0.3f, u(rng));
      const glm::quat turn = RotationToward(forward, to, kDt * ship->GetTurnRate());
      const glm::quat q = math::QuaternionThen(ship->Orientation(), turn);
      ship->SetOrientation(&q);
      ship->FirePrimaries();
    }
  }
  void Frame() {
    Steer();
    objects->Update(kDt);
    objects->SubmitRenderRecords(&renderer);
    renderer.DropSubmitted();
    sound.Update();
  }
  size_t Shots() const {
    size_t n = 0;
    for (int l : {ObjectLayer::PlayerShots, ObjectLayer::FriendlyShots, ObjectLayer::EnemyShots})
      n += objects->GetLayer(l).size();
    return n;
  }

  struct Pilot {
    Ship* ship;
    glm::vec3 goal;
  };
  AudioSystemWwise sound;
  Object listener;
  AssetManager assets{nullptr};
  Renderer renderer;
  Camera camera;
  FileLoader loader;
  std::unique_ptr<ObjectManager> objects;
  PlayerShip* player = nullptr;
  std::vector<Pilot> pilots;
  std::mt19937 rng{29};
};

void BM_DogfightFrame(benchmark::State& state) {
  Dogfight fight(static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) fight.Frame();  // two seconds in: the shots fill the sky
  for (auto _ : state) fight.Frame();
  state.counters["ships"] = static_cast<double>(fight.pilots.size());
  state.counters["shots"] = static_cast<double>(fight.Shots());
  state.counters["objects"] = static_cast<double>(fight.objects->ObjectCount());
  state.SetLabel("frame budget 16.7 ms");
}
BENCHMARK(BM_DogfightFrame)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
