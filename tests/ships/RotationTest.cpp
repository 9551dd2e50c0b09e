// The rotations the ships steer with and the drift generator: turns under
// 0.01 rad are none, limits clamp, opposite directions turn about the
// fallback axes, a negative limit turns by exactly its size; the two parts
// of a frame turn compose forward first; the drift blends between random
// targets drawn from the one rand() sequence.

#include <gtest/gtest.h>

#include <cstdlib>

#include "ships/DriftGenerator.h"
#include "ships/Rotation.h"
#include "ships/Ship.h"

namespace {

constexpr float kTight = 1e-5f;
const glm::vec3 kForward(0, 0, 1), kRight(1, 0, 0), kUp(0, 1, 0);

bool IsIdentity(const glm::quat& q) { return std::fabs(q.w) > 1.0f - kTight; }
float TurnAngle(const glm::quat& q) { return 2.0f * std::acos(std::min(1.0f, std::fabs(q.w))); }
glm::vec3 Apply(const glm::quat& q, const glm::vec3& v) { return math::Rotate(v, q); }

// A frame (rows: right, up, forward) turned by q.
glm::mat4 Frame(const glm::quat& q) {
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(Apply(q, kRight), 0.0f);
  m[1] = glm::vec4(Apply(q, kUp), 0.0f);
  m[2] = glm::vec4(Apply(q, kForward), 0.0f);
  return m;
}

TEST(RotationToward, TableOfTurns) {
  const float tiny = 0.009f;
  const struct {
    const char* title;
    glm::vec3 from, to;
    float maxAngle;
    float angle;      // of the turn
    glm::vec3 axis;   // unit axis of the turn (unused for the identity)
  } cases[] = {
      {"under 0.01 rad: none", kForward, glm::vec3(std::sin(tiny), 0, std::cos(tiny)), 1.0f, 0.0f, {}},
      {"under the limit: the whole angle", kForward, glm::vec3(1, 0, 1), 2.0f, math::kPi / 4, kUp},
      {"over the limit: the limit", kForward, kRight, 0.25f, 0.25f, kUp},
      {"down is a turn about +X", kForward, glm::vec3(0, -1, 0), 3.0f, math::kPi / 2, kRight},
      {"opposite with a limit: none", kForward, -kForward, 1.0f, 0.0f, {}},
      {"negative limit: exactly its size", kForward, glm::vec3(0.2f, 0, 1), -1.5f, 1.5f, kUp},
      {"negative limit, opposite: about +X", kForward, -kForward, -0.5f, 0.5f, kRight},
      {"negative limit, aligned: none", kForward, kForward * 3.0f, -0.5f, 0.0f, {}},
      {"unnormalised directions", kForward * 5.0f, kRight * 0.1f, 10.0f, math::kPi / 2, kUp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const glm::quat q = RotationToward(c.from, c.to, c.maxAngle);
    if (c.angle == 0.0f) {
      EXPECT_TRUE(IsIdentity(q)) << q.w;
      continue;
    }
    EXPECT_NEAR(TurnAngle(q), c.angle, 1e-4f);
    const glm::vec3 axis = glm::normalize(glm::vec3(q.x, q.y, q.z)) * (q.w < 0.0f ? -1.0f : 1.0f);
    EXPECT_NEAR(glm::dot(axis, c.axis), 1.0f, 1e-4f);
  }
  // A turn toward the target brings from closer to it: the sign is right.
  const glm::quat toward = RotationToward(kForward, kRight, 0.3f);
  EXPECT_LT(math::AngleBetween(Apply(toward, kForward), kRight), math::kPi / 2 - 0.29f);
  EXPECT_EQ(Ship::RotationToward(kForward, kRight, 0.3f), toward);
}

TEST(FrameRotationToward, EachRowTurnsBySmallerOfItsLagAndLimit) {
  const glm::mat4 current = Frame(glm::quat(1, 0, 0, 0));
  // Wanted: yawed 0.5 rad, which also leaves the up rows aligned.
  const glm::mat4 yawed = Frame(math::AxisAngle(kUp, 0.5f));
  glm::quat q = FrameRotationToward(current, yawed, 0.2f, 1.0f);
  EXPECT_NEAR(math::AngleBetween(Apply(q, kForward), glm::vec3(yawed[2])), 0.3f, 1e-4f) << "limited to 0.2";
  q = FrameRotationToward(current, yawed, 2.0f, 1.0f);
  EXPECT_NEAR(math::AngleBetween(Apply(q, kForward), glm::vec3(yawed[2])), 0.0f, 1e-3f) << "the whole lag";

  // Rolled 0.4 rad: the forward rows agree, the up row turns by its limit.
  const glm::mat4 rolled = Frame(math::AxisAngle(kForward, 0.4f));
  q = FrameRotationToward(current, rolled, 1.0f, 0.1f);
  EXPECT_NEAR(math::AngleBetween(Apply(q, kUp), glm::vec3(rolled[1])), 0.3f, 1e-4f);
  EXPECT_NEAR(math::AngleBetween(Apply(q, kForward), kForward), 0.0f, 1e-4f);

  // Under 0.01 rad on both rows: no turn at all.
  EXPECT_TRUE(IsIdentity(FrameRotationToward(current, Frame(math::AxisAngle(kUp, 0.005f)), 1.0f, 1.0f)));
}

TEST(FrameRotationToward, ComposesForwardThenUpAndUsesTheFallbackAxesWhenOpposite) {
  const glm::mat4 current = Frame(glm::quat(1, 0, 0, 0));
  // Pitched and rolled: both parts turn; the result is forward first, up second.
  const glm::mat4 wanted = Frame(math::QuaternionThen(math::AxisAngle(kRight, 1.0f), math::AxisAngle(kForward, 1.2f)));
  const glm::quat forwardPart = RotationToward(kForward, glm::vec3(wanted[2]), 0.9f);
  const glm::quat upPart = RotationToward(kUp, glm::vec3(wanted[1]), 0.8f);
  const glm::quat q = FrameRotationToward(current, wanted, 0.9f, 0.8f);
  const glm::quat expected = math::QuaternionThen(forwardPart, upPart);
  EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.0f, kTight);
  EXPECT_LT(std::fabs(glm::dot(q, math::QuaternionThen(upPart, forwardPart))), 1.0f - 1e-4f) << "the order shows";

  // Facing backwards: the forward row turns about the current right row.
  glm::mat4 behind(1.0f);  // exactly opposite rows
  behind[0] = glm::vec4(-kRight, 0.0f);
  behind[2] = glm::vec4(-kForward, 0.0f);
  glm::quat turn = FrameRotationToward(current, behind, 0.5f, 0.0f);
  EXPECT_NEAR(TurnAngle(turn), 0.5f, 1e-4f);
  EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(glm::vec3(turn.x, turn.y, turn.z)), kRight)), 1.0f, 1e-4f);
  // Upside down: the up row turns about the current forward row.
  glm::mat4 flipped(1.0f);
  flipped[0] = glm::vec4(-kRight, 0.0f);
  flipped[1] = glm::vec4(-kUp, 0.0f);
  turn = FrameRotationToward(current, flipped, 0.0f, 0.5f);
  EXPECT_NEAR(TurnAngle(turn), 0.5f, 1e-4f);
  EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(glm::vec3(turn.x, turn.y, turn.z)), kForward)), 1.0f, 1e-4f);
}

