#pragma once
// Records the asset manager hands out besides the shared render types:
// texture handles, collision boxes, waypoints and manoeuvre steps.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "graphics/readers/LevelTypes.h"  // WaypointPlacement, the payload of "CreateWaypoint"
#include "graphics/render/RenderTypes.h"
#include "platform/math/Bounding.h"

// One box of a collision-bounds file.
using BoundsBox = BoundingOrientedBox;
struct Waypoint {
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
};

// One manoeuvre step: the rotation applied in 1/60 s.
using ManeuverStep = glm::quat;

