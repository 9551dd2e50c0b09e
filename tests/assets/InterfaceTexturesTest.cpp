// The HUD's and the menus' pictures in the game's manifest: every key the
// screens ask for resolves to its own texture (never the "UVTest" fallback)
// at the size it is drawn at, with the alpha its drawing needs; pictures
// drawn at the same place and depth leave each other room; the ones drawn
// with negative sizes come out upright.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "AssetTestSupport.h"
#include "graphics/assets/AssetManager.h"
#include "platform/Paths.h"
#include "tests/support/AssetKeys.h"

namespace {

// How a picture is drawn decides what its alpha must be.
enum class Kind {
  Opaque,   // full-screen pictures and backdrops: every pixel opaque
  Overlay,  // the HUD, drawn over the world: a clear one-pixel border (the
            // wrapping sampler) around visible content
  Button,   // menu buttons and sliders: an overlay with no half-clear pixel
  Layer,    // the menu's front layers: clear and opaque areas, none between
};
// The menus draw buttons and layers at one depth or nearer, before what lies
// behind them: a half-clear pixel there blends with the state's clear colour.

struct Expected {
  const char* key;
  int width, height;
  Kind kind;
};

const Expected kInterface[] = {
    // HUD.
    {"RadialHUD", 1000, 500, Kind::Overlay}, {"HealthBar", 56, 237, Kind::Overlay},
    {"ShieldBar", 80, 266, Kind::Overlay}, {"SpeedBar", 70, 250, Kind::Overlay},
    {"BoostBar", 80, 266, Kind::Overlay}, {"LowHealthText", 100, 60, Kind::Overlay},
    {"RepairText", 100, 20, Kind::Overlay}, {"LeavingArea", 110, 70, Kind::Overlay},
    {"MouseReticle", 100, 100, Kind::Overlay}, {"AimCross", 41, 41, Kind::Overlay},
    {"HitMarker", 100, 100, Kind::Overlay},
    {"MouseDrag", 300, 300, Kind::Overlay}, {"OverHeatBar", 120, 20, Kind::Overlay},
    {"OverHeatFill", 120, 20, Kind::Overlay}, {"MissileReady", 50, 50, Kind::Overlay},
    {"MissileNOTReady", 50, 50, Kind::Overlay}, {"FlareReady", 50, 50, Kind::Overlay},
    {"FlareNOTReady", 50, 50, Kind::Overlay}, {"IconAlliesSplitOff", 60, 60, Kind::Overlay},
    {"IconAlliesFormUp", 60, 60, Kind::Overlay}, {"IconAlliesFocusFire", 60, 60, Kind::Overlay},
    {"IconAlliesFormation", 60, 60, Kind::Overlay}, {"CommBackground", 663, 141, Kind::Overlay},
    {"FormationDelta", 200, 200, Kind::Overlay}, {"FormationX", 200, 200, Kind::Overlay},
    {"FormationStar", 200, 200, Kind::Overlay}, {"FormationShield", 200, 200, Kind::Overlay},
    {"EnemyOutline", 100, 100, Kind::Overlay}, {"TargetObjective", 100, 100, Kind::Overlay},
    {"TargetStation", 100, 100, Kind::Overlay}, {"BlankTracker", 50, 40, Kind::Overlay},
    {"TrackObjective", 50, 40, Kind::Overlay}, {"TrackWarp", 192, 108, Kind::Overlay},
    {"TrackWarp_Step_0", 192, 108, Kind::Overlay}, {"TrackWarp_Step_1", 192, 108, Kind::Overlay},
    {"TrackWarp_Step_2", 192, 108, Kind::Overlay}, {"TrackWarp_Step_3", 192, 108, Kind::Overlay},
    {"LeadIndicator", 20, 20, Kind::Overlay}, {"missileLockTex", 64, 64, Kind::Overlay},
    {"targetBar", 400, 125, Kind::Overlay}, {"ShieldBarOutline", 400, 125, Kind::Overlay},
    {"Red", 128, 128, Kind::Opaque}, {"BlackTexture", 16, 16, Kind::Opaque},
    // Menus.
    {"ZDLogo", 1920, 1080, Kind::Opaque}, {"TeamLogoSplash", 1920, 1080, Kind::Opaque},
    {"MenuLayer1", 1920, 1080, Kind::Opaque}, {"MenuLayer2", 2300, 1200, Kind::Layer},
    {"MenuLayer3", 2300, 1200, Kind::Layer}, {"MenuLayer4", 2300, 1200, Kind::Layer},
    {"MenuLayer5", 1920, 1080, Kind::Layer}, {"MenuButtonPlay", 150, 40, Kind::Button},
    {"MenuButtonPlayHover", 150, 40, Kind::Button}, {"MenuButtonOptions", 150, 40, Kind::Button},
    {"MenuButtonOptionsHover", 150, 40, Kind::Button}, {"MenuButtonCredits", 150, 40, Kind::Button},
    {"MenuButtonCreditsHover", 150, 40, Kind::Button}, {"MenuButtonQuit", 150, 40, Kind::Button},
    {"MenuButtonQuitHover", 150, 40, Kind::Button}, {"MenuButtonBack", 150, 40, Kind::Button},
    {"MenuButtonBackHover", 150, 40, Kind::Button}, {"MenuButtonApply", 150, 40, Kind::Button},
    {"MenuButtonApplyHover", 150, 40, Kind::Button}, {"MenuButtonDefault", 150, 40, Kind::Button},
    {"MenuButtonDefaultHover", 150, 40, Kind::Button}, {"MenuButtonDown", 150, 40, Kind::Button},
    {"BackButton", 300, 100, Kind::Button}, {"BackButtonHover", 300, 100, Kind::Button},
    {"BackButtonClick", 300, 100, Kind::Button}, {"ExitButton", 300, 100, Kind::Button},
    {"ExitButtonHover", 300, 100, Kind::Button}, {"ExitButtonClick", 300, 100, Kind::Button},
    {"PlusButton", 30, 30, Kind::Button}, {"PlusButtonHover", 30, 30, Kind::Button},
    {"PlusButtonClick", 30, 30, Kind::Button}, {"MinusButton", 30, 30, Kind::Button},
    {"MinusButtonHover", 30, 30, Kind::Button}, {"MinusButtonClick", 30, 30, Kind::Button},
    {"OptionsBar", 160, 20, Kind::Button}, {"HowTo", 800, 600, Kind::Overlay},
};

class InterfaceTextures : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ClearLog();
    platform::SetContentRoot(BuildContent());
    gpu = new RecordingGpu;
    assets = new AssetManager(gpu);
    assets->LoadManifest("Assets/assets.xml");
  }
  static void TearDownTestSuite() {
    delete assets;
    delete gpu;
  }

  // The decoded picture of a key (RGBA8, top row first), or null.
  static const TextureImage* Image(const std::string& key) {
    const Texture* t = assets->GetTexture(key);
    for (size_t i = 0; i < gpu->textures.size(); ++i)
      if (gpu->textures[i].get() == t) return &gpu->images[i];
    return nullptr;
  }
  static int AlphaAt(const TextureImage& image, int x, int y) {
    return image.data[(size_t(y) * image.width + size_t(x)) * 4 + 3];
  }

  static RecordingGpu* gpu;
  static AssetManager* assets;
};
RecordingGpu* InterfaceTextures::gpu = nullptr;
AssetManager* InterfaceTextures::assets = nullptr;

