// The light-culling compute shader against a CPU model of the same test:
// random lights and a depth buffer of random rectangles, every tile's list
// compared as a set (tests/support/LightCullingModel.h). The 50,000-light
// scene is timed and checked by bench/LightCullingBench.cpp.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "tests/support/GpuWindow.h"
#include "tests/support/LightCullingModel.h"

namespace {

class LightCullingTest : public ::testing::TestWithParam<size_t> {
protected:
  static void SetUpTestSuite() {
    if (!testsupport::SharedWindow()) return;
    shader_ = new testsupport::LightCullShader;
    std::string log;
    ASSERT_TRUE(shader_->Load(log)) << log;
  }
  static void TearDownTestSuite() {
    delete shader_;
    shader_ = nullptr;
  }
  void SetUp() override {
    if (!testsupport::SharedWindow()) GTEST_SKIP() << "no GL 4.5 context";
  }

  static testsupport::LightCullShader* shader_;
};
testsupport::LightCullShader* LightCullingTest::shader_ = nullptr;

TEST_P(LightCullingTest, TileListsMatchTheCpuModel) {
  const size_t lightCount = GetParam();
  const testsupport::LightScene scene = testsupport::MakeLightScene(lightCount, 1234u + unsigned(lightCount));
  const TileLayout tiles = ComputeTileLayout(testsupport::kCullWidth, testsupport::kCullHeight);
  std::vector<uint32_t> gpuLists;
  {
    testsupport::LightCullingPass pass(scene, tiles);
    ASSERT_TRUE(pass.Ready());
    pass.Dispatch(*shader_);
    gpuLists = pass.Read();
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const testsupport::TileCheck check =
      testsupport::CompareTiles(gpuLists, testsupport::CullOnCpu(scene, tiles), tiles, lightCount);
  EXPECT_EQ(check.failure, "");
  if (lightCount >= 100) {
    EXPECT_GT(check.nonEmptyTiles, 0u);
  }
  if (lightCount >= 10000) {
    EXPECT_GT(check.fullTiles, 0u) << "the scene should overflow some tiles";
  }
}

INSTANTIATE_TEST_SUITE_P(LightCounts, LightCullingTest, ::testing::Values(size_t(1), size_t(100), size_t(10000)));

}  // namespace
