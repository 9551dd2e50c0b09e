#pragma once
// The steps every ship factory shares (the ship recipe): the looks, the
// thrusters with their lights, the loadout, the collider records and the
// smoke trail. The player's side's factories (om_ships.cpp) use them; the
// mission and big-ship factories join them.

#include <initializer_list>
#include <vector>

#include "platform/math/Math.h"

class FileLoader;
class ObjectManager;
class Ship;

namespace recipe {

// Every ship factory's play area (the ship counts as outside beyond it).
constexpr float kAreaRadius = 75000.0f;
// The manoeuvres every AI ship may fly, in this order.
constexpr const char* kManeuvers[] = {"UpDown", "SideSide", "Spiral", "LoopBack", "LoopDown", "RollRight"};

// A light the ship owns, attached through its bus ("AddPointLight").
struct LightDesc {
  const char* name;  // null: the light's own default name
  glm::vec4 colour;
  glm::vec3 offset;  // in the ship's frame
  float range;
  bool pulsing = false;
  float pulseRate = 5.0f;
};
void AddLight(ObjectManager& om, Ship* ship, const LightDesc& desc);

// The main record ("Default" with the texture and mesh) and the hidden
// shield bubble ("ShieldImpact").
void GiveLooks(ObjectManager& om, Ship* ship, const char* texture, const char* mesh, const char* bubbleTexture,
               const char* bubbleMesh);

// A thruster at every pivot ("CreateThruster" on the ship, named "Player
// Thruster <i>"), each with the kind's light at its pivot when it has one.
struct ThrusterKind {
  std::vector<const char*> pivots;
  float contribution;  // to the ship's top speed, each
  int layer;           // of the thrusters
  const LightDesc* light;  // offset added to the pivot; null: no light
};
void AddThrusters(ObjectManager& om, Ship* ship, const ThrusterKind& kind);

// The loadout file's weapons and parts, built by the manager from the
// creation events of loader, and its stats written into the ship. Each
// entry builds one weapon or part however often the manager was subscribed
// before; what this load subscribed is withdrawn again unless keep. A
// missing file is logged by the loader and leaves the ship unarmed.
void LoadLoadout(ObjectManager& om, Ship* ship, FileLoader& loader, const char* file,
                 std::initializer_list<const char*> events, bool keep);

// The wireframe records of the ship's colliders.
void ColliderRecords(ObjectManager& om, Ship* ship);

// An emitter following the ship (created on the manager's bus; activated
// at once when asked).
void CreateSmoke(ObjectManager& om, Ship* ship, const char* key, const char* name, const glm::vec3& offset,
                 bool activate = false);

}  // namespace recipe
