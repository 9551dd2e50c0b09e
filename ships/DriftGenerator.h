#pragma once
// DriftGenerator: a slowly wandering random vector. Every blend it picks a
// new direction and magnitude and moves toward them over a random period;
// ships use it for drift in formation, the player's camera for its sway.

#include "platform/math/Math.h"

struct DriftGenerator {
  DriftGenerator() = default;
  DriftGenerator(float rate_, float period_) : rate(rate_), period(period_) {}

  // Runs the blend by dt x rate; a finished blend draws the next one (five
  // rand() calls: period, magnitude, angle, then the axis x, y, z).
  void Step(float dt);

  glm::vec3 direction{0.0f};  // current unit direction (zero until the first blend moves)
  float magnitude = 0.0f;
  glm::vec3 output{0.0f};     // direction x magnitude, what readers use
  float rate = 0.5f;          // how fast the countdown runs
  float countdown = 0.0f;     // time left in the current blend
  float period = 1.0f;        // length of the current blend
  glm::vec3 fromDirection{0.0f};
  glm::vec3 toDirection{0.0f};
  float fromMagnitude = 0.0f;
  float toMagnitude = 0.0f;
};
