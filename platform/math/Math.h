#pragma once
// The game's vector math: GLM, left-handed, depth 0..1, plus helpers that keep
// the row-vector conventions the game's formulas are written in.
//
// Conventions (read before writing any transform):
// - A matrix written as the row-vector product A x B (A applied first) is
//   `B * A` in GLM. The memory layout of a GLM column-major matrix equals the
//   row-major layout of the same transform, so matrices upload as they are.
// - "Row i" of a row-vector matrix is column i of a GLM matrix (`m[i]`):
//   row 2 of a world matrix is its forward axis, row 3 its translation.
// - "Quaternion q followed by r" is `r * q` in GLM (see QuaternionThen).
// - Forward is +Z, up +Y, right +X.
//
// GLM_FORCE_LEFT_HANDED and GLM_FORCE_DEPTH_ZERO_TO_ONE come from the build.

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace math {

constexpr float kEpsilon = 1.1920929e-7f;  // FLT_EPSILON
constexpr float kPi = 3.14159265358979f;

// v / |v|, or zero for a zero vector (GLM would give NaN).
inline glm::vec3 SafeNormalize(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 0.0f ? v / len : glm::vec3(0.0f);
}
inline glm::vec4 SafeNormalize(const glm::vec4& v) {
  const float len = glm::length(v);
  return len > 0.0f ? v / len : glm::vec4(0.0f);
}
// A zero quaternion stays zero.
inline glm::quat SafeNormalize(const glm::quat& q) {
  const float len = glm::length(q);
  return len > 0.0f ? q / len : glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
}

// Angle in radians between two vectors, acos clamped to [-1, 1]; 0 when
// either vector is zero.
inline float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la <= 0.0f || lb <= 0.0f) return 0.0f;
  return std::acos(glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

// Rotation of angle radians about axis (normalised here). A zero axis gives
// the identity.
inline glm::quat AxisAngle(const glm::vec3& axis, float angle) {
  const glm::vec3 n = SafeNormalize(axis);
  if (n == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(angle, n);
}

// q applied first, then r.
inline glm::quat QuaternionThen(const glm::quat& q, const glm::quat& r) { return r * q; }

// Roll (about Z) first, then pitch (about X), then yaw (about Y). Not the same
// as glm::quat(vec3), which multiplies in another order.
inline glm::quat RollPitchYaw(float pitch, float yaw, float roll) {
  return glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0)) *
         glm::angleAxis(roll, glm::vec3(0, 0, 1));
}
// (pitch, yaw, roll) as (x, y, z).
inline glm::quat RollPitchYaw(const glm::vec3& pitchYawRoll) {
  return RollPitchYaw(pitchYawRoll.x, pitchYawRoll.y, pitchYawRoll.z);
}

// v rotated by q.
inline glm::vec3 Rotate(const glm::vec3& v, const glm::quat& q) { return q * v; }
// v rotated by the inverse of q.
inline glm::vec3 InverseRotate(const glm::vec3& v, const glm::quat& q) { return glm::conjugate(q) * v; }

// The row-vector product first x second: first applied, then second.
inline glm::mat4 MatrixThen(const glm::mat4& first, const glm::mat4& second) { return second * first; }

// Scaling, then rotation, then translation.
inline glm::mat4 ScaleRotateTranslate(const glm::vec3& scale, const glm::quat& rotation,
                                      const glm::vec3& translation) {
  glm::mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(translation, 1.0f);
  return m;
}

// A turn of angle radians about +Y followed by a move to translation (the
// row-vector product RotationY x Translation): row X (cos, 0, -sin), row Z
// (sin, 0, cos), row W the translation.
inline glm::mat4 RotationYThenTranslation(float angle, const glm::vec3& translation) {
  glm::mat4 m(1.0f);
  const float c = std::cos(angle), s = std::sin(angle);
  m[0] = glm::vec4(c, 0.0f, -s, 0.0f);
  m[2] = glm::vec4(s, 0.0f, c, 0.0f);
  m[3] = glm::vec4(translation, 1.0f);
  return m;
}

// Row i of the row-vector matrix (0-2 the axes, 3 the translation).
inline glm::vec4 Row(const glm::mat4& m, int i) { return m[i]; }

// Point transform (w = 1) without the divide by w.
inline glm::vec4 TransformPoint4(const glm::vec3& p, const glm::mat4& m) { return m * glm::vec4(p, 1.0f); }
// Point transform with the divide by w.
inline glm::vec3 TransformCoord(const glm::vec3& p, const glm::mat4& m) {
  const glm::vec4 r = m * glm::vec4(p, 1.0f);
  return glm::vec3(r) / r.w;
}
// Direction transform (w = 0).
inline glm::vec3 TransformNormal(const glm::vec3& n, const glm::mat4& m) { return glm::vec3(m * glm::vec4(n, 0.0f)); }

// View matrix at eye looking along dir.
inline glm::mat4 LookTo(const glm::vec3& eye, const glm::vec3& dir, const glm::vec3& up) {
  return glm::lookAtLH(eye, eye + dir, up);
}
inline glm::mat4 LookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
  return glm::lookAtLH(eye, target, up);
}
// Perspective projection, vertical field of view in radians, depth 0..1.
inline glm::mat4 PerspectiveFov(float fovY, float aspect, float nearZ, float farZ) {
  return glm::perspectiveLH_ZO(fovY, aspect, nearZ, farZ);
}

// Splits m (scale, then rotation, then translation) into its parts. A
// mirrored matrix gets its largest scale negated. False when the matrix has
// no usable rotation part (the outputs then hold a best effort).
bool Decompose(const glm::mat4& m, glm::vec3& scale, glm::quat& rotation, glm::vec3& translation);

// Projects p through world, then view, then projection onto the viewport
// (x, y: top-left corner in pixels, y downwards; z mapped to minZ..maxZ).
glm::vec3 ProjectToScreen(const glm::vec3& p, float viewportX, float viewportY, float viewportWidth,
                          float viewportHeight, float minZ, float maxZ, const glm::mat4& projection,
                          const glm::mat4& view, const glm::mat4& world);

// True when point lies strictly within the cone at apex along unitAxis whose
// half-angle has the cosine minCos (a point at the apex is outside).
inline bool InViewCone(const glm::vec3& point, const glm::vec3& apex, const glm::vec3& unitAxis, float minCos) {
  return glm::dot(SafeNormalize(point - apex), unitAxis) > minCos;
}

}  // namespace math
