/*
 * Tests spheres and oriented boxes against points, rays and each other, and moves them through
 * transforms. Box tests turn the other shape into the box's own frame, where the box is aligned to
 * the axes and each axis can be compared with its half-length in extents. Touching counts as
 * contact throughout. Both ray tests set dist to 0 on a miss, so the return value must be checked
 * first.
 */
#include "platform/math/Bounding.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

float MaxAxisLength(const glm::mat4& m) {
  const float x = glm::dot(glm::vec3(m[0]), glm::vec3(m[0]));
  const float y = glm::dot(glm::vec3(m[1]), glm::vec3(m[1]));
  const float z = glm::dot(glm::vec3(m[2]), glm::vec3(m[2]));
  // Comparing squared lengths first leaves a single square root.
  return std::sqrt(std::max({x, y, z}));
}

}  // namespace

// ---- BoundingSphere ----

BoundingSphere BoundingSphere::Transform(const glm::mat4& m) const {
  // The longest axis sets the new radius: axes scaled by 1, 2 and 3 turn a radius of 2 into 6.
  return {math::TransformCoord(center, m), radius * MaxAxisLength(m)};
}

BoundingSphere BoundingSphere::Transform(float scale, const glm::quat& rotation,
                                         const glm::vec3& translation) const {
  // The centre is scaled, then rotated, then moved. A negative scale would give a negative radius.
  return {math::Rotate(center * scale, rotation) + translation, radius * scale};
}

ContainmentType BoundingSphere::Contains(const glm::vec3& point) const {
  const glm::vec3 d = point - center;
  return glm::dot(d, d) <= radius * radius ? ContainmentType::Contains : ContainmentType::Disjoint;
}

ContainmentType BoundingSphere::Contains(const BoundingSphere& other) const {
  const float d = glm::length(other.center - center);
  // With radii 5 and 2, a centre distance above 7 is disjoint, above 3 is a partial overlap, and
  // up to 3 is containment. A larger other sphere makes the second difference negative, so it is
  // never reported as contained.
  if (radius + other.radius < d) return ContainmentType::Disjoint;
  if (radius - other.radius < d) return ContainmentType::Intersects;
  return ContainmentType::Contains;
}

bool BoundingSphere::Intersects(const BoundingSphere& other) const {
  const glm::vec3 d = other.center - center;
  const float r = radius + other.radius;
  return glm::dot(d, d) <= r * r;
}

bool BoundingSphere::Intersects(const BoundingOrientedBox& box) const { return box.Intersects(*this); }

// The direction must have unit length, since s is used as the distance along the ray to the point
// nearest the centre and m2 as the squared miss distance there.
bool BoundingSphere::Intersects(const glm::vec3& origin, const glm::vec3& direction, float& dist) const {
  const glm::vec3 l = center - origin;
  const float s = glm::dot(l, direction);
  const float l2 = glm::dot(l, l);
  const float r2 = radius * radius;
  const float m2 = l2 - s * s;
  // Outside with the centre behind the origin, or the ray passes wide.
  if ((s < 0.0f && l2 > r2) || m2 > r2) {
    dist = 0.0f;
    return false;
  }
  const float q = std::sqrt(r2 - m2);
  // From outside this is the entry point, from inside the exit. With radius 2 and the centre 10
  // ahead, q is 2 and dist is 8; starting at the centre itself, dist is 2.
  dist = (l2 <= r2) ? s + q : s - q;
  return true;
}

// ---- BoundingOrientedBox ----

BoundingOrientedBox BoundingOrientedBox::Transform(const glm::mat4& m) const {
  glm::mat3 r{glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
  // The lengths must be taken before the columns are normalised: they go into the extents, while
  // the quaternion conversion needs columns without scale.
  const glm::vec3 scale(glm::length(r[0]), glm::length(r[1]), glm::length(r[2]));
  for (int i = 0; i < 3; ++i) r[i] = math::SafeNormalize(r[i]);
  BoundingOrientedBox out;
  out.orientation = glm::normalize(math::QuaternionThen(orientation, glm::quat_cast(r)));
  out.center = glm::vec3(m * glm::vec4(center, 1.0f));
  out.extents = extents * scale;
  return out;
}

BoundingOrientedBox BoundingOrientedBox::Transform(float scale, const glm::quat& rotation,
                                                   const glm::vec3& translation) const {
  BoundingOrientedBox out;
  out.orientation = math::QuaternionThen(orientation, rotation);
  out.center = math::Rotate(center * scale, rotation) + translation;
  out.extents = extents * scale;
  return out;
}

void BoundingOrientedBox::GetCorners(glm::vec3 corners[8]) const {
  const glm::mat3 axes = Axes();
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the signs of x, y and z, so corner 5 (binary 101) is +x, -y, +z.
    const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corners[i] = center + axes * (sign * extents);
  }
}

