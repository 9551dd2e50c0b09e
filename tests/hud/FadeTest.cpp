// The full-screen fade: its phases (zero-length ones included) and its quad.

#include <gtest/gtest.h>

#include <cmath>

#include "HudTestSupport.h"
#include "ui/FadeEffect.h"
#include "world/ObjectLayer.h"

namespace {

using namespace hudtest;

// Steps the fade through fading out, holding and fading in, comparing its state and alpha with
// tables at chosen frames, then checks how the world's own fade appears on screen. The table tests
// drive a bare FadeEffect at eight updates per second and need no HUD. The quad test runs whole
// world frames and follows the quad's visibility, colour and references until the world is
// destroyed.
constexpr float kStep = 0.125f;  // exact in binary: phases end on whole frames

// Checks must be listed in ascending frame order, because the loop compares against just the next
// one and never goes back.
struct Check {
  int frame;  // after this many updates
  FadeEffect::State state;
  float alpha;
};

struct FadeCase {
  const char* name;
  FadeTimings timings;  // fade in (last), fade out (first), hold
  std::vector<Check> checks;
  int frames;
};

TEST(FadeEffectTest, PhasesRunInTurnAndZeroLengthOnesEndAtOnce) {
  // Covering takes its full length, then hold and fade in follow: with {2, 0, 3}, out ends on
  // frame 1, the hold lasts 24 frames to 25, and the fade in takes 16 more, with half alpha at 33
  // and clear at 41. A zero-length phase still uses one update, as 16 to 17 shows. With hold and
  // fade in both zero, the state stays at FadingOut, fully covered.
  const FadeCase cases[] = {
      {"in 1, out 1, hold 1",
       {1, 1, 1},
       {{1, FadeEffect::State::FadingOut, 0.125f},
        {4, FadeEffect::State::FadingOut, 0.5f},
        {8, FadeEffect::State::Holding, 1.0f},   // covered at 1 s
        {12, FadeEffect::State::Holding, 1.0f},
        {16, FadeEffect::State::FadingIn, 1.0f},  // held until 2 s
        {20, FadeEffect::State::FadingIn, 0.5f},
        {24, FadeEffect::State::Done, 0.0f},  // clear at 3 s
        {30, FadeEffect::State::Done, 0.0f}},
       30},
      {"hold 0, in 0: stays covered", {0, 1, 0}, {{8, FadeEffect::State::FadingOut, 1.0f}, {40, FadeEffect::State::FadingOut, 1.0f}}, 40},
      {"out 0, hold 3, in 2: covered from the first frame",
       {2, 0, 3},
       {{1, FadeEffect::State::Holding, 1.0f}, {25, FadeEffect::State::FadingIn, 1.0f}, {33, FadeEffect::State::FadingIn, 0.5f},
        {41, FadeEffect::State::Done, 0.0f}},
       45},
      {"in 0 after a hold: clear at once",
       {0, 1, 1},
       {{16, FadeEffect::State::FadingIn, 1.0f}, {17, FadeEffect::State::Done, 0.0f}},
       20},
      {"nothing at all: covered at once, and stays", {0, 0, 0}, {{1, FadeEffect::State::FadingOut, 1.0f}, {10, FadeEffect::State::FadingOut, 1.0f}}, 10},
  };
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    FadeEffect fade;
    EXPECT_EQ(fade.GetState(), FadeEffect::State::Done);
    fade.Start(c.timings);
    size_t next = 0;
    for (int frame = 1; frame <= c.frames; ++frame) {
      fade.Update(kStep);
      // Checked on every frame, because a zero-length phase invites a division by zero, and NaN
      // would otherwise show up just at the listed frames.
      ASSERT_TRUE(std::isfinite(fade.Alpha())) << "frame " << frame;
      ASSERT_GE(fade.Alpha(), 0.0f);
      ASSERT_LE(fade.Alpha(), 1.0f);
      if (next < c.checks.size() && c.checks[next].frame == frame) {
        EXPECT_EQ(fade.GetState(), c.checks[next].state) << "frame " << frame;
        EXPECT_FLOAT_EQ(fade.Alpha(), c.checks[next].alpha) << "frame " << frame;
        ++next;
      }
    }
    // Catches a listed frame that was never reached, for example one beyond the case's frame
    // count.
    EXPECT_EQ(next, c.checks.size());
  }
}

TEST(FadeEffectTest, AStartWhileFadingBeginsAgainFromClear) {
  FadeEffect fade;
  fade.Start({1, 1, 1});
  // Twelve steps make 1.5 s, halfway through the hold, so alpha is 1 when the second Start comes.
  // One step later it is 0.125, so nothing of the old fade carries over.
  for (int i = 0; i < 12; ++i) fade.Update(kStep);
  EXPECT_EQ(fade.GetState(), FadeEffect::State::Holding);
  fade.Start({1, 1, 1});
  fade.Update(kStep);
  EXPECT_EQ(fade.GetState(), FadeEffect::State::FadingOut);
  EXPECT_FLOAT_EQ(fade.Alpha(), 0.125f);
}

using FadeQuadTest = HudTest;

TEST_F(FadeQuadTest, TheWorldsFadeCoversTheScreenInFrontAndShowsItsLayer) {
  ScreenSize size(1920, 1080);
  Run(1);
  FadeEffect* fade = om->Fade();
  ScreenObject* quad = fade->Quad();
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->Position(), glm::vec3(0.0f));  // in front of everything
  // A scale of 2 spans the whole range from -1 to 1, whatever the pixel size.
  EXPECT_NEAR(quad->Scale().x, 2.0f, 1e-6f);
  EXPECT_NEAR(quad->Scale().y, 2.0f, 1e-6f);
  RenderRecord* r = quad->GetRenderRecord();
  EXPECT_EQ(r->texture, Tex("BlackTexture"));
  EXPECT_EQ(worldtest::CountIn(*om, quad, ObjectLayer::Hud), 1);
  ASSERT_EQ(Hud().Layer(FadeEffect::kLayer).size(), 1u);
  EXPECT_EQ(Hud().Layer(FadeEffect::kLayer).front(), quad);
  // Done: drawn clear.
  EXPECT_EQ(r->pixelBlock[RenderRecord::kColorRow], glm::vec4(1, 1, 1, 0));
  EXPECT_EQ(r->pixelBlock[2][0], 1.0f);
  // Hidden with the HUD object layer (a state leaving), shown by the next update.
  Hud().HideLayer(FadeEffect::kLayer);
  FadeTimings death{1.5f, 1.5f, 2.0f};
  om->StartFade(&death);
  // One frame of 0.75 s is half of the 1.5 s fade out, hence the alpha of 0.5 below.
  Run(1, 0.75f);
  EXPECT_TRUE(r->visible);
  EXPECT_FLOAT_EQ(r->pixelBlock[RenderRecord::kColorRow].w, 0.5f);
  Run(1);
  EXPECT_EQ(fade->Quad(), quad);  // made once
  // The fade lets go of its quad when it goes.
  const int held = quad->RefCount();
  // The test's own reference keeps the quad readable after the world is gone. The count is taken
  // before it, so held > 1 means several owners existed, and the 1 left afterwards is the test's
  // alone.
  quad->AddRef("test");
  om.reset();
  EXPECT_TRUE(Hud().Layer(FadeEffect::kLayer).empty());
  EXPECT_EQ(quad->RefCount(), 1);
  EXPECT_GT(held, 1);
  quad->Release("test");
}

}  // namespace
