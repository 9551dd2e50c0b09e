/*
 * Builds limited turns as an axis from a cross product and an angle cut to a limit, with set
 * answers where the cross product vanishes.
 */
#include "ships/Rotation.h"

#include <algorithm>

namespace {

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// One row of a frame toward its wanted row by at most limit; fallback is the
// axis for opposite rows.
glm::quat RowToward(const glm::vec3& row, const glm::vec3& wanted, float limit, const glm::vec3& fallback) {
  const float angle = math::AngleBetween(row, wanted);
  if (angle < kMinimumTurn) return kIdentity;
  glm::vec3 axis = math::SafeNormalize(glm::cross(row, wanted));
  // The angle is already known not to be small, so a zero cross product here means opposite rows,
  // which leave the axis open.
  if (axis == glm::vec3(0.0f)) axis = math::SafeNormalize(fallback);
  return math::AxisAngle(axis, std::min(angle, limit));
}

}  // namespace

glm::quat RotationToward(const glm::vec3& from, const glm::vec3& to, float maxAngle) {
  const float angle = math::AngleBetween(from, to);
  if (angle < kMinimumTurn) return kIdentity;
  const glm::vec3 normal = math::SafeNormalize(glm::cross(from, to));
  if (maxAngle >= 0.0f) {
    if (normal == glm::vec3(0.0f)) return kIdentity;
    return math::AxisAngle(normal, std::min(angle, maxAngle));
  }
  // A negative limit is a fixed step that may pass the goal: directions 0.05 rad apart with a
  // limit of -0.2 turn by 0.2.
  return math::AxisAngle(normal == glm::vec3(0.0f) ? glm::vec3(1.0f, 0.0f, 0.0f) : normal, -maxAngle);
}

glm::quat FrameRotationToward(const glm::mat4& current, const glm::mat4& wanted, float maxForwardAngle,
                              float maxUpAngle) {
  const glm::vec3 right(current[0]), up(current[1]), forward(current[2]);
  const glm::quat turnForward = RowToward(forward, glm::vec3(wanted[2]), maxForwardAngle, right);
  // Measured on the untouched frame, not on the one turned by the forward part. Each limit holds
  // for its own part, so the joined turn can be larger than either.
  const glm::quat turnUp = RowToward(up, glm::vec3(wanted[1]), maxUpAngle, forward);
  return math::QuaternionThen(turnForward, turnUp);
}

glm::mat4 MatrixRotationNormal(const glm::vec3& unitAxis, float angle) {
  return glm::mat4_cast(glm::angleAxis(angle, unitAxis));
}
