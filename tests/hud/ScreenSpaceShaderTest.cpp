// The "ScreenSpace" shaders on the real driver: every pixel float of the
// contract (ScreenSpace.md) changes what a screen quad draws as written, and
// the three quad meshes lie and face as the HUD needs.

#include <gtest/gtest.h>

#include <functional>

#include "core/GameSettings.h"
#include "core/Screen.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/render/GpuAssetsUploader.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/ScreenObject.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/ManifestSubset.h"

namespace {

constexpr int kW = 1280, kH = 720;

// The renderer on the shared window with the screen shaders and the three
// quad meshes of the game's manifest.
class ScreenSpaceShaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ScreenWidth = float(kW);
    ScreenHeight = float(kH);
    platform::GameWindow* window = testsupport::SharedWindow();
    if (!window) GTEST_SKIP() << "no GL 4.5 context";
    GameSettings::ApplyBuiltInDefaults();
    testsupport::SetWindowSize(*window, kW, kH);
    renderer = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer->Initialize(std::make_unique<testsupport::WindowDisplay>(*window)));
    ASSERT_EQ(renderer->FrameWidth(), kW);
    renderer->clearColour = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    uploader = std::make_unique<GpuAssetsUploader>(renderer->Gpu());
    assets = std::make_unique<AssetManager>(uploader.get());
    const auto missing =
        testsupport::LoadManifestKeys(*assets, {"ScreenSpace", "CenterQuad", "UnitQuad", "UnitQuadCenterX"});
    ASSERT_TRUE(missing.empty()) << missing.front();
    std::vector<glm::u8vec4> grey(4, glm::u8vec4(128, 128, 128, 255));
    greyTexture = renderer->Gpu().CreateTexture(2, 2, grey.data(), "Grey");
  }
  void TearDown() override {
    if (assets) assets->ReleaseAll();
    if (renderer) renderer->Shutdown();
  }
  // A screen quad on mesh with scale and position in NDC.
  RenderRecord Quad(const char* mesh = "CenterQuad", glm::vec2 scale = {2, 2}, glm::vec2 position = {0, 0}) {
    ScreenObject q;
    const glm::vec3 s(scale, 1.0f), p(position, 0.5f);
    q.SetScale(&s);
    q.SetPosition(&p);
    q.SetRenderRecord(new RenderRecord);
    q.UpdateRenderRecord();  // the gamma entry too (1 by default)
    RenderRecord r = *q.GetRenderRecord();
    r.shaderSet = assets->GetShaderSet("ScreenSpace");
    r.meshRange = assets->GetMesh(mesh);
    r.texture = greyTexture;
    return r;
  }
  std::vector<uint8_t> Draw(RenderRecord& r) {
    renderer->AddToRenderList(&r);
    renderer->RenderFrame();
    return renderer->ReadLastFrame();
  }
  glm::ivec4 At(const std::vector<uint8_t>& f, int x, int y) const {  // y from the bottom row
    const size_t i = (size_t(y) * kW + size_t(x)) * 4;
    return {f[i], f[i + 1], f[i + 2], f[i + 3]};
  }
  bool Lit(const std::vector<uint8_t>& f, int x, int y) const {
    const glm::ivec4 p = At(f, x, y);
    return p.r + p.g + p.b > 24;
  }

  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<GpuAssetsUploader> uploader;
  std::unique_ptr<AssetManager> assets;
  Texture* greyTexture = nullptr;
};

