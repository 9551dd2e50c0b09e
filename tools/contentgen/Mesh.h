#pragma once
// A small modelling kit for the generated models. Triangles follow the game's
// rule: a front face is clockwise on screen, so for (a, b, c) the outward
// normal is cross(b - a, c - a). Texture coordinates are in image space:
// (0, 0) is the top-left pixel.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gen {

struct MVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

// A rectangle of the texture a part is mapped into.
struct UvRect {
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  glm::vec2 At(float s, float t) const { return {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t}; }
};

struct Aabb {
  glm::vec3 min{1e30f};
  glm::vec3 max{-1e30f};
  void Add(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return max - min; }
};

struct Mesh {
  std::vector<MVertex> vertices;
  std::vector<uint32_t> indices;

  uint32_t Add(const MVertex& v);
  void Triangle(uint32_t a, uint32_t b, uint32_t c);
  // A flat-shaded triangle or quad (a b c d clockwise seen from outside).
  void FlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::vec2 ta, glm::vec2 tb,
                    glm::vec2 tc);
  void FlatQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const UvRect& uv);
  // Appends other moved by m (normals by its rotation part).
  void Append(const Mesh& other, const glm::mat4& m = glm::mat4(1.0f));
  void FlipWinding();  // turns the mesh inside out (normals too)
  Aabb Bounds() const;
};

glm::mat4 Translate(const glm::vec3& t);
glm::mat4 Pose(const glm::vec3& t, const glm::quat& r = glm::quat(1, 0, 0, 0), const glm::vec3& s = glm::vec3(1.0f));
glm::quat Euler(float pitchX, float yawY, float rollZ);

// Primitives, centred on the origin unless said otherwise.
Mesh Box(const glm::vec3& size, const UvRect& uv = {}, float uvScale = 0.0f);
// A box whose +z face is shrunk by taper (x, y) and moved up by lift: wedges, noses.
Mesh TaperedBox(const glm::vec3& size, glm::vec2 frontScale, float frontLift, const UvRect& uv = {});
// Along +z from z0 to z1; smooth sides, flat caps.
Mesh Cylinder(float radius0, float radius1, float z0, float z1, int segments, bool caps, const UvRect& uv = {});
Mesh Sphere(float radius, int slices, int stacks, const UvRect& uv = {});
Mesh Torus(float majorRadius, float minorRadius, int major, int minor, const UvRect& uv = {});
// Rings of points (each ring the same count, clockwise seen from +z) placed at
// their z; flat or smooth shading; optional end caps.
struct Ring {
  float z;
  std::vector<glm::vec2> points;
};
Mesh Loft(const std::vector<Ring>& rings, bool smooth, bool capBack, bool capFront, const UvRect& uv = {});
// A closed polygon profile (x, y) scaled per ring: helper for hull sections.
std::vector<glm::vec2> Profile(const std::vector<glm::vec2>& shape, float sx, float sy, float dy = 0.0f);
// Flat-shaded lumpy rock of the given mean radius, deterministic by seed.
Mesh Rock(float radius, int subdivisions, float roughness, uint32_t seed, const UvRect& uv = {});
// Faces whose normal points toward the reference point (reference(p) for the
// face centre p): for checking convex parts.
int InwardFaces(const Mesh& m, glm::vec3 (*reference)(const glm::vec3&));
int InwardFacesFrom(const Mesh& m, const glm::vec3& centre);
// Flips the whole mesh when most faces point toward the centre.
void OrientOutward(Mesh& m, const glm::vec3& centre);
// Faces whose vertex normals disagree with their winding.
int NormalWindingMismatches(const Mesh& m);
// Vertex normals from the faces around each vertex (area weighted).
void SmoothNormals(Mesh& m);
// The same geometry mirrored across x = 0 (winding kept outward).
Mesh MirrorX(const Mesh& m);

// Deterministic value noise in [0, 1].
float Hash(uint32_t x);
float Noise3(const glm::vec3& p, uint32_t seed);

}  // namespace gen
