#pragma once
// The rotations the ships steer with, in the game's conventions
// (platform/math/Math.h): quaternions compose with math::QuaternionThen, a
// matrix row is a GLM column.

#include "platform/math/Math.h"

// Turns under this many radians count as none.
constexpr float kMinimumTurn = 0.01f;

// The rotation turning direction from toward to, about their normalised
// cross product. Identity when they are less than 0.01 rad apart. With
// maxAngle >= 0: identity for parallel (zero normal) directions, otherwise
// the angle between them clamped to maxAngle. With maxAngle < 0: exactly
// -maxAngle, about the normal or, when it is zero, about +X.
glm::quat RotationToward(const glm::vec3& from, const glm::vec3& to, float maxAngle);

// Turns the frame current toward wanted: its forward row (2) toward the
// wanted forward by at most maxForwardAngle, then its up row (1) toward the
// wanted up by at most maxUpAngle, each part measured on the current frame
// and the identity under 0.01 rad. Opposite rows turn about the current
// right row (forward part) or the current forward row (up part). Both
// limits are non-negative.
glm::quat FrameRotationToward(const glm::mat4& current, const glm::mat4& wanted, float maxForwardAngle,
                              float maxUpAngle);

// The row-vector rotation matrix of angle radians about the unit axis (a
// frame post-multiplied by it has each of its rows turned).
glm::mat4 MatrixRotationNormal(const glm::vec3& unitAxis, float angle);
