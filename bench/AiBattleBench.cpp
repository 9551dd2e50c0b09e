// One frame of a battle of 200 AI ships on the shipped level: 100 enemies
// (fighters, scouts and heavies) against 100 allied fighters, built by the
// game's factories with their loadouts, thinking, flying, firing and hitting
// each other (AI, flight, weapons, shots, the broad and narrow phase, the
// collision responses, destruction and the render submission into the
// renderer's lists; no GPU). The dead are replaced between frames, outside
// the timing, so every measured frame has 200 ships.
//
// KESTROVA_CONTENT=build/release/content build/release/bench/ai_battle_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "core/Events.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/render/Renderer.h"
#include "ships/AIShip.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kPerSide = 100;

struct Battle {
  Battle() {
    for (const char* key : {"Default", "AlwaysLit"}) assets.LoadShader("Assets/Shaders/Default.vert", key, "Vertex", 1);
    assets.LoadShader("Assets/Shaders/Default.vert", "Wireframe", "Vertex", 4);
    for (const char* key : {"PlayerShipBounds", "ScoutShipBounds", "HeavyShipBounds", "MediumAsteroidBounds",
                            "KV_StationColliders"})
      assets.LoadBounds(std::string("Assets/Bounds/") + key + ".xml", key);
    for (const char* key : {"UpDown", "SideSide", "Spiral", "LoopBack", "LoopDown", "RollRight"})
      assets.LoadManeuver(std::string("Assets/Maneuvers/") + key + ".bin", key);
    objects = std::make_unique<ObjectManager>(&renderer, &assets, nullptr, nullptr, nullptr, nullptr, nullptr);
    objects->CreateProjectilePools();
    objects->SetLoader(&loader);
    for (const char* e : {ev::CreateAsteroid.name, ev::CreateMediumAsteroid.name, ev::CreateLargeAsteroid.name,
                          ev::CreateSpaceStation.name, ev::CreateSun.name})
      level.Subscribe(objects.get(), e);
    level.Subscribe(&assets, ev::CreateWaypoint);
    level.LoadLevel("./Assets/LevelXML.xml");
    TopUp();
  }
  ~Battle() { objects.reset(); }

  int Alive(int layer) const {
    int n = 0;
    for (const Object* o : objects->GetLayer(layer))
      n += o->IsType(ObjectTypeId::AIShip) && static_cast<const AIShip*>(o)->IsAlive();
    return n;
  }
  // Both sides back to 100 living ships, spread over a box about the
  // origin, each side facing the other. The places come from a generator
  // of the bench's own: building a missile defence reseeds rand() with 0,
  // so rand() would put every new ship on the same spot.
  void TopUp() {
    const auto spot = [this](float side) {
      std::uniform_real_distribution<float> u(0.0f, 1.0f);
      return glm::vec3(u(places) * 16000.0f - 8000.0f, u(places) * 4000.0f - 2000.0f,
                       side * (1500.0f + u(places) * 6000.0f));
    };
    for (int n = Alive(ObjectLayer::MissionShips); n < kPerSide; ++n) {
      LevelPlacement p = math::RotationYThenTranslation(math::kPi, spot(1.0f));
      const int kind = n % 10;
      objects->HandleEvent(kind < 7 ? ev::MissionSpawnEnemyFighter : kind < 9 ? ev::MissionSpawnEnemyScout
                                                                              : ev::MissionSpawnEnemyHeavy,
                           nullptr, &p, nullptr);
    }
    for (int n = Alive(ObjectLayer::Wingmen); n < kPerSide; ++n) {
      LevelPlacement p = math::RotationYThenTranslation(0.0f, spot(-1.0f));
      objects->HandleEvent(ev::SpawnAllyFighter, nullptr, &p, nullptr);
    }
  }
  size_t Shots() const {
    size_t n = 0;
    for (int l : {ObjectLayer::PlayerShots, ObjectLayer::FriendlyShots, ObjectLayer::EnemyShots})
      n += objects->GetLayer(l).size();
    return n;
  }
  void Frame() {
    objects->Update(kDt);
    objects->SubmitRenderRecords(&renderer);
    renderer.DropSubmitted();
  }

  AssetManager assets{nullptr};
  Renderer renderer;
  FileLoader loader, level;
  std::mt19937 places{7};
  std::unique_ptr<ObjectManager> objects;
};

void BM_AiBattleFrame(benchmark::State& state) {
  Battle battle;
  for (int i = 0; i < 120; ++i) {  // two seconds in: the fight is on
    battle.Frame();
    battle.TopUp();
  }
  size_t shots = 0, frames = 0;
  for (auto _ : state) {
    battle.Frame();
    state.PauseTiming();
    shots += battle.Shots();
    ++frames;
    battle.TopUp();
    state.ResumeTiming();
  }
  state.counters["ships"] = double(battle.Alive(ObjectLayer::MissionShips) + battle.Alive(ObjectLayer::Wingmen));
  state.counters["shots"] = frames ? double(shots) / double(frames) : 0.0;
  state.counters["objects"] = double(battle.objects->ObjectCount());
}
BENCHMARK(BM_AiBattleFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
