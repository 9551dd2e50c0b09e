// The math helpers against values worked out by hand.
#include "platform/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/math/Bounding.h"

namespace {

// A quarter turn maps each axis onto another axis, so the expected vectors in the rotation tests
// are whole numbers that can be checked by hand.
constexpr float kHalfPi = math::kPi / 2;
const float kRoot2 = std::sqrt(2.0f);
const float kHalfRoot2 = std::sqrt(0.5f);

::testing::AssertionResult Near(const glm::vec3& got, const glm::vec3& want, float tol = 1e-5f) {
  // The tolerance applies to each component on its own, not to the distance between the vectors. A
  // NaN component compares false, so it ends up as a failure instead of slipping through.
  if (glm::all(glm::lessThanEqual(glm::abs(got - want), glm::vec3(tol)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}
::testing::AssertionResult Near(const glm::vec4& got, const glm::vec4& want, float tol = 1e-5f) {
  if (glm::all(glm::lessThanEqual(glm::abs(got - want), glm::vec4(tol)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                       << ") want (" << want.x << ", " << want.y << ", " << want.z << ", " << want.w
                                       << ")";
}
::testing::AssertionResult Near(const glm::mat4& got, const glm::mat4& want, float tol = 1e-4f) {
  // GLM's m[i] is a stored column, which is row i when the matrix is read in the row-vector form
  // these tests use. That is why the message says row. The first differing row ends the
  // comparison.
  for (int i = 0; i < 4; ++i) {
    auto r = Near(got[i], want[i], tol);
    if (!r) return r << " in row " << i;
  }
  return ::testing::AssertionSuccess();
}
// Puts w last, while the glm::quat constructor takes w first. The comparison is also sensitive to
// sign: q and -q describe the same rotation but would not count as near here.
glm::vec4 Xyzw(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// A positive angle takes forward (+Z) towards +X, so a quarter turn also takes +X to -Z. The
// expected values below rely on this direction.
glm::quat Yaw(float a) { return math::AxisAngle({0, 1, 0}, a); }

TEST(MathVectors, SafeNormalize) {
  struct Case { glm::vec3 in, out; };
  // The first case is a 3-4-5 triangle, so dividing by 5 gives 0.6 and 0.8. In the last one the
  // square, 1e-60, is below the smallest float and becomes 0, so the input must be treated like
  // the zero vector.
  const std::vector<Case> cases = {
      {{3, 4, 0}, {0.6f, 0.8f, 0}},
      {{0, 0, -2}, {0, 0, -1}},
      {{0, 0, 0}, {0, 0, 0}},  // zero stays zero, never NaN
      {{1e-30f, 0, 0}, {0, 0, 0}},  // the length underflows: zero as well
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(math::SafeNormalize(c.in), c.out));
  // The four-component overload must keep the same rule for zero input.
  EXPECT_TRUE(Near(math::SafeNormalize(glm::vec4(0.0f)), glm::vec4(0.0f)));
}

TEST(MathVectors, AngleBetween) {
  struct Case { glm::vec3 a, b; float angle; };
  // Inputs need not be unit length: for (1,1,0) and (5,0,0) the dot product 5 over the lengths
  // 1.414 * 5 gives 0.707, the cosine of 45 degrees. A zero vector has no direction, and the
  // expected answer is angle 0.
  const std::vector<Case> cases = {
      {{1, 0, 0}, {0, 1, 0}, kHalfPi},
      {{1, 0, 0}, {3, 0, 0}, 0.0f},
      {{0.1f, 0.7f, 0.3f}, {0.1f, 0.7f, 0.3f}, 0.0f},  // rounding past 1 is clamped
      {{1, 0, 0}, {-2, 0, 0}, math::kPi},
      {{1, 1, 0}, {5, 0, 0}, math::kPi / 4},
      {{0, 0, 0}, {1, 0, 0}, 0.0f},
  };
  for (const auto& c : cases) {
    const float got = math::AngleBetween(c.a, c.b);
    EXPECT_FALSE(std::isnan(got));
    // The tolerance is loose because the arc cosine is very steep near 1: a cosine only 6e-8 short
    // of 1 already gives an angle of about 3.5e-4.
    EXPECT_NEAR(got, c.angle, 1e-3f);
  }
}

TEST(MathQuaternions, AxisAngleNormalisesItsAxis) {
  // Half the angle is 45 degrees, so y and w are both 0.707. Using the axis at its length of 2
  // would give y = 1.414.
  EXPECT_TRUE(Near(Xyzw(math::AxisAngle({0, 2, 0}, kHalfPi)), {0, kHalfRoot2, 0, kHalfRoot2}));
  // A zero axis yields the identity rotation, whatever the angle.
  EXPECT_TRUE(Near(Xyzw(math::AxisAngle({0, 0, 0}, 1.0f)), {0, 0, 0, 1}));
}

// Each combined case is chosen so that the opposite order gives another answer. Taking +X about Z
// and then X goes to +Y and on to +Z; about X first it stays +X, and Z then takes it to +Y. The
// three-float RollPitchYaw takes pitch, yaw, roll, which is not the order in which the turns are
// applied.
TEST(MathQuaternions, RotateAndOrder) {
  const glm::quat aboutZ = math::AxisAngle({0, 0, 1}, kHalfPi);
  const glm::quat aboutX = math::AxisAngle({1, 0, 0}, kHalfPi);
  struct Case { std::string what; glm::quat q; glm::vec3 in, out; };
  const std::vector<Case> cases = {
      {"yaw 90 turns forward to the right", Yaw(kHalfPi), {0, 0, 1}, {1, 0, 0}},
      {"z then x", math::QuaternionThen(aboutZ, aboutX), {1, 0, 0}, {0, 0, 1}},
      {"x then z", math::QuaternionThen(aboutX, aboutZ), {1, 0, 0}, {0, 1, 0}},
      // Roll first, then pitch, then yaw.
      {"pitch 90 takes forward down", math::RollPitchYaw(kHalfPi, 0, 0), {0, 0, 1}, {0, -1, 0}},
      {"roll then yaw", math::RollPitchYaw(0, kHalfPi, kHalfPi), {1, 0, 0}, {0, 1, 0}},
      {"roll then pitch", math::RollPitchYaw(kHalfPi, 0, kHalfPi), {1, 0, 0}, {0, 0, 1}},
      {"pitch then yaw", math::RollPitchYaw(glm::vec3(kHalfPi, kHalfPi, 0)), {0, 0, 1}, {0, -1, 0}},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(math::Rotate(c.in, c.q), c.out)) << c.what;
  // GLM's Euler constructor multiplies in another order.
  EXPECT_FALSE(Near(glm::quat(glm::vec3(0, kHalfPi, kHalfPi)) * glm::vec3(1, 0, 0), {0, 1, 0}));
  // Undoes the first case above: the yaw that takes +Z to +X must bring +X back to +Z.
  EXPECT_TRUE(Near(math::InverseRotate({1, 0, 0}, Yaw(kHalfPi)), {0, 0, 1}));
}

TEST(MathMatrices, ScaleRotateTranslateIsRowVectorOrder) {
  const glm::mat4 m = math::ScaleRotateTranslate({2, 1, 1}, Yaw(kHalfPi), {10, 0, 0});
  // (1,0,0) scaled to (2,0,0), yawed to (0,0,-2), moved to (10,0,-2).
  EXPECT_TRUE(Near(math::TransformCoord({1, 0, 0}, m), {10, 0, -2}));
  // A normal skips the translation but keeps the scale, so the result has length 2 and is not
  // renormalised.
  EXPECT_TRUE(Near(math::TransformNormal({1, 0, 0}, m), {0, 0, -2}));
  EXPECT_TRUE(Near(math::Row(m, 2), {1, 0, 0, 0}));  // the forward axis
  EXPECT_TRUE(Near(math::Row(m, 3), {10, 0, 0, 1}));  // the translation
  // Builds the same matrix from GLM's own parts. MatrixThen(a, b) applies a first, which in GLM's
  // column-vector notation is the product b * a, so the two checks below spell one order in both
  // notations.
  const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(2, 1, 1));
  const glm::mat4 r = glm::mat4_cast(Yaw(kHalfPi));
  const glm::mat4 t = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
  EXPECT_TRUE(Near(m, math::MatrixThen(math::MatrixThen(s, r), t)));
  EXPECT_TRUE(Near(m, t * r * s));
}

TEST(MathMatrices, DecomposeRecoversTheParts) {
  // The exact flag marks cases where scale and rotation must come back as they went in. A mirrored
  // or flattened matrix can be split in more than one way, so for those only the rebuilt matrix is
  // compared.
  struct Case { std::string what; glm::vec3 scale; glm::quat rotation; glm::vec3 translation; bool exact; };
  const std::vector<Case> cases = {
      {"plain", {2, 3, 4}, math::RollPitchYaw(0.3f, 0.5f, -0.2f), {1, 2, 3}, true},
      {"identity", {1, 1, 1}, {1, 0, 0, 0}, {0, 0, 0}, true},
      {"mirrored", {-1, 2, 1}, Yaw(0.4f), {0, 0, 5}, false},
      {"flattened", {0, 1, 1}, Yaw(0.4f), {0, 0, 5}, false},
  };
  for (const auto& c : cases) {
    const glm::mat4 m = math::ScaleRotateTranslate(c.scale, c.rotation, c.translation);
    glm::vec3 s, t;
    glm::quat q;
    EXPECT_TRUE(math::Decompose(m, s, q, t)) << c.what;
    EXPECT_TRUE(Near(t, c.translation)) << c.what;
    // Must hold for the flattened case too, where one axis has shrunk to nothing and its direction
    // cannot be read from the matrix.
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << c.what;
    EXPECT_TRUE(Near(math::ScaleRotateTranslate(s, q, t), m)) << c.what;
    if (c.exact) {
      EXPECT_TRUE(Near(s, c.scale)) << c.what;
      // The absolute value accepts -q as well as q, since both are the same rotation.
      EXPECT_NEAR(std::fabs(glm::dot(q, c.rotation)), 1.0f, 1e-5f) << c.what;
    }
  }
  // Largest scale negated for a mirror.
  glm::vec3 s, t;
  glm::quat q;
  // The mirror went in on x but comes out on y, the axis with the largest scale. The recovered
  // rotation makes up the difference with an extra half turn about Z, which flips both x and y.
  math::Decompose(math::ScaleRotateTranslate({-1, 2, 1}, Yaw(0.4f), {}), s, q, t);
  EXPECT_TRUE(Near(s, {1, -2, 1}));
}

TEST(MathMatrices, PerspectiveIsLeftHandedZeroToOne) {
  // With a 90 degree vertical field the y scale is 1, and the aspect of 2 halves it for x. The
  // depth terms are 110 / (110 - 10) = 1.1 and -10 * 1.1 = -11.
  const glm::mat4 p = math::PerspectiveFov(kHalfPi, 2.0f, 10.0f, 110.0f);
  // Rows as a row-vector matrix: (0.5 0 0 0) (0 1 0 0) (0 0 1.1 1) (0 0 -11 0).
  EXPECT_TRUE(Near(math::Row(p, 0), {0.5f, 0, 0, 0}));
  EXPECT_TRUE(Near(math::Row(p, 1), {0, 1, 0, 0}));
  EXPECT_TRUE(Near(math::Row(p, 2), {0, 0, 1.1f, 1}));
  EXPECT_TRUE(Near(math::Row(p, 3), {0, 0, -11, 0}));
  // TransformCoord divides by w, which is the view depth here. The near plane gives (11 - 11) / 10
  // = 0 and the far plane (121 - 11) / 110 = 1.
  EXPECT_NEAR(math::TransformCoord({0, 0, 10}, p).z, 0.0f, 1e-6f);
  EXPECT_NEAR(math::TransformCoord({0, 0, 110}, p).z, 1.0f, 1e-6f);
}

TEST(MathMatrices, LookTo) {
  struct Case { glm::vec3 eye, dir, point, inView; };
  // The view has x to the right, y up and z as the distance ahead. The last direction has length
  // 2, yet the result is not scaled, so LookTo must normalise it.
  const std::vector<Case> cases = {
      {{0, 0, -10}, {0, 0, 1}, {0, 0, 0}, {0, 0, 10}},
      {{0, 0, -10}, {0, 0, 1}, {3, 4, 0}, {3, 4, 10}},
      // Looking along +X, right is -Z.
      {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {0, 0, 5}},
      {{0, 0, 0}, {2, 0, 0}, {0, 0, -5}, {5, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Near(math::TransformCoord(c.point, math::LookTo(c.eye, c.dir, {0, 1, 0})), c.inView));
  // The inverse of a view matrix places the camera in the world, so its translation row is the eye
  // position.
  EXPECT_TRUE(Near(glm::inverse(math::LookTo({1, 2, 3}, {0, 0, 1}, {0, 1, 0}))[3], {1, 2, 3, 1}));
}

TEST(MathMatrices, ProjectToScreen) {
  const glm::mat4 proj = math::PerspectiveFov(kHalfPi, 1.0f, 1.0f, 101.0f);
  const glm::mat4 view = math::LookTo({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  const glm::mat4 id(1.0f);
  struct Case { glm::vec3 p, screen; };
  // At a 90 degree field and square aspect, a point with x = y = z lies on the edge of the view.
  // Screen y runs downwards, so positive y lands at 0 and negative y at 600. The depth terms are
  // the projection's 1.01 * z - 1.01, divided by z.
  const std::vector<Case> cases = {
      {{0, 0, 1}, {400, 300, 0}},
      {{50, 50, 50}, {800, 0, (101.0f / 100 * 50 - 1.01f) / 50}},  // top right
      {{-25, -25, 25}, {0, 600, (101.0f / 100 * 25 - 1.01f) / 25}},  // bottom left
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Near(math::ProjectToScreen(c.p, 0, 0, 800, 600, 0, 1, proj, view, id), c.screen, 1e-3f));
  // Viewport offset and depth range.
  EXPECT_TRUE(Near(math::ProjectToScreen({0, 0, 1}, 10, 20, 800, 600, 0.5f, 1, proj, view, id), {410, 320, 0.5f}));
}

TEST(MathMatrices, InViewCone) {
  // The limit is the cosine of the angle between axis and edge, so a larger value means a narrower
  // cone. The point (5,0,10) has cosine 10 / 11.18 = 0.89 and is inside; (10,0,1) has about 0.1
  // and is outside.
  const float cos60 = 0.5f;
  EXPECT_TRUE(math::InViewCone({0, 0, 10}, {0, 0, 0}, {0, 0, 1}, cos60));
  EXPECT_TRUE(math::InViewCone({5, 0, 10}, {0, 0, 0}, {0, 0, 1}, cos60));
  EXPECT_FALSE(math::InViewCone({10, 0, 1}, {0, 0, 0}, {0, 0, 1}, cos60));
  EXPECT_FALSE(math::InViewCone({0, 0, -10}, {0, 0, 0}, {0, 0, 1}, cos60));
  EXPECT_FALSE(math::InViewCone({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, cos60));  // at the apex
}

// ---- bounding volumes ----

BoundingSphere Sphere(glm::vec3 c, float r) { return {c, r}; }
// Extents are half sizes, so the default box reaches from -1 to 1 around its centre. The default
// quaternion is the identity, written with w first.
BoundingOrientedBox Box(glm::vec3 c, glm::vec3 e = glm::vec3(1), glm::quat q = glm::quat(1, 0, 0, 0)) {
  return {c, e, q};
}

TEST(Bounding, SphereAgainstSphere) {
  struct Case { std::string what; BoundingSphere a, b; bool hit; };
  // Touching counts as a hit. In the diagonal case the centres are 5 apart, exactly the sum of the
  // radii 2 and 3.
  const std::vector<Case> cases = {
      {"touching", Sphere({0, 0, 0}, 1), Sphere({2, 0, 0}, 1), true},
      {"apart", Sphere({0, 0, 0}, 1), Sphere({2.001f, 0, 0}, 1), false},
      {"inside", Sphere({0, 0, 0}, 5), Sphere({1, 1, 1}, 1), true},
      {"diagonal touching", Sphere({0, 0, 0}, 2), Sphere({3, 4, 0}, 3), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.Intersects(c.b), c.hit) << c.what;
    EXPECT_EQ(c.b.Intersects(c.a), c.hit) << c.what;
  }
}

TEST(Bounding, BoxAgainstSphere) {
  const glm::quat rollZ45 = math::AxisAngle({0, 0, 1}, math::kPi / 4);
  struct Case { std::string what; BoundingOrientedBox box; BoundingSphere s; bool hit; };
  // Rolled by 45 degrees, the unit box reaches 1.414 along x instead of 1. The sphere at 2.4
  // starts at 1.4, so it hits the rolled box and misses the plain one.
  const std::vector<Case> cases = {
      {"face touching", Box({0, 0, 0}), Sphere({2, 0, 0}, 1), true},
      {"face apart", Box({0, 0, 0}), Sphere({2.01f, 0, 0}, 1), false},
      {"edge touching", Box({0, 0, 0}), Sphere({4, 5, 0}, 5), true},  // nearest point (1,1,0), 3-4-5
      {"edge apart", Box({0, 0, 0}), Sphere({4, 5, 0}, 4.99f), false},
      {"rotated reaches", Box({0, 0, 0}, glm::vec3(1), rollZ45), Sphere({2.4f, 0, 0}, 1), true},
      {"unrotated does not", Box({0, 0, 0}), Sphere({2.4f, 0, 0}, 1), false},
      {"centre inside", Box({5, 5, 5}, {3, 3, 3}), Sphere({5, 6, 5}, 0.1f), true},
      {"offset box", Box({10, 0, 0}, {1, 2, 3}), Sphere({10, 0, 4.5f}, 1.5f), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.box.Intersects(c.s), c.hit) << c.what;
    // Asks from the sphere's side too, since both overloads must give the same answer.
    EXPECT_EQ(c.s.Intersects(c.box), c.hit) << c.what;
  }
}

TEST(Bounding, BoxAgainstBox) {
  const glm::quat rollZ45 = math::AxisAngle({0, 0, 1}, math::kPi / 4);
  const glm::quat yaw45 = Yaw(math::kPi / 4);
  // Each box is turned so that an edge sticks out 1.414 towards the other, and these edges cross
  // at right angles. At a distance of 2.838 the boxes still overlap on their face normals: on the
  // rolled box's diagonal normal the centres are 2.007 apart against reaches of 1 + 1.707. Only
  // the x axis, the cross product of the two edges, shows the gap.
  const float edge = 2 * kRoot2;  // where a Z edge of one meets a Y edge of the other
  struct Case { std::string what; BoundingOrientedBox a, b; bool hit; };
  const std::vector<Case> cases = {
      {"faces touching", Box({0, 0, 0}), Box({2, 0, 0}), true},
      {"faces apart", Box({0, 0, 0}), Box({2.01f, 0, 0}), false},
      {"overlapping", Box({0, 0, 0}), Box({1, 1, 1}), true},
      {"corner on face", Box({0, 0, 0}), Box({1 + kRoot2 - 0.001f, 0, 0}, glm::vec3(1), rollZ45), true},
      {"corner short of face", Box({0, 0, 0}), Box({1 + kRoot2 + 0.01f, 0, 0}, glm::vec3(1), rollZ45), false},
      // Only an edge-edge cross axis separates these.
      {"crossed edges touching", Box({0, 0, 0}, glm::vec3(1), rollZ45), Box({edge - 0.01f, 0, 0}, glm::vec3(1), yaw45),
       true},
      {"crossed edges apart", Box({0, 0, 0}, glm::vec3(1), rollZ45), Box({edge + 0.01f, 0, 0}, glm::vec3(1), yaw45),
       false},
      {"long thin through", Box({0, 0, 0}, {10, 0.1f, 0.1f}), Box({0, 0, 0}, {0.1f, 10, 0.1f}), true},
      {"same box", Box({3, 3, 3}), Box({3, 3, 3}), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.Intersects(c.b), c.hit) << c.what;
    EXPECT_EQ(c.b.Intersects(c.a), c.hit) << c.what;
  }
}

TEST(Bounding, RayDistances) {
  struct Case { std::string what; bool box; glm::vec3 origin, dir; bool hit; float dist; };
  const glm::vec3 fwd(0, 0, 1);
  // Inside a sphere the distance is to the exit, but inside a box it is to the entry face behind
  // the origin: 9 - 10 = -1. The slanted ray meets the plane z = 9 at x = 0.45, still on the face,
  // and its unit direction makes the path longer than 9.
  const std::vector<Case> cases = {
      {"sphere ahead", false, {0, 0, 0}, fwd, true, 8},
      {"sphere from inside: exit", false, {0, 0, 10}, fwd, true, 2},
      {"sphere behind", false, {0, 0, 20}, fwd, false, 0},
      {"sphere wide", false, {3, 0, 0}, fwd, false, 0},
      {"sphere grazing", false, {2, 0, 0}, fwd, true, 10},
      {"box ahead", true, {0, 0, 0}, fwd, true, 9},
      {"box from inside: negative entry", true, {0, 0, 10}, fwd, true, -1},
      {"box behind", true, {0, 0, 20}, fwd, false, 0},
      {"box parallel outside", true, {2, 0, 0}, fwd, false, 0},
      {"box slanted", true, {0, 0, 0}, glm::normalize(glm::vec3(0.05f, 0, 1)), true, 9 * glm::length(glm::vec3(0.05f, 0, 1))},
  };
  const BoundingSphere sphere = Sphere({0, 0, 10}, 2);
  const BoundingOrientedBox box = Box({0, 0, 10});
  for (const auto& c : cases) {
    // Starts at a value no case expects, so the misses prove that the call sets the distance to 0
    // and does not leave it alone.
    float d = 123.0f;
    const bool hit = c.box ? box.Intersects(c.origin, c.dir, d) : sphere.Intersects(c.origin, c.dir, d);
    EXPECT_EQ(hit, c.hit) << c.what;
    EXPECT_NEAR(d, c.dist, 1e-4f) << c.what;
  }
  float d = 0;
  EXPECT_TRUE(Box({0, 0, 10}, glm::vec3(1), Yaw(math::kPi / 4)).Intersects({0, 0, 0}, fwd, d));
  EXPECT_NEAR(d, 10 - kRoot2, 1e-4f);  // the corner faces the ray
}

TEST(Bounding, TransformAndContain) {
  const glm::mat4 m = math::ScaleRotateTranslate({2, 3, 1}, Yaw(kHalfPi), {0, 0, 5});
  // The centre goes from (1,0,0) to (2,0,0) by the scale, to (0,0,-2) by the yaw and to (0,0,3) by
  // the move. A sphere cannot stretch, so its radius takes the largest scale, 3, although the
  // centre lies along the axis scaled by 2.
  const BoundingSphere s = Sphere({1, 0, 0}, 1).Transform(m);
  EXPECT_TRUE(Near(s.center, {0, 0, 3}));
  EXPECT_NEAR(s.radius, 3.0f, 1e-5f);  // grows with the longest axis
  const BoundingSphere s2 = Sphere({1, 0, 0}, 1).Transform(2.0f, Yaw(kHalfPi), {0, 0, 5});
  EXPECT_TRUE(Near(s2.center, {0, 0, 3}));
  EXPECT_NEAR(s2.radius, 2.0f, 1e-5f);

  const BoundingOrientedBox local = Box({1, 0, 0}, {1, 2, 3}, math::AxisAngle({1, 0, 0}, kHalfPi));
  // The overload with separate parts and the one with a matrix must agree on the same uniform
  // transform.
  for (const BoundingOrientedBox& b : {local.Transform(2.0f, Yaw(kHalfPi), {1, 0, 0}),
                                       local.Transform(math::ScaleRotateTranslate(glm::vec3(2), Yaw(kHalfPi), {1, 0, 0}))}) {
    EXPECT_TRUE(Near(b.center, {1, 0, -2}));
    // Extents are measured along the box's own axes, so the scale doubles them and the rotation
    // does not swap them.
    EXPECT_TRUE(Near(b.extents, {2, 4, 6}));
    // The box's own rotation first: its +Y goes to +Z by the pitch, stays +Z... then the yaw takes +Z to +X.
    EXPECT_TRUE(Near(math::Rotate({0, 1, 0}, b.orientation), {1, 0, 0}));
  }

  const BoundingOrientedBox box = Box({0, 0, 0}, {1, 2, 3}, Yaw(kHalfPi));  // spans x -3..3, z -1..1
  EXPECT_EQ(box.Contains(glm::vec3(2.9f, 0, 0)), ContainmentType::Contains);
  EXPECT_EQ(box.Contains(glm::vec3(0, 0, 2.9f)), ContainmentType::Disjoint);
  EXPECT_EQ(box.Contains(Sphere({0, 0, 0}, 0.5f)), ContainmentType::Contains);
  // The sphere spans z from 0.7 to 1.7 and so straddles the face at z = 1. In the next check it
  // starts at 1.5 and is clear of the box.
  EXPECT_EQ(box.Contains(Sphere({0, 0, 1.2f}, 0.5f)), ContainmentType::Intersects);
  EXPECT_EQ(box.Contains(Sphere({0, 0, 2}, 0.5f)), ContainmentType::Disjoint);
  // A point exactly on the surface counts as contained, and so does the sphere in the next check,
  // which touches from inside: 1 + 1 = 2.
  EXPECT_EQ(Sphere({0, 0, 0}, 2).Contains(glm::vec3(0, 2, 0)), ContainmentType::Contains);
  EXPECT_EQ(Sphere({0, 0, 0}, 2).Contains(Sphere({1, 0, 0}, 1)), ContainmentType::Contains);
  EXPECT_EQ(Sphere({0, 0, 0}, 2).Contains(Sphere({2, 0, 0}, 1)), ContainmentType::Intersects);
  EXPECT_EQ(Sphere({0, 0, 0}, 2).Contains(Sphere({3.5f, 0, 0}, 1)), ContainmentType::Disjoint);

  glm::vec3 corners[8];
  Box({0, 0, 0}, {1, 2, 3}).GetCorners(corners);
  // Pins only the ends of the order: the first corner is the minimum on all axes and the last is
  // the maximum.
  EXPECT_TRUE(Near(corners[0], {-1, -2, -3}));
  EXPECT_TRUE(Near(corners[7], {1, 2, 3}));
}

}  // namespace
