#include "ships/DriftGenerator.h"

#include <cstdlib>

namespace {
float Hundredths(int modulus) { return static_cast<float>(std::rand() % modulus) / 100.0f; }
}  // namespace

void DriftGenerator::Step(float dt) {
  countdown -= dt * rate;
  if (countdown <= 0.0f) {
    fromMagnitude = magnitude;
    period = 1.0f + Hundredths(100);
    countdown = period;
    fromDirection = direction;
    toMagnitude = Hundredths(100);
    const float angle = Hundredths(314);
    glm::vec3 axis;
    axis.x = Hundredths(100);
    axis.y = Hundredths(100);
    axis.z = Hundredths(100);
    // A zero axis (all three draws 0) leaves +Z where it is.
    toDirection = math::Rotate(glm::vec3(0.0f, 0.0f, 1.0f), math::AxisAngle(axis, angle));
  }
  const float t = countdown / period;  // 1 at the start of a blend, 0 at its end
  direction = math::SafeNormalize(toDirection + t * (fromDirection - toDirection));
  magnitude = toMagnitude + t * (fromMagnitude - toMagnitude);
  output = direction * magnitude;
}
