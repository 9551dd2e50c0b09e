#pragma once
// Stand-ins for the ships tests: audio that counts registrations and
// records what is posted, a recorder of what an object publishes, the
// content the ship factories look up (the player's ship, its shield and
// guns with their pivots, the bounds, shader sets and textures), and a
// world fixture with an effect manager and the file loader.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AudioSystemWwise.h"
#include "core/EffectDesc.h"
#include "core/EventBus.h"
#include "core/InputManager.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/render/Camera.h"
#include "graphics/render/Renderer.h"
#include "platform/Cursor.h"
#include "platform/GamePad.h"
#include "tests/effects/EffectFakes.h"
#include "tests/world/WorldTestSupport.h"
#include "world/ObjectManager.h"

class PlayerShip;

namespace shiptest {

// Every registration counted (one object may register under two names) and
// every post kept.
class CountingAudio : public AudioSystemWwise {
public:
  // On the loopback device with the parameters of "Init.bnk" (the engine
  // speed the player's ship sets every frame).
  CountingAudio();
  struct Post {
    EventId event;
    GameObjectId object;  // 0 on the listener or at a position
    bool atPosition;
  };
  bool RegisterEntity(Object* object, const char* name) override;
  bool UnregisterEntity(GameObjectId id) override;
  bool PostEventOnListener(EventId event, uint32_t) override;
  bool PostEventAt(EventId event, const glm::vec3* position) override;
  bool PostEvent(EventId event, GameObjectId id) override;
  int Count(EventId event) const;
  // Registrations of the object still standing.
  int Registrations(const Object* object) const;
  void Clear() { posts.clear(); }

  std::vector<Post> posts;
  std::multimap<GameObjectId, std::string> registered;
};

// What an object publishes on its own bus: each event with the key and
// name of its effect request, when it carries one.
class Published : public Subscriber {
public:
  struct Entry {
    std::string event;
    std::string key;
    std::string name;
    void* data;
  };
  Published(Publisher& source, std::initializer_list<const char*> events);
  ~Published();
  void HandleEvent(const char* name, Publisher*, void* data, void*) override;
  int Count(const std::string& event, const std::string& name = "") const;
  void Clear() { entries.clear(); }

  std::vector<Entry> entries;

private:
  Publisher& source_;
  std::vector<const char*> events_;
};

// The effect requests every effect event names.
std::initializer_list<const char*> EffectEvents();

// The content the ship factories look up, read from the build's content.
class ShipAssets {
public:
  ShipAssets();
  AssetManager& Get() { return assets; }

  worldtest::TextureGpu gpu;
  AssetManager assets{&gpu};
};

// No pad, a cursor that stays where it is put.
class NoPad : public platform::GamePadReader {
public:
  platform::PadState GetState(int) override { return {}; }
};
class StillCursor : public platform::CursorControl {
public:
  platform::CursorPoint GetCursorPos() override { return {}; }
  platform::CursorPoint ScreenToClient(platform::CursorPoint p) override { return p; }
  platform::CursorPoint ClientToScreen(platform::CursorPoint p) override { return p; }
  void SetCursorPos(platform::CursorPoint) override {}
  void ShowCursor(bool) override {}
  platform::WindowRect GetWindowRect() override { return {0, 0, 1280, 720}; }
};

// An object manager with an effect manager (templates for every key the
// ships ask for), the content above, counting audio, a camera and the
// manager's own file loader.
class ShipWorld : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void Run(int frames, float dt = 1.0f / 60.0f);
  // What the input manager publishes for a key.
  void Key(const char* event, int code);
  // The player ship built from the level's placement (at the origin when none).
  PlayerShip* BuildPlayer(const glm::mat4& placement = glm::mat4(1.0f));
  // The effect manager's emitters of a name (any owner) in a list.
  int Emitters(const std::vector<Effect*>& list, const std::string& name) const;

  CountingAudio audio;
  FakeAssets effectAssets;
  EffectManager effects{&effectAssets, nullptr};
  ShipAssets assets;
  Renderer renderer;
  worldtest::FakeMissions missions;
  FileLoader loader;
  NoPad pad;
  StillCursor cursor;
  InputManager input{&cursor, &pad};
  Camera camera;
  Camera* previousCamera = nullptr;
  std::unique_ptr<ObjectManager> om;
};

}  // namespace shiptest
