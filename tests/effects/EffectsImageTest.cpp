// Effects and text on the real driver: frames read back under Xvfb.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "EffectFakes.h"
#include "graphics/effects/MeshEffect.h"
#include "core/Screen.h"
#include "graphics/text/ScreenText.h"
#include "graphics/render/Camera.h"
#include "tests/effects/EffectsGpuSupport.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/PngFile.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kW = 1280, kH = 720;

class EffectsImageTest : public ::testing::Test {
protected:
  void SetUp() override {
    ScreenWidth = float(kW);
    ScreenHeight = float(kH);
    if (!gpu.Start()) GTEST_SKIP() << "no GL 4.5 context";
    ASSERT_EQ(gpu.renderer->FrameWidth(), kW);
    gpu.LookTo({0, 0, -2000}, {0, 0, 1});
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const char* ch : {"RENDERER", "MAIN", "Effects"}) {
        for (const std::string& l : testsupport::LogLines(ch)) std::printf("%s: %s\n", ch, l.c_str());
      }
    }
  }
  glm::ivec4 Pixel(const std::vector<uint8_t>& f, int x, int y) const { return testsupport::PixelAt(f, kW, x, y); }
  // Lit pixels inside [x0, x1) x [y0, y1) (y from the bottom row).
  int LitIn(const std::vector<uint8_t>& f, int x0, int y0, int x1, int y1) const {
    return testsupport::LitPixels(f, kW, kH, x0, y0, x1, y1);
  }
  // The mean position of the lit pixels (y from the bottom row), every
  // second pixel looked at; the count of those seen.
  static glm::vec2 LitCentre(const std::vector<uint8_t>& f, int* count = nullptr) {
    glm::dvec2 sum(0.0);
    int n = 0;
    for (int y = 0; y < kH; y += 2) {
      for (int x = 0; x < kW; x += 2) {
        if (!testsupport::IsLit(testsupport::PixelAt(f, kW, x, y))) continue;
        sum += glm::dvec2(x, y);
        ++n;
      }
    }
    if (count) *count = n;
    return n ? glm::vec2(sum / double(n)) : glm::vec2(-1.0f);
  }
  // Where a world point lands on the frame (x, y from the bottom row).
  static glm::vec2 OnScreen(const glm::vec3& world) {
    const glm::vec4 clip = ActiveCamera->projection * ActiveCamera->view * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return (ndc + 1.0f) * 0.5f * glm::vec2(kW, kH);
  }

  EffectsGpu gpu;
};


TEST_F(EffectsImageTest, LineOfTextIsDrawnWhereItIsLaidOut) {
  Font font;
  font.Load("Assets\\Fonts\\audiowide.fnt", gpu.fx.get());
  ASSERT_GE(font.GlyphCount(), 95u);
  FontQuadCollector collector;
  ScreenText text(&font, &collector);
  const char* line = "Kestrova 1280x720: Jump ready";
  // Top-left, 100 px in and 100 px down.
  text.SetText(line, TextAnchor::TopLeft, 0.0f, 0.0f, 100, -100, glm::vec4(1, 1, 1, 1));
  ASSERT_EQ(collector.quads.size(), std::strlen(line));
  const auto frame = gpu.Frame(kDt, collector.Records());
  // Every glyph with ink shows inside its own box, and nothing lies outside
  // the line's box.
  int advance = 0, inkedGlyphs = 0;
  for (const char* c = line; *c; ++c) {
    const Glyph& g = *font.GetGlyph(static_cast<unsigned char>(*c));
    const int x0 = 100 + advance + g.xoffset, top = kH - 100 - g.yoffset;
    if (g.width > 2 && g.height > 2) {
      ++inkedGlyphs;
      EXPECT_GT(LitIn(frame, x0, top - g.height, x0 + g.width, top), g.width * g.height / 8) << *c;
    }
    advance += g.xadvance;
  }
  EXPECT_GT(inkedGlyphs, 20);
  const int all = testsupport::LitPixels(frame);
  EXPECT_EQ(LitIn(frame, 95, kH - 100 - font.Base() - 8, 105 + advance, kH - 95), all);
  // Ink matches the page: the lit area is about the glyph coverage.
  EXPECT_GT(all, advance * 3);
  // Clearing hands every quad back: nothing drawn.
  text.Clear();
  EXPECT_TRUE(collector.quads.empty());
  EXPECT_EQ(testsupport::LitPixels(gpu.Frame(kDt, collector.Records())), 0);
  testsupport::KeepFrame("text", frame, kW, kH);
}

