// The game's own manifest and generated content: every key the game asks for
// resolves to a real asset, pivots sit where the models put them, bounds fit
// their meshes, the models face the way the renderer culls, the shield bubbles
// hold their ships, the textures cover every face and the manoeuvres fly their
// figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "graphics/assets/AssetManager.h"
#include "platform/Paths.h"
#include "tests/support/AssetKeys.h"

namespace {

// Loads the generated content once and checks the result from several sides. SetUpTestSuite builds
// the content and fills one AssetManager through a RecordingGpu, and the tests then share that
// manager through static pointers and only look things up in it, so they can run in any order. The
// geometry tests turn a mesh's range in the shared vertex and index arrays into triangles with
// TrianglesOf, then judge winding, enclosed volume, box and texture area from these. The other
// tests compare keys, shader sets, pivots, colliders and manoeuvre steps with tables of expected
// values.
class GameManifest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Cleared before the load, so that the count of "!!! " lines in the first test covers this
    // load and nothing logged earlier.
    ClearLog();
    // The root has to be set before LoadManifest, whose path is relative.
    platform::SetContentRoot(BuildContent());
    gpu = new RecordingGpu;
    assets = new AssetManager(gpu);
    assets->LoadManifest("Assets/assets.xml");
  }
  static void TearDownTestSuite() {
    // The manager goes first: it was given the pointer to gpu, which has to outlive it.
    delete assets;
    delete gpu;
  }
  // Static because the suite's set-up is static and the load is shared; both pointers are owned
  // here and freed in TearDownTestSuite.
  static RecordingGpu* gpu;
  static AssetManager* assets;
};
RecordingGpu* GameManifest::gpu = nullptr;
AssetManager* GameManifest::assets = nullptr;

using testsupport::AssetKeysOf;
using testsupport::AssetKind;

// A mesh as the renderer draws it: its triangles in index order.
struct Triangle {
  // The same index in p, n and uv means the same corner, taken from one vertex.
  std::array<glm::vec3, 3> p;
  std::array<glm::vec3, 3> n;
  std::array<glm::vec2, 3> uv;
  // The front side's normal: clockwise on screen is the front (glFrontFace(GL_CW)),
  // which in the left-handed view is the side cross(b - a, c - a) points to.
  glm::vec3 Front() const { return glm::cross(p[1] - p[0], p[2] - p[0]); }
  glm::vec3 Centre() const { return (p[0] + p[1] + p[2]) / 3.0f; }
  // The cross product's length is the area of the parallelogram, twice that of the triangle.
  // Corners (0,0,0), (2,0,0), (0,3,0) give length 6 and area 3.
  float Area() const { return 0.5f * glm::length(Front()); }
  // The same rule in two dimensions. The absolute value lets a mirrored mapping count as area too;
  // three coordinates on one line, such as (0,0), (0.5,0), (1,0), give 0.
  float UvArea() const {
    const glm::vec2 e1 = uv[1] - uv[0], e2 = uv[2] - uv[0];
    return 0.5f * std::abs(e1.x * e2.y - e1.y * e2.x);
  }
};

// The box starts inverted, so the first vertex sets both lo and hi. Centre is the middle of that
// box, not the average of the vertices, so dense detail at one end doesn't pull it.
struct MeshTriangles {
  std::vector<Triangle> triangles;
  glm::vec3 lo{1e30f}, hi{-1e30f};
  glm::vec3 Centre() const { return (lo + hi) * 0.5f; }
};

// Reads the mesh through its indices, as a draw call would, so a wrong index or base shows up in
// the tests that use the result.
MeshTriangles TrianglesOf(const AssetManager& assets, const MeshRange& r) {
  MeshTriangles out;
  const auto vertex = [&](int k) -> const Vertex& {
    // Indices count from the mesh's own first vertex. With baseVertex 100, startIndex 30 and k 4,
    // index entry 34 is read; if it holds 7, the vertex is 107.
    return assets.SharedVertices()[size_t(r.baseVertex) + assets.SharedIndices()[size_t(r.startIndex + k)]];
  };
  // Stops before an incomplete triangle: 7 indices give the triangles at 0 and 3, and a single
  // index gives none.
  for (int k = 0; k + 2 < r.indexCount; k += 3) {
    Triangle t;
    for (int c = 0; c < 3; ++c) {
      const Vertex& v = vertex(k + c);
      t.p[size_t(c)] = {v.position[0], v.position[1], v.position[2]};
      t.n[size_t(c)] = {v.normal[0], v.normal[1], v.normal[2]};
      t.uv[size_t(c)] = {v.texCoord[0], v.texCoord[1]};
      // The box grows by indexed corners, so a vertex that no triangle uses has no effect on it.
      out.lo = glm::min(out.lo, t.p[size_t(c)]);
      out.hi = glm::max(out.hi, t.p[size_t(c)]);
    }
    out.triangles.push_back(t);
  }
  return out;
}