// The pictures checked here are the HUD's and the menus' keys of the game's
// table of asset keys, which the manifest test resolves: the two lists
// cannot part.
TEST(InterfaceKeys, AreTheHudAndMenuTexturesOfTheKeyTable) {
  std::set<std::string> here, table;
  for (const Expected& e : kInterface) EXPECT_TRUE(here.insert(e.key).second) << e.key << " twice";
  using testsupport::AssetUse;
  for (const auto* k : testsupport::AssetKeysOf(testsupport::AssetKind::Texture, {AssetUse::Hud, AssetUse::Menus})) {
    table.insert(k->key);
  }
  EXPECT_EQ(here, table);
}

TEST_F(InterfaceTextures, EveryKeyResolvesToItsOwnPictureAtItsSize) {
  const Texture* uvTest = assets->GetTexture("UVTest");
  ASSERT_NE(uvTest, nullptr);
  for (const Expected& e : kInterface) {
    EXPECT_TRUE(assets->HasTexture(e.key)) << e.key;
    const Texture* t = assets->GetTexture(e.key);
    ASSERT_NE(t, nullptr) << e.key;
    EXPECT_NE(t, uvTest) << e.key << " fell back to UVTest";
    EXPECT_EQ(t->width, e.width) << e.key;
    EXPECT_EQ(t->height, e.height) << e.key;
    const TextureImage* image = Image(e.key);
    ASSERT_NE(image, nullptr) << e.key;
    EXPECT_EQ(image->format, TextureFormat::RGBA8) << e.key;
  }
}

