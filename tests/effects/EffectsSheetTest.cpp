// The picture sheet: every particle effect of the game, one frame each,
// labelled, saved to docs/effects-sheet.png for anyone to judge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/text/Font.h"
#include "graphics/effects/ParticleFile.h"
#include "core/Screen.h"
#include "graphics/text/ScreenText.h"
#include "tests/effects/EffectsGpuSupport.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/PngFile.h"

namespace {

constexpr int kW = 1280, kH = 720, kShrink = 3, kColumns = 5;
constexpr int kCellW = kW / kShrink, kCellH = kH / kShrink;


// How far the effect reaches, for the camera distance.
float Reach(const EmitterParameters& p) {
  const float shape = std::max({p.shapeRadius, p.shape == EmitterShape::Rectangle ? p.box.x : 0.0f,
                                p.shape == EmitterShape::Rectangle ? p.box.y : 0.0f});
  const float sprite = 100.0f * p.sizeMax * std::max(1.0f, p.endSizeScale) * 0.5f;
  return shape + sprite + p.speedMax * p.lifetimeMax;
}

TEST(EffectsSheet, EveryEffectShowsAndTheSheetIsSaved) {
  ScreenWidth = float(kW);
  ScreenHeight = float(kH);
  EffectsGpu gpu;
  if (!gpu.Start()) GTEST_SKIP() << "no GL 4.5 context";
  Font font;
  font.Load("Assets\\Fonts\\audiowideLarge.fnt", gpu.fx.get(), 40);
  FontQuadCollector labels;
  ScreenText label(&font, &labels);

  const auto& files = ParticleEffectFiles();
  const int rows = int((files.size() + kColumns - 1) / kColumns);
  std::vector<uint8_t> sheet(size_t(kCellW * kColumns) * size_t(kCellH * rows) * 4, 0);
  for (size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  const int sheetW = kCellW * kColumns;

  for (size_t n = 0; n < files.size(); ++n) {
    const std::string key = ParticleTemplateKey(files[n]);
    const Emitter* source = gpu.fx->GetEmitterTemplate(key);
    ASSERT_NE(source, nullptr) << key;
    const EmitterParameters& p = source->Parameters();
    // Trails and flames ride on a ship flying to the right; the rest sit on
    // a still holder at the centre.
    const bool trail = p.looping && glm::length(p.forceVector) > 0.0f && p.shape == EmitterShape::Point;
    auto* ship = new GameObject;
    ship->SetDrag(0.0f);
    const glm::quat facing = glm::angleAxis(math::kPi / 2.0f, glm::vec3(0, 1, 0));
    ship->SetOrientation(&facing);
    const float reach = Reach(p);
    if (trail) {
      const glm::vec3 v(reach * 0.8f, 0, 0), at(-reach * 0.4f, 0, 0);
      ship->SetVelocity(&v);
      ship->SetPosition(&at);
    }
    if (p.shape == EmitterShape::Rectangle) {
      gpu.LookTo({0, 0, 0}, {0, 0, 1});  // ambient: seen from inside, as the player does
    } else {
      const float distance = std::max(500.0f, reach * (trail ? 1.4f : 2.2f));
      gpu.LookTo({0, distance * 0.25f, -distance}, {0, -0.25f, 1});
    }

    EffectDesc d;
    d.key = key.c_str();
    d.name = "sheet";
    d.owner = ship;
    d.attachMode = 1;
    gpu.effects->CreateEmitter(d);
    gpu.effects->ActivateEmitter("sheet", ship);
    // A moment that shows it: early in a one-shot's particles' lives, once
    // a looping one has filled in.
    const bool ambient = p.shape == EmitterShape::Rectangle;
    const float moment = ambient                           ? p.lifetimeMin
                         : p.looping                       ? std::min(3.0f, p.lifetimeMax)
                         : p.duration < p.lifetimeMin ? 0.5f * p.lifetimeMin + 1.0f / 60.0f
                                                       : 0.6f * p.duration;
    const float dt = 1.0f / 60.0f;
    for (float t = 0.0f; t < moment; t += dt) {
      ship->Update(dt);
      gpu.effects->UpdateActive(dt);
      gpu.effects->UpdateInactive(dt);
      gpu.effects->UpdateDying(dt);
    }
    const auto bare = gpu.Frame(0.0f);
    EXPECT_GT(testsupport::LitPixels(bare), ambient ? 30 : 150) << key;
    label.SetText(key.c_str(), TextAnchor::TopLeft, 0.0f, 0.0f, 20, -12, glm::vec4(0.85f, 0.9f, 1.0f, 1.0f));
    gpu.effects->Render();  // the frame above emptied the lists
    const auto frame = gpu.Frame(0.0f, labels.Records());
    gpu.effects->Clear();
    ship->Release("default");

    // Box-filtered into its cell (the frame's bottom row first, the sheet's top row first).
    const int cx = int(n % kColumns) * kCellW, cy = int(n / kColumns) * kCellH;
    for (int y = 0; y < kCellH; ++y) {
      for (int x = 0; x < kCellW; ++x) {
        int sum[4] = {0, 0, 0, 0};
        for (int dy = 0; dy < kShrink; ++dy) {
          for (int dx = 0; dx < kShrink; ++dx) {
            const int fy = kH - 1 - (y * kShrink + dy);
            const size_t i = (size_t(fy) * kW + size_t(x * kShrink + dx)) * 4;
            for (int c = 0; c < 4; ++c) sum[c] += frame[i + size_t(c)];
          }
        }
        const size_t o = (size_t(cy + y) * size_t(sheetW) + size_t(cx + x)) * 4;
        for (int c = 0; c < 3; ++c) sheet[o + size_t(c)] = uint8_t(sum[c] / (kShrink * kShrink));
        sheet[o + 3] = 255;
      }
    }
  }
  label.Clear();
  // SavePng flips: hand it the sheet bottom row first.
  std::vector<uint8_t> flipped(sheet.size());
  const int sheetH = kCellH * rows;
  for (int y = 0; y < sheetH; ++y) {
    std::copy_n(&sheet[size_t(y) * size_t(sheetW) * 4], size_t(sheetW) * 4,
                &flipped[size_t(sheetH - 1 - y) * size_t(sheetW) * 4]);
  }
  EXPECT_TRUE(testsupport::SavePng(std::string(KESTROVA_SOURCE_DIR) + "/docs/effects-sheet.png", flipped, sheetW, sheetH));
}

}  // namespace