TEST(MatrixRotationNormal, TurnsEveryRowOfAFrameItPostMultiplies) {
  const glm::mat4 r = MatrixRotationNormal(kUp, 0.7f);
  const glm::mat4 turned = math::MatrixThen(glm::mat4(1.0f), r);
  EXPECT_NEAR(glm::distance(glm::vec3(turned[2]), Apply(math::AxisAngle(kUp, 0.7f), kForward)), 0.0f, kTight);
  EXPECT_GT(turned[2].x, 0.0f) << "a positive turn about up swings forward to the right";
}

TEST(DriftGenerator, BlendsFromTheOldDraftToTheNewOverTheDrawnPeriod) {
  DriftGenerator drift(0.5f, 1.0f);
  std::srand(7);
  // The draws of the first blend, recomputed from the same sequence.
  std::srand(7);
  const float period = 1.0f + static_cast<float>(std::rand() % 100) / 100.0f;
  const float toMagnitude = static_cast<float>(std::rand() % 100) / 100.0f;
  const float angle = static_cast<float>(std::rand() % 314) / 100.0f;
  glm::vec3 axis;
  axis.x = static_cast<float>(std::rand() % 100) / 100.0f;
  axis.y = static_cast<float>(std::rand() % 100) / 100.0f;
  axis.z = static_cast<float>(std::rand() % 100) / 100.0f;
  const glm::vec3 toDirection = math::Rotate(kForward, math::AxisAngle(axis, angle));

  std::srand(7);
  drift.Step(0.0f);  // a blend starts at once (the countdown starts at 0)
  EXPECT_FLOAT_EQ(drift.period, period);
  EXPECT_FLOAT_EQ(drift.countdown, period);
  EXPECT_FLOAT_EQ(drift.toMagnitude, toMagnitude);
  EXPECT_NEAR(glm::distance(drift.toDirection, toDirection), 0.0f, kTight);
  EXPECT_EQ(drift.output, glm::vec3(0.0f)) << "at the start of the blend: where it came from (nothing)";

  // Half way through (the countdown runs at dt x rate).
  drift.Step(period);
  EXPECT_NEAR(drift.magnitude, toMagnitude * 0.5f, 1e-5f);
  EXPECT_NEAR(glm::distance(drift.direction, glm::normalize(toDirection)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(drift.output), drift.magnitude, 1e-5f);
}

}  // namespace
