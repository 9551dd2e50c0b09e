/*
 * Builds indexed triangle meshes for boxes, cylinders, spheres, tori, lofted rings and noisy
 * rocks. The generators make vertices with Add and join them with Triangle, or go through
 * FlatTriangle and FlatQuad where each face needs its own normal. The common rule is that cross(b
 * - a, c - a) of a triangle points out of the solid, in agreement with its vertex normals. Loft
 * checks this with a majority count of inward faces and flips the mesh if needed, and the last
 * functions offer the same count, the flip and normal smoothing for finished meshes. Indices come
 * in threes throughout, and some loops rely on that without a bounds check.
 */
#include "Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace gen {

namespace {
constexpr float kPi = 3.14159265358979f;
// Counts the triangles whose winding normal points towards reference(centre), a point computed for
// each face. This lets the caller measure from a fixed point or from an axis. A zero dot product,
// as from a triangle without area, does not count as inward.
template <typename F>
int CountInward(const Mesh& m, F reference) {
  int inward = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    const glm::vec3 centre = (a + b + c) / 3.0f;
    if (glm::dot(glm::cross(b - a, c - a), centre - reference(centre)) < 0.0f) ++inward;
  }
  return inward;
}
}  // namespace


uint32_t Mesh::Add(const MVertex& v) {
  vertices.push_back(v);
  return uint32_t(vertices.size() - 1);
}

void Mesh::Triangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

// Gives the triangle three vertices of its own, so the normal is constant over the face and edges
// to neighbouring faces stay hard. The Add calls may run in any order, because each returns the
// index of its own vertex.
void Mesh::FlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::vec2 ta, glm::vec2 tb,
                        glm::vec2 tc) {
  glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // len is twice the triangle's area. Returning before any Add leaves no unused vertices behind
  // and avoids dividing by zero.
  if (len <= 1e-12f) return;  // degenerate
  n /= len;
  Triangle(Add({a, n, ta}), Add({b, n, tb}), Add({c, n, tc}));
}

// Splits along the diagonal a-c, so both halves keep the winding of a, b, c, d. If two
// neighbouring corners coincide, one half is dropped as degenerate and the other still fills the
// shape.
void Mesh::FlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const UvRect& uv) {
  FlatTriangle(a, b, c, uv.At(0, 0), uv.At(1, 0), uv.At(1, 1));
  FlatTriangle(a, c, d, uv.At(0, 0), uv.At(1, 1), uv.At(0, 1));
}

// Copies other into this mesh, transformed by m, whose upper 3x3 part must be invertible. other
// must be a different mesh, since its vertices are read while this mesh's array grows.
void Mesh::Append(const Mesh& other, const glm::mat4& m) {
  // Taken before the vertices are copied: with 10 vertices already here, index 3 of other becomes
  // 13.
  const uint32_t base = uint32_t(vertices.size());
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling, where
  // m itself would tilt them.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  // A negative determinant means the transform reflects, which reverses the winding. Swapping two
  // indices below restores the agreement with the transformed normals.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
  for (const MVertex& v : other.vertices)
    vertices.push_back({glm::vec3(m * glm::vec4(v.position, 1.0f)), glm::normalize(normalMatrix * v.normal), v.uv});
  for (size_t i = 0; i < other.indices.size(); i += 3) {
    if (mirrored)
      Triangle(base + other.indices[i], base + other.indices[i + 2], base + other.indices[i + 1]);
    else
      Triangle(base + other.indices[i], base + other.indices[i + 1], base + other.indices[i + 2]);
  }
}

