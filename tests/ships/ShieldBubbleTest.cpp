// The shield bubble's shaders on the real driver: a hit lights the bubble
// brightest at the impact point, the flash fades to nothing at its end, and
// the recharge glow covers the bubble evenly.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameSettings.h"
#include "graphics/render/Camera.h"
#include "graphics/render/Renderer.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/LogProbe.h"

namespace {

class ShieldBubble : public ::testing::Test {
protected:
  void SetUp() override {
    window_ = testsupport::SharedWindow();
    if (!window_) GTEST_SKIP() << "no GL 4.5 context";
    GameSettings::ApplyBuiltInDefaults();
    testsupport::SetWindowSize(*window_, 320, 180);
    auto display = std::make_unique<testsupport::WindowDisplay>(*window_);
    display->modes = {testsupport::WindowDisplay::Mode(320, 180)};
    renderer_ = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer_->Initialize(std::move(display)));
    renderer_->clearColour = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    wall_ = meshes_.AddQuad();
    meshes_.Upload(renderer_->Gpu());
    shield_ = testsupport::LoadSet(*renderer_, "ShieldImpact.vert", "ShieldImpact.frag", 3);
    texture_ = testsupport::SolidTexture(*renderer_, {60, 160, 255, 200});
    // A 2000-unit wall of bubble facing the camera 1000 ahead.
    record_.shaderSet = shield_.get();
    record_.meshRange = wall_;
    record_.texture = texture_;
    record_.world = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 1000.0f)) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(2000.0f, 2000.0f, 1.0f));
    record_.vertexBlock[2] = glm::vec4(85, 40, 60, 75);
    SetCameraLookTo(ActiveCamera, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0});
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& l : testsupport::LogLines("RENDERER")) std::printf("RENDERER: %s\n", l.c_str());
    if (renderer_) renderer_->Shutdown();
  }
  std::vector<uint8_t> Frame(const glm::vec3& impact, float flash) {
    record_.vertexBlock[3] = glm::vec4(impact, flash);
    record_.pixelBlock[RenderRecord::kGammaRow].x = 1.0f;
    renderer_->AddToRenderList(&record_);
    renderer_->RenderFrame();
    return renderer_->ReadLastFrame();
  }
  int Brightness(const std::vector<uint8_t>& frame, int x, int y) const {
    const glm::ivec4 p = testsupport::PixelAt(frame, renderer_->FrameWidth(), x, y);
    return p.r + p.g + p.b;
  }

  platform::GameWindow* window_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  testsupport::MeshList meshes_;
  MeshRange* wall_ = nullptr;
  std::unique_ptr<ShaderSet> shield_;
  Texture* texture_ = nullptr;
  RenderRecord record_;
};

TEST_F(ShieldBubble, AHitShinesAtItsPointAndFadesWithTheFlash) {
  // The impact on the wall straight ahead, the screen's centre.
  const auto hit = Frame({0, 0, 1000}, 0.0f);
  const int w = renderer_->FrameWidth(), h = renderer_->FrameHeight();
  const int centre = Brightness(hit, w / 2, h / 2);
  const int edge = Brightness(hit, w / 10, h / 2);
  EXPECT_GT(centre, edge + 60) << "brightest at the impact point";
  EXPECT_GT(edge, 0) << "the rest of the bubble shows too";
  // At the end of the flash the bubble is gone.
  const auto faded = Frame({0, 0, 1000}, 1.0f);
  EXPECT_EQ(testsupport::LitPixels(faded), 0);
  // Half way the ring has moved out from the point: the point is dimmer.
  const auto half = Frame({0, 0, 1000}, 0.5f);
  EXPECT_LT(Brightness(half, w / 2, h / 2), centre);
}

TEST_F(ShieldBubble, TheRechargeGlowIsEven) {
  const auto glow = Frame({0, 0, 1000}, -1.0f);
  const int w = renderer_->FrameWidth(), h = renderer_->FrameHeight();
  const int centre = Brightness(glow, w / 2, h / 2);
  EXPECT_GT(centre, 0);
  EXPECT_NEAR(Brightness(glow, w / 4, h / 2), centre, 30) << "no impact point shows";
}

}  // namespace