TEST_F(InterfaceTextures, AlphaSuitsHowEachPictureIsDrawn) {
  for (const Expected& e : kInterface) {
    const TextureImage& image = *Image(e.key);
    const int w = int(image.width), h = int(image.height);
    int clear = 0, opaque = 0, border = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int a = AlphaAt(image, x, y);
        clear += a == 0;
        opaque += a == 255;
        if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && a > 0) ++border;
      }
    if (e.kind == Kind::Opaque) {
      EXPECT_EQ(opaque, w * h) << e.key << " must be opaque everywhere";
      continue;
    }
    EXPECT_GT(w * h - clear, w * h / 400) << e.key << " shows almost nothing";
    if (e.kind == Kind::Layer) {
      EXPECT_GT(clear, w * h / 5) << e.key << " hides the layers behind it";
    } else {
      EXPECT_EQ(border, 0) << e.key << ": the edge wraps onto the opposite edge when sampled";
    }
    if (e.kind != Kind::Overlay) {
      EXPECT_EQ(clear + opaque, w * h) << e.key << ": half-clear pixels show the clear colour";
    }
  }
}

// Screen placements at 1280 x 720 (centre in pixels from the top-left, size).
struct Placed {
  const char* key;
  float x, y, w, h;
};

TEST_F(InterfaceTextures, PicturesDrawnAtOnePlaceAndDepthLeaveEachOtherRoom) {
  // At one depth the first drawn wins wherever it covers: these pairs share
  // their place, so what one shows must be clear in the other.
  const float W = 1280, H = 720;
  const Placed pairs[][2] = {
      {{"HealthBar", W / 2 - 460, H / 2, 56, 237}, {"ShieldBar", W / 2 - 460, H / 2, 80, 266}},
      {{"SpeedBar", W / 2 + 450, H / 2 - 12, 70, 250}, {"BoostBar", W / 2 + 460, H / 2, 80, 266}},
      {{"OverHeatBar", 192, 504, 100, 10}, {"OverHeatFill", 192, 504, 100, 10}},
      {{"OverHeatBar", 192, 504, 120, 10}, {"OverHeatFill", 192, 504, 120, 10}},
      {{"OverHeatBar", 192, 540, 120, 20}, {"OverHeatFill", 192, 540, 120, 20}},
      {{"MouseReticle", W / 2, H / 2, 100, 100}, {"AimCross", W / 2, H / 2, 41, 41}},
      {{"targetBar", 160, 675, 320, 90}, {"ShieldBarOutline", 160, 675, 320, 90}},
      {{"targetBar", 160, 100, 320, 36}, {"ShieldBarOutline", 160, 100, 320, 36}},
  };
  // The alpha a quad shows at a screen pixel (nearest texel; 0 outside).
  auto alphaAt = [&](const Placed& q, int px, int py) {
    const TextureImage& image = *Image(q.key);
    const float u = (float(px) + 0.5f - (q.x - q.w / 2)) / q.w, v = (float(py) + 0.5f - (q.y - q.h / 2)) / q.h;
    if (u < 0 || v < 0 || u >= 1 || v >= 1) return 0;
    return AlphaAt(image, std::min(int(u * float(image.width)), int(image.width) - 1),
                   std::min(int(v * float(image.height)), int(image.height) - 1));
  };
  for (const auto& pair : pairs) {
    int both = 0, shown[2] = {0, 0};
    for (int py = 0; py < int(H); ++py)
      for (int px = 0; px < int(W); ++px) {
        const int a = alphaAt(pair[0], px, py), b = alphaAt(pair[1], px, py);
        shown[0] += a > 0;
        shown[1] += b > 0;
        both += a > 0 && b > 0;
      }
    EXPECT_GT(shown[0], 0) << pair[0].key;
    EXPECT_GT(shown[1], 0) << pair[1].key;
    EXPECT_EQ(both, 0) << pair[0].key << " and " << pair[1].key << " at " << pair[0].w << " x " << pair[0].h;
  }
}

