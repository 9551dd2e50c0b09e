// The game's models, built from primitives in game units (+z forward, +y up),
// with the pivot points the factories look up and the collision boxes fitted
// to the same parts.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <string>

#include "Content.h"

namespace gen {

namespace {

// Builds the game's model list and its list of collision boxes from hand-set dimensions. A model
// function fills a Builder with primitives: flat parts get their texture coordinates by box
// projection at the end, smooth parts keep the ones they were made with. Collision boxes are
// either typed in or measured between vertex marks, which has to happen before Finish moves the
// mesh out. BuildModels runs these functions in order, hands the boxes over in one reused vector,
// and derives shields and scaled copies from the model it has just added. Pivots and typed boxes
// repeat part dimensions by hand, so moving a part means updating them too.
constexpr float kPi = 3.14159265358979f;
const glm::quat kIdentity(1, 0, 0, 0);

// Box projection into a texture region, per face, of the faces in
// indices [begin, end): the face's dominant axis picks the two axes of the
// reference box it is spread over. The reference must hold the faces: a
// corner outside it would be pressed onto its side.
void BoxMap(Mesh& m, size_t begin, size_t end, const UvRect& region, const Aabb& ref) {
  // The floor on the size keeps a reference with no thickness on some axis from dividing by zero
  // below.
  const glm::vec3 lo = ref.min, size = glm::max(ref.Size(), glm::vec3(1e-3f));
  for (size_t i = begin; i + 2 < end; i += 3) {
    MVertex* v[3] = {&m.vertices[m.indices[i]], &m.vertices[m.indices[i + 1]], &m.vertices[m.indices[i + 2]]};
    // The cross product is left unnormalised because only its largest component matters. Ties go
    // to x, then y, so a face with normal (1, 1, 0) is mapped as an x face.
    const glm::vec3 n = glm::abs(glm::cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position));
    // Coordinates are stored per vertex, so where two faces share a vertex the later face wins.
    // Flat parts therefore need separate vertices per face to keep clean seams.
    for (MVertex* q : v) {
      const glm::vec3 r = glm::clamp((q->position - lo) / size, 0.0f, 1.0f);
      // Side faces use 1 - y because image row 0 is at the top. On a face looking along z, a
      // corner a quarter of the way across and three quarters up gets At(0.25, 0.25).
      if (n.x >= n.y && n.x >= n.z)
        q->uv = region.At(r.z, 1.0f - r.y);
      else if (n.y >= n.z)
        q->uv = region.At(r.x, r.z);
      else
        q->uv = region.At(r.x, 1.0f - r.y);
    }
  }
}

// Eight corners (top four, then bottom four, each in the same order) as a
// convex slab; faces are turned outward from the slab's centre.
Mesh Slab(const std::array<glm::vec3, 8>& c) {
  // The average of the corners lies inside a convex slab, which is what lets OrientOutward tell
  // outside from inside.
  glm::vec3 centre(0.0f);
  for (const glm::vec3& p : c) centre += p / 8.0f;
  // Corner i of the top sits above corner i + 4 of the bottom. The first two rows are the top and
  // bottom, the other four are the sides joining neighbouring corners.
  const int faces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
  Mesh m;
  for (const auto& f : faces) {
    // Each face is oriented in a mesh of its own, since OrientOutward flips a whole mesh or
    // nothing. Callers may thus list the corners in either turning direction.
    Mesh q;
    q.FlatQuad(c[size_t(f[0])], c[size_t(f[1])], c[size_t(f[2])], c[size_t(f[3])], {});
    OrientOutward(q, centre);
    m.Append(q);
  }
  return m;
}

// A wing from its root chord (x = rootX, z from rootBack to rootFront) to its tip chord.
Mesh Wing(float rootX, float rootBack, float rootFront, float tipX, float tipBack, float tipFront, float yRoot,
          float yTip, float thickRoot, float thickTip) {
  // The thickness is spread evenly about the given y. The fighter's main wing, with yRoot -2 and
  // thickRoot 7, runs from 1.5 down to -5.5 at the root.
  const float hr = thickRoot * 0.5f, ht = thickTip * 0.5f;
  return Slab({glm::vec3(rootX, yRoot + hr, rootFront), glm::vec3(tipX, yTip + ht, tipFront),
               glm::vec3(tipX, yTip + ht, tipBack), glm::vec3(rootX, yRoot + hr, rootBack),
               glm::vec3(rootX, yRoot - hr, rootFront), glm::vec3(tipX, yTip - ht, tipFront),
               glm::vec3(tipX, yTip - ht, tipBack), glm::vec3(rootX, yRoot - hr, rootBack)});
}

// A section outline with n points around an ellipse-like shape, chamfered.
std::vector<glm::vec2> Section(float w, float h, int n = 8, float squareness = 0.35f) {
  std::vector<glm::vec2> p;
  for (int i = 0; i < n; ++i) {
    // The half step puts flats rather than corners at the top, bottom and sides when n is 8: the
    // first point is at 22.5 degrees. The outline therefore stays a little inside the nominal
    // width and height.
    const float a = 2.0f * kPi * (float(i) + 0.5f) / float(n);
    const float c = std::cos(a), s = std::sin(a);
    // A power below 1 pushes points out toward the corners of the w by h box, while squareness 0
    // gives a plain ellipse. The power is taken of the absolute value and the sign put back,
    // because a negative base with a fractional exponent gives NaN. For w 40, h 28 and the
    // defaults the first point is about (19.0, 7.5).
    const float sx = std::copysign(std::pow(std::abs(c), 1.0f - squareness), c);
    const float sy = std::copysign(std::pow(std::abs(s), 1.0f - squareness), s);
    p.push_back({sx * w * 0.5f, sy * h * 0.5f});
  }
  return p;
}

// A ring for Loft at depth z, with its section shifted up by dy. Section already has the final
// size, so Profile gets a scale of 1. Rings in one loft must use the same n.
Ring At(float z, float w, float h, float dy = 0.0f, int n = 8, float squareness = 0.35f) {
  return {z, Profile(Section(w, h, n, squareness), 1.0f, 1.0f, dy)};
}

// The same turn takes +y to -z and leaves x alone, so a part's z size becomes its height and its y
// size its depth.
glm::quat AlongY() { return glm::angleAxis(-kPi / 2.0f, glm::vec3(1, 0, 0)); }  // +z axis turned to +y

// A model from parts. Flat parts are box-mapped when the model is finished,
// over the reference box grown to hold every one of them, so parts that
// reach past the reference keep their texture.
struct Builder {
  // Grows as parts are added and is moved out by Finish, so marks and boxes have to be taken
  // before that.
  Mesh mesh;
  explicit Builder(const Aabb& reference) : ref_(reference) {}
  void Flat(const Mesh& part, const UvRect& region, const glm::mat4& m = glm::mat4(1.0f)) {
    // The range is noted in indices, not vertices, because BoxMap works face by face. It stays
    // valid as later parts are only appended behind it.
    const size_t begin = mesh.indices.size();
    mesh.Append(part, m);
    flat_.push_back({begin, mesh.indices.size(), region});
  }
  // Leaves no record for Finish, so the part keeps the texture coordinates its primitive was
  // given.
  void Smooth(const Mesh& part, const glm::mat4& m = glm::mat4(1.0f)) { mesh.Append(part, m); }
  // Marks count vertices, unlike the index ranges kept for flat parts. The two are not
  // interchangeable.
  size_t Mark() const { return mesh.vertices.size(); }
  // The box around the vertices added since a mark (up to another).
  Obb Since(size_t from, size_t to = SIZE_MAX) const {
    Aabb a;
    // The default end is clamped to the current vertex count, so a box taken early does not
    // include parts added later. An empty range leaves the box inside out, with a huge negative
    // size, so at least one vertex must lie between the marks.
    for (size_t i = from; i < std::min(to, mesh.vertices.size()); ++i) a.Add(mesh.vertices[i].position);
    return {a.Center(), a.Size(), glm::quat(1, 0, 0, 0)};
  }
  // The part is given on one side of x = 0 and added twice, so both halves fall between the same
  // two marks.
  void Mirrored(const Mesh& part, const UvRect& region) {
    Flat(part, region);
    Flat(MirrorX(part), region);
  }
  // The model with its flat parts textured.
  Mesh Finish() {
    // The box is grown over every flat part before the first one is mapped, so they share one
    // final reference. One far-reaching part thus changes the texture scale of the others as well.
    Aabb ref = ref_;
    for (const FlatPart& part : flat_)
      for (size_t i = part.begin; i < part.end; ++i) ref.Add(mesh.vertices[mesh.indices[i]].position);
    for (const FlatPart& part : flat_) BoxMap(mesh, part.begin, part.end, part.region, ref);
    flat_.clear();
    // A member is not moved implicitly on return, so this avoids copying the whole mesh. The
    // builder is spent afterwards.
    return std::move(mesh);
  }

private:
  // A run of faces waiting for its texture coordinates, with the texture region it is to be spread
  // over.
  struct FlatPart {
    size_t begin, end;  // indices
    UvRect region;
  };
  // The smallest box the flat parts are mapped over. Finish grows a copy of it.
  Aabb ref_;
  std::vector<FlatPart> flat_;
};

// Surface detail: small blocks, domes and pipes scattered over the faces of
// surface (area weighted), each standing on its face.
void Greebles(Builder& b, const Mesh& surface, int count, float minSize, float maxSize, uint32_t seed, const UvRect& region) {
  // Running totals of triangle area, one per triangle, used to pick faces in proportion to their
  // size.
  std::vector<float> area;
  float total = 0.0f;
  for (size_t i = 0; i + 2 < surface.indices.size(); i += 3) {
    const glm::vec3 p0 = surface.vertices[surface.indices[i]].position, p1 = surface.vertices[surface.indices[i + 1]].position,
                    p2 = surface.vertices[surface.indices[i + 2]].position;
    total += 0.5f * glm::length(glm::cross(p1 - p0, p2 - p0));
    area.push_back(total);
  }
  if (total <= 0.0f) return;
  // One counter feeds all the random choices, so adding or removing a draw changes the pieces
  // after it. A block takes the most, nine draws, so the station hub's 600 pieces use at most 5400
  // numbers and stay short of the next seed's start, 7919 further on.
  uint32_t k = seed * 7919u;
  for (int g = 0; g < count; ++g) {
    // Finds the first running total that reaches the random area. With triangles of area 1 and 3
    // the totals are 1 and 4, and a hash of 0.5 asks for 2, which lands in the second triangle.
    const size_t tri = size_t(std::lower_bound(area.begin(), area.end(), Hash(++k) * total) - area.begin());
    if (tri >= area.size()) continue;
    const glm::vec3 p0 = surface.vertices[surface.indices[tri * 3]].position,
                    p1 = surface.vertices[surface.indices[tri * 3 + 1]].position,
                    p2 = surface.vertices[surface.indices[tri * 3 + 2]].position;
    float u = Hash(++k), v = Hash(++k);
    // Points in the far half of the parallelogram are folded back into the triangle, which keeps
    // them evenly spread: (0.75, 0.5) becomes (0.25, 0.5).
    if (u + v > 1.0f) {
      u = 1.0f - u;
      v = 1.0f - v;
    }
    const glm::vec3 at = p0 + (p1 - p0) * u + (p2 - p0) * v;
    const glm::vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
    // The helper axis changes when the normal is close to z, since the cross product of parallel
    // vectors is zero and cannot be normalised.
    const glm::vec3 t = glm::normalize(glm::cross(n, std::abs(n.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0)));
    // Local y is the face normal and the origin is the chosen point. The axes form a pure
    // rotation, so pieces are not mirrored and keep their winding. Nothing else is applied, so
    // surface must already be in the model's coordinates.
    glm::mat4 frame(glm::vec4(t, 0), glm::vec4(n, 0), glm::vec4(glm::cross(t, n), 0), glm::vec4(at, 1));
    // Squaring favours small pieces: a hash of 0.5 gives only a quarter of the range, which is 165
    // for sizes from 80 to 420.
    const float size = minSize + (maxSize - minSize) * std::pow(Hash(++k), 2.0f);
    const float kind = Hash(++k);
    // Out of a hundred pieces about 70 are blocks, 18 domes and 12 pipes.
    if (kind < 0.7f) {
      const float w = size * (0.4f + Hash(++k));
      const float h = size * (0.15f + 0.35f * Hash(++k));
      const float d = size * (0.4f + 1.2f * Hash(++k));
      const float taper = 0.8f + 0.2f * Hash(++k);
      // Raising the block by 0.3 of its height leaves a fifth of it sunk below the face, so no gap
      // shows where the surface is not quite flat.
      b.Flat(TaperedBox({w, h, d}, {taper, 0.9f}, 0), region, frame * Translate({0, h * 0.3f, 0}));
    } else if (kind < 0.88f) {
      // The sphere is centred on the face, so its lower half is buried and the rest reads as a
      // flattened dome.
      b.Smooth(Sphere(size * 0.35f, 8, 4, kMetal), frame * Pose({0, 0, 0}, kIdentity, {1, 0.5f, 1}));
    } else {
      const float length = size * (1.0f + 2.0f * Hash(++k));
      // AlongY is applied first, turning the pipe from local z to the face normal. The frame then
      // places it.
      b.Smooth(Cylinder(size * 0.06f, size * 0.04f, 0, length, 6, true, kMetal), frame * glm::mat4_cast(AlongY()));
    }
  }
}

// Going through Aabb::Add sorts the corners per axis, so lo and hi need not be in order.
Aabb Box3(glm::vec3 lo, glm::vec3 hi) {
  Aabb a;
  a.Add(lo);
  a.Add(hi);
  return a;
}

// Shrinks about the centre, leaving the box axis-aligned. Below 1 it suits round shapes, whose
// bounding box has empty corners.
Obb Fit(const Mesh& m, float shrink = 1.0f) {
  const Aabb a = m.Bounds();
  return {a.Center(), a.Size() * shrink, kIdentity};
}

Obb BoxOf(glm::vec3 centre, glm::vec3 size, glm::quat q = kIdentity) { return {centre, size, q}; }

Mesh Scaled(const Mesh& m, float s) {
  Mesh out;
  out.Append(m, Pose(glm::vec3(0.0f), kIdentity, glm::vec3(s)));
  return out;
}

// Takes the vector by value, so the caller's boxes stay at full size. Rotations are left alone
// because a uniform scale does not change them.
std::vector<Obb> ScaledBoxes(std::vector<Obb> boxes, float s) {
  for (Obb& b : boxes) {
    b.center *= s;
    b.size *= s;
  }
  return boxes;
}

// A shield bubble around a hull: an ellipsoid of the given half axes about the
// hull's centre, grown where the hull reaches past it until every corner of
// the hull is inside with a margin to spare. The factory draws it at
// drawScale times the ship's size.
Mesh Bubble(const Mesh& hull, const glm::vec3& halfAxes, int slices, int stacks, float drawScale) {
  constexpr float kMargin = 1.04f;
  // The centre comes from the hull's bounding box, so an uneven hull such as one with a tall tower
  // still sits in the middle of its bubble.
  const glm::vec3 centre = hull.Bounds().Center();
  const Mesh unit = Sphere(1.0f, slices, stacks, {});
  // The unit sphere's faces as planes n.x <= d; a hull corner q, taken into
  // the sphere's frame, is inside the sphere grown by g when n.q <= g d for all.
  std::vector<glm::vec4> planes;
  for (size_t i = 0; i + 2 < unit.indices.size(); i += 3) {
    const glm::vec3 a = unit.vertices[unit.indices[i]].position, b = unit.vertices[unit.indices[i + 1]].position,
                    c = unit.vertices[unit.indices[i + 2]].position;
    // The normal is not unit length, but its length is also in the plane distance and cancels in
    // the division below.
    const glm::vec3 n = glm::cross(b - a, c - a);
    planes.emplace_back(n, glm::dot(n, a));
  }
  float needed = 0.0f;
  for (const MVertex& v : hull.vertices) {
    // Dividing by the half axes turns the ellipsoid into a unit sphere, so no half axis may be
    // zero. Testing against the planes rather than the radius matters because flat facets cut
    // inside the true sphere.
    const glm::vec3 q = (v.position - centre) / halfAxes;
    for (const glm::vec4& p : planes) needed = std::max(needed, glm::dot(glm::vec3(p), q) / p.w);
  }
  // The margin is applied before the comparison. A hull needing 0.9 gives 0.936 and keeps the
  // requested axes, while one needing 1.1 is grown by 1.144.
  const float grow = std::max(1.0f, needed * kMargin);
  Mesh bubble;
  // Offset and size are both divided by drawScale to cancel the later scaling. At 1.5 a half axis
  // of 300 is stored as 200 and drawn at 300 again.
  bubble.Append(unit, Pose(centre / drawScale, kIdentity, halfAxes * grow / drawScale));
  return bubble;
}

// ---------------------------------------------------------------- fighters

ModelAsset Fighter(std::vector<Obb>& bounds) {
  Builder b(Box3({-115, -30, -115}, {115, 30, 135}));
  // Fuselage: faceted, widest behind the cockpit, needle nose.
  b.Flat(Loft({At(-100, 40, 28), At(-60, 50, 34, 1), At(-10, 46, 34, 2), At(50, 30, 24, 1), At(110, 10, 8, -2),
               At(132, 2, 2, -3)},
              false, true, true),
         kHull);
  // Canopy.
  b.Smooth(Sphere(1.0f, 16, 10, kGlass), Pose({0, 17, 28}, kIdentity, {11, 8, 32}));
  // Swept main wings with a little anhedral, and winglets.
  const size_t wings = b.Mark();
  // The tip chord lies behind the root chord for the sweep, and its y of -8 against -2 gives the
  // droop.
  b.Mirrored(Wing(20, -85, 25, 112, -95, -55, -2, -8, 7, 3), kHull2);
  b.Mirrored(Wing(111, -95, -55, 116, -92, -62, -8, 6, 3, 2), kMetal);
  const size_t body = b.Mark();
  // Canted tail fins.
  b.Mirrored(Slab({glm::vec3(12, 14, -50), glm::vec3(26, 44, -82), glm::vec3(27, 44, -100), glm::vec3(14, 14, -98),
                   glm::vec3(16, 14, -50), glm::vec3(30, 44, -82), glm::vec3(31, 44, -100), glm::vec3(18, 14, -98)}),
             kHull);
  // Engine nacelles with glowing nozzles.
  for (float x : {-28.0f, 28.0f}) {
    // The nacelle is open at the ends. The glowing disc below has a smaller radius and closes the
    // rear, standing 2 units out of it.
    b.Smooth(Cylinder(11, 13, -110, -30, 12, false, kMetal), Translate({x, -4, 0}));
    b.Smooth(Cylinder(9, 9, -112, -109, 12, true, kGlow), Translate({x, -4, 0}));
  }
  // Gun pods under the wings.
  for (float x : {-55.0f, 55.0f}) b.Smooth(Cylinder(3, 3, -20, 60, 8, true, kMetal), Translate({x, -8, 0}));
  // Wing-tip lights.
  for (float x : {-114.0f, 114.0f}) b.Flat(Box({5, 5, 8}), kGlow, Translate({x, -8, -75}));

  // The boxes follow the order in which parts were added: fuselage and canopy first, then
  // everything after the wings, then the wings. The second one holds the fins, engines, gun pods
  // and wing-tip lights, so a part added elsewhere in the function changes which box it grows.
  bounds = {b.Since(0, wings), b.Since(body), b.Since(wings, body)};
  // The engine pivots sit at z -112, the rear face of the glow discs, and the light pivots at the
  // centres of the wing-tip boxes.
  return {"Models/PlayerShip.fbx", "PlayerShipMesh", b.Finish(),
          {{"PIVOT_PLAYSHIP_THRUSTER", {0, -4, -112}},
           {"PIVOT_PLAYSHIP_BOOST1", {-28, -4, -112}},
           {"PIVOT_PLAYSHIP_BOOST2", {28, -4, -112}},
           {"PIVOT_LEFT_WING_LIGHT", {-114, -8, -75}},
           {"PIVOT_RIGHT_WING_LIGHT", {114, -8, -75}},
           {"PIVOT_PLAYSHIP_GUN_LEFT", {-55, -8, 40}},
           {"PIVOT_PLAYSHIP_GUN_RIGHT", {55, -8, 40}},
           {"PIVOT_PLAYSHIP_MISSILE", {0, -20, -10}}}};
}

ModelAsset Scout(std::vector<Obb>& bounds) {
  Builder b(Box3({-70, -45, -100}, {70, 45, 160}));
  // Long needle body with a bulbous sensor head.
  const size_t body = b.Mark();
  // Every section has 6 points, giving a hexagonal body that narrows to a point 1 unit across at
  // the nose.
  b.Flat(Loft({At(-95, 22, 22, 0, 6), At(-40, 30, 30, 0, 6), At(40, 18, 18, 0, 6), At(120, 8, 8, 0, 6),
               At(158, 1, 1, 0, 6)},
              false, true, true),
         kHull);
  b.Smooth(Sphere(1.0f, 14, 10, kGlass), Pose({0, 10, 10}, kIdentity, {9, 7, 26}));
  // Three fins at 120 degrees, swept forward.
  const size_t fins = b.Mark();
  for (int i = 0; i < 3; ++i) {
    const glm::quat r = glm::angleAxis(2.0f * kPi * float(i) / 3.0f, glm::vec3(0, 0, 1));
    // The fin is modelled pointing up and then turned about z. Its tip chord lies further forward
    // than its root, which gives the forward sweep.
    Mesh fin = Slab({glm::vec3(-2, 12, -70), glm::vec3(-1, 62, -35), glm::vec3(-1, 62, -55), glm::vec3(-2, 12, -95),
                     glm::vec3(2, 12, -70), glm::vec3(1, 62, -35), glm::vec3(1, 62, -55), glm::vec3(2, 12, -95)});
    b.Flat(fin, kHull2, glm::mat4_cast(r));
    // Only the position is turned, as a round rod along z looks the same at any roll. It sits 2
    // units beyond the fin tip: the second one lands near (-55, -32).
    b.Smooth(Cylinder(4, 4, -60, -20, 8, true, kGlow), Pose(r * glm::vec3(0, 64, 0), kIdentity));
  }
  b.Smooth(Cylinder(12, 14, -100, -92, 10, true, kGlow));
  // The first box covers the body and canopy. The second covers the fins, their glowing rods and
  // the thruster glow added last.
  bounds = {b.Since(body, fins), b.Since(fins)};
  return {"Models/ScoutShip.fbx", "ScoutShipMesh", b.Finish(),
          {{"PIVOT_SCOUTSHIP_THRUSTER", {0, 0, -100}}, {"PIVOT_SCOUT_GUN", {0, -12, 70}}}};
}

ModelAsset HeavyShip(std::vector<Obb>& bounds) {
  Builder b(Box3({-230, -110, -360}, {230, 110, 360}));
  // Armoured box hull with a wedge prow.
  b.Flat(TaperedBox({300, 150, 420}, {1, 1}, 0), kHull, Translate({0, 0, -60}));
  {
    Mesh block;
    // Greebles reads a plain mesh in model coordinates, so the hull block is built a second time
    // here. Its size and position must match the flat part above, or the details float or sink.
    block.Append(TaperedBox({300, 150, 420}, {1, 1}, 0), Translate({0, 0, -60}));
    Greebles(b, block, 160, 8, 40, 505, kMetal);
  }
  // The prow's rear face has the hull's width and height and meets it at z 150: 260 - 110 here,
  // -60 + 210 there.
  b.Flat(TaperedBox({300, 150, 220}, {0.55f, 0.45f}, -10), kHull, Translate({0, 0, 260}));
  // Bridge block and dorsal spine.
  b.Flat(TaperedBox({120, 60, 160}, {0.7f, 0.6f}, 0), kHull2, Translate({0, 105, -120}));
  b.Flat(Box({40, 30, 300}), kMetal, Translate({0, 90, 60}));
  b.Flat(Box({100, 12, 30}), kGlass, Translate({0, 120, -48}));
  // Side armour skirts.
  b.Mirrored(Slab({glm::vec3(150, 60, 200), glm::vec3(190, 40, 150), glm::vec3(190, 40, -250), glm::vec3(150, 60, -270),
                   glm::vec3(150, -60, 200), glm::vec3(190, -40, 150), glm::vec3(190, -40, -250), glm::vec3(150, -60, -270)}),
             kHull2);
  // Four engine pods on pylons.
  for (float x : {-170.0f, 170.0f})
    for (float y : {-70.0f, 70.0f}) {
      b.Smooth(Cylinder(42, 48, -350, -150, 14, false, kMetal), Translate({x, y, 0}));
      b.Smooth(Cylinder(38, 38, -356, -349, 14, true, kGlow), Translate({x, y, 0}));
      // The front cone starts at radius 48, where the pod body ends, so the two join without a
      // step.
      b.Smooth(Cylinder(48, 30, -150, -90, 14, true, kMetal), Translate({x, y, 0}));
    }
  // The boxes are typed in: hull, prow and engine section. The last spans 440 by 240, enough for
  // pods centred at x 170 and y 70 with radius 48, which reach 218 and 118.
  bounds = {BoxOf({0, 0, -60}, {300, 150, 420}), BoxOf({0, 0, 260}, {300, 150, 220}), BoxOf({0, 0, -250}, {440, 240, 220})};
  return {"Models/HeavyShip.fbx", "HeavyShip", b.Finish(),
          {{"PIVOT_HEAVY_THRUSTER1", {-170, 70, -356}},
           {"PIVOT_HEAVY_THRUSTER2", {170, 70, -356}},
           {"PIVOT_HEAVY_THRUSTER3", {-170, -70, -356}},
           {"PIVOT_HEAVY_THRUSTER4", {170, -70, -356}},
           {"PIVOT_HEAVY_GUN_LEFT", {-150, -20, 300}},
           {"PIVOT_HEAVY_GUN_RIGHT", {150, -20, 300}},
           {"PIVOT_HEAVY_TURRET", {0, 105, 100}},
           {"PIVOT_HEAVY_RAIL", {0, -75, 320}}}};
}

// ---------------------------------------------------------------- capital ships

constexpr float kCruiserLength = 12000.0f;

ModelAsset CruiserScaled(std::vector<Obb>& hull, std::vector<Obb>& thrusters) {
  Builder b(Box3({-2000, -1300, -6700}, {2000, 1600, 6100}));
  // Ten points in every ring, as Loft needs equal counts. The negative dy of the front rings
  // droops the bow.
  const std::vector<Ring> rings = {At(-5600, 2400, 1700, 0, 10), At(-3000, 2800, 2000, 0, 10), At(1500, 2700, 1900, 0, 10),
                                   At(4200, 1700, 1300, -100, 10), At(5600, 700, 600, -150, 10), At(6000, 200, 200, -150, 10)};
  // Kept as a separate mesh because the details are scattered over it after it has been added as a
  // flat part.
  const Mesh hullSkin = Loft(rings, false, true, true);
  b.Flat(hullSkin, kHull);
  Greebles(b, hullSkin, 900, 80, 420, 101, kHull2);
  // Command tower.
  b.Flat(TaperedBox({1000, 700, 1600}, {0.7f, 0.8f}, 0), kHull2, Translate({0, 1300, -2600}));
  b.Flat(TaperedBox({700, 300, 900}, {0.8f, 0.7f}, 0), kHull2, Translate({0, 1780, -2800}));
  b.Flat(Box({650, 60, 40}), kGlass, Translate({0, 1800, -2330}));
  // Dorsal ridge and ventral keel.
  b.Flat(Box({400, 300, 7000}), kMetal, Translate({0, 1000, 0}));
  b.Flat(TaperedBox({600, 400, 5000}, {0.6f, 0.6f}, 0), kHull2, Translate({0, -1050, -800}));
  // Turret sponsons along both sides.
  for (float x : {-1500.0f, 1500.0f}) b.Flat(TaperedBox({500, 500, 6200}, {0.8f, 0.8f}, 0), kHull2, Translate({x, 200, 0}));
  // Engine block: four big nozzles.
  for (float x : {-700.0f, 700.0f})
    for (float y : {-450.0f, 450.0f}) {
      b.Smooth(Cylinder(480, 420, -6600, -5500, 16, false, kMetal), Translate({x, y, 0}));
      b.Smooth(Cylinder(380, 380, -6650, -6590, 16, true, kGlow), Translate({x, y, 0}));
    }

  std::vector<NamedPoint> pivots;
  for (int i = 0; i < 6; ++i) {
    // Six turrets from z -2500 to 2500, on sponsons that run from -3100 to 3100. Their y of 450 is
    // the sponsons' top, 200 + 250.
    const float z = -2500.0f + 1000.0f * float(i);
    // Turret names count from 1, while the thruster and death names below count from 0. The
    // factories look points up by name, so the numbering has to stay.
    pivots.push_back({"PIVOT_CRUISER_TURRET_PORT" + std::to_string(i + 1), {-1500, 450, z}});
  }
  for (int i = 0; i < 6; ++i) {
    const float z = -2500.0f + 1000.0f * float(i);
    pivots.push_back({"PIVOT_CRUISER_TURRET_STARBOARD" + std::to_string(i + 1), {1500, 450, z}});
  }
  // Thruster pivots and thruster boxes are both made in this order, so box i belongs to thruster
  // i.
  const glm::vec2 nozzles[4] = {{-700, 450}, {700, 450}, {-700, -450}, {700, -450}};
  for (int i = 0; i < 4; ++i)
    pivots.push_back({"PIVOT_CRUISER_THRUSTER" + std::to_string(i), {nozzles[i].x, nozzles[i].y, -6650}});
  pivots.push_back({"PIVOT_CRUISER_COMMSARRAY", {0, 1150, 2200}});
  pivots.push_back({"PIVOT_CRUISER_LIFE_SUPPORT", {0, -1250, -1500}});
  // Death points spread over the hull surface (a golden-angle spiral).
  for (int i = 0; i < 50; ++i) {
    // Taking the middle of each slot keeps points off both ends of the range: z runs from -5296 to
    // 4896.
    const float t = (float(i) + 0.5f) / 50.0f;
    const float z = -5400.0f + 10400.0f * t;
    const float a = float(i) * 2.39996f;
    // The half width is constant up to z 1500 and then shrinks with the bow. At z 4200 it is 1300
    // - 756 = 544. The height works the same way, and both stay positive over the range used.
    const float w = z < 1500 ? 1300.0f : 1300.0f - (z - 1500.0f) * 0.28f;
    const float h = z < 1500 ? 950.0f : 950.0f - (z - 1500.0f) * 0.22f;
    pivots.push_back({"PIVOT_CRUISER_DEATH" + std::to_string(i), {std::cos(a) * w, std::sin(a) * h, z}});
  }
  // Hull boxes meet at z 1600, followed by the command tower and the two sponsons. BuildModels
  // also scales these for the plain cruiser.
  hull = {BoxOf({0, 0, -2000}, {2800, 2000, 7200}), BoxOf({0, 0, 3300}, {2200, 1600, 3400}),
          BoxOf({0, 1450, -2650}, {1000, 1100, 1600}), BoxOf({-1500, 200, 0}, {500, 500, 6200}),
          BoxOf({1500, 200, 0}, {500, 500, 6200})};
  // The hull boxes are replaced by assignment, but these are appended, so old entries must go
  // first.
  thrusters.clear();
  // The side of 960 is twice the nozzle's largest radius, and the depth runs from -6650 to -5500,
  // covering nozzle and glow.
  for (const glm::vec2& n : nozzles) thrusters.push_back(BoxOf({n.x, n.y, -6075}, {960, 960, 1150}));
  return {"Models/CruiserScaled.fbx", "CruiserScaled", b.Finish(), pivots};
}

// Every length is multiplied by s. The drum stands on y = 0, so the model's origin is the point
// where it is mounted.
ModelAsset Turret(const std::string& file, const std::string& node, float s) {
  Builder b(Box3({-180 * s, 0, -180 * s}, {180 * s, 220 * s, 200 * s}));
  b.Smooth(Cylinder(180 * s, 160 * s, 0, 60 * s, 16, true, kMetal), glm::mat4_cast(AlongY()));
  b.Flat(TaperedBox({260 * s, 120 * s, 300 * s}, {0.75f, 0.6f}, 0), kHull2, Translate({0, 120 * s, 0}));
  b.Flat(Box({200 * s, 20 * s, 40 * s}), kGlass, Translate({0, 150 * s, -120 * s}));
  return {file, node, b.Finish(), {}};
}

// Built in the turret's coordinates, not around the barrels: at y 135 they line up with the
// housing, which spans 60 to 180. Both models need the same origin and the same s.
ModelAsset TurretBarrels(const std::string& file, const std::string& node, float s) {
  Builder b(Box3({-80 * s, 100 * s, 100 * s}, {80 * s, 180 * s, 560 * s}));
  for (float x : {-50.0f, 50.0f}) {
    b.Smooth(Cylinder(26 * s, 22 * s, 100 * s, 540 * s, 10, true, kMetal), Translate({x * s, 135 * s, 0}));
    b.Smooth(Cylinder(30 * s, 30 * s, 470 * s, 520 * s, 10, true, kHull2), Translate({x * s, 135 * s, 0}));
  }
  return {file, node, b.Finish(), {}};
}

ModelAsset CapitalShip(std::vector<Obb>& bounds) {
  Builder b(Box3({-1700, -800, -4300}, {1700, 900, 4100}));
  b.Flat(Box({700, 600, 7200}), kMetal, Translate({0, 0, -100}));  // spine
  {
    // A bare copy of the spine for Greebles to scatter over. It has to match the flat part above.
    Mesh spine;
    spine.Append(Box({700, 600, 7200}), Translate({0, 0, -100}));
    Greebles(b, spine, 500, 40, 200, 202, kMetal);
  }
  // Command section at the bow.
  b.Flat(TaperedBox({1600, 1000, 1400}, {0.6f, 0.5f}, 100), kHull, Translate({0, 150, 3400}));
  b.Flat(Box({900, 80, 60}), kGlass, Translate({0, 450, 3900}));
  // Cargo containers in two rows on each side.
  for (int i = 0; i < 6; ++i) {
    const float z = 2200.0f - float(i) * 1000.0f;
    // Containers are 880 long at a spacing of 1000, leaving gaps of 120. The sum of row number and
    // level picks the texture, so neighbours along the ship and above each other differ.
    for (float x : {-1050.0f, 1050.0f})
      for (float y : {-380.0f, 380.0f}) b.Flat(Box({1250, 700, 880}), (i + int(y > 0)) % 2 ? kHull : kHull2, Translate({x, y, z}));
  }
  // Engine block and three nozzles.
  b.Flat(TaperedBox({2200, 1400, 900}, {0.9f, 0.9f}, 0), kHull, Translate({0, 0, -3750}));
  for (float x : {-600.0f, 0.0f, 600.0f}) {
    b.Smooth(Cylinder(320, 280, -4300, -4100, 14, false, kMetal), Translate({x, 0, 0}));
    b.Smooth(Cylinder(250, 250, -4310, -4290, 14, true, kGlow), Translate({x, 0, 0}));
  }
  // The middle box takes in the spine's midsection and all the containers, which reach 1050 + 625
  // = 1675 to each side, half of 3350.
  bounds = {BoxOf({0, 150, 3400}, {1600, 1000, 1400}), BoxOf({0, 0, -300}, {3350, 1480, 6000}),
            BoxOf({0, 0, -3850}, {2200, 1400, 1100})};
  return {"Models/CapitalShip.fbx", "CapitalShipMesh", b.Finish(),
          {{"PIVOT_CAPITAL_RAIL", {0, -350, 4100}}, {"PIVOT_CAPITAL_TURRET", {0, 350, 2900}}}};
}

ModelAsset Frigate(std::vector<Obb>& bounds) {
  Builder b(Box3({-900, -350, -1500}, {900, 450, 1600}));
  const Mesh frigateHull = Loft({At(-1400, 500, 400, 0, 8), At(-600, 600, 460, 0, 8), At(600, 420, 360, 0, 8),
                                 At(1150, 300, 260, 0, 8)},
                                false, true, true);
  b.Flat(frigateHull, kHull);
  // Taken before the surface details so the hull's box measures the smooth hull alone.
  const size_t detail = b.Mark();
  Greebles(b, frigateHull, 250, 20, 110, 404, kHull2);
  const size_t bow = b.Mark();
  // Hammerhead bow.
  b.Flat(TaperedBox({1500, 220, 420}, {0.85f, 0.8f}, 0), kHull2, Translate({0, 0, 1350}));
  b.Flat(Box({1300, 30, 30}), kGlass, Translate({0, 60, 1561}));
  // Dorsal fin and engine nacelles.
  const size_t fin = b.Mark();
  b.Flat(Slab({glm::vec3(-15, 230, 200), glm::vec3(-15, 430, -500), glm::vec3(-15, 430, -900), glm::vec3(-15, 230, -1100),
               glm::vec3(15, 230, 200), glm::vec3(15, 430, -500), glm::vec3(15, 430, -900), glm::vec3(15, 230, -1100)}),
         kHull2);
  const size_t engines = b.Mark();
  for (float x : {-520.0f, 520.0f}) {
    b.Smooth(Cylinder(150, 170, -1500, -600, 12, false, kMetal), Translate({x, -60, 0}));
    b.Smooth(Cylinder(130, 130, -1510, -1495, 12, true, kGlow), Translate({x, -60, 0}));
    // At 0.6 of the nacelle's offset the strut spans x 162 to 462, starting inside the hull and
    // ending inside the nacelle, so both joints are hidden.
    b.Flat(Box({300, 40, 500}), kMetal, Translate({x * 0.6f, -60, -900}));
  }
  // Vertices between detail and bow, the surface details, go into no box. The other marks separate
  // bow, fin and engines, so new parts belong between the matching marks.
  bounds = {b.Since(0, detail), b.Since(bow, fin), b.Since(fin, engines), b.Since(engines)};
  return {"Models/Frigate.fbx", "FrigateMesh", b.Finish(), {}};
}

// ---------------------------------------------------------------- cruiser parts

ModelAsset CommsStand(const std::string& file, const std::string& node, float s, bool withPivot,
                      std::vector<Obb>& colliders) {
  Builder b(Box3({-260 * s, 0, -260 * s}, {260 * s, 1000 * s, 260 * s}));
  b.Flat(TaperedBox({500 * s, 500 * s, 120 * s}, {0.7f, 0.7f}, 0), kHull2,
         Pose({0, 60 * s, 0}, AlongY()));
  b.Smooth(Cylinder(70 * s, 45 * s, 0, 950 * s, 10, true, kMetal), glm::mat4_cast(AlongY()));
  for (int i = 0; i < 4; ++i) {  // bracing struts
    // The extra 45 degrees points the struts at the corners of the square base.
    const glm::quat r = glm::angleAxis(kPi / 2.0f * float(i) + kPi / 4.0f, glm::vec3(0, 1, 0));
    b.Flat(Slab({glm::vec3(-12 * s, 120 * s, 230 * s), glm::vec3(-12 * s, 620 * s, 50 * s), glm::vec3(-12 * s, 600 * s, 40 * s),
                 glm::vec3(-12 * s, 110 * s, 200 * s), glm::vec3(12 * s, 120 * s, 230 * s), glm::vec3(12 * s, 620 * s, 50 * s),
                 glm::vec3(12 * s, 600 * s, 40 * s), glm::vec3(12 * s, 110 * s, 200 * s)}),
           kMetal, glm::mat4_cast(r));
  }
  b.Flat(Box({90 * s, 60 * s, 90 * s}), kGlow, Translate({0, 960 * s, 0}));
  colliders = {BoxOf({0, 60 * s, 0}, {500 * s, 120 * s, 500 * s}), BoxOf({0, 500 * s, 0}, {160 * s, 900 * s, 160 * s}),
               BoxOf({0, 0, 80 * s}, {820 * s, 820 * s, 260 * s})};  // the dish, in its own frame
  std::vector<NamedPoint> pivots;
  // Pivot names are global, so only one of the two stand sizes may carry this one.
  if (withPivot) pivots.push_back({"PIVOT_COMMS_DISH", {0, 990 * s, 0}});
  return {file, node, b.Finish(), pivots};
}

ModelAsset CommsDish(const std::string& file, const std::string& node, float s) {
  Builder b(Box3({-400 * s, -400 * s, 0}, {400 * s, 400 * s, 420 * s}));
  // A parabolic bowl opening toward +z, with a back face so it reads from behind.
  std::vector<Ring> rings;
  for (int i = 0; i <= 6; ++i) {
    // The added 1 keeps the innermost ring from collapsing to a point, which would give faces
    // without area. The depth grows with the square of the radius: at scale 1 the rim has radius
    // 401 and lies at z of about 161.
    const float r = 400.0f * s * float(i) / 6.0f + 1.0f;
    // Squareness 0 makes the sections round.
    rings.push_back({r * r / (400.0f * s) * 0.4f, Profile(Section(2 * r, 2 * r, 20, 0.0f), 1, 1)});
  }
  Mesh bowl = Loft(rings, true, false, false, kHull2);
  // Faces show from one side, so the bowl gets a second, flipped skin. It is moved forward by 2 *
  // s so the two do not lie in the same place and flicker.
  Mesh inner = bowl;
  inner.FlipWinding();
  b.Smooth(bowl);
  b.Smooth(inner, Translate({0, 0, 2 * s}));
  b.Smooth(Cylinder(16 * s, 10 * s, 0, 380 * s, 8, true, kMetal));
  b.Smooth(Sphere(30 * s, 10, 8, kGlow), Translate({0, 0, 390 * s}));
  return {file, node, b.Finish(), {}};
}

ModelAsset LifeSupport(std::vector<Obb>& bounds) {
  Builder b(Box3({-700, -1000, -900}, {700, 0, 900}));
  b.Flat(TaperedBox({400, 300, 900}, {0.8f, 1}, 0), kHull2, Pose({0, -150, 0}, AlongY()));
  for (float x : {-380.0f, 0.0f, 380.0f}) {
    // The middle tank hangs 100 lower than the outer two.
    const float y = x == 0.0f ? -720.0f : -620.0f;
    b.Smooth(Cylinder(230, 230, -850, 850, 16, false, kHull), Translate({x, y, 0}));
    // The tank cylinders have no caps. These spheres, squashed to half depth, close the ends and
    // stretch a tank to z 965 on either side.
    b.Smooth(Sphere(230, 16, 8, kHull), Pose({x, y, 850}, kIdentity, {1, 1, 0.5f}));
    b.Smooth(Sphere(230, 16, 8, kHull), Pose({x, y, -850}, kIdentity, {1, 1, 0.5f}));
  }
  b.Flat(Box({1000, 60, 1200}), kMetal, Translate({0, -330, 0}));
  bounds = {BoxOf({0, -150, 0}, {400, 300, 900}), BoxOf({0, -650, 0}, {1240, 600, 2200})};
  return {"Models/LifeSupportScaled.fbx", "LifeSupportScaled", b.Finish(), {}};
}

// ---------------------------------------------------------------- weapons

ModelAsset VulcanTurret() {
  Builder b(Box3({-9, -9, -14}, {9, 9, 14}));
  b.Flat(TaperedBox({16, 14, 26}, {0.8f, 0.8f}, 0), kHull);
  b.Flat(Box({18, 4, 8}), kMetal, Translate({0, -8, -6}));
  // The barrel pivot is on the housing's front face, half of its 26 length. The barrel model
  // starts at z 0 to fit there.
  return {"Models/Vulcan_Turret.fbx", "Vulcan_Turret", b.Finish(), {{"PIVOT_VULCAN_BARREL", {0, 0, 13}}}};
}

ModelAsset VulcanBarrels() {
  Builder b(Box3({-7, -7, 0}, {7, 7, 44}));
  for (int i = 0; i < 6; ++i) {
    // Six barrels on a circle of radius 4 are 4 apart, so with radius 1.4 there is a gap of 1.2
    // between them. The bands below need more than 4 + 1.4 to wrap around them.
    const float a = 2.0f * kPi * float(i) / 6.0f;
    b.Smooth(Cylinder(1.4f, 1.4f, 0, 42, 6, true, kMetal), Translate({std::cos(a) * 4.0f, std::sin(a) * 4.0f, 0}));
  }
  for (float z : {6.0f, 30.0f}) b.Smooth(Cylinder(6.2f, 6.2f, z, z + 3, 10, true, kHull2));
  return {"Models/Vulcan_Barrels.fbx", "Vulcan_Barrels", b.Finish(), {}};
}

ModelAsset LaserTurret() {
  Builder b(Box3({-8, -7, -16}, {8, 7, 16}));
  b.Flat(TaperedBox({14, 11, 30}, {0.6f, 0.7f}, 1), kHull);
  b.Flat(Box({4, 3, 18}), kGlow, Translate({0, 6, -2}));
  return {"Models/Laser_Turret.fbx", "Laser_Turret", b.Finish(), {{"PIVOT_LASER_BARREL", {0, 0, 15}}}};
}

// Starts at z 0 so that it can be hung on PIVOT_LASER_BARREL, which sits at the front of the laser
// housing.
ModelAsset LaserBarrel() {
  Builder b(Box3({-4, -4, 0}, {4, 4, 48}));
  b.Smooth(Cylinder(2.4f, 1.8f, 0, 44, 10, true, kMetal));
  for (float z : {10.0f, 22.0f, 34.0f}) b.Smooth(Cylinder(3.4f, 3.4f, z, z + 2.5f, 10, true, kHull2));
  b.Smooth(Cylinder(2.6f, 2.6f, 44, 47, 10, true, kGlow));
  return {"Models/Laser_Barrel.fbx", "Laser_Barrel", b.Finish(), {}};
}

ModelAsset MissileLauncher() {
  Builder b(Box3({-16, -10, -20}, {16, 10, 20}));
  b.Flat(Box({30, 16, 38}), kHull);
  for (float x : {-7.0f, 7.0f})
    for (float y : {-3.5f, 3.5f}) b.Smooth(Cylinder(2.8f, 2.8f, 18, 19.5f, 8, true, kGlow), Translate({x, y, 0}));
  // The pivot is on top of the box near its rear edge. The door model extends forward from z 0, so
  // it covers -18 to 18 when placed here.
  return {"Models/MissileLauncher.fbx", "MissileLauncher", b.Finish(), {{"PIVOT_LAUNCHER_LID", {0, 8, -18}}}};
}

ModelAsset MissileLauncherDoors() {
  Builder b(Box3({-15, 0, 0}, {15, 3, 36}));
  // Half the size is added back so the door's bottom rear edge lies on the origin and it can swing
  // about that edge.
  b.Flat(TaperedBox({28, 2.5f, 36}, {0.9f, 1}, 0), kHull2, Translate({0, 1.25f, 18}));
  return {"Models/MissileLauncher_Doors.fbx", "MissileLauncher_Doors", b.Finish(), {}};
}

ModelAsset Minigun() {
  Builder b(Box3({-13, -13, -25}, {13, 13, 27}));
  b.Smooth(Cylinder(12, 11, -25, 22, 12, true, kHull));
  for (int i = 0; i < 7; ++i) {
    // The first tube is in the middle, the other six are 60 degrees apart around it.
    const glm::vec2 c = i == 0 ? glm::vec2(0) : glm::vec2(std::cos(float(i) * kPi / 3.0f), std::sin(float(i) * kPi / 3.0f)) * 6.5f;
    b.Smooth(Cylinder(2.6f, 2.6f, 22, 26, 8, true, kGlow), Translate({c.x, c.y, 0}));
  }
  b.Flat(Box({6, 5, 30}), kMetal, Translate({0, 12, -4}));
  return {"Models/Minigun.fbx", "Minigun", b.Finish(), {}};
}

ModelAsset CylinderTurret() {
  Builder b(Box3({-32, 0, -32}, {32, 45, 32}));
  b.Smooth(Cylinder(30, 26, 0, 24, 14, true, kMetal), glm::mat4_cast(AlongY()));
  b.Smooth(Sphere(24, 14, 8, kHull2), Pose({0, 24, 0}, kIdentity, {1, 0.8f, 1}));
  return {"Models/Cylinder.fbx", "Cylinder", b.Finish(), {}};
}

ModelAsset CylinderBarrels() {
  Builder b(Box3({-12, 20, 0}, {12, 32, 90}));
  // Kept in the turret's coordinates: the rear ends at z 10 lie inside the dome, so no caps show.
  for (float x : {-8.0f, 8.0f}) b.Smooth(Cylinder(3.2f, 2.6f, 10, 85, 8, true, kMetal), Translate({x, 28, 0}));
  return {"Models/Cylinder_Barrels.fbx", "Cylinder_Barrels", b.Finish(), {}};
}

// ---------------------------------------------------------------- world

ModelAsset Station(std::vector<Obb>& colliders) {
  Builder b(Box3({-2900, -1500, -2900}, {2900, 3500, 2900}));
  Mesh hub;
  // The ring depths become heights once the loft is stood up by AlongY, and squareness 0 gives an
  // even twelve-sided drum.
  hub.Append(Loft({At(-900, 700, 700, 0, 12, 0), At(-700, 1300, 1300, 0, 12, 0), At(700, 1300, 1300, 0, 12, 0),
                   At(900, 700, 700, 0, 12, 0)},
                  false, true, true),
             glm::mat4_cast(AlongY()));
  b.Flat(hub, kHull);
  Greebles(b, hub, 600, 40, 220, 303, kHull2);
  b.Smooth(Cylinder(260, 150, 900, 3300, 12, true, kHull2), glm::mat4_cast(AlongY()));
  b.Smooth(Sphere(200, 12, 8, kGlow), Translate({0, 3400, 0}));
  b.Smooth(Cylinder(200, 60, -1500, -900, 10, true, kMetal), glm::mat4_cast(AlongY()));
  const Mesh ring = Torus(2600, 230, 64, 12, kHull2);
  b.Smooth(ring);
  Greebles(b, ring, 500, 30, 160, 304, kMetal);
  for (int i = 0; i < 4; ++i) {
    const glm::quat r = glm::angleAxis(kPi / 2.0f * float(i), glm::vec3(0, 1, 0));
    // The rotation is used twice, to move the spoke around the hub and to turn its length outward.
    // It runs from radius 600, just inside the hub, to the ring's centre line at 2600.
    b.Flat(Box({220, 160, 2000}), kMetal, Pose(r * glm::vec3(0, 0, 1600), r));
  }
  // Solar arrays on the spire.
  for (int side = -1; side <= 1; side += 2) {
    b.Flat(Box({900, 30, 380}), kGlass, Translate({float(side) * 700, 2000, 0}));
    b.Flat(Box({900, 30, 380}), kGlass, Translate({float(side) * 650, 2700, 0}));
  }
  colliders = {BoxOf({0, 0, 0}, {2600, 1800, 2600}), BoxOf({0, 2150, 0}, {520, 2500, 520}),
               BoxOf({0, 2350, 0}, {2300, 900, 400})};
  for (int i = 0; i < 8; ++i) {  // ring segments
    const float a = 2.0f * kPi * float(i) / 8.0f;
    const glm::quat r = glm::angleAxis(a, glm::vec3(0, 1, 0));
    // A segment of 2100 slightly exceeds its eighth of the ring, about 2042 along the centre line.
    // Changing the number of segments means changing this width too. The height of 460 is the
    // tube's diameter.
    colliders.push_back(BoxOf(r * glm::vec3(0, 0, 2600), {2100, 460, 480}, r));
  }
  return {"Models/KV_SpaceStation.fbx", "KV_SpaceStation", b.Finish(), {}};
}

ModelAsset RockModel(const std::string& file, const std::string& node, float radius, uint32_t seed, int detail) {
  return {file, node, Rock(radius, detail, 0.28f, seed), {}};
}

ModelAsset PickUp() {
  Builder b(Box3({-22, -22, -22}, {22, 22, 22}));
  b.Flat(Box({36, 36, 36}), kHull);
  for (int axis = 0; axis < 3; ++axis)
    for (float u : {-19.0f, 19.0f})
      for (float v : {-19.0f, 19.0f}) {
        // Twelve bars, four along each axis. The modulo picks the two other axes: for axis 1 with
        // u -19 and v 19 the bar runs along y at z -19 and x 19.
        glm::vec3 size(6.0f), pos(0.0f);
        size[axis] = 44.0f;
        pos[(axis + 1) % 3] = u;
        pos[(axis + 2) % 3] = v;
        b.Flat(Box(size), kMetal, Translate(pos));
      }
  // The core is 38 long in a 36 cube, so it shows as a glowing patch 1 unit proud on the front and
  // back.
  b.Flat(Box({14, 14, 38}), kGlow);
  return {"Models/PickUp.fbx", "PickUp", b.Finish(), {}};
}

}  // namespace