ContainmentType BoundingOrientedBox::Contains(const glm::vec3& point) const {
  const glm::vec3 local = glm::abs(math::InverseRotate(point - center, orientation));
  return glm::all(glm::lessThanEqual(local, extents)) ? ContainmentType::Contains : ContainmentType::Disjoint;
}

ContainmentType BoundingOrientedBox::Contains(const BoundingSphere& sphere) const {
  if (!Intersects(sphere)) return ContainmentType::Disjoint;
  const glm::vec3 local = glm::abs(math::InverseRotate(sphere.center - center, orientation));
  // The far side of the sphere must stay within the half-length on each axis: at 3.5 with radius 1
  // it reaches 4.5, so an extent of 4 gives Intersects.
  const glm::vec3 reach = local + glm::vec3(sphere.radius);
  return glm::all(glm::lessThanEqual(reach, extents)) ? ContainmentType::Contains : ContainmentType::Intersects;
}

bool BoundingOrientedBox::Intersects(const BoundingSphere& sphere) const {
  const glm::vec3 local = math::InverseRotate(sphere.center - center, orientation);
  // Clamping finds the point of the box nearest the centre. A centre inside the box gives d = 0
  // and therefore a hit.
  const glm::vec3 d = local - glm::clamp(local, -extents, extents);
  return glm::dot(d, d) <= sphere.radius * sphere.radius;
}

// Separating axis test over 15 directions: the boxes are apart if, along one of them, the centre
// distance exceeds the sum of both projected half-sizes. The first such axis ends the test.
bool BoundingOrientedBox::Intersects(const BoundingOrientedBox& other) const {
  // Work in this box's frame: R[i][j] = dot(axis i of this, axis j of other).
  const glm::mat3 a = Axes();
  const glm::mat3 b = other.Axes();
  const glm::vec3& ea = extents;
  const glm::vec3& eb = other.extents;
  float R[3][3], absR[3][3];
  // Nearly parallel edges give a near-zero cross axis; the small bias keeps
  // rounding from separating overlapping boxes along it.
  constexpr float kBias = 1e-6f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a[i], b[j]);
      absR[i][j] = std::fabs(R[i][j]) + kBias;
    }
  const glm::vec3 tw = other.center - center;
  const float t[3] = {glm::dot(tw, a[0]), glm::dot(tw, a[1]), glm::dot(tw, a[2])};

  // Axes of this box.
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  // Axes of the other box.
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    // t is already in this box's frame, so the matching column of R projects it onto the other
    // box's axis.
    const float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::fabs(tj) > ra + eb[j]) return false;
  }
  // The nine edge-edge cross axes a[i] x b[j].
  for (int i = 0; i < 3; ++i) {
    // An axis is perpendicular to its own cross products and adds nothing to the projection, so
    // just the other two, i1 and i2, take part.
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::fabs(tl) > ra + rb) return false;
    }
  }
  return true;
}

// Narrows the ray to the stretch that lies between all three pairs of faces. The distances are in
// multiples of the direction's length, so they are true distances for a unit vector.
bool BoundingOrientedBox::Intersects(const glm::vec3& origin, const glm::vec3& direction, float& dist) const {
  constexpr float kParallel = 1e-20f;
  const glm::mat3 axes = Axes();
  const glm::vec3 toCenter = center - origin;
  float tMin = -FLT_MAX, tMax = FLT_MAX;
  for (int i = 0; i < 3; ++i) {
    const float e = glm::dot(axes[i], toCenter);
    const float f = glm::dot(axes[i], direction);
    if (std::fabs(f) <= kParallel) {
      // Parallel to this slab: a miss unless the origin lies between its faces.
      if (e < -extents[i] || e > extents[i]) {
        dist = 0.0f;
        return false;
      }
      continue;
    }
    float t1 = (e - extents[i]) / f, t2 = (e + extents[i]) / f;
    // A direction against the axis makes f negative and swaps near and far, so they are put back
    // in order.
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
  }
  // An empty stretch is a miss, and a negative tMax puts the box wholly behind the origin.
  if (tMin > tMax || tMax < 0.0f) {
    dist = 0.0f;
    return false;
  }
  // A box centred 10 ahead with half-length 1 gives 9. From inside the box this is the entry
  // behind the origin, so dist is zero or negative, unlike the sphere's exit distance.
  dist = tMin;
  return true;
}
