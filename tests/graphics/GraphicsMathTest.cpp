// Pure parts of the renderer: the tile grid, the display-mode list, the camera.

#include <gtest/gtest.h>

#include <SDL.h>

#include "graphics/render/Camera.h"
#include "graphics/render/Renderer.h"
#include "graphics/render/TileLayout.h"
#include "platform/gl/DisplayModes.h"

namespace {

struct TileCase {
  int width, height;
  int tilesX, tilesY, maxPerTile;
};

class TileLayoutTest : public ::testing::TestWithParam<TileCase> {};

TEST_P(TileLayoutTest, GridAndPerTileCap) {
  const TileCase c = GetParam();
  const TileLayout t = ComputeTileLayout(c.width, c.height);
  EXPECT_EQ(t.tilesX, c.tilesX);
  EXPECT_EQ(t.tilesY, c.tilesY);
  EXPECT_EQ(t.maxPerTile, c.maxPerTile);
  // The size of the whole light index list: 1280 x 720 gives 80 x 45 x 352 = 1,267,200 entries.
  EXPECT_EQ(t.entries, size_t(c.tilesX) * size_t(c.tilesY) * size_t(c.maxPerTile));
}

// Tiles are 16 pixels wide and high, with partial ones counted: 1916 / 16 = 119.75 gives 120. The
// cap is (17 - height / 120) * 32 in whole numbers, so 1053 lines give (17 - 8) * 32 = 288, and
// 2160 lines would give -32 but stop at 32.
INSTANTIATE_TEST_SUITE_P(Sizes, TileLayoutTest,
                         ::testing::Values(TileCase{1280, 720, 80, 45, 352}, TileCase{1920, 1080, 120, 68, 256},
                                           TileCase{1916, 1053, 120, 66, 288}, TileCase{2560, 1440, 160, 90, 160},
                                           // the formula reaches 0 at 2,040 lines: clamped
                                           TileCase{3840, 2160, 240, 135, 32}, TileCase{1, 1, 1, 1, 544}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must differ within the suite.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(DisplayModeList, KeepsLargeRgbModesInAscendingOrderOnce) {
  const uint32_t rgb = SDL_PIXELFORMAT_RGB888, indexed = SDL_PIXELFORMAT_INDEX8, rgb16 = SDL_PIXELFORMAT_RGB565;
  // The entries missing below fall to one rule each: a repeated 1920 x 1080 at 60, a 16-bit and an
  // indexed format, a width of 1024 and a height of 600.
  const std::vector<platform::DisplayMode> sdlOrder = {
      {2560, 1440, 60, rgb}, {1920, 1080, 144, rgb}, {1920, 1080, 60, rgb}, {1920, 1080, 60, rgb},
      {1600, 900, 60, rgb16}, {1280, 1024, 60, indexed}, {1280, 720, 60, rgb}, {1024, 768, 60, rgb},
      {1280, 600, 60, rgb}};
  const std::vector<platform::DisplayMode> expected = {
      {1280, 720, 60, rgb}, {1920, 1080, 60, rgb}, {1920, 1080, 144, rgb}, {2560, 1440, 60, rgb}};
  EXPECT_EQ(platform::FilterDisplayModes(sdlOrder), expected);
  // With no mode large enough the result is empty, so callers must cope with an empty list.
  EXPECT_TRUE(platform::FilterDisplayModes({{1024, 768, 60, rgb}}).empty());
}

TEST(CameraLookTo, ZeroDirectionKeepsTheView) {
  Camera camera;
  // A scale by 2 cannot come out of a look-to, so an overwritten view would show.
  camera.view = glm::mat4(2.0f);
  SetCameraLookTo(&camera, {1, 2, 3, 1}, {0, 0, 0, 0}, {0, 1, 0, 0});
  EXPECT_EQ(camera.view, glm::mat4(2.0f));
  SetCameraLookTo(&camera, {1, 2, 3, 1}, {0, 0, 5, 0}, {0, 1, 0, 0});
  // The eye maps to the origin, the direction to +z.
  const glm::vec4 eye = camera.view * glm::vec4(1, 2, 3, 1);
  // This point is 10 units ahead while the direction has length 5. A result of z = 10 proves that
  // the direction is normalized first.
  const glm::vec4 ahead = camera.view * glm::vec4(1, 2, 13, 1);
  EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, 1e-5f);
  EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
  EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
}

}  // namespace

TEST(DefaultSampler, AnisotropyOnlyWhereTheDriverFiltersInHardware) {
  // Software rasterisers filter anisotropically in shader code: a far,
  // minified model took seconds a frame on llvmpipe.
  EXPECT_EQ(SamplerAnisotropy("llvmpipe (LLVM 15.0.6, 256 bits)", true), 1.0f);
  EXPECT_EQ(SamplerAnisotropy("softpipe", true), 1.0f);
  EXPECT_EQ(SamplerAnisotropy("AMD Radeon RX 6600 (radeonsi, navi23)", true), 16.0f);
  EXPECT_EQ(SamplerAnisotropy("AMD Radeon RX 6600 (radeonsi, navi23)", false), 1.0f);
  // A missing renderer name counts as hardware.
  EXPECT_EQ(SamplerAnisotropy(nullptr, true), 16.0f);
}
