// Manoeuvres: one orientation per 1/60 s, relative to the ship's orientation
// when the figure starts (the ship applies record then start orientation).
// Axes are the ship's own: +x right, +y up, +z forward.
#include <cmath>
#include <functional>

#include "Content.h"

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kStepsPerSecond = 60;

float Ease(float t) { return t * t * (3.0f - 2.0f * t); }

glm::quat Pitch(float upAngle) { return glm::angleAxis(-upAngle, glm::vec3(1, 0, 0)); }  // nose up for > 0
glm::quat Yaw(float rightAngle) { return glm::angleAxis(rightAngle, glm::vec3(0, 1, 0)); }
glm::quat Roll(float rightAngle) { return glm::angleAxis(-rightAngle, glm::vec3(0, 0, 1)); }  // right wing down for > 0

std::vector<glm::quat> Sample(float seconds, const std::function<glm::quat(float)>& at) {
  const int steps = int(std::lround(seconds * float(kStepsPerSecond)));
  std::vector<glm::quat> out;
  for (int i = 1; i <= steps; ++i) out.push_back(glm::normalize(at(float(i) / float(steps))));
  return out;
}

}  // namespace

void WriteManeuvers(Output& out) {
  // Climb, dive through the level, and back.
  out.Maneuver("Maneuvers/UpDown.bin", Sample(3.0f, [](float t) { return Pitch(0.7f * std::sin(2.0f * kPi * t)); }));
  // Banked weave left and right.
  out.Maneuver("Maneuvers/SideSide.bin", Sample(3.0f, [](float t) {
    const float s = std::sin(2.0f * kPi * t);
    return Yaw(0.8f * s) * Roll(0.6f * s);
  }));
  // Corkscrew: a full roll while the nose swings round the roll axis.
  out.Maneuver("Maneuvers/Spiral.bin", Sample(4.0f, [](float t) {
    return Roll(2.0f * kPi * Ease(t)) * Pitch(0.45f * std::sin(kPi * t));
  }));
  // Half loop up and a half roll out: flies back the way it came, upright.
  out.Maneuver("Maneuvers/LoopBack.bin", Sample(4.5f, [](float t) {
    const float loop = Ease(std::min(1.0f, t / 0.65f)), roll = Ease(std::max(0.0f, (t - 0.65f) / 0.35f));
    return Pitch(kPi * loop) * Roll(kPi * roll);
  }));
  // Half roll, then pull through a half loop downward: reversed, lower.
  out.Maneuver("Maneuvers/LoopDown.bin", Sample(4.5f, [](float t) {
    const float roll = Ease(std::min(1.0f, t / 0.3f)), loop = Ease(std::max(0.0f, (t - 0.3f) / 0.7f));
    return Roll(kPi * roll) * Pitch(kPi * loop);
  }));
  // One full barrel roll to the right.
  out.Maneuver("Maneuvers/RollRight.bin", Sample(1.5f, [](float t) { return Roll(2.0f * kPi * Ease(t)); }));
}

}  // namespace gen