// Whole numbers keep failure messages short; halves round away from zero, so 2.5 shows as 3 and
// -2.5 as -3.
std::string Show(const glm::vec3& p) {
  return "(" + std::to_string(int(std::lround(p.x))) + ", " + std::to_string(int(std::lround(p.y))) + ", " +
         std::to_string(int(std::lround(p.z))) + ")";
}

TEST_F(GameManifest, EveryKeyTheGameAsksForResolves) {
  // A missing cache (first run after the models were generated) is no complaint either.
  EXPECT_EQ(MainLogCount("!!! "), 0) << "nothing failed to load";
  for (const auto* k : AssetKeysOf(AssetKind::Mesh)) {
    const std::string key = k->key;
    EXPECT_TRUE(assets->HasMesh(key)) << key;
    EXPECT_GT(assets->GetMesh(key)->indexCount, 0) << key;
    // "unitVert" is a single point, one index, hence the remainder of 1; the other meshes are
    // triangle lists.
    EXPECT_EQ(assets->GetMesh(key)->indexCount % 3, key == "unitVert" ? 1 : 0) << key << ": triangles";
  }
  Texture* uvTest = assets->GetTexture("UVTest");
  // Stops the test if the fallback itself is missing, since the comparisons below would then prove
  // nothing.
  ASSERT_NE(uvTest, nullptr);
  for (const auto* k : AssetKeysOf(AssetKind::Texture)) {
    EXPECT_TRUE(assets->HasTexture(k->key)) << k->key;
    if (std::string(k->key) != "UVTest") {
      EXPECT_NE(assets->GetTexture(k->key), uvTest) << k->key << " fell back to UVTest";
    }
  }
  for (const auto* k : AssetKeysOf(AssetKind::Bounds)) {
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(assets->GetBounds(k->key), nullptr) << k->key;
    EXPECT_FALSE(assets->GetBounds(k->key)->empty()) << k->key;
  }
  for (const auto* k : AssetKeysOf(AssetKind::Maneuver)) {
    EXPECT_TRUE(assets->HasManeuver(k->key)) << k->key;
    EXPECT_GT(assets->GetManeuver(k->key)->size(), 30u) << k->key;
  }
  // An unknown texture key yields the UVTest texture and not null. That is why the loop above
  // compares pointers: a null check would let a missing texture pass.
  EXPECT_EQ(assets->GetTexture("TestUV"), uvTest) << "left undefined on purpose";
}

TEST_F(GameManifest, ShaderSetsAndTheirLayers) {
  for (const auto* k : AssetKeysOf(AssetKind::ShaderSet)) {
    const ShaderSet* set = assets->GetShaderSet(k->key);
    ASSERT_NE(set, nullptr) << k->key;
    EXPECT_EQ(set->layer, k->layer) << k->key;
    EXPECT_NE(set->vertexShader, 0u) << k->key;
    // Checked both ways: the Compute set must have no pixel shader and the other sets must have
    // one.
    EXPECT_EQ(set->pixelShader != 0, std::string(k->key) != "Compute") << k->key;
  }
  // The compute shader is fetched by its own call and is not a member of the set named "Compute".
  EXPECT_NE(assets->GetComputeShader(), 0u);
  EXPECT_NE(assets->GetShaderSet("Geometry")->geometryShader, 0u);
  EXPECT_NE(assets->GetShaderSet("ScreenFont")->geometryShader, 0u);
}