// Turns the mesh inside out. Winding and normals change together, so the result of
// NormalWindingMismatches stays the same.
void Mesh::FlipWinding() {
  for (size_t i = 0; i < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
  for (MVertex& v : vertices) v.normal = -v.normal;
}

Aabb Mesh::Bounds() const {
  Aabb box;
  for (const MVertex& v : vertices) box.Add(v.position);
  return box;
}

glm::mat4 Translate(const glm::vec3& t) {
  glm::mat4 m(1.0f);
  m[3] = glm::vec4(t, 1.0f);
  return m;
}

// Scaling the columns of the rotation matrix applies the scale first, in the object's own axes,
// then the rotation, then the translation.
glm::mat4 Pose(const glm::vec3& t, const glm::quat& r, const glm::vec3& s) {
  glm::mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(t, 1.0f);
  return m;
}

// Angles are in radians. The rightmost factor acts first: roll about z, then pitch about x, then
// yaw about y.
glm::quat Euler(float pitchX, float yawY, float rollZ) {
  return glm::angleAxis(yawY, glm::vec3(0, 1, 0)) * glm::angleAxis(pitchX, glm::vec3(1, 0, 0)) *
         glm::angleAxis(rollZ, glm::vec3(0, 0, 1));
}

// Taper and lift leave two opposite edges of each side parallel, so each quad stays planar and its
// two triangles get the same normal. A front scale of zero on one axis collapses the front face,
// which FlatTriangle then drops.
Mesh TaperedBox(const glm::vec3& size, glm::vec2 frontScale, float frontLift, const UvRect& uv) {
  const glm::vec3 h = size * 0.5f;
  // Back face (z = -h.z) full size, front face (z = +h.z) scaled and lifted.
  auto back = [&](float sx, float sy) { return glm::vec3(sx * h.x, sy * h.y, -h.z); };
  auto front = [&](float sx, float sy) { return glm::vec3(sx * h.x * frontScale.x, sy * h.y * frontScale.y + frontLift, h.z); };
  Mesh m;
  // Corners: l/r = -x/+x, b/t = -y/+y.
  const glm::vec3 blb = back(-1, -1), brb = back(1, -1), brt = back(1, 1), blt = back(-1, 1);
  const glm::vec3 flb = front(-1, -1), frb = front(1, -1), frt = front(1, 1), flt = front(-1, 1);
  m.FlatQuad(frt, flt, flb, frb, uv);  // front (+z), seen from +z: clockwise
  m.FlatQuad(blt, brt, brb, blb, uv);  // back (-z)
  m.FlatQuad(blt, flt, frt, brt, uv);  // top
  m.FlatQuad(blb, brb, frb, flb, uv);  // bottom
  m.FlatQuad(brt, frt, frb, brb, uv);  // right (+x)
  m.FlatQuad(flt, blt, blb, flb, uv);  // left (-x)
  return m;
}

Mesh Box(const glm::vec3& size, const UvRect& uv, float) { return TaperedBox(size, {1.0f, 1.0f}, 0.0f, uv); }

// Runs along z from radius r0 at z0 to r1 at z1. z1 must be greater than z0 for the slope to be
// finite and the sides to face outward.
Mesh Cylinder(float r0, float r1, float z0, float z1, int segments, bool caps, const UvRect& uv) {
  Mesh m;
  // The z part of the side normal relative to its radial part. With r0 = 2, r1 = 1 and a length of
  // 1 it is 1, so the normal leans 45 degrees towards +z.
  const float slope = (r0 - r1) / (z1 - z0);
  // The last column repeats the first position with s = 1 instead of 0; sharing one column would
  // squeeze the whole texture backwards into the last segment.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.0f * kPi * float(i) / float(segments);
    const glm::vec2 dir(std::cos(a), std::sin(a));
    const glm::vec3 n = glm::normalize(glm::vec3(dir, slope));
    const float s = float(i) / float(segments);
    m.Add({glm::vec3(dir * r0, z0), n, uv.At(s, 1.0f)});
    m.Add({glm::vec3(dir * r1, z1), n, uv.At(s, 0.0f)});
  }
  for (int i = 0; i < segments; ++i) {
    // Even indices lie on the z0 ring and odd ones on the z1 ring, so b0 and b1 are the next
    // column's pair.
    const uint32_t a0 = uint32_t(2 * i), a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
    // Angle grows counter-clockwise seen from +z; outward faces then read a0, a1, b1.
    m.Triangle(a0, b0, b1);
    m.Triangle(a0, b1, a1);
  }
  // The caps repeat the rim vertices because they need axial normals rather than the slanted side
  // normals.
  if (caps) {
    for (int end = 0; end < 2; ++end) {
      const float z = end ? z1 : z0, r = end ? r1 : r0;
      // A cone's tip has no disc to close.
      if (r <= 0.0f) continue;
      const glm::vec3 n(0, 0, end ? 1.0f : -1.0f);
      const uint32_t centre = m.Add({glm::vec3(0, 0, z), n, uv.At(0.5f, 0.5f)});
      const uint32_t first = uint32_t(m.vertices.size());
      for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * float(i) / float(segments);
        const glm::vec2 dir(std::cos(a), std::sin(a));
        m.Add({glm::vec3(dir * r, z), n, uv.At(0.5f + 0.5f * dir.x, 0.5f - 0.5f * dir.y)});
      }
      for (int i = 0; i < segments; ++i) {
        // Increasing angle winds towards +z, so the z0 cap takes its rim points in reverse to face
        // -z.
        if (end)
          m.Triangle(centre, first + uint32_t(i), first + uint32_t(i) + 1);
        else
          m.Triangle(centre, first + uint32_t(i) + 1, first + uint32_t(i));
      }
    }
  }
  return m;
}

