#pragma once
// Bounding volumes of the narrow phase and the ray tests: a sphere and an
// oriented box. Touching volumes count as intersecting.

#include "platform/math/Math.h"

enum class ContainmentType { Disjoint = 0, Intersects = 1, Contains = 2 };

struct BoundingOrientedBox;

struct BoundingSphere {
  glm::vec3 center{0.0f};
  float radius = 1.0f;

  // By a matrix of scale, rotation and translation: the centre is transformed,
  // the radius grows with the longest axis.
  BoundingSphere Transform(const glm::mat4& m) const;
  // By a uniform scale, then rotation, then translation.
  BoundingSphere Transform(float scale, const glm::quat& rotation, const glm::vec3& translation) const;

  ContainmentType Contains(const glm::vec3& point) const;
  ContainmentType Contains(const BoundingSphere& other) const;

  bool Intersects(const BoundingSphere& other) const;
  bool Intersects(const BoundingOrientedBox& box) const;
  // Ray (origin, unit direction). On a hit dist is the distance to the entry
  // point, or to the exit point when origin is inside; on a miss dist is 0.
  bool Intersects(const glm::vec3& origin, const glm::vec3& direction, float& dist) const;
};

struct BoundingOrientedBox {
  glm::vec3 center{0.0f};
  glm::vec3 extents{1.0f};                      // half sizes along the box's own axes
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};  // unit quaternion (w first in the constructor)

  // By a matrix of scale, rotation and translation: the box's own rotation is
  // applied first, then the matrix's.
  BoundingOrientedBox Transform(const glm::mat4& m) const;
  // By a uniform scale, then rotation, then translation.
  BoundingOrientedBox Transform(float scale, const glm::quat& rotation, const glm::vec3& translation) const;

  // The box's unit axes in world space.
  glm::mat3 Axes() const { return glm::mat3_cast(orientation); }
  // The eight corners.
  void GetCorners(glm::vec3 corners[8]) const;

  ContainmentType Contains(const glm::vec3& point) const;
  ContainmentType Contains(const BoundingSphere& sphere) const;

  bool Intersects(const BoundingSphere& sphere) const;
  // Separating-axis test over the 15 candidate axes.
  bool Intersects(const BoundingOrientedBox& other) const;
  // Ray (origin, unit direction) by slabs. On a hit dist is the entry
  // distance (negative when origin is inside); on a miss dist is 0.
  bool Intersects(const glm::vec3& origin, const glm::vec3& direction, float& dist) const;
};
