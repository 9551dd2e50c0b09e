// One whole object-manager frame on the shipped level with a battle in it:
// every object's update, the queues, re-bucketing, the broad and narrow
// phase with the collision responses, and the render submission (into the
// renderer's lists, no GPU). Ships fight across the asteroid fields and the
// shots in flight are topped up to the benchmark's count every frame.
//
// KESTROVA_CONTENT=build/release/content build/release/bench/object_manager_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "core/Events.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/render/Renderer.h"
#include "ships/Ship.h"
#include "ships/Weapon.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

// Battle loads the level by letting the loader publish creation events to the object manager, then
// adds circling Flyers with one Gun each. A Frame publishes fire events until the shot target is
// met, updates the world, submits the render records and drops them again. The benchmark plays 60
// such frames before timing, and the top-up is part of the measured time. Shots come from the
// projectile pools, which are therefore created before any gun can fire.
constexpr float kDt = 1.0f / 60.0f;

// A ship that flies a circle through the fields.
class Flyer : public Ship {
public:
  // The rate is in radians per second: speed 600 on radius 3000 gives 0.2, a full circle in about
  // 31 seconds. The radius must not be zero.
  Flyer(glm::vec3 centre, float radius, float speed, float phase, int team)
      : centre_(centre), radius_(radius), rate_(speed / radius), phase_(phase) {
    this->team = team;
    drag = 0.0f;
    proxy->radius = 80.0f;
    BoundingSphere s;
    s.radius = 60.0f;
    AddSphereCollider(&s, false);
    Place(0.0f);
  }
  int GetType() const override { return ObjectTypeId::Fighter; }
  bool IsType(int t) const override { return t == ObjectTypeId::Fighter || t == ObjectTypeId::AIShip || Ship::IsType(t); }
  // The pose comes from the clock, not from adding up steps, so whatever a collision or the base
  // update does to the position is overwritten on the next frame and the ship stays on its circle.
  // Placing first lets Ship::Update work from the new pose.
  void Update(float dt) override {
    clock_ += dt;
    Place(clock_);
    Ship::Update(dt);
  }

private:
  void Place(float t) {
    const float a = phase_ + rate_ * t;
    // With a = 0 the ship is at centre + (radius, 0, 0), heading along +z. It also bobs three
    // times per circle by 0.15 of the radius, 450 units for 3000; the heading leaves that climb
    // out.
    const glm::vec3 p = centre_ + radius_ * glm::vec3(std::cos(a), 0.15f * std::sin(3.0f * a), std::sin(a));
    const glm::vec3 heading = glm::normalize(glm::vec3(-std::sin(a), 0.0f, std::cos(a)));
    const glm::quat q = glm::quatLookAtLH(heading, glm::vec3(0, 1, 0));
    SetOrientation(&q);
    // Velocity is the distance covered since the last placement over a fixed 1/60 s, so 10 units
    // become 600 per second. It must be computed before position is overwritten, or it would be
    // zero, and it matches the motion only while frames last kDt.
    velocity = (p - position) / std::max(1e-4f, 1.0f / 60.0f);
    position = p;
  }
  glm::vec3 centre_;
  float radius_, rate_, phase_, clock_ = 0.0f;
};

class Gun : public Weapon {
public:
  explicit Gun(Ship* owner) : Weapon(0.1f, 5.0f, ObjectTypeId::Bullet, owner, glm::vec3(0, 0, 40)) {}
};