// Rows run from the +y pole to the -y pole, with slices + 1 vertices each so the texture seam has
// its own column. The poles are whole rows too, giving each slice its own u there.
Mesh Sphere(float radius, int slices, int stacks, const UvRect& uv) {
  Mesh m;
  for (int j = 0; j <= stacks; ++j) {
    const float phi = kPi * float(j) / float(stacks);  // 0 at +y
    for (int i = 0; i <= slices; ++i) {
      const float theta = 2.0f * kPi * float(i) / float(slices);
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      m.Add({n * radius, n, uv.At(float(i) / float(slices), float(j) / float(stacks))});
    }
  }
  const uint32_t row = uint32_t(slices + 1);
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) {
      const uint32_t a = uint32_t(j) * row + uint32_t(i), b = a + 1, c = a + row, d = c + 1;
      // In the first row a and b both lie on the pole, and in the last row c and d do, so those
      // triangles would have no area. With 8 slices and 4 stacks, 48 triangles remain.
      if (j != 0) m.Triangle(a, b, c);
      if (j != stacks - 1) m.Triangle(b, d, c);
    }
  return m;
}

// The ring lies in the xz plane around the y axis, R from the axis to the tube's centre and r the
// tube's own radius. Both directions repeat their first vertices at the end for the texture seams.
Mesh Torus(float R, float r, int major, int minor, const UvRect& uv) {
  Mesh m;
  for (int i = 0; i <= major; ++i) {
    const float a = 2.0f * kPi * float(i) / float(major);
    const glm::vec3 centre(R * std::cos(a), 0.0f, R * std::sin(a));
    const glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
    for (int j = 0; j <= minor; ++j) {
      const float b = 2.0f * kPi * float(j) / float(minor);
      // out and +y are perpendicular unit vectors, so n has unit length without normalizing.
      const glm::vec3 n = out * std::cos(b) + glm::vec3(0, 1, 0) * std::sin(b);
      m.Add({centre + n * r, n, uv.At(float(i) / float(major), float(j) / float(minor))});
    }
  }
  const uint32_t row = uint32_t(minor + 1);
  for (int i = 0; i < major; ++i)
    for (int j = 0; j < minor; ++j) {
      const uint32_t a = uint32_t(i) * row + uint32_t(j), b = a + 1, c = a + row, d = c + 1;
      m.Triangle(a, b, c);
      m.Triangle(b, d, c);
    }
  return m;
}