void BuildModels(std::vector<ModelAsset>& models, std::vector<BoundsAsset>& bounds) {
  // Scratch space shared by the model functions. The boxes must be copied into bounds before the
  // next function overwrites them.
  std::vector<Obb> boxes, thrusterBoxes;

  models.push_back(Fighter(boxes));
  bounds.push_back({"Bounds/PlayerShipBounds.xml", boxes});
  {
    // The reference into the vector is good only until the next push_back, so the shield is
    // finished before it is added.
    const Mesh& hull = models.back().mesh;
    // These are half axes given as fractions of the full size, so 0.5 would just touch the
    // bounding box.
    const Mesh shield = Bubble(hull, hull.Bounds().Size() * glm::vec3(0.62f, 1.3f, 0.6f), 32, 16, 1.0f);
    models.push_back({"Models/PlayerShield.fbx", "PlayerShield", shield, {}});
  }
  models.push_back(Scout(boxes));
  bounds.push_back({"Bounds/ScoutShipBounds.xml", boxes});
  models.push_back(HeavyShip(boxes));
  bounds.push_back({"Bounds/HeavyShipBounds.xml", boxes});
  {
    // The factory draws the bubble at 1.5 times the ship's scale.
    const Mesh& hull = models.back().mesh;
    const Mesh shield = Bubble(hull, hull.Bounds().Size() * 0.5f * 1.12f, 32, 16, 1.5f);
    models.push_back({"Models/HeavyShipShield.fbx", "heavyShipShield", shield, {}});
  }
  models.push_back(CruiserScaled(boxes, thrusterBoxes));
  bounds.push_back({"Bounds/ScaledCruiserBounds.xml", boxes});
  bounds.push_back({"Bounds/CruiserThrusterBounds.xml", thrusterBoxes});
  {
    // The plain cruiser is the same hull at a quarter of the size; its
    // pivots stay with the scaled model (pivot names are global). Both are
    // made before the list grows, which may move the scaled one.
    const Mesh& scaled = models.back().mesh;
    Mesh plain = Scaled(scaled, 0.25f);
    const Mesh shield = Bubble(scaled, scaled.Bounds().Size() * 0.5f * glm::vec3(1.15f, 1.25f, 1.08f), 48, 24, 1.0f);
    models.push_back({"Models/Cruiser.fbx", "Cruiser", std::move(plain), {}});
    // Relies on boxes still holding the scaled cruiser's hull, so no other model function may run
    // in between.
    bounds.push_back({"Bounds/CruiserBounds.xml", ScaledBoxes(boxes, 0.25f)});
    models.push_back({"Models/CruiserShieldScaled.fbx", "CruiserShieldScaled", shield, {}});
  }
  models.push_back(Turret("Models/TurretScaled.fbx", "TurretScaled", 1.0f));
  models.push_back(TurretBarrels("Models/TurretScaled_Barrels.fbx", "TurretScaled_Barrels", 1.0f));
  models.push_back(CommsStand("Models/CommsStandScaled.fbx", "CommsStandScaled", 1.0f, true, boxes));
  bounds.push_back({"Bounds/Scaled_CommsArray_Colliders.xml", boxes});
  models.push_back(CommsStand("Models/CommsStand.fbx", "CommsStandMesh", 0.25f, false, boxes));
  bounds.push_back({"Bounds/CommsArrayColliders.xml", boxes});
  models.push_back(CommsDish("Models/CommsDishScaled.fbx", "CommsDishScaled", 1.0f));
  models.push_back(CommsDish("Models/CommsDish.fbx", "CommsDishMesh", 0.25f));
  models.push_back(LifeSupport(boxes));
  bounds.push_back({"Bounds/Scaled_Cruiser_LifeSupport_Bounds.xml", boxes});
  models.push_back(CapitalShip(boxes));
  bounds.push_back({"Bounds/BargeBounds.xml", boxes});
  models.push_back(Frigate(boxes));
  bounds.push_back({"Bounds/FrigateBounds.xml", boxes});

  models.push_back(VulcanTurret());
  models.push_back(VulcanBarrels());
  models.push_back(LaserTurret());
  models.push_back(LaserBarrel());
  models.push_back(MissileLauncher());
  models.push_back(MissileLauncherDoors());
  models.push_back(Minigun());
  models.push_back(CylinderTurret());
  models.push_back(CylinderBarrels());

  models.push_back(Station(boxes));
  bounds.push_back({"Bounds/KV_StationColliders.xml", boxes});
  models.push_back(RockModel("Models/Rock01.fbx", "Rock01Mesh", 80.0f, 11, 2));
  models.push_back(RockModel("Models/Rock02.fbx", "Rock02Mesh", 250.0f, 23, 3));
  // Measures the model just added, so it has to follow Rock02 directly. The shrink drops the empty
  // corners around a round rock.
  bounds.push_back({"Bounds/MediumAsteroidBounds.xml", {Fit(models.back().mesh, 0.82f)}});
  models.push_back(RockModel("Models/Rock04.fbx", "Rock04Mesh", 550.0f, 47, 3));
  models.push_back(PickUp());

  // Shots.
  {
    // Three open pieces that share radius 5 where they meet, at z -22 and 18, and taper to 0.5 at
    // both ends.
    Mesh bullet = Cylinder(5, 5, -22, 18, 10, false, {0, 0, 1, 1});
    bullet.Append(Cylinder(5, 0.5f, 18, 32, 10, false, {0, 0, 1, 1}));
    bullet.Append(Cylinder(0.5f, 5, -34, -22, 10, false, {0, 0, 1, 1}));
    models.push_back({"Models/Bullet.fbx", "Bullet", bullet, {}});
    Builder m(Box3({-12, -12, -32}, {12, 12, 40}));
    m.Smooth(Cylinder(4, 4, -30, 24, 10, true, kHull));
    m.Smooth(Cylinder(4, 0.3f, 24, 38, 10, false, kHull2));
    m.Smooth(Cylinder(3, 3, -32, -29, 10, true, kGlow));
    for (int i = 0; i < 4; ++i) {
      const glm::quat r = glm::angleAxis(kPi / 2.0f * float(i) + kPi / 4.0f, glm::vec3(0, 0, 1));
      m.Flat(Slab({glm::vec3(-0.6f, 3.5f, -16), glm::vec3(-0.6f, 11, -26), glm::vec3(-0.6f, 11, -30), glm::vec3(-0.6f, 3.5f, -30),
                   glm::vec3(0.6f, 3.5f, -16), glm::vec3(0.6f, 11, -26), glm::vec3(0.6f, 11, -30), glm::vec3(0.6f, 3.5f, -30)}),
             kMetal, glm::mat4_cast(r));
    }
    models.push_back({"Models/Missile.fbx", "missileMesh", m.Finish(), {}});
    // The rail beam: unit length along +z about its centre (the beam scales it
    // to its length and places its centre half way along).
    models.push_back({"Models/RailBeam.fbx", "RailBeam", Cylinder(1, 1, -0.5f, 0.5f, 16, true, {0, 0, 1, 1}), {}});
    Mesh centred;
    // Two units long and standing along y, unlike the rail beam, which is one unit along z.
    centred.Append(Cylinder(1, 1, -1, 1, 16, true, {0, 0, 1, 1}), glm::mat4_cast(AlongY()));
    models.push_back({"Models/CenteredCylinder.fbx", "CenteredCylinder", centred, {}});
  }
  // Unit shapes for effects, colliders and screen quads.
  models.push_back({"Models/UnitSphere.fbx", "UnitSphere", Sphere(1, 24, 16), {}});
  models.push_back({"Models/KV_DetailedSphere.fbx", "KV_DetailedSphere", Sphere(1, 64, 32), {}});
  {
    Mesh cube;
    // Listed so that Slab's faces already point outward and none is flipped. The texture loop
    // below depends on that index order.
    const glm::vec3 c[8] = {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}};
    cube = Slab({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
    // Each face shows the whole texture.
    for (size_t i = 0; i < cube.indices.size(); i += 6) {
      // The first and fourth index get the same coordinates, as do the third and fifth, so a
      // face's two triangles meet along the diagonal from (0, 0) to (1, 1).
      cube.vertices[cube.indices[i]].uv = {0, 0};
      cube.vertices[cube.indices[i + 1]].uv = {1, 0};
      cube.vertices[cube.indices[i + 2]].uv = {1, 1};
      cube.vertices[cube.indices[i + 3]].uv = {0, 0};
      cube.vertices[cube.indices[i + 4]].uv = {1, 1};
      cube.vertices[cube.indices[i + 5]].uv = {0, 1};
    }
    models.push_back({"Models/UnitCube.fbx", "UnitCube", cube, {}});
  }
  // Needs x0 < x1 and y0 < y1. Swapping one pair would turn the quad to face the other way.
  auto quad = [](float x0, float y0, float x1, float y1) {
    Mesh q;  // faces -z: clockwise seen from the front
    q.FlatQuad({x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}, {0, 0, 1, 1});
    return q;
  };
  models.push_back({"Models/CenterQuad.fbx", "CenterQuad", quad(-0.5f, -0.5f, 0.5f, 0.5f), {}});
  models.push_back({"Models/UnitQuad.fbx", "UnitQuad", quad(0, 0, 1, 1), {}});
  models.push_back({"Models/UnitQuadCenterX.fbx", "UnitQuadCenterX", quad(-0.5f, 0, 0.5f, 1), {}});
  models.push_back({"Models/ME_Torus.fbx", "ME_Torus", Torus(1.0f, 0.25f, 48, 16), {}});
  {
    // The copy is taken before anything is appended, so inner holds a single skin. Flipping and
    // adding it makes the cone visible from both sides.
    Mesh outer = Cylinder(1, 0, 0, 1, 32, false, {0, 0, 1, 1}), inner = outer;
    inner.FlipWinding();  // the warp tunnel is seen from inside
    outer.Append(inner);
    models.push_back({"Models/ME_Cone.fbx", "ME_Cone", outer, {}});
  }
  {
    Mesh sky = Sphere(1000.0f, 48, 24);
    sky.FlipWinding();  // seen from inside
    models.push_back({"Models/Skybox.fbx", "Skybox", sky, {}});
  }
}

}  // namespace gen