TEST_F(GameManifest, PivotsComeBackWithTheirNamesAndPositions) {
  struct Case {
    const char* name;
    glm::vec3 position;
  } cases[] = {
      {"PIVOT_PLAYSHIP_THRUSTER", {0, -4, -112}}, {"PIVOT_PLAYSHIP_BOOST1", {-28, -4, -112}},
      {"PIVOT_PLAYSHIP_BOOST2", {28, -4, -112}},  {"PIVOT_LEFT_WING_LIGHT", {-114, -8, -75}},
      {"PIVOT_RIGHT_WING_LIGHT", {114, -8, -75}}, {"PIVOT_SCOUTSHIP_THRUSTER", {0, 0, -100}},
      {"PIVOT_HEAVY_THRUSTER1", {-170, 70, -356}}, {"PIVOT_HEAVY_THRUSTER4", {170, -70, -356}},
      {"PIVOT_CRUISER_TURRET_PORT1", {-1500, 450, -2500}}, {"PIVOT_CRUISER_TURRET_STARBOARD6", {1500, 450, 2500}},
      {"PIVOT_CRUISER_THRUSTER0", {-700, 450, -6650}}, {"PIVOT_CRUISER_COMMSARRAY", {0, 1150, 2200}},
      {"PIVOT_CRUISER_LIFE_SUPPORT", {0, -1250, -1500}}, {"PIVOT_COMMS_DISH", {0, 990, 0}},
      {"PIVOT_VULCAN_BARREL", {0, 0, 13}}, {"PIVOT_LASER_BARREL", {0, 0, 15}}, {"PIVOT_LAUNCHER_LID", {0, 8, -18}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(assets->HasPivot(c.name)) << c.name;
    // Compared exactly. The coordinates are whole numbers that a float holds without rounding, so
    // even a slight scale or offset picked up on the way from the model fails here.
    EXPECT_EQ(assets->GetPivot(c.name), c.position) << c.name;
  }
  const char* const families[][2] = {{"PIVOT_CRUISER_DEATH", "50"}, {"PIVOT_CRUISER_TURRET_PORT", "6"},
                                     {"PIVOT_CRUISER_TURRET_STARBOARD", "6"}, {"PIVOT_CRUISER_THRUSTER", "4"}};
  for (const auto& family : families) {
    // Turrets are numbered from 1, the other families from 0: PORT1 to PORT6, but THRUSTER0 to
    // THRUSTER3 and DEATH0 to DEATH49.
    const int count = std::stoi(family[1]), first = std::string(family[0]).find("TURRET") != std::string::npos ? 1 : 0;
    for (int i = first; i < first + count; ++i)
      EXPECT_TRUE(assets->HasPivot(family[0] + std::to_string(i))) << family[0] << i;
  }
}

TEST_F(GameManifest, BoundsFitTheirMeshes) {
  // Walks the vertex range itself, without indices. The lambda needs no capture because assets is
  // a static member.
  const auto meshBox = [](const char* key) {
    const MeshRange& r = *assets->GetMesh(key);
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < r.vertexCount; ++i) {
      const Vertex& v = assets->SharedVertices()[size_t(r.baseVertex + i)];
      lo = glm::min(lo, glm::vec3(v.position[0], v.position[1], v.position[2]));
      hi = glm::max(hi, glm::vec3(v.position[0], v.position[1], v.position[2]));
    }
    return std::pair(lo, hi);
  };
  // CruiserScaled appears twice: once with the boxes for the whole hull and once with the thruster
  // boxes, which cover a part of it and skip the coverage check below.
  const char* const pairs[][2] = {{"PlayerShipMesh", "PlayerShipBounds"}, {"ScoutShipMesh", "ScoutShipBounds"},
                                  {"HeavyShip", "HeavyShipBounds"},        {"CruiserScaled", "ScaledCruiserBounds"},
                                  {"Cruiser", "CruiserBounds"},            {"CapitalShipMesh", "BargeBounds"},
                                  {"FrigateMesh", "FrigateBounds"},        {"KV_SpaceStation", "KV_StationColliders"},
                                  {"Rock02Mesh", "MediumAsteroidBounds"},  {"CruiserScaled", "CruiserThrusterBounds"}};
  for (const auto& pair : pairs) {
    const auto [lo, hi] = meshBox(pair[0]);
    // Eight percent of the mesh's size on each axis. A mesh from -50 to 50 lets a collider corner
    // reach from -58 to 58.
    const glm::vec3 slack = (hi - lo) * 0.08f;
    glm::vec3 coverLo(1e30f), coverHi(-1e30f);
    for (const BoundsBox& b : *assets->GetBounds(pair[1])) {
      glm::vec3 corners[8];
      b.GetCorners(corners);
      for (const glm::vec3& c : corners) {
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(c, lo - slack)) && glm::all(glm::lessThanEqual(c, hi + slack)))
            << pair[1] << " sticks out of " << pair[0];
        coverLo = glm::min(coverLo, c);
        coverHi = glm::max(coverHi, c);
      }
    }
    if (std::string(pair[1]) != "CruiserThrusterBounds") {
      // Compares overall extents axis by axis, not volume: boxes reaching from -80 to 80 on a mesh
      // from -100 to 100 give 0.8 and pass, even with gaps between them.
      const glm::vec3 covered = (coverHi - coverLo) / (hi - lo);
      EXPECT_GT(glm::min(covered.x, glm::min(covered.y, covered.z)), 0.75f) << pair[1] << " leaves much of " << pair[0] << " bare";
    }
  }
  EXPECT_GE(assets->GetBounds("CruiserThrusterBounds")->size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 pivot = assets->GetPivot("PIVOT_CRUISER_THRUSTER" + std::to_string(i));
    // Box i must belong to pivot i, so the order of the boxes matters. The probe lies 200 further
    // along +z than the nozzle: thruster 0 at z -6650 is tested at -6450. Touching counts as a
    // hit.
    EXPECT_NE((*assets->GetBounds("CruiserThrusterBounds"))[size_t(i)].Contains(pivot + glm::vec3(0, 0, 200)), ContainmentType::Disjoint)
        << "thruster box " << i << " sits at its nozzle";
  }
  // The dish is the last collider of the comms array, around the dish's own origin.
  const BoundsBox& dish = assets->GetBounds("Scaled_CommsArray_Colliders")->back();
  EXPECT_NE(dish.Contains(glm::vec3(0, 0, 50)), ContainmentType::Disjoint);
}

