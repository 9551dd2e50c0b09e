/*
 * Checks how pixel sizes and positions become clip-space placement, where the screen spans two
 * units on each axis, and how a highlight pulse and a colour reach the render record. The
 * placement tests run once per resolution and derive their expectations from the current width and
 * height. Their fixture swaps the global screen size in and restores it afterwards; the pulse and
 * colour tests work on a bare object.
 */
#include <gtest/gtest.h>

#include "EffectFakes.h"
#include "graphics/text/ScreenObject.h"
#include "core/Screen.h"

namespace {

class ScreenObjectTest : public ::testing::TestWithParam<glm::vec2> {
protected:
  void SetUp() override {
    saved_ = {ScreenWidth, ScreenHeight};
    ScreenWidth = GetParam().x;
    ScreenHeight = GetParam().y;
  }
  void TearDown() override {
    ScreenWidth = saved_.x;
    ScreenHeight = saved_.y;
  }
  glm::vec2 saved_;
};

TEST_P(ScreenObjectTest, TexturedQuadsArePlacedFromTheTopLeft) {
  const float W = ScreenWidth, H = ScreenHeight;
  FakeAssets assets;
  const struct {
    TexturedQuadDesc desc;
    glm::vec3 position;
    glm::vec2 scale;
  } cases[] = {
      {{W, H, W / 2, H / 2, 0.05f, "Menu"}, {0, 0, 0.05f}, {2, 2}},
      {{100, 50, 0, 0, 0, "Icon"}, {-1, 1, 0}, {200 / W, 100 / H}},
      {{W / 4, H / 4, W, H, 0.01f, "Corner"}, {1, -1, 0.01f}, {0.5f, 0.5f}},
  };
  for (const auto& c : cases) {
    // Sizes scale by 2 / W and 2 / H, and y runs down from the top. At 1280 x 720 the 100 x 50
    // icon at (0, 0) gets a scale of about (0.156, 0.139) and lands on (-1, 1).
    ScreenObject* q = BuildTexturedQuad(c.desc, &assets);
    EXPECT_NEAR(q->Position().x, c.position.x, 1e-5f);
    EXPECT_NEAR(q->Position().y, c.position.y, 1e-5f);
    EXPECT_NEAR(q->Position().z, c.position.z, 1e-6f);
    EXPECT_NEAR(q->Scale().x, c.scale.x, 1e-5f);
    EXPECT_NEAR(q->Scale().y, c.scale.y, 1e-5f);
    RenderRecord* r = q->GetRenderRecord();
    EXPECT_EQ(r->shaderSet, &assets.sets["ScreenSpace"]);
    EXPECT_EQ(r->meshRange, &assets.meshes["CenterQuad"]);
    EXPECT_EQ(r->texture, &assets.textures[c.desc.textureName]);
    q->UpdateRenderRecord();
    EXPECT_NEAR(r->world[3][0], c.position.x, 1e-5f);
    EXPECT_NEAR(r->world[0][0], c.scale.x, 1e-5f);
    q->Release("default");
  }
}

TEST_P(ScreenObjectTest, PixelPlacementHelpers) {
  const float W = ScreenWidth, H = ScreenHeight;
  ScreenObject s;
  s.SetPositionPixelsFromCorner(0, 0);
  EXPECT_EQ(s.Position(), glm::vec3(-1, -1, 0));
  s.SetPivot(0, 1);
  s.SetSizePixels(W / 2, H / 4);  // scale (1, 0.5)
  EXPECT_FLOAT_EQ(s.Scale().x, 1.0f);
  EXPECT_FLOAT_EQ(s.Scale().y, 0.5f);
  // The calls share one object, so the pivot and size set earlier still count: pivot 1 times the
  // height scale of 0.5 lowers y from -1 to -1.5.
  s.SetPositionPixelsFromCorner(0, 0);
  EXPECT_FLOAT_EQ(s.Position().y, -1.5f);
  s.SetSizePixels(W / 2, H);
  EXPECT_EQ(glm::vec2(s.Scale()), glm::vec2(1, 2));
  // The first argument leaves no trace in the result: x is 140 / W - 1 even for 12345.
  s.SetPositionLeftMargin(12345, int(H / 4));
  EXPECT_FLOAT_EQ(s.Position().x, 140.0f / W - 1.0f);
  EXPECT_FLOAT_EQ(s.Position().y, 0.5f);
  s.SetPositionPixelsFromRight(-int(W / 2), int(H / 2));
  EXPECT_FLOAT_EQ(s.Position().x, 0.0f);
  EXPECT_FLOAT_EQ(s.Position().y, 0.0f);
  // Fractions are of the full screen, measured from its centre, and pixels add to them: x is 2 *
  // 0.25 + 2 / 4 = 1.
  s.SetPosition(0.25f, -0.25f, int(W / 4), 0);
  EXPECT_FLOAT_EQ(s.Position().x, 1.0f);
  EXPECT_FLOAT_EQ(s.Position().y, -0.5f);
  s.SetPositionFromLeft(0.5f, 0.0f, 0, int(H / 2));
  EXPECT_FLOAT_EQ(s.Position().x, 0.0f);
  EXPECT_FLOAT_EQ(s.Position().y, 1.0f);
  s.SetSize(0.5f, 0.25f, int(W / 2), 0);
  EXPECT_EQ(glm::vec2(s.Scale()), glm::vec2(2, 0.5f));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScreenObjectTest,
                         ::testing::Values(glm::vec2(1280, 720), glm::vec2(1920, 1080)),
                         [](const ::testing::TestParamInfo<glm::vec2>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // suffixes, so the floats become integers first: 1280x720 is valid,
                           // while 1280.000000 is not.
                           return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
                         });

TEST(ScreenObjectPulse, OnePulseSweepsDownAndClearsTheHighlight) {
  ScreenObject s;
  s.SetRenderRecord(new RenderRecord);
  RenderRecord& r = *s.GetRenderRecord();
  s.Update(1.0f / 60.0f);
  EXPECT_EQ(r.pixelBlock[2][2], 1.0f);  // no pulse without a highlight of exactly 1
  r.pixelBlock[0][1] = 0.99f;
  s.Update(1.0f / 60.0f);
  EXPECT_EQ(r.pixelBlock[2][2], 1.0f);
  r.pixelBlock[0][1] = 1.0f;
  float lowest = 1.0f;
  int frames = 0;
  // The frame limit ends the loop if the highlight is never cleared; a full pulse takes about 76
  // frames.
  while (r.pixelBlock[0][1] == 1.0f && frames < 200) {
    s.Update(1.0f / 60.0f);
    lowest = std::min(lowest, r.pixelBlock[2][2]);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0f, 1.26f, 0.02f);
  EXPECT_EQ(r.pixelBlock[0][1], 0.0f);
  EXPECT_FLOAT_EQ(s.PulseTimer(), 6.28f);
  EXPECT_NEAR(lowest, -0.5f, 1e-3f);
}

TEST(ScreenObjectColour, SetsColourAndSwitch) {
  ScreenObject s;
  s.SetRenderRecord(new RenderRecord);
  s.SetColor(glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(s.GetRenderRecord()->pixelBlock[4], glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(s.GetRenderRecord()->pixelBlock[2][0], 1.0f);
  EXPECT_TRUE(s.IsType(39));
  EXPECT_FALSE(s.IsType(10));
}

}  // namespace