TEST_F(ScreenSpaceShaderTest, PixelFloatsFillTintPulseAndGammaAsTheContractSays) {
  const struct {
    const char* name;
    std::function<void(RenderRecord&)> set;
    // Where to look (x, y from the bottom-left) and what to find there.
    std::vector<std::pair<glm::ivec2, glm::ivec3>> expect;
  } cases[] = {
      {"defaults: the texture as it is", [](RenderRecord&) {},
       {{{10, 10}, {128, 128, 128}}, {{1270, 710}, {128, 128, 128}}}},
      {"vertical fill 0.5: the lower half",
       [](RenderRecord& r) { r.pixelBlock[0][0] = 0.5f; },
       {{{640, 100}, {128, 128, 128}}, {{640, 620}, {0, 0, 0}}}},
      {"vertical fill 0: nothing", [](RenderRecord& r) { r.pixelBlock[0][0] = 0.0f; },
       {{{640, 10}, {0, 0, 0}}, {{640, 360}, {0, 0, 0}}}},
      {"negative vertical fill (the drag line near 0 rad): nothing",
       [](RenderRecord& r) { r.pixelBlock[0][0] = -0.05f; }, {{{640, 10}, {0, 0, 0}}}},
      {"horizontal fill 0.25 switched on: the left quarter",
       [](RenderRecord& r) {
         r.pixelBlock[1][0] = 0.25f;
         r.pixelBlock[1][1] = 0.0f;
       },
       {{{100, 360}, {128, 128, 128}}, {{700, 360}, {0, 0, 0}}}},
      {"horizontal fill 0.25 left switched off: all of it",
       [](RenderRecord& r) { r.pixelBlock[1][0] = 0.25f; }, {{{1200, 360}, {128, 128, 128}}}},
      {"colour switch on: tinted",
       [](RenderRecord& r) {
         r.pixelBlock[RenderRecord::kColorRow] = glm::vec4(1, 0, 0.5f, 1);
         r.pixelBlock[2][0] = 1.0f;
       },
       {{{640, 360}, {128, 0, 64}}}},
      {"colour switch off: the colour is ignored",
       [](RenderRecord& r) { r.pixelBlock[RenderRecord::kColorRow] = glm::vec4(1, 0, 0, 1); },
       {{{640, 360}, {128, 128, 128}}}},
      {"pulse at its deepest with the highlight on: white",
       [](RenderRecord& r) {
         r.pixelBlock[0][1] = 1.0f;
         r.pixelBlock[2][2] = -0.5f;
       },
       {{{640, 360}, {255, 255, 255}}}},
      {"pulse value without the highlight: nothing changes",
       [](RenderRecord& r) { r.pixelBlock[2][2] = -0.5f; }, {{{640, 360}, {128, 128, 128}}}},
      {"gamma 2 (float 12 = 0.5): brighter", [](RenderRecord& r) { r.pixelBlock[3][0] = 0.5f; },
       {{{640, 360}, {181, 181, 181}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderRecord r = Quad();
    c.set(r);
    const auto frame = Draw(r);
    for (const auto& [where, colour] : c.expect) {
      const glm::ivec4 p = At(frame, where.x, where.y);
      EXPECT_NEAR(p.r, colour.r, 3) << where.x << ", " << where.y;
      EXPECT_NEAR(p.g, colour.g, 3) << where.x << ", " << where.y;
      EXPECT_NEAR(p.b, colour.b, 3) << where.x << ", " << where.y;
    }
  }
}

TEST_F(ScreenSpaceShaderTest, TheQuadMeshesLieWhereTheirPositionSaysAndSurviveADoubleMirror) {
  // "UnitQuad": its bottom-left corner at the position.
  RenderRecord unit = Quad("UnitQuad", {0.5f, 0.5f}, {0.0f, 0.0f});
  auto frame = Draw(unit);
  EXPECT_TRUE(Lit(frame, 660, 380));   // up and right of the centre
  EXPECT_FALSE(Lit(frame, 620, 340));  // not down and left
  // Mirrored on both axes: turned half round, down and left of the position.
  RenderRecord mirrored = Quad("UnitQuad", {-0.5f, -0.5f}, {0.0f, 0.0f});
  frame = Draw(mirrored);
  EXPECT_TRUE(Lit(frame, 620, 340));
  EXPECT_FALSE(Lit(frame, 660, 380));
  // Mirrored on one axis only: its back faces the viewer and is culled.
  RenderRecord once = Quad("UnitQuad", {-0.5f, 0.5f}, {0.0f, 0.0f});
  EXPECT_EQ(testsupport::LitPixels(Draw(once)), 0);
  // "UnitQuadCenterX": across its position, growing upwards from it.
  RenderRecord line = Quad("UnitQuadCenterX", {0.1f, 0.5f}, {0.0f, 0.0f});
  frame = Draw(line);
  EXPECT_TRUE(Lit(frame, 630, 400));
  EXPECT_TRUE(Lit(frame, 650, 400));
  EXPECT_FALSE(Lit(frame, 640, 340));
  // Its fill runs from the position outward: 0.5 lights the near half only.
  line.pixelBlock[0][0] = 0.5f;
  frame = Draw(line);
  EXPECT_TRUE(Lit(frame, 640, 400));   // 40 px up of 180
  EXPECT_FALSE(Lit(frame, 640, 520));  // 160 px up
}

}  // namespace
