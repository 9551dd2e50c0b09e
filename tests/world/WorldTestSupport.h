#pragma once
// Stand-ins for the world tests: a GPU side that hands out textures, an asset
// manager with the few keys the world asks for, audio that records what is
// posted, objects and ships of any type, and a recorder of events.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/AudioSystemWwise.h"
#include "core/EventBus.h"
#include "core/GameObject.h"
#include "graphics/assets/AssetManager.h"
#include "tests/support/EventRecorder.h"
#include "graphics/render/GpuResourceFactory.h"
#include "graphics/render/Renderer.h"
#include "ships/Ship.h"
#include "ships/Weapon.h"
#include "world/MissionSink.h"
#include "world/ObjectManager.h"

namespace worldtest {

class TextureGpu : public GpuResourceFactory {
public:
  Texture* CreateTexture(const TextureImage&, const std::string&) override {
    textures.push_back(std::make_unique<Texture>());
    return textures.back().get();
  }
  void ReleaseTexture(Texture*) override {}
  GpuHandle CreateShader(ShaderStage, const std::string&, std::string&) override { return next++; }
  void ReleaseShader(GpuHandle) override {}
  void ReleaseShaderSet(ShaderSet&) override {}
  void UploadGeometry(const std::vector<Vertex>&, const std::vector<uint32_t>&) override {}
  Sampler* CreateSampler() override { return &sampler; }

  std::vector<std::unique_ptr<Texture>> textures;
  Sampler sampler;
  GpuHandle next = 1;
};

// The textures, shader sets and bounds of the world's factories, read from
// the build's content (no models: meshes are empty ranges).
class WorldAssets {
public:
  WorldAssets();
  AssetManager& Get() { return assets; }

  TextureGpu gpu;
  AssetManager assets{&gpu};
};

// Records what is played instead of playing it.
class RecordingAudio : public AudioSystemWwise {
public:
  struct Post {
    EventId event;
    GameObjectId object;  // 0 for a position
    glm::vec3 position{0.0f};
  };
  bool RegisterEntity(Object* object, const char* name) override;
  bool UnregisterEntity(GameObjectId id) override;
  bool PostEventOnListener(EventId event, uint32_t) override;
  bool PostEventAt(EventId event, const glm::vec3* position) override;
  bool PostEvent(EventId event, GameObjectId id) override;
  int Count(EventId event) const;

  std::vector<Post> posts;
  std::map<GameObjectId, std::string> registered;
};

// A game object of any type: counts its updates and says when it is deleted.
class Probe : public GameObject {
public:
  explicit Probe(int type = ObjectTypeId::GameObject, std::set<int> isTypes = {}) : type_(type), isTypes_(std::move(isTypes)) {}
  ~Probe() override {
    if (deleted) *deleted += 1;
  }
  bool IsType(int t) const override { return t == type_ || isTypes_.count(t) || GameObject::IsType(t); }
  int GetType() const override { return type_; }
  void Update(float dt) override {
    ++updates;
    if (onUpdate) onUpdate(*this);
    GameObject::Update(dt);
  }
  void OnCollision(GameObject* other, Collider* own, Collider* theirs) override {
    ++collisions;
    GameObject::OnCollision(other, own, theirs);
  }
  void SetPositionTo(const glm::vec3& p) { SetPosition(&p); }

  int updates = 0;
  int collisions = 0;
  int* deleted = nullptr;
  std::function<void(Probe&)> onUpdate;

private:
  int type_;
  std::set<int> isTypes_;
};

// A ship of a kind: 0 the player, 1 a fighter, 2 a heavy, 3 a cruiser, 4 a
// capital ship (with the IsType answers of those classes).
class TestShip : public Ship {
public:
  explicit TestShip(int type, int team = Team::Enemy);
  bool IsType(int t) const override;
  int GetType() const override { return type_; }
  int GetTeam() const override { return type_ == ObjectTypeId::PlayerShip ? Team::Player : team; }
  void SetPositionTo(const glm::vec3& p) { SetPosition(&p); }

private:
  int type_;
};

// A weapon answering another type (28 a turret, 22 a missile launcher).
class TestWeapon : public Weapon {
public:
  TestWeapon(Ship* owner, int type = ObjectTypeId::Weapon, float damage = 10.0f)
      : Weapon(0.1f, damage, 11, owner, glm::vec3(0.0f)), type_(type) {}
  bool IsType(int t) const override { return t == type_ || Weapon::IsType(t); }
  int GetType() const override { return type_; }
  void SetPositionTo(const glm::vec3& p) { SetPosition(&p); }

private:
  int type_;
};

// The support library's recorder under the world tests' names.
class Recorder : public testsupport::EventRecorder {
public:
  using Event = testsupport::RecordedEvent;
};

class FakeMissions : public MissionSink {
public:
  ~FakeMissions() { SetPlayer(nullptr); }
  void SetPlayer(Object* p) override;
  bool HasMission() const override { return mission; }
  void ReportSpawned(Object* o) override { spawned.push_back(o); }
  Object* player = nullptr;
  bool mission = false;
  std::vector<Object*> spawned;
};

// How often the object is in the layer.
int CountIn(const ObjectManager& om, const Object* o, int layer);
// In any layer.
int CountAnywhere(const ObjectManager& om, const Object* o);

}  // namespace worldtest

#include <gtest/gtest.h>

namespace worldtest {

// An object manager on a renderer without a window, the assets above,
// recording audio and a fake mission side.
class WorldTest : public ::testing::Test {
protected:
  void SetUp() override { Build(); }
  void TearDown() override { om.reset(); }
  void Build() {
    om = std::make_unique<ObjectManager>(&renderer, &assets.Get(), nullptr, nullptr, &missions, nullptr, nullptr);
  }
  // n updates of dt.
  void Run(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) om->Update(dt);
  }
  // A new probe in layer, held by the layer alone.
  Probe* Add(int layer, int type = ObjectTypeId::GameObject, std::set<int> isTypes = {});

  RecordingAudio audio;
  WorldAssets assets;
  Renderer renderer;
  FakeMissions missions;
  std::unique_ptr<ObjectManager> om;
};

}  // namespace worldtest
