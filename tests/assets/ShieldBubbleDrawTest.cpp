// The shield bubbles of the generated content drawn around their ships by the
// renderer, as the game draws them after a hit: the bubble's near side lies
// over the ship. A bubble wound inside out shows only its far side, which the
// ship hides.
//   KESTROVA_FRAME_DIR=<folder> keeps the frames.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/GameSettings.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/render/GpuAssetsUploader.h"
#include "platform/Paths.h"
#include "platform/SdlDisplay.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/PngFile.h"

namespace {

TEST(ShieldBubbleDraw, TheNearSideOfEachBubbleLiesOverItsShip) {
  platform::GameWindow* window = testsupport::SharedWindow();
  if (!window) GTEST_SKIP() << "no GL 4.5 context";
  GameSettings::ApplyBuiltInDefaults();
  testsupport::SetWindowSize(*window, 640, 360);
  platform::SetContentRoot(BuildContent());
  Renderer renderer;
  ASSERT_TRUE(renderer.Initialize(std::make_unique<platform::SdlDisplay>(window->Handle())));
  renderer.Resize();
  renderer.clearColour = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  GpuAssetsUploader uploader(renderer.Gpu());
  AssetManager assets(&uploader);
  assets.LoadManifest("Assets/assets.xml");
  renderer.SetLightCullingShaders(assets.GetShaderSet("Compute"), assets.GetComputeShader());

  struct Case {
    const char* hull;
    const char* bubble;
    float drawScale;  // the bubble's matrix is the ship's times this
  } cases[] = {{"PlayerShipMesh", "PlayerShield", 1.0f},
               {"HeavyShip", "heavyShipShield", 1.5f},
               {"CruiserScaled", "CruiserShieldScaled", 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bubble);
    RenderRecord ship;
    ship.shaderSet = assets.GetShaderSet("AlwaysLit");
    ship.meshRange = assets.GetMesh(c.hull);
    ship.texture = assets.GetTexture("PlayerShipDiffuseOrange");
    ship.pixelBlock[RenderRecord::kGammaRow].x = 1.0f;
    RenderRecord bubble;
    bubble.shaderSet = assets.GetShaderSet("ShieldImpact");
    bubble.meshRange = assets.GetMesh(c.bubble);
    bubble.texture = assets.GetTexture("EnergyShield");
    bubble.world = glm::scale(glm::mat4(1.0f), glm::vec3(c.drawScale));
    bubble.pixelBlock[RenderRecord::kGammaRow].x = 1.0f;
    bubble.vertexBlock[2] = glm::vec4(85, 40, 60, 75);
    bubble.vertexBlock[3] = glm::vec4(0, 0, 0, -1);  // the recharge glow, even all over

    // From behind, above and to the side, as the chase camera sees a ship
    // ahead of the player, far enough to see all of the bubble.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int v = 0; v < ship.meshRange->vertexCount; ++v) {
      const Vertex& vert = assets.SharedVertices()[size_t(ship.meshRange->baseVertex + v)];
      lo = glm::min(lo, glm::vec3(vert.position[0], vert.position[1], vert.position[2]));
      hi = glm::max(hi, glm::vec3(vert.position[0], vert.position[1], vert.position[2]));
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const glm::vec3 eye = centre + glm::normalize(glm::vec3(0.5f, 0.4f, -1.0f)) * glm::length(hi - lo) * 1.4f;
    SetCameraLookTo(ActiveCamera, glm::vec4(eye, 1.0f), glm::vec4(centre - eye, 0.0f), {0, 1, 0, 0});

    renderer.AddToRenderList(&ship);
    renderer.RenderFrame();
    const std::vector<uint8_t> bare = renderer.ReadLastFrame();
    renderer.AddToRenderList(&ship);
    renderer.AddToRenderList(&bubble);
    renderer.RenderFrame();
    const std::vector<uint8_t> shielded = renderer.ReadLastFrame();
    const int w = renderer.FrameWidth(), h = renderer.FrameHeight();
    testsupport::KeepFrame(std::string("bubble-") + c.bubble, shielded, w, h);

    int shipPixels = 0, covered = 0, around = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const glm::ivec4 a = testsupport::PixelAt(bare, w, x, y), b = testsupport::PixelAt(shielded, w, x, y);
        if (!testsupport::IsLit(a)) {
          around += testsupport::IsLit(b);
          continue;
        }
        ++shipPixels;
        covered += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
      }
    ASSERT_GT(shipPixels, w * h / 50) << c.hull << " is in view";
    EXPECT_GT(around, shipPixels / 5) << "the bubble shows around the ship";
    // The hex pattern is open between its lines: some of the ship shows through untouched.
    EXPECT_GT(covered, shipPixels / 5) << "only " << covered << " of " << shipPixels
                                       << " ship pixels lie under the bubble: its near side is culled";
  }
  assets.ReleaseAll();
  renderer.Shutdown();
}

}  // namespace