TEST_F(GameManifest, ManeuversFlyTheirFigures) {
  const glm::vec3 forward(0, 0, 1), up(0, 1, 0);
  struct Case {
    const char* key;
    glm::vec3 endForward, endUp;
  } cases[] = {{"UpDown", forward, up},       {"SideSide", forward, up}, {"Spiral", forward, up},
               {"LoopBack", -forward, up},    {"LoopDown", -forward, up}, {"RollRight", forward, up}};
  for (const Case& c : cases) {
    const std::vector<ManeuverStep>& steps = *assets->GetManeuver(c.key);
    // glm takes w first, so this is the identity. Starting from it means the first step, too, may
    // turn only slightly from level flight.
    glm::quat previous(1, 0, 0, 0);
    float largestStep = 0.0f;
    for (const ManeuverStep& q : steps) {
      EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << c.key;
      // The turn between neighbouring steps, in radians; the limit of 0.15 is about 8.6 degrees. A
      // quaternion whose sign flips from one step to the next stands for the same orientation but
      // measures close to a full turn, so it fails as well.
      largestStep = std::max(largestStep, glm::angle(glm::inverse(previous) * q));
      previous = q;
    }
    EXPECT_LT(largestStep, 0.15f) << c.key << " jerks";
    // The steps hold whole orientations, not increments, so the last one alone gives the final
    // attitude. A dot product of 0.99 allows about 8 degrees of error.
    EXPECT_GT(glm::dot(steps.back() * forward, c.endForward), 0.99f) << c.key;
    EXPECT_GT(glm::dot(steps.back() * up, c.endUp), 0.99f) << c.key;
  }
  // The figures really move: the nose leaves its heading during UpDown, the wings roll in RollRight.
  const auto& upDown = *assets->GetManeuver("UpDown");
  // Measured a quarter of the way in, since UpDown ends on the heading it began with. A y above
  // 0.5 means the nose points more than 30 degrees up.
  EXPECT_GT((upDown[upDown.size() / 4] * forward).y, 0.5f) << "UpDown climbs first";
  const auto& roll = *assets->GetManeuver("RollRight");
  EXPECT_LT((roll[roll.size() / 4] * glm::vec3(1, 0, 0)).y, -0.3f) << "the right wing goes down";
}

