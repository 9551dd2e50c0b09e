/*
 * Loads the textures, shaders and bounds the world tests need and fills in their test doubles. The
 * audio double appends each post to a list and keeps a map of registered ids, so a test can act
 * first and then read back what arrived. The mission double holds a counted reference on its
 * player, and the counting helpers look an object up in the manager's layers.
 */
#include "WorldTestSupport.h"

#include <algorithm>

namespace worldtest {

WorldAssets::WorldAssets() {
  for (const char* key : {"red", "green", "SunTex", "missileTex", "Rock01Tex", "StationTexture", "PickUpTex",
                          "EnergyShield", "BlackTexture"}) {
    // Key and file name agree except here: missileTex is read from MissileTex.png, which matters
    // where file names are case-sensitive.
    std::string file = key == std::string("missileTex") ? "MissileTex" : key;
    assets.LoadPng("Assets/Textures/" + file + ".png", key);
  }
  assets.LoadShader("Assets/Shaders/Default.vert", "Default", "Vertex", 1);
  assets.LoadShader("Assets/Shaders/Default.frag", "Default", "Pixel", 1);
  assets.LoadShader("Assets/Shaders/Default.vert", "AlwaysLit", "Vertex", 1);
  assets.LoadShader("Assets/Shaders/AlwaysLit.frag", "AlwaysLit", "Pixel", 1);
  assets.LoadShader("Assets/Shaders/Default.vert", "Wireframe", "Vertex", 4);
  assets.LoadShader("Assets/Shaders/Wireframe.frag", "Wireframe", "Pixel", 4);
  assets.LoadBounds("Assets/Bounds/MediumAsteroidBounds.xml", "MediumAsteroidBounds");
  assets.LoadBounds("Assets/Bounds/KV_StationColliders.xml", "KV_StationColliders");
}

bool RecordingAudio::RegisterEntity(Object* object, const char* name) {
  registered[IdOf(object)] = name ? name : "";
  return true;
}
bool RecordingAudio::UnregisterEntity(GameObjectId id) {
  registered.erase(id);
  return true;
}
bool RecordingAudio::PostEventOnListener(EventId event, uint32_t) {
  posts.push_back({event, 0, glm::vec3(0.0f)});
  return true;
}
bool RecordingAudio::PostEventAt(EventId event, const glm::vec3* position) {
  // A null position is stored as the origin, so the record looks the same as a real post at (0, 0,
  // 0).
  posts.push_back({event, 0, position ? *position : glm::vec3(0.0f)});
  return true;
}
bool RecordingAudio::PostEvent(EventId event, GameObjectId id) {
  posts.push_back({event, id, glm::vec3(0.0f)});
  return true;
}
int RecordingAudio::Count(EventId event) const {
  return static_cast<int>(std::count_if(posts.begin(), posts.end(), [event](const Post& p) { return p.event == event; }));
}

TestShip::TestShip(int type, int t) : type_(type) { team = t; }

bool TestShip::IsType(int t) const {
  if (t == type_) return true;
  if (type_ != ObjectTypeId::PlayerShip && type_ != ObjectTypeId::Ship && t == ObjectTypeId::AIShip) return true;
  return Ship::IsType(t);
}

void FakeMissions::SetPlayer(Object* p) {
  // AddRef comes before Release so that setting the same player again cannot drop its last
  // reference in between. Null just lets go of the old player.
  if (p) p->AddRef("Mission Man");
  if (player) player->Release("Mission Man");
  player = p;
}

int CountIn(const ObjectManager& om, const Object* o, int layer) {
  const auto& list = om.GetLayer(layer);
  return static_cast<int>(std::count(list.begin(), list.end(), o));
}
int CountAnywhere(const ObjectManager& om, const Object* o) {
  int n = 0;
  // An object listed in two layers counts twice.
  for (int l = 0; l < 16; ++l) n += CountIn(om, o, l);
  return n;
}

}  // namespace worldtest

namespace worldtest {

Probe* WorldTest::Add(int layer, int type, std::set<int> isTypes) {
  auto* p = new Probe(type, std::move(isTypes));
  om->AddObject(p, layer);
  // The layer must hold the probe before this reference goes. The returned pointer is borrowed,
  // good only while the manager keeps the probe.
  p->Release(ObjectManager::kTag);
  return p;
}

}  // namespace worldtest
