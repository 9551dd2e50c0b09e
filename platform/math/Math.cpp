/*
 * Splits a transform matrix into scale, rotation and translation, and maps a point through world,
 * view and projection to viewport pixels. The split sorts the axes by length so that the longer
 * ones can rebuild collapsed ones, then reads the rotation from the unit basis.
 */
#include "platform/math/Math.h"

namespace math {

bool Decompose(const glm::mat4& m, glm::vec3& scale, glm::quat& rotation, glm::vec3& translation) {
  translation = glm::vec3(m[3]);
  glm::vec3 axis[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
  for (int i = 0; i < 3; ++i) scale[i] = glm::length(axis[i]);

  // Order the axes by scale, largest first; rebuild the degenerate ones from
  // the others so a flattened matrix still yields a rotation.
  int a = 0, b = 1, c = 2;
  if (scale[a] < scale[b]) std::swap(a, b);
  if (scale[b] < scale[c]) std::swap(b, c);
  if (scale[a] < scale[b]) std::swap(a, b);

  constexpr float kTiny = 1e-4f;
  if (scale[a] < kTiny) axis[a] = glm::vec3(a == 0, a == 1, a == 2);
  axis[a] = glm::normalize(axis[a]);
  if (scale[b] < kTiny) {
    // Any unit vector perpendicular to axis a.
    const glm::vec3 absA = glm::abs(axis[a]);
    // The world axis with the smallest component is far from parallel to axis a, so the cross
    // product cannot vanish: (0, 0.6, 0.8) picks (1, 0, 0).
    const glm::vec3 pick = (absA.x <= absA.y && absA.x <= absA.z) ? glm::vec3(1, 0, 0)
                           : (absA.y <= absA.z)                    ? glm::vec3(0, 1, 0)
                                                                   : glm::vec3(0, 0, 1);
    axis[b] = glm::cross(axis[a], pick);
  }
  axis[b] = glm::normalize(axis[b]);
  if (scale[c] < kTiny) axis[c] = glm::cross(axis[a], axis[b]);
  axis[c] = glm::normalize(axis[c]);

  glm::mat3 basis(axis[0], axis[1], axis[2]);
  float det = glm::determinant(basis);
  if (det < 0.0f) {
    // A quaternion cannot hold a mirror. Negating both the axis and its scale keeps their product
    // while the basis becomes right for quat_cast.
    scale[a] = -scale[a];
    axis[a] = -axis[a];
    basis[a] = axis[a];
    det = -det;
  }
  rotation = glm::normalize(glm::quat_cast(basis));
  // Shear shows up here: two axes 60 degrees apart with a perpendicular third give about 0.87.
  return std::fabs(det - 1.0f) <= 1e-4f;
}

glm::vec3 ProjectToScreen(const glm::vec3& p, float viewportX, float viewportY, float viewportWidth,
                          float viewportHeight, float minZ, float maxZ, const glm::mat4& projection,
                          const glm::mat4& view, const glm::mat4& world) {
  const glm::vec3 ndc = TransformCoord(p, projection * view * world);
  return glm::vec3(viewportX + (ndc.x * 0.5f + 0.5f) * viewportWidth,
                   viewportY + (0.5f - ndc.y * 0.5f) * viewportHeight,
                   minZ + ndc.z * (maxZ - minZ));
}

}  // namespace math