struct Battle {
  explicit Battle(int shots) : target(shots) {
    assets.LoadShader("Assets/Shaders/Default.vert", "Default", "Vertex", 1);
    assets.LoadShader("Assets/Shaders/Default.vert", "AlwaysLit", "Vertex", 1);
    assets.LoadShader("Assets/Shaders/Default.vert", "Wireframe", "Vertex", 4);
    assets.LoadBounds("Assets/Bounds/MediumAsteroidBounds.xml", "MediumAsteroidBounds");
    assets.LoadBounds("Assets/Bounds/KV_StationColliders.xml", "KV_StationColliders");
    objects = std::make_unique<ObjectManager>(&renderer, &assets, nullptr, nullptr, nullptr, nullptr, nullptr);
    objects->CreateProjectilePools();
    // The subscriptions must be in place before LoadLevel, since an event published earlier would
    // not reach the object manager.
    for (const char* e : {ev::CreateAsteroid.name, ev::CreateMediumAsteroid.name, ev::CreateLargeAsteroid.name,
                          ev::CreateSpaceStation.name, ev::CreateSun.name})
      loader.Subscribe(objects.get(), e);
    loader.LoadLevel("./Assets/LevelXML.xml");
    // 80 fighters of both sides circling the asteroid fields and the station.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const glm::vec3 centres[] = {{-26000, 2000, -3000}, {38000, -1500, -15000}, {-12000, 0, 9000}};
    for (int i = 0; i < 80; ++i) {
      // The centre follows i % 3 and the team i % 2, so ships of both teams share every circle
      // centre: ships 0 and 3 both use the first one, on teams 0 and 1.
      auto* ship = new Flyer(centres[i % 3], 3000.0f + 4000.0f * u(rng), 600.0f + 600.0f * u(rng), 6.28f * u(rng),
                             i % 2);
      objects->AddObject(ship, ObjectLayer::MissionShips);
      auto* gun = new Gun(ship);
      gun->SetProjectileLifetime(3.0f);
      ship->AddWeapon(gun);
      objects->AddObject(gun, ObjectLayer::Weapons);
      // TopUp publishes on the gun itself; this subscription is what carries the event to the
      // object manager.
      gun->SubscribeOnce(objects.get(), ev::FireBullet);
      guns.push_back(gun);
      // The creating references are dropped only after both objects have been handed to the
      // manager. guns keeps plain pointers and owns nothing, so its entries last only as long as
      // the manager keeps the guns.
      gun->Release("bench");
      ship->Release("bench");
    }
  }
  // The manager goes first, while the renderer, assets and loader it works with still exist.
  ~Battle() { objects.reset(); }

  size_t InFlight() const {
    size_t n = 0;
    for (int l : {ObjectLayer::PlayerShots, ObjectLayer::FriendlyShots, ObjectLayer::EnemyShots})
      n += objects->GetLayer(l).size();
    return n;
  }
  // The shots are counted once, and each publication then counts as one, so the loop ends even if
  // no shot appears. next carries on between calls: 500 shots from none take six rounds of the 80
  // guns plus 20, and the following top-up starts at gun 20. A target of 0 fires nothing.
  void TopUp() {
    for (size_t n = InFlight(); n < static_cast<size_t>(target); ++n) {
      Gun* gun = guns[next++ % guns.size()];
      gun->Update(0.0f);  // on its ship's muzzle
      gun->Publish(ev::FireBullet, gun);
    }
  }
  void Frame() {
    TopUp();
    objects->Update(kDt);
    objects->SubmitRenderRecords(&renderer);
    // Clears what this frame submitted; otherwise the renderer's lists would grow with every
    // frame.
    renderer.DropSubmitted();
  }

  int target;
  AssetManager assets{nullptr};
  Renderer renderer;
  FileLoader loader;
  std::unique_ptr<ObjectManager> objects;
  std::vector<Gun*> guns;
  size_t next = 0;
};

void BM_ObjectManagerFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  for (int i = 0; i < 60; ++i) battle.Frame();  // the battle under way
  for (auto _ : state) battle.Frame();
  state.counters["objects"] = static_cast<double>(battle.objects->ObjectCount());
  // Read after the last update, so hits and expired shots can leave it below the target.
  state.counters["shots"] = static_cast<double>(battle.InFlight());
}
BENCHMARK(BM_ObjectManagerFrame)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
