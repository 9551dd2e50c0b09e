/*
 * Builds the world the ship tests run in and logs what ships and guns send out, so that tests can
 * count it. Sound calls and published events go into plain lists instead of being acted on. SetUp
 * loads the effect templates, makes the fixture's camera the active one and creates the object
 * manager; the run and build helpers go through that manager and so need SetUp first. TearDown
 * takes the manager down, empties the effects and puts the earlier camera back.
 */
#include "ShipTestSupport.h"

#include <algorithm>

#include "graphics/effects/Emitter.h"
#include "ships/PlayerShip.h"

namespace shiptest {

CountingAudio::CountingAudio() {
  audio::EngineConfig config;
  config.output = audio::EngineConfig::Output::Loopback;
  config.renderInTick = false;
  SetEngineConfig(config);
  // If Init fails the bank is skipped, yet counting still works, because the overrides below touch
  // nothing but posts and registered.
  if (Init()) {
    SetBasePath("././Resources/SoundBanks/");
    LoadBank("Init.bnk");
  }
}

bool CountingAudio::RegisterEntity(Object* object, const char* name) {
  // The multimap gains an entry on each call, so an object registered twice counts as two. A null
  // name is stored as empty, since a std::string can't be built from null.
  registered.emplace(IdOf(object), name ? name : "");
  return true;
}

bool CountingAudio::UnregisterEntity(GameObjectId id) {
  auto it = registered.find(id);
  // Erasing by iterator drops a single registration. Erasing by id would drop them all and hide an
  // object that registers twice but unregisters once. An unknown id is ignored.
  if (it != registered.end()) registered.erase(it);
  return true;
}

bool CountingAudio::PostEventOnListener(EventId event, uint32_t) {
  posts.push_back({event, 0, false});
  return true;
}

bool CountingAudio::PostEventAt(EventId event, const glm::vec3*) {
  posts.push_back({event, 0, true});
  return true;
}

bool CountingAudio::PostEvent(EventId event, GameObjectId id) {
  posts.push_back({event, id, false});
  return true;
}

int CountingAudio::Count(EventId event) const {
  return static_cast<int>(std::count_if(posts.begin(), posts.end(), [event](const Post& p) { return p.event == event; }));
}

int CountingAudio::Registrations(const Object* object) const {
  return static_cast<int>(registered.count(IdOf(object)));
}

// Only the pointers of the names are copied, so the strings must outlive this object, as literals
// do. The source must outlive it too, because the destructor unsubscribes through it.
Published::Published(Publisher& source, std::initializer_list<const char*> events)
    : source_(source), events_(events) {
  for (const char* e : events_) source_.Subscribe(this, e);
}

Published::~Published() {
  for (const char* e : events_) source_.Unsubscribe(this, e);
}

void Published::HandleEvent(const char* name, Publisher*, void* data, void*) {
  Entry entry{name, "", "", data};
  // Data of an "Event_" event is read as an EffectDesc, so such an event must carry one or null.
  // Other events, such as "FireBullet", keep an empty key and name. The strings are copied here,
  // while data stays a bare pointer that may not be valid later.
  if (std::string(name).rfind("Event_", 0) == 0 && data) {
    const auto* desc = static_cast<const EffectDesc*>(data);
    entry.key = desc->key ? desc->key : "";
    entry.name = desc->name ? desc->name : "";
  }
  entries.push_back(entry);
}

int Published::Count(const std::string& event, const std::string& name) const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
    return e.event == event && (name.empty() || e.name == name);
  }));
}

std::initializer_list<const char*> EffectEvents() {
  // The list is static because returning an initializer_list doesn't copy its array; with a plain
  // local the caller would get a dangling one.
  static const std::initializer_list<const char*> events = {
      "Event_CreateEmitter", "Event_ActivateEmitter", "Event_DeactivateEmitter", "Event_DestroyEmitter"};
  return events;
}