// Joins consecutive rings with quads. All rings need as many points as the first, and the first
// and last z must differ because T divides by their distance. For caps, ring 0 is taken as the -z
// end and the last ring as the +z end.
Mesh Loft(const std::vector<Ring>& rings, bool smooth, bool capBack, bool capFront, const UvRect& uv) {
  Mesh m;
  if (rings.size() < 2) return m;
  const size_t n = rings[0].points.size();
  const float z0 = rings.front().z, z1 = rings.back().z;
  // The index wraps here but not in T: with 4 points the last quad closes onto point 0 while its u
  // runs from 0.75 to 1.
  auto P = [&](size_t r, size_t i) { return glm::vec3(rings[r].points[i % n], rings[r].z); };
  auto T = [&](size_t r, size_t i) { return uv.At(float(i) / float(n), 1.0f - (rings[r].z - z0) / (z1 - z0)); };
  // Points run clockwise seen from +z (looking back along -z), so for the
  // outward side a ring step i -> i + 1 and a z step r -> r + 1 form quads
  // (r,i) (r+1,i) (r+1,i+1) (r,i+1).
  if (!smooth) {
    for (size_t r = 0; r + 1 < rings.size(); ++r)
      for (size_t i = 0; i < n; ++i) {
        const glm::vec3 a = P(r, i), b = P(r + 1, i), c = P(r + 1, i + 1), d = P(r, i + 1);
        m.FlatTriangle(a, b, c, T(r, i), T(r + 1, i), T(r + 1, i + 1));
        m.FlatTriangle(a, c, d, T(r, i), T(r + 1, i + 1), T(r, i + 1));
      }
  } else {
    for (size_t r = 0; r < rings.size(); ++r)
      for (size_t i = 0; i <= n; ++i) {
        // Neighbouring rings give the slope along z; the end rings use themselves on the side
        // where there is no neighbour.
        const size_t rp = r ? r - 1 : r, rn = r + 1 < rings.size() ? r + 1 : r;
        const glm::vec3 along = P(rn, i) - P(rp, i);
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0.
        const glm::vec3 around = P(r, i + 1) - P(r, i + n - 1);
        glm::vec3 normal = glm::cross(along, around);
        // Coinciding neighbours give no usable cross product, so the direction from the z axis
        // stands in. SmoothNormals later replaces these normals wherever the adjoining faces have
        // a nonzero sum.
        if (glm::length(normal) < 1e-9f) normal = glm::vec3(rings[r].points[i % n], 0.0f);
        m.Add({P(r, i), glm::normalize(normal), T(r, i)});
      }
    const uint32_t row = uint32_t(n + 1);
    for (size_t r = 0; r + 1 < rings.size(); ++r)
      for (size_t i = 0; i < n; ++i) {
        const uint32_t a = uint32_t(r) * row + uint32_t(i), d = a + 1, b = a + row, c = b + 1;
        m.Triangle(a, b, c);
        m.Triangle(a, c, d);
      }
  }
  {
    // Whatever the ring direction, the sides face away from the axis.
    float y = 0.0f;
    for (const Ring& ring : rings)
      for (const glm::vec2& q : ring.points) y += q.y;
    y /= float(rings.size() * n);
    // The reference is a line along z at the mean height of all points, so only the sideways
    // direction decides. This must happen before the caps are added, as their faces point along
    // that line and would blur the count.
    const int inward = CountInward(m, [&](const glm::vec3& c) { return glm::vec3(0.0f, y, c.z); });
    // Flips only on a strict majority: of 24 faces, 12 inward leave the mesh alone and 13 turn it
    // over.
    if (2 * inward > int(m.indices.size() / 3)) m.FlipWinding();
    if (smooth) SmoothNormals(m);
  }
  // Fans triangles from the mean of the ring's points. This fills the outline exactly when all of
  // it can be seen from that centre.
  auto cap = [&](size_t r, bool front) {
    glm::vec3 centre(0.0f);
    for (size_t i = 0; i < n; ++i) centre += P(r, i);
    centre /= float(n);
    // The ring laid flat into the region, as on the cylinder's caps.
    float reach = 1e-6f;
    for (size_t i = 0; i < n; ++i) reach = std::max(reach, glm::length(glm::vec2(P(r, i) - centre)));
    auto flat = [&](const glm::vec3& q) {
      const glm::vec2 d = glm::vec2(q - centre) / reach;
      return uv.At(0.5f + 0.5f * d.x, 0.5f - 0.5f * d.y);
    };
    for (size_t i = 0; i < n; ++i) {
      const glm::vec3 a = P(r, i), b = P(r, i + 1);
      if (front)
        m.FlatTriangle(centre, a, b, flat(centre), flat(a), flat(b));
      else
        m.FlatTriangle(centre, b, a, flat(centre), flat(b), flat(a));
    }
  };
  // cap writes into m, so the sides are swapped out first and the cap is built in an empty mesh.
  // It can then be counted and flipped without touching the sides.
  auto oriented = [&](size_t r, bool front) {
    Mesh c;
    std::swap(c, m);
    cap(r, front);
    std::swap(c, m);  // m: the sides again, c: the cap
    const glm::vec3 outside(0.0f, 0.0f, front ? 1e9f : -1e9f);
    // The reference lies far off on the opposite side, so the vector from it to a face is
    // practically the wanted cap direction.
    if (2 * CountInward(c, [&](const glm::vec3&) { return -outside; }) > int(c.indices.size() / 3)) c.FlipWinding();
    m.Append(c);
  };
  if (capBack) oriented(0, false);
  if (capFront) oriented(rings.size() - 1, true);
  return m;
}