TEST_F(EffectsImageTest, ExplosionGrowsChangesIsGoneAndSitsWhereItWasPlaced) {
  std::srand(11);
  gpu.LookTo({0, 0, -1000}, {0, 0, 1});
  // Off the screen's centre, so an explosion drawn anywhere else shows.
  const glm::vec3 at(250, -120, 0);
  const glm::vec2 expected = OnScreen(at);
  ASSERT_GT(glm::distance(expected, glm::vec2(kW, kH) * 0.5f), 150.0f);
  EffectDesc d;
  d.key = "KV_Particle_Explosion";
  d.name = "boom";
  d.position = at;
  gpu.effects->CreateEmitter(d);
  gpu.effects->ActivateEmitter("boom", nullptr);
  std::vector<int> lit;
  std::vector<glm::vec2> centres;
  std::vector<uint8_t> previous, peakFrame;
  int changes = 0;
  for (int i = 0; i < 200 && (i < 5 || !gpu.effects->Dying().empty() || !gpu.effects->Active().empty()); ++i) {
    const auto frame = gpu.Frame(kDt);
    lit.push_back(testsupport::LitPixels(frame));
    centres.push_back(LitCentre(frame));
    if (!previous.empty() && frame != previous) ++changes;
    if (lit.back() >= *std::max_element(lit.begin(), lit.end())) peakFrame = frame;
    previous = frame;
  }
  ASSERT_GT(lit.size(), 30u);
  EXPECT_GT(*std::max_element(lit.begin(), lit.end()), 20000);
  EXPECT_GT(changes, int(lit.size()) - 5);
  EXPECT_TRUE(gpu.effects->Dying().empty());
  EXPECT_EQ(testsupport::LitPixels(gpu.Frame(kDt)), 0);  // gone
  // Centred where it was placed, at its fullest and while it grows.
  const size_t peak = size_t(std::max_element(lit.begin(), lit.end()) - lit.begin());
  EXPECT_LT(glm::distance(centres[peak], expected), 30.0f)
      << "lit centre (" << centres[peak].x << ", " << centres[peak].y << "), placed at (" << expected.x << ", "
      << expected.y << ")";
  float worst = 0.0f;
  size_t worstFrame = 0;
  for (size_t i = 2; i <= peak; ++i) {
    const float off = glm::distance(centres[i], expected);
    if (off > worst) {
      worst = off;
      worstFrame = i;
    }
  }
  EXPECT_LT(worst, 40.0f) << "while growing, frame " << worstFrame;
  testsupport::KeepFrame("explosion", peakFrame, kW, kH);
}

TEST_F(EffectsImageTest, ThrusterTrailFollowsItsShip) {
  auto* ship = new GameObject;
  const glm::vec3 start(-600, 0, 0), v(600, 0, 0);
  ship->SetPosition(&start);
  ship->SetVelocity(&v);
  ship->SetDrag(0.0f);
  const glm::quat facing = glm::angleAxis(math::kPi / 2.0f, glm::vec3(0, 1, 0));  // +z turned to +x
  ship->SetOrientation(&facing);
  EffectDesc d;
  d.key = "KV_Particle_Thruster";
  d.name = "engine";
  d.owner = ship;
  d.attachMode = 1;
  gpu.effects->CreateEmitter(d);
  gpu.effects->ActivateEmitter("engine", ship);
  std::vector<uint8_t> frame, previous;
  int changes = 0;
  float lastCentre = -1.0f;
  for (int i = 0; i < 90; ++i) {
    ship->Update(kDt);
    frame = gpu.Frame(kDt);
    if (!previous.empty() && frame != previous) ++changes;
    previous = frame;
    if (i % 30 == 29) {
      // The flame moves right with the ship.
      double sum = 0, n = 0;
      for (int y = 0; y < kH; y += 2) {
        for (int x = 0; x < kW; x += 2) {
          if (testsupport::IsLit(Pixel(frame, x, y))) sum += x, n += 1;
        }
      }
      ASSERT_GT(n, 50) << i;
      EXPECT_GT(float(sum / n), lastCentre + 50.0f) << i;
      lastCentre = float(sum / n);
    }
  }
  EXPECT_GT(changes, 80);
  gpu.effects->DestroyEmitter("engine", ship);
  ship->Release("default");  // the world lets go; the dying emitter still holds it
  for (int i = 0; i < 60; ++i) frame = gpu.Frame(kDt);
  EXPECT_EQ(testsupport::LitPixels(frame), 0);
  EXPECT_TRUE(gpu.effects->Dying().empty());
}

TEST_F(EffectsImageTest, WarpTunnelAndShockwaveMeshEffectsDraw) {
  gpu.LookTo({-2500, 400, 0}, {1, -0.15f, 0});
  for (const char* set : {"WarpTunnel", "Shockwave"}) {
    EffectDesc d;
    d.key = "shockwaveTex";
    d.name = set;
    d.shaderKey = set;
    d.meshKind = std::string(set) == "WarpTunnel" ? 4 : 1;
    d.startScale = glm::vec3(400.0f);
    d.endScale = glm::vec3(200.0f);
    d.uvSpeed = glm::vec2(0.0f, 0.5f);
    d.spinAxis = glm::vec3(0, 0, 1);
    d.spinSpeed = 1.0f;
    d.duration = 1.0f;
    gpu.effects->CreateMeshEffect(d);
    ASSERT_EQ(gpu.effects->Active().size(), 1u) << set;
    // The renderer's default sampler filters 16x anisotropically, which
    // llvmpipe takes tens of seconds a frame for on surfaces seen edge-on.
    gpu.effects->Active().front()->GetRenderRecord()->sampler = gpu.assets->GetSampler();
    const auto first = gpu.Frame(kDt);
    testsupport::KeepFrame(set, first, kW, kH);
    std::vector<uint8_t> later;
    for (int i = 0; i < 30; ++i) later = gpu.Frame(kDt);
    EXPECT_GT(testsupport::LitPixels(first), 2000) << set;
    EXPECT_LT(testsupport::LitPixels(later), testsupport::LitPixels(first)) << set;  // it shrinks
    for (int i = 0; i < 40; ++i) later = gpu.Frame(kDt);
    EXPECT_TRUE(gpu.effects->Active().empty()) << set;
    EXPECT_EQ(testsupport::LitPixels(later), 0) << set;
  }
}

}  // namespace