TEST_F(InterfaceTextures, FilledPicturesRunTheWholeLengthOfTheirFill) {
  // The shader shows a fraction of the picture from one end: the gauge must
  // start at that end and reach the other, or a half fill reads wrong.
  struct Fill {
    const char* key;
    bool vertical;  // from the bottom; else from the left
  } fills[] = {{"HealthBar", true}, {"ShieldBar", true}, {"SpeedBar", true}, {"BoostBar", true},
               {"OverHeatFill", false}, {"OptionsBar", false}};
  for (const Fill& f : fills) {
    const TextureImage& image = *Image(f.key);
    const int length = int(f.vertical ? image.height : image.width), across = int(f.vertical ? image.width : image.height);
    int first = length, last = -1;
    for (int i = 0; i < length; ++i)
      for (int j = 0; j < across; ++j) {
        const int a = f.vertical ? AlphaAt(image, j, int(image.height) - 1 - i) : AlphaAt(image, i, j);
        if (a > 128) {
          first = std::min(first, i);
          last = std::max(last, i);
        }
      }
    EXPECT_LE(first, 3) << f.key << " starts late along its fill";
    EXPECT_GE(last, length - 4) << f.key << " ends early along its fill";
  }
}

TEST_F(InterfaceTextures, PicturesDrawnWithNegativeSizesComeOutUpright) {
  // The HUD draws these on "UnitQuad" scaled by (-w, -h): follow the mesh's
  // own corners and texture coordinates to see which texel lands where, and
  // check the picture's lit top edge is at the top of what is drawn.
  const MeshRange* quad = assets->GetMesh("UnitQuad");
  ASSERT_GT(quad->vertexCount, 0);
  glm::vec2 topLeft{}, topRight{}, bottomLeft{};
  float bestTl = -1e9f, bestTr = -1e9f, bestBl = -1e9f;
  for (int i = 0; i < quad->vertexCount; ++i) {
    const Vertex& v = assets->SharedVertices()[size_t(quad->baseVertex + i)];
    const glm::vec2 screen(-v.position[0], -v.position[1]);  // scaled by (-1, -1), y up
    const glm::vec2 uv(v.texCoord[0], v.texCoord[1]);
    if (-screen.x + screen.y > bestTl) bestTl = -screen.x + screen.y, topLeft = uv;
    if (screen.x + screen.y > bestTr) bestTr = screen.x + screen.y, topRight = uv;
    if (-screen.x - screen.y > bestBl) bestBl = -screen.x - screen.y, bottomLeft = uv;
  }
  for (const char* key : {"IconAlliesSplitOff", "IconAlliesFormUp", "IconAlliesFocusFire", "IconAlliesFormation", "CommBackground"}) {
    const TextureImage& image = *Image(key);
    // Brightness (weighted by alpha) of the drawn picture's top and bottom eighths.
    auto band = [&](float t0, float t1) {
      double sum = 0;
      for (int k = 0; k < 64; ++k)
        for (int s = 0; s < 64; ++s) {
          const float ss = (float(s) + 0.5f) / 64.0f, tt = t0 + (t1 - t0) * (float(k) + 0.5f) / 64.0f;
          const glm::vec2 uv = topLeft + ss * (topRight - topLeft) + tt * (bottomLeft - topLeft);
          const int x = std::clamp(int(uv.x * float(image.width)), 0, int(image.width) - 1);
          const int y = std::clamp(int(uv.y * float(image.height)), 0, int(image.height) - 1);
          const uint8_t* p = &image.data[(size_t(y) * image.width + size_t(x)) * 4];
          sum += (p[0] + p[1] + p[2]) * p[3] / 255.0;
        }
      return sum;
    };
    EXPECT_GT(band(0.0f, 0.125f), 1.5 * band(0.875f, 1.0f)) << key << " is drawn upside down";
  }
}

}  // namespace