std::vector<glm::vec2> Profile(const std::vector<glm::vec2>& shape, float sx, float sy, float dy) {
  std::vector<glm::vec2> out;
  out.reserve(shape.size());
  for (const glm::vec2& p : shape) out.push_back({p.x * sx, p.y * sy + dy});
  return out;
}

// Scrambles the bits of x and maps the low 24 to 0..1, both ends included. A float holds 24 bits
// exactly, so no rounding occurs before the division. An input of 0 gives 0.
float Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return float(x & 0xFFFFFF) / float(0xFFFFFF);
}

// Blends hashed values at the eight corners of the unit cell around p, giving a repeatable result
// in 0..1.
float Noise3(const glm::vec3& p, uint32_t seed) {
  const glm::vec3 i = glm::floor(p), f = p - i;
  // The blend weight has zero slope at both ends, which hides creases between cells. For f = 0.25
  // it is 0.0625 * 2.5 = 0.15625.
  const glm::vec3 u = f * f * (3.0f - 2.0f * f);
  auto h = [&](int dx, int dy, int dz) {
    // Going through int makes negative cells well defined: -1 wraps to 4294967295, whereas
    // converting a negative float straight to unsigned is undefined.
    const uint32_t x = uint32_t(int(i.x) + dx), y = uint32_t(int(i.y) + dy), z = uint32_t(int(i.z) + dz);
    return Hash(x * 73856093u ^ y * 19349663u ^ z * 83492791u ^ seed * 2654435761u);
  };
  const float x00 = glm::mix(h(0, 0, 0), h(1, 0, 0), u.x), x10 = glm::mix(h(0, 1, 0), h(1, 1, 0), u.x);
  const float x01 = glm::mix(h(0, 0, 1), h(1, 0, 1), u.x), x11 = glm::mix(h(0, 1, 1), h(1, 1, 1), u.x);
  return glm::mix(glm::mix(x00, x10, u.y), glm::mix(x01, x11, u.y), u.z);
}

