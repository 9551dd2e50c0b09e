#pragma once
// Payload of "CreateThruster", published on the owner ship's bus while the
// object manager answers it.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

class Ship;

struct ThrusterDesc {
  Ship* owner = nullptr;
  std::string name;
  std::string aliveEffect;    // emitter template of the engine glow
  std::string deadEffect;     // emitter template once destroyed (empty: none)
  float contribution = 0.0f;  // added to the owner's top speed
  float hitPoints = -1.0f;    // -1: indestructible
  float radius = 50.0f;       // collision radius
  glm::vec3 mountOffset{0.0f};  // in the owner's model space
  int32_t layer = 0;          // ObjectLayer of the thruster
  std::string boundsKey;      // empty: no collider
  int32_t boundsIndex = 0;    // the collider's box, and the light pivot of a cruiser thruster
  bool createMarker = false;
};