TEST_F(GameManifest, MeshesCarryNormalsAndTextureCoordinates) {
  for (const auto* k : AssetKeysOf(AssetKind::Mesh)) {
    const std::string key = k->key;
    if (key == "unitVert") continue;
    const MeshRange& r = *assets->GetMesh(key);
    glm::vec2 uvLo(1e30f), uvHi(-1e30f);
    for (int i = 0; i < r.vertexCount; ++i) {
      const Vertex& v = assets->SharedVertices()[size_t(r.baseVertex + i)];
      // Normals must already have unit length in the shared buffer, within a thousandth.
      EXPECT_NEAR(glm::length(glm::vec3(v.normal[0], v.normal[1], v.normal[2])), 1.0f, 1e-3f) << key;
      uvLo = glm::min(uvLo, glm::vec2(v.texCoord[0], v.texCoord[1]));
      uvHi = glm::max(uvHi, glm::vec2(v.texCoord[0], v.texCoord[1]));
    }
    // Coordinates left at zero would have no spread at all. Only v is held to 0..1 below; u may
    // run past it.
    EXPECT_GT(uvHi.x - uvLo.x, 0.05f) << key << " has no texture coordinates";
    EXPECT_GE(uvLo.y, -0.001f) << key << ": image-space v (0 at the top row)";
    EXPECT_LE(uvHi.y, 1.001f) << key;
  }
}

// Back faces are culled: a model wound inside out shows its far side through
// its near one (a shield bubble then draws behind its ship).
TEST_F(GameManifest, ModelsFaceTheWayTheRendererCulls) {
  enum class Facing { Solid, Shell, Inward, MinusZ, TwoSided };
  // Solid: the model encloses a positive volume; Shell: every face looks away
  // from the model's centre; Inward: every face looks toward it (seen from
  // inside); MinusZ: a flat quad facing -z; TwoSided: drawn from both sides.
  const std::map<std::string, Facing> facing = {
      {"PlayerShield", Facing::Shell},   {"heavyShipShield", Facing::Shell}, {"CruiserShieldScaled", Facing::Shell},
      {"UnitSphere", Facing::Shell},     {"KV_DetailedSphere", Facing::Shell}, {"UnitCube", Facing::Shell},
      {"Rock01Mesh", Facing::Shell},     {"Rock02Mesh", Facing::Shell},      {"Rock04Mesh", Facing::Shell},
      {"RailBeam", Facing::Shell},       {"CenteredCylinder", Facing::Shell}, {"Bullet", Facing::Shell},
      {"Skybox", Facing::Inward},        {"CenterQuad", Facing::MinusZ},     {"UnitQuad", Facing::MinusZ},
      {"UnitQuadCenterX", Facing::MinusZ}, {"ME_Cone", Facing::TwoSided},
  };
  int models = 0;
  for (const auto& [key, range] : assets->Meshes()) {
    if (range.indexCount < 3) continue;  // the single point of "unitVert"
    ++models;
    const MeshTriangles mesh = TrianglesOf(*assets, range);
    const glm::vec3 centre = mesh.Centre();
    const auto it = facing.find(key);
    // A mesh without an entry counts as Solid, so a new model gets the volume and normal checks
    // unasked; add an entry if it is open, flat or seen from inside.
    const Facing expected = it == facing.end() ? Facing::Solid : it->second;
    int wrong = 0, normalsAgainst = 0;
    double volume = 0.0;
    glm::vec3 firstWrong(0.0f);
    for (const Triangle& t : mesh.triangles) {
      const glm::vec3 front = t.Front();
      if (glm::dot(front, t.n[0] + t.n[1] + t.n[2]) < 0.0f) ++normalsAgainst;
      // Signed volume of the tetrahedron from the centre to this face. Corners (1,0,0), (0,1,0),
      // (0,0,1) around a centre at the origin give +1/6, and swapping two of them gives -1/6. Over
      // a closed mesh the sum is its volume, positive when the fronts look outward.
      volume += double(glm::dot(t.p[0] - centre, glm::cross(t.p[1] - centre, t.p[2] - centre))) / 6.0;
      // Positive when the face looks away from the centre. This suits shapes without hollows; a
      // properly wound ship can have faces that look back at its centre, which is why Solid relies
      // on the volume instead.
      const float away = glm::dot(front, t.Centre() - centre);
      const bool ok = expected == Facing::Shell    ? away > 0.0f
                      : expected == Facing::Inward ? away < 0.0f
                      : expected == Facing::MinusZ ? front.z < 0.0f
                                                   : true;
      // wrong++ runs only for a bad face, and its old value of 0 marks the first one, whose place
      // goes into the message.
      if (!ok && wrong++ == 0) firstWrong = t.Centre();
    }
    EXPECT_EQ(normalsAgainst, 0) << key << ": faces wound against their normals are lit from behind";
    EXPECT_EQ(wrong, 0) << key << ": " << wrong << " of " << mesh.triangles.size()
                        << " faces are culled from the side they are seen from, the first at " << Show(firstWrong);
    // MinusZ and TwoSided get no volume check: a flat quad's centre lies in its own plane, so its
    // volume is 0.
    if (expected == Facing::Solid || expected == Facing::Shell) {
      EXPECT_GT(volume, 0.0) << key << " is wound inside out";
    } else if (expected == Facing::Inward) {
      EXPECT_LT(volume, 0.0) << key << " is wound outside in";
    }
  }
  // Keeps the test from passing because the loop found few or no meshes.
  EXPECT_GT(models, 40);
}

