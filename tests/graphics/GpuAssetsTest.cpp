// The GL objects the asset manager asks for: textures (plain and
// block-compressed levels), the shared sampler, releasing in any order.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "graphics/render/GpuAssets.h"
#include "tests/support/GpuWindow.h"

namespace {

class GpuAssetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!testsupport::SharedWindow()) GTEST_SKIP() << "no GL 4.5 context";
  }
  void TearDown() override { gpu_.ReleaseAll(); }
  GpuAssets gpu_;
};

TEST_F(GpuAssetsTest, RgbaTextureKeepsItsRowsTopFirst) {
  const uint8_t pixels[8] = {255, 0, 0, 255, 0, 0, 255, 255};  // top red, bottom blue
  Texture* t = gpu_.CreateTexture(1, 2, pixels, "rows");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 1);
  EXPECT_EQ(t->height, 2);
  uint8_t back[8] = {};
  glGetTextureImage(t->name, 0, GL_RGBA, GL_UNSIGNED_BYTE, sizeof(back), back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 8), std::vector<uint8_t>(pixels, pixels + 8));
  EXPECT_EQ(gpu_.CreateTexture(0, 4, pixels, "empty"), nullptr);
}

TEST_F(GpuAssetsTest, CompressedLevelsUploadAsAChain) {
  // BC1 blocks of 8 bytes: 8 x 8 is four blocks, 4 x 4 one, 2 x 2 and 1 x 1 one each.
  const std::vector<uint8_t> blocks(4 * 8, 0x55);
  const std::vector<GpuAssets::Level> levels = {
      {8, 8, blocks.data(), 32}, {4, 4, blocks.data(), 8}, {2, 2, blocks.data(), 8}, {1, 1, blocks.data(), 8}};
  Texture* t = gpu_.CreateTextureLevels(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, true, 0, 0, levels, "bc1");
  ASSERT_NE(t, nullptr);
  GLint compressed = 0, levelCount = 0;
  glGetTextureLevelParameteriv(t->name, 0, GL_TEXTURE_COMPRESSED, &compressed);
  glGetTextureParameteriv(t->name, GL_TEXTURE_IMMUTABLE_LEVELS, &levelCount);
  EXPECT_EQ(compressed, GL_TRUE);
  EXPECT_EQ(levelCount, 4);
  // A level of the wrong size is a GL error: no texture, "Error: " logged.
  const std::vector<GpuAssets::Level> broken = {{8, 8, blocks.data(), 5}};
  EXPECT_EQ(gpu_.CreateTextureLevels(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, true, 0, 0, broken, "broken"), nullptr);
}

TEST_F(GpuAssetsTest, SharedSamplerIsMadeOnceAndReleasesAreSafeTwice) {
  Sampler* a = gpu_.SharedSampler();
  Sampler* b = gpu_.SharedSampler();
  EXPECT_EQ(a, b);
  GLint wrap = 0, minFilter = 0;
  glGetSamplerParameteriv(a->name, GL_TEXTURE_WRAP_S, &wrap);
  glGetSamplerParameteriv(a->name, GL_TEXTURE_MIN_FILTER, &minFilter);
  EXPECT_EQ(wrap, GL_MIRRORED_REPEAT);
  EXPECT_EQ(minFilter, GL_NEAREST_MIPMAP_LINEAR);

  ShaderSet set;
  set.vertexShader = gpu_.LoadShaderStage("Assets/Shaders/Default.vert", "Vertex");
  set.pixelShader = gpu_.LoadShaderStage("Assets/Shaders/Default.frag", "Pixel");
  ASSERT_NE(gpu_.LinkShaderSet(set), 0u);
  ShaderSet copy = set;
  const uint8_t pixel[4] = {1, 2, 3, 4};
  gpu_.DeleteTexture(gpu_.CreateTexture(1, 1, pixel, "one"));
  gpu_.ReleaseAll();
  gpu_.ReleaseShaderSet(copy);  // already gone: nothing deleted again
  EXPECT_EQ(copy.program, 0u);
  while (glGetError() != GL_NO_ERROR) ADD_FAILURE() << "GL error";
}

}  // namespace