// The same arguments give the same rock. Each subdivision turns a face into four, so 2 levels make
// 320 faces from the initial 20.
Mesh Rock(float radius, int subdivisions, float roughness, uint32_t seed, const UvRect& uv) {
  // Icosahedron, subdivided, pushed out to a noisy radius, flat shaded.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<glm::vec3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<glm::uvec3> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                               {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                               {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  for (glm::vec3& v : p) v = glm::normalize(v);
  for (int s = 0; s < subdivisions; ++s) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
    auto middle = [&](uint32_t a, uint32_t b) {
      // Sorting the pair lets both faces at an edge find the same midpoint. Separate midpoints
      // would add duplicate points for every shared edge.
      auto key = std::minmax(a, b);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      p.push_back(glm::normalize(p[a] + p[b]));
      return mid[key] = uint32_t(p.size() - 1);
    };
    std::vector<glm::uvec3> next;
    for (const glm::uvec3& tri : f) {
      const uint32_t ab = middle(tri.x, tri.y), bc = middle(tri.y, tri.z), ca = middle(tri.z, tri.x);
      next.push_back({tri.x, ab, ca});
      next.push_back({tri.y, bc, ab});
      next.push_back({tri.z, ca, bc});
      // The corner triangles and this middle one all keep the parent's winding.
      next.push_back({ab, bc, ca});
    }
    f = std::move(next);
  }
  const glm::vec3 stretch(1.0f + 0.35f * Hash(seed * 3 + 1), 0.75f + 0.2f * Hash(seed * 3 + 2), 1.0f + 0.2f * Hash(seed * 3));
  for (glm::vec3& v : p) {
    float n = 0.0f, amp = 1.0f, freq = 1.3f, total = 0.0f;
    for (int o = 0; o < 4; ++o) {
      // Sampled on the unit sphere before v is scaled, so the bumps do not depend on radius.
      n += amp * Noise3(v * freq, seed + uint32_t(o));
      total += amp;
      amp *= 0.5f;
      freq *= 2.1f;
    }
    n /= total;
    // n lies in 0..1, so roughness 0.2 varies the radius between 0.8 and 1.2 times the stretched
    // size. Roughness below 1 keeps points from crossing the centre.
    v = v * stretch * radius * (1.0f + roughness * (n - 0.5f) * 2.0f);
  }
  Mesh m;
  for (const glm::uvec3& tri : f) {
    const glm::vec3 a = p[tri.x], b = p[tri.y], c = p[tri.z];
    auto planar = [&](const glm::vec3& q) {
      const glm::vec3 d = glm::normalize(q);
      return uv.At(0.5f + std::atan2(d.z, d.x) / (2.0f * kPi), std::acos(glm::clamp(d.y, -1.0f, 1.0f)) / kPi);
    };
    glm::vec2 ta = planar(a), tb = planar(b), tc = planar(c);
    // Keep a face's coordinates on one side of the seam.
    const float span = uv.u1 - uv.u0;
    // Moves b and c by a whole span towards a. With a span of 1, a at 0.95 and b at 0.05, b
    // becomes 1.05; coordinates may therefore leave the region.
    for (glm::vec2* q : {&tb, &tc})
      if (q->x - ta.x > span * 0.5f) q->x -= span;
      else if (ta.x - q->x > span * 0.5f) q->x += span;
    m.FlatTriangle(a, b, c, ta, tb, tc);
  }
  return m;
}


int InwardFaces(const Mesh& m, glm::vec3 (*reference)(const glm::vec3&)) { return CountInward(m, reference); }

int InwardFacesFrom(const Mesh& m, const glm::vec3& centre) {
  return CountInward(m, [&](const glm::vec3&) { return centre; });
}

// Turns the whole mesh or nothing, so the faces must already be wound consistently. centre should
// be a point that the outward faces look away from.
void OrientOutward(Mesh& m, const glm::vec3& centre) {
  if (2 * InwardFacesFrom(m, centre) > int(m.indices.size() / 3)) m.FlipWinding();
}

int NormalWindingMismatches(const Mesh& m) {
  int bad = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) ++bad;
  }
  return bad;
}

// Sums unnormalized cross products, whose length is twice the area, so large faces weigh more.
// Summing goes by index: vertices at the same position with different indices keep separate
// normals, and flat-shaded meshes stay flat.
void SmoothNormals(Mesh& m) {
  std::vector<glm::vec3> sum(m.vertices.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    const glm::vec3 face = glm::cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) sum[m.indices[i + size_t(k)]] += face;
  }
  for (size_t v = 0; v < m.vertices.size(); ++v)
    if (glm::length(sum[v]) > 0.0f) m.vertices[v].normal = glm::normalize(sum[v]);
}

Mesh MirrorX(const Mesh& m) {
  glm::mat4 flip(1.0f);
  flip[0][0] = -1.0f;
  Mesh out;
  out.Append(m, flip);
  return out;
}

}  // namespace gen