// The bubble is drawn around its ship: a hull corner outside it pokes through
// the shield, drawn over the bubble's near side.
TEST_F(GameManifest, ShieldBubblesHoldTheirShips) {
  struct Case {
    const char* hull;
    const char* bubble;
    float drawScale;  // the bubble's matrix is the ship's times this
  } cases[] = {{"PlayerShipMesh", "PlayerShield", 1.0f},
               {"HeavyShip", "heavyShipShield", 1.5f},
               {"CruiserScaled", "CruiserShieldScaled", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bubble);
    const MeshTriangles hull = TrianglesOf(*assets, *assets->GetMesh(c.hull));
    const MeshTriangles bubble = TrianglesOf(*assets, *assets->GetMesh(c.bubble));
    // The bubble is convex: inside is behind every one of its face planes.
    std::vector<glm::vec4> planes;
    for (const Triangle& t : bubble.triangles) {
      const glm::vec3 n = glm::normalize(t.Front());
      // A plane as normal and distance. Scaling about the origin leaves the normal alone, so
      // scaling one corner is enough; with unit normals the distances below are in model units.
      planes.emplace_back(n, glm::dot(n, t.p[0] * c.drawScale));
    }
    // Triangles share corners; the set counts each position once. The array supplies the ordering
    // that a glm vector lacks.
    std::set<std::array<float, 3>> corners;
    for (const Triangle& t : hull.triangles)
      for (const glm::vec3& p : t.p) corners.insert({p.x, p.y, p.z});
    int outside = 0;
    float worst = 0.0f;
    glm::vec3 worstAt(0.0f);
    for (const auto& q : corners) {
      const glm::vec3 p(q[0], q[1], q[2]);
      float out = -1e30f;
      // The largest signed distance to the planes decides. For a cube with faces at 10, the point
      // (12,3,0) gives 2 for the +x face and negative values for the rest, so it sticks out by 2;
      // a result of 0 or less is inside.
      for (const glm::vec4& plane : planes) out = std::max(out, glm::dot(glm::vec3(plane), p) - plane.w);
      if (out <= 0.0f) continue;
      ++outside;
      if (out > worst) {
        worst = out;
        worstAt = p;
      }
    }
    EXPECT_EQ(outside, 0) << outside << " of " << corners.size() << " corners of " << c.hull << " stick out, up to "
                          << worst << " at " << Show(worstAt);
    // And not grossly larger than the ship.
    const glm::vec3 bubbleSize = (bubble.hi - bubble.lo) * c.drawScale, hullSize = hull.hi - hull.lo;
    EXPECT_LT(std::max({bubbleSize.x, bubbleSize.y, bubbleSize.z}),
              2.0f * std::max({hullSize.x, hullSize.y, hullSize.z}));
  }
}

// A face whose texture coordinates fall onto a line or a point smears one
// texel row across it.
TEST_F(GameManifest, EveryFaceShowsAnAreaOfItsTexture) {
  for (const auto& [key, range] : assets->Meshes()) {
    if (range.indexCount < 3) continue;
    const MeshTriangles mesh = TrianglesOf(*assets, range);
    const glm::vec3 size = mesh.hi - mesh.lo;
    // Areas as shares: of the largest side of the model's box, of the texture.
    const float side = std::max({size.x * size.y, size.y * size.z, size.z * size.x});
    int collapsed = 0;
    glm::vec3 first(0.0f);
    for (const Triangle& t : mesh.triangles) {
      const float share = t.Area() / side;
      if (share < 1e-7f) continue;  // a sliver in space as well
      // Texture area is weighed against the face's size: a face with a share of 0.01 needs a
      // texture area of at least 0.00001. Small faces may thus use small patches.
      if (t.UvArea() < 1e-3f * share && collapsed++ == 0) first = t.Centre();
    }
    EXPECT_EQ(collapsed, 0) << key << ": " << collapsed << " faces with next to no texture area, the first at "
                            << Show(first);
  }
}

}  // namespace
