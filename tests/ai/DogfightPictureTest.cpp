// A dogfight drawn by the renderer: four enemy fighters and a heavy against
// three allied fighters, built by the game's factories on the shipped level
// with the effect manager, fought for some seconds, then seen from behind an
// allied fighter on an attack run, with its target and the shots in view.
//   KESTROVA_DOGFIGHT=<file.png> picks where the picture is written (default:
//   dogfight.png in the build folder); docs/dogfight.png is made with
//   KESTROVA_DOGFIGHT=$PWD/docs/dogfight.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/Events.h"
#include "core/GameSettings.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/effects/GameEffectAssets.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/render/Camera.h"
#include "graphics/render/GpuAssetsUploader.h"
#include "platform/Paths.h"
#include "platform/SdlDisplay.h"
#include "ships/Fighter.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/PngFile.h"
#include "tests/support/TempDir.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kW = 1280, kH = 720;

// The allied fighter on an attack run nearest to its target, within the
// distances that make a picture; null when none.
Fighter* Attacker(const ObjectManager& om) {
  Fighter* best = nullptr;
  float bestDistance = 0.0f;
  for (Object* o : om.GetLayer(ObjectLayer::Wingmen)) {
    if (o->GetType() != ObjectTypeId::Fighter) continue;
    auto* f = static_cast<Fighter*>(o);
    const Object* t = f->GetTarget();
    if (!f->IsAlive() || f->GetState() != Fighter::AttackRun || !t) continue;
    glm::vec3 forward;
    f->GetForward(&forward);
    const glm::vec3 to = t->Position() - f->Position();
    const float d = glm::length(to);
    // Facing its target, just after a burst (the shots are on their way).
    if (d < 700.0f || d > 2500.0f || glm::dot(forward, to / d) < 0.9f || f->GetTimeSinceFire() > 0.15f) continue;
    if (!best || d < bestDistance) {
      best = f;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

TEST(DogfightPicture, AnAllyOnItsAttackRunWithItsTargetAndTheShotsInView) {
  platform::GameWindow* window = testsupport::SharedWindow();
  if (!window) GTEST_SKIP() << "no GL 4.5 context";
  GameSettings::ApplyBuiltInDefaults();
  testsupport::SetWindowSize(*window, kW, kH);
  platform::SetContentRoot(testsupport::BuildContent());
  Renderer renderer;
  ASSERT_TRUE(renderer.Initialize(std::make_unique<platform::SdlDisplay>(window->Handle())));
  renderer.Resize();
  GpuAssetsUploader uploader(renderer.Gpu());
  AssetManager assets(&uploader);
  assets.LoadManifest("Assets/assets.xml");
  renderer.SetLightCullingShaders(assets.GetShaderSet("Compute"), assets.GetComputeShader());
  renderer.SetFallbackTexture(assets.GetTexture("UVTest"));
  renderer.CreateSkybox(assets.GetShaderSet("AlwaysLit"), assets.GetMesh("Skybox"), assets.GetTexture("SkyboxTex"));
  GameEffectAssets fx(assets);
  fx.LoadParticleEffects();
  {
    FileLoader loader;  // outlives the manager, which lets go of it at the end
    EffectManager effects(&fx, &renderer);
    ObjectManager om(&renderer, &assets, nullptr, &effects, nullptr, nullptr, nullptr);
    om.CreateProjectilePools();
    om.SetLoader(&loader);
    FileLoader level;
    for (const char* e : {ev::CreateAsteroid.name, ev::CreateMediumAsteroid.name, ev::CreateLargeAsteroid.name,
                          ev::CreateSpaceStation.name, ev::CreateSun.name})
      level.Subscribe(&om, e);
    level.Subscribe(&assets, ev::CreateWaypoint);
    level.LoadLevel("./Assets/LevelXML.xml");

    // Near the asteroids in front of the station: the enemy comes in from
    // one side, the allies from the other.
    std::srand(11);
    const glm::vec3 centre(-14000.0f, 0.0f, 9000.0f);
    for (int i = 0; i < 4; ++i) {
      LevelPlacement p = math::RotationYThenTranslation(math::kPi, centre + glm::vec3(float(i) * 500.0f - 750.0f, 0, 2500));
      om.HandleEvent(ev::MissionSpawnEnemyFighter, nullptr, &p, nullptr);
    }
    LevelPlacement heavy = math::RotationYThenTranslation(math::kPi, centre + glm::vec3(0, 400, 4500));
    om.HandleEvent(ev::MissionSpawnEnemyHeavy, nullptr, &heavy, nullptr);
    for (int i = 0; i < 3; ++i) {
      LevelPlacement p = math::RotationYThenTranslation(0.0f, centre + glm::vec3(float(i) * 600.0f - 600.0f, 0, -2500));
      om.HandleEvent(ev::SpawnAllyFighter, nullptr, &p, nullptr);
    }

    ASSERT_NE(ActiveCamera, nullptr);
    Fighter* attacker = nullptr;
    int frame = 0;
    for (; frame < 60 * 40 && !(frame > 60 * 6 && (attacker = Attacker(om))); ++frame) {
      om.Update(kDt);
      effects.UpdateActive(kDt);
      effects.UpdateInactive(kDt);
      effects.UpdateDying(kDt);
    }
    ASSERT_NE(attacker, nullptr) << "no ally on an attack run within 40 s";

    // From behind and above the attacker, toward the middle of the chase.
    glm::vec3 forward, up;
    attacker->GetForward(&forward);
    up = math::Rotate(glm::vec3(0, 1, 0), attacker->Orientation());
    const glm::vec3 target = attacker->GetTarget()->Position();
    const glm::vec3 eye = attacker->Position() - forward * 900.0f + up * 260.0f;
    const glm::vec3 middle = attacker->Position() + (target - attacker->Position()) * 0.4f;
    SetCameraLookTo(ActiveCamera, glm::vec4(eye, 1), glm::vec4(glm::normalize(middle - eye), 0), glm::vec4(up, 0));
    om.SubmitRenderRecords(&renderer);
    effects.Render();
    renderer.RenderFrame();
    const std::vector<uint8_t> frameRgba = renderer.ReadLastFrame();
    const int fw = renderer.FrameWidth(), fh = renderer.FrameHeight();

    // The allies' green shots on their way, and the enemy's red hull ahead.
    int green = 0, red = 0;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        const glm::ivec4 c = testsupport::PixelAt(frameRgba, fw, x, y);
        if (c.g > 180 && c.r < 120 && c.b < 140) ++green;
        if (c.r > 150 && c.g < 90 && c.b < 90) ++red;
      }
    EXPECT_GT(green, 20) << "the attacker's shots after " << frame << " frames";
    EXPECT_GT(red, 40) << "the red enemy ahead";

    std::vector<uint8_t> flipped(frameRgba.size());
    const size_t row = size_t(fw) * 4;
    for (int y = 0; y < fh; ++y) std::copy_n(&frameRgba[size_t(y) * row], row, &flipped[size_t(fh - 1 - y) * row]);
    const char* out = std::getenv("KESTROVA_DOGFIGHT");
    EXPECT_TRUE(testsupport::SavePng(out ? out : KESTROVA_BUILD_DIR "/dogfight.png", flipped, fw, fh));
  }
  assets.ReleaseAll();
  renderer.Shutdown();
}