ShipAssets::ShipAssets() {
  for (const char* key : {"PlayerShipDiffuseOrange", "PlayerShipDiffuseBlack", "EnergyShield", "VulcanDiffuse",
                          "CannonDiffuse", "red", "green"})
    assets.LoadPng(std::string("Assets/Textures/") + key + ".png", key);
  assets.LoadPng("Assets/Textures/HUD/HitMarker.png", "HitMarker");
  for (const char* set : {"Default", "AlwaysLit", "Wireframe", "ShieldImpact", "ScreenSpace"}) {
    const std::string s = set;
    // AlwaysLit and Wireframe share Default.vert but have their own pixel shader: "Wireframe"
    // loads Default.vert and Wireframe.frag, both under the name "Wireframe" with layer 4.
    const std::string vert = s == "AlwaysLit" || s == "Wireframe" ? "Default" : s;
    const std::string frag = s;
    const int layer = s == "Wireframe" ? 4 : (s == "ShieldImpact" || s == "ScreenSpace") ? 3 : 1;
    assets.LoadShader("Assets/Shaders/" + vert + ".vert", s, "Vertex", layer);
    assets.LoadShader("Assets/Shaders/" + frag + ".frag", s, "Pixel", layer);
  }
  assets.LoadFbxMesh("Assets/Models/PlayerShip.fbx", "PlayerShipMesh");
  assets.LoadFbxMesh("Assets/Models/PlayerShield.fbx", "PlayerShield");
  assets.LoadFbxMesh("Assets/Models/Vulcan_Turret.fbx", "Vulcan_Turret");
  assets.LoadFbxMesh("Assets/Models/Vulcan_Barrels.fbx", "Vulcan_Barrels");
  assets.LoadFbxMesh("Assets/Models/Laser_Turret.fbx", "Laser_Turret");
  assets.LoadFbxMesh("Assets/Models/Laser_Barrel.fbx", "Laser_Barrel");
  assets.LoadFbxMesh("Assets/Models/UnitCube.fbx", "UnitCube");
  assets.LoadFbxMesh("Assets/Models/UnitSphere.fbx", "UnitSphere");
  assets.LoadFbxMesh("Assets/Models/CenterQuad.fbx", "CenterQuad");
  assets.LoadBounds("Assets/Bounds/PlayerShipBounds.xml", "PlayerShipBounds");
  // Comes last, once all the meshes above are loaded.
  assets.BuildGeometryBuffers();
}

void ShipWorld::SetUp() {
  EmitterParameters loop;
  loop.textureKey = "PartFlareTex";
  loop.looping = true;
  loop.duration = 1.0f;
  loop.emissionRate = 10.0f;
  loop.poolSize = 4.0f;
  loop.lifetimeMin = loop.lifetimeMax = 0.2f;
  loop.sizeMin = loop.sizeMax = 1.0f;
  loop.spriteColumns = loop.spriteRows = 1.0f;
  for (const char* key : {"KV_Particle_Thruster", "KV_Particle_Smoke", "KV_Particle_Sparks", "KV_Particle_SpaceDust",
                          "KV_Particle_Booster", "KV_Particle_Laser_Charge"})
    effectAssets.AddTemplate(key, loop);
  // Copied after loop is filled in, so a one-shot effect differs just in looping and duration.
  EmitterParameters once = loop;
  once.looping = false;
  once.duration = 0.1f;
  for (const char* key : {"KV_Particle_Explosion", "KV_Particle_LaserExplosion", "KV_Particle_MuzzleFlash",
                          "KV_Particle_PickUp"})
    effectAssets.AddTemplate(key, once);
  previousCamera = ActiveCamera;
  ActiveCamera = &camera;
  om = std::make_unique<ObjectManager>(&renderer, &assets.Get(), &input, &effects, &missions, nullptr, nullptr);
  om->SetLoader(&loader);
}

void ShipWorld::TearDown() {
  // The manager holds pointers to the fixture's renderer, input and effects, so it goes while they
  // still stand.
  om.reset();
  effects.Clear();
  // Otherwise the global would point into a destroyed fixture.
  ActiveCamera = previousCamera;
}

// The world moves before the effects, so what it starts in a frame is updated in that same frame.
// With the default dt, 60 frames make one second.
void ShipWorld::Run(int frames, float dt) {
  for (int i = 0; i < frames; ++i) {
    om->Update(dt);
    effects.UpdateActive(dt);
    effects.UpdateInactive(dt);
    effects.UpdateDying(dt);
  }
}

void ShipWorld::Key(const char* event, int code) {
  // The event lives on the stack, so a subscriber may use it only during Publish. Codes are cut to
  // eight bits: 256 would become 0.
  InputEvent e{KeyPhase::Held, 0.0f, 1, static_cast<uint8_t>(code)};
  static_cast<Publisher&>(input).Publish(event, &e);
}

PlayerShip* ShipWorld::BuildPlayer(const glm::mat4& placement) {
  // The handler takes a non-const pointer, hence the local copy.
  glm::mat4 p = placement;
  om->HandleEvent("CreatePlayerShip", &loader, &p, nullptr);
  Object* first = om->Player();
  // The type is checked before the cast; no player, or an object of another type, gives null.
  return first && first->GetType() == ObjectTypeId::PlayerShip ? static_cast<PlayerShip*>(first) : nullptr;
}

int ShipWorld::Emitters(const std::vector<Effect*>& list, const std::string& name) const {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const Effect* e) { return e->GetName() == name; }));
}

}  // namespace shiptest
