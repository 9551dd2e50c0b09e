// The renderer on the real driver: frames read back and compared with a CPU
// model of the shading, list routing, the light registry and resizing.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>

#include "core/DebugConsole.h"
#include "core/GameSettings.h"
#include "core/Screen.h"
#include "platform/gl/GlShader.h"
#include "platform/math/Math.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/LogProbe.h"
#include "tests/support/PngFile.h"

namespace {

// The real window with two modes to choose from, and counted mode switches.
class TestDisplay : public testsupport::WindowDisplay {
public:
  // GameSettings::ResolutionMode indexes this list: 0 is the size each test starts with, 1 is the
  // one the resize test switches to.
  explicit TestDisplay(platform::GameWindow& window) : WindowDisplay(window) {
    modes = {Mode(1280, 720), Mode(1600, 900)};
  }
};

// These colours fill whole textures, so a sample gives the same value whatever the filter or mip
// level, and unlit pixels can be compared exactly.
const glm::u8vec4 kCubeColour{200, 150, 100, 255};
const glm::u8vec4 kSkyColour{40, 60, 120, 255};
const glm::u8vec4 kQuadColour{230, 20, 20, 255};
constexpr float kAmbient = 0.15f;  // as in Lighting.glsl

using testsupport::Logged;
size_t LinesOn(const char* channel) { return testsupport::LogLineCount(channel); }

// Each test gets a new renderer on the one shared window. The fixture also holds a CPU model of
// the scene: PixelRay turns a pixel into a ray, HitCube finds the cube's face on it and
// ExpectedLit shades that point. The model reads cubeWorld_, lights_ and the active camera, so a
// test that changes the drawn cube must keep these in step.
class RendererTest : public ::testing::Test {
protected:
  void SetUp() override {
    window_ = testsupport::SharedWindow();
    if (!window_) GTEST_SKIP() << "no GL 4.5 context";
    // The settings are globals that some tests change, and the window keeps the size of the last
    // test, so both are put back before the renderer reads them.
    GameSettings::ApplyBuiltInDefaults();
    testsupport::SetWindowSize(*window_, 1280, 720);
    auto display = std::make_unique<TestDisplay>(*window_);
    // Taken before the move below hands the display to the renderer; from then on this is only a
    // borrowed pointer.
    display_ = display.get();
    renderer_ = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer_->Initialize(std::move(display)));
    cube_ = meshes_.AddCube(50.0f);
    sky_ = meshes_.AddCube(1000.0f, true);
    quad_ = meshes_.AddQuad();
    point_ = meshes_.AddPoint();
    // Uploads the combined vertex and index lists, so it has to come after the last mesh is added.
    meshes_.Upload(renderer_->Gpu());
    lit_ = testsupport::LoadSet(*renderer_, "Default.vert", "Default.frag", 1);
    unlit_ = testsupport::LoadSet(*renderer_, "Default.vert", "AlwaysLit.frag", 1);
    screen_ = testsupport::LoadSet(*renderer_, "ScreenSpace.vert", "ScreenSpace.frag", 3);
    wire_ = testsupport::LoadSet(*renderer_, "Default.vert", "Wireframe.frag", 4);
    compute_ = testsupport::InstallLightCulling(*renderer_);
    cubeTexture_ = testsupport::SolidTexture(*renderer_, kCubeColour);
    skyTexture_ = testsupport::SolidTexture(*renderer_, kSkyColour);
    quadTexture_ = testsupport::SolidTexture(*renderer_, kQuadColour);
    // The fallback has the cube's own colour, which lets ExpectedLit also predict a record without
    // a texture.
    renderer_->SetFallbackTexture(cubeTexture_);
    renderer_->CreateSkybox(unlit_.get(), sky_, skyTexture_);
    cubeRecord_.shaderSet = lit_.get();
    cubeRecord_.meshRange = cube_;
    cubeRecord_.texture = cubeTexture_;
    // Turned about two axes so that three faces point at the camera. HitCube inverts this same
    // matrix.
    cubeWorld_ = math::ScaleRotateTranslate(glm::vec3(1.0f), math::RollPitchYaw(0.45f, 0.6f, 0.0f), glm::vec3(0.0f));
    cubeRecord_.world = cubeWorld_;
    SetCamera({0.0f, 0.0f, -300.0f}, {0.0f, 0.0f, 1.0f});
  }

  // GoogleTest calls this even when SetUp skipped, hence the test for a null renderer. Some tests
  // have already called Shutdown themselves, so a second call must be harmless.
  void TearDown() override {
    if (HasFailure())
      for (const char* ch : {"RENDERER", "TEST", "MAIN"})
        for (const std::string& l : testsupport::LogLines(ch)) std::printf("%s: %s\n", ch, l.c_str());
    if (renderer_) renderer_->Shutdown();
    renderer_.reset();
  }

  void SetCamera(glm::vec3 eye, glm::vec3 direction) {
    // w is 1 for the eye, a point, and 0 for the direction, which must not be translated.
    SetCameraLookTo(ActiveCamera, glm::vec4(eye, 1.0f), glm::vec4(direction, 0.0f), {0, 1, 0, 0});
  }

  // The light is kept in lights_, where ExpectedLit finds it and its address stays fixed while the
  // vector grows. The colour has to be set before registering, because the renderer keeps the one
  // it sees then.
  PointLight* AddLight(glm::vec3 position, float range, glm::vec4 colour) {
    lights_.push_back(std::make_unique<PointLight>());
    PointLight* l = lights_.back().get();
    l->worldPosition = position;
    l->SetRange(range);
    l->colour = colour;
    EXPECT_TRUE(renderer_->AddPointLight(l));
    return l;
  }

  // Submits the records (their gamma entry set as UpdateRenderRecord does)
  // and reads the frame back.
  std::vector<uint8_t> Frame(const std::vector<RenderRecord*>& records) {
    // The lists last for one frame, so the records are submitted again on each call. They are held
    // by pointer and must outlive the frame and any look at LastFrameDraws.
    for (RenderRecord* r : records) {
      r->pixelBlock[RenderRecord::kGammaRow].x = 1.0f / GameSettings::Gamma;
      renderer_->AddToRenderList(r);
    }
    renderer_->RenderFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    auto frame = renderer_->ReadLastFrame();
    // KESTROVA_FRAME_DIR=<folder>: keep each test's last frame as a PNG.
    testsupport::KeepFrame(::testing::UnitTest::GetInstance()->current_test_info()->name(), frame,
                           renderer_->FrameWidth(), renderer_->FrameHeight());
    return frame;
  }

  glm::ivec4 Pixel(const std::vector<uint8_t>& frame, int x, int y) const {
    return testsupport::PixelAt(frame, renderer_->FrameWidth(), x, y);
  }

  // The world-space ray through the centre of pixel (x, y), bottom-left origin.
  std::pair<glm::vec3, glm::vec3> PixelRay(int x, int y) const {
    // Undoes projection and view together, going from normalized device coordinates back to world
    // space.
    const glm::mat4 inv = glm::inverse(ActiveCamera->projection * ActiveCamera->view);
    // Adding 0.5 aims at the pixel's centre, where the rasteriser samples: x = 640 of 1280 gives
    // 640.5 / 1280 * 2 - 1, about 0.0008, not 0.
    const glm::vec2 ndc = (glm::vec2(x, y) + 0.5f) / glm::vec2(renderer_->FrameWidth(), renderer_->FrameHeight()) *
                              2.0f - 1.0f;
    // Depth runs from 0 at the near plane to 1 at the far plane, not from -1 as in GL's default
    // convention.
    const glm::vec3 nearPoint = math::TransformCoord(glm::vec3(ndc, 0.0f), inv);
    const glm::vec3 farPoint = math::TransformCoord(glm::vec3(ndc, 1.0f), inv);
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
  }

  // face is axis * 2, plus 1 for the positive side, so -x is 0, +x is 1 and +z is 5.
  struct Hit {
    glm::vec3 position, normal;
    int face;
  };
  // Where the pixel's ray meets the cube (slab test in the cube's space).
  std::optional<Hit> HitCube(int x, int y) const {
    // The direction is not normalized again in cube space, so a distance along the ray means the
    // same in both spaces.
    auto [origin, dir] = PixelRay(x, y);
    const glm::mat4 toCube = glm::inverse(cubeWorld_);
    const glm::vec3 o = math::TransformCoord(origin, toCube);
    const glm::vec3 d = math::TransformNormal(dir, toCube);
    // The ray is inside the cube between the latest entry and the earliest exit over the three
    // pairs of planes. From (0, 0, -300) along +z, an unrotated cube is entered at t = 250 and
    // left at 350, through the -z side, which is face 4.
    float tNear = -1e30f, tFar = 1e30f;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
      // A ray parallel to this pair of planes would divide by zero. It misses if it starts outside
      // them; otherwise the pair sets no limit.
      if (std::abs(d[i]) < 1e-9f) {
        if (std::abs(o[i]) > 50.0f) return std::nullopt;
        continue;
      }
      float t0 = (-50.0f - o[i]) / d[i], t1 = (50.0f - o[i]) / d[i];
      // The sign of the outward normal on the entry side: -1 when the -50 plane comes first, +1
      // after the swap, when the ray runs the other way.
      float s = -1.0f;
      if (t0 > t1) {
        std::swap(t0, t1);
        s = 1.0f;
      }
      // The last pair of planes to be entered is the face that is actually hit, so its axis and
      // sign are kept.
      if (t0 > tNear) {
        tNear = t0;
        axis = i;
        sign = s;
      }
      tFar = std::min(tFar, t1);
    }
    // Leaving one pair before entering another is a miss. A negative entry means that the cube is
    // behind the eye or around it.
    if (tNear > tFar || tNear < 0) return std::nullopt;
    glm::vec3 n(0.0f);
    n[axis] = sign;
    return Hit{math::TransformCoord(o + d * tNear, cubeWorld_), glm::normalize(math::TransformNormal(n, cubeWorld_)),
               axis * 2 + (sign > 0)};
  }

  // The Default shader's formula at gamma 1.
  glm::ivec4 ExpectedLit(const Hit& hit) const {
    // Ambient plus a white directional light from straight above. A face turned fully up gets
    // 1.15, which the clamp below brings back.
    glm::vec3 light(kAmbient + std::max(glm::dot(hit.normal, glm::vec3(0, 1, 0)), 0.0f));
    for (const auto& l : lights_) {
      const glm::vec3 to = l->worldPosition - hit.position;
      const float dist = glm::length(to);
      // A light at exactly its range adds nothing, and a zero distance is skipped because it is
      // divided by below.
      if (dist >= l->GetRange() || dist <= 0) continue;
      // The factor is squared in the sum, so at half the range a light gives a quarter of its
      // strength.
      const float f = 1.0f - dist / l->GetRange();
      light += glm::vec3(l->colour) * f * f * std::max(glm::dot(hit.normal, to / dist), 0.0f);
    }
    // Clamped and rounded as the write to an 8-bit target does: with ambient light alone, red is
    // 200 * 0.15 = 30.
    const glm::vec3 c = glm::clamp(glm::vec3(kCubeColour) / 255.0f * light, 0.0f, 1.0f);
    return {glm::ivec3(glm::round(c * 255.0f)), 255};
  }

  // Pixels well inside one face of the cube (no edge within 2 pixels).
  std::vector<std::pair<glm::ivec2, Hit>> InteriorCubePixels(int step) const {
    std::vector<std::pair<glm::ivec2, Hit>> out;
    for (int y = 0; y < renderer_->FrameHeight(); y += step)
      for (int x = 0; x < renderer_->FrameWidth(); x += step) {
        // The pixel and its eight neighbours two pixels away must all hit one face. At an edge the
        // driver and the ray test may choose different faces, which would look like a shading
        // error. Neighbours outside the frame are fine, as the ray needs no stored pixel.
        auto hit = HitCube(x, y);
        if (!hit) continue;
        bool interior = true;
        for (int dy = -2; dy <= 2 && interior; dy += 2)
          for (int dx = -2; dx <= 2 && interior; dx += 2) {
            auto h = HitCube(x + dx, y + dy);
            interior = h && h->face == hit->face;
          }
        if (interior) out.push_back({{x, y}, *hit});
      }
    return out;
  }

  // Compares the frame with ExpectedLit at every step-th pixel in both directions. It needs the
  // default cube and camera, gamma 1 and all lights added through AddLight.
  void ExpectMatchesModel(const std::vector<uint8_t>& frame, int step) {
    const auto pixels = InteriorCubePixels(step);
    // Guards against passing on an almost empty sample, for example when the camera looks past the
    // cube.
    ASSERT_GT(pixels.size(), 50u);
    std::set<int> faces;
    int mismatches = 0;
    for (const auto& [p, hit] : pixels) {
      faces.insert(hit.face);
      const glm::ivec4 got = Pixel(frame, p.x, p.y), want = ExpectedLit(hit);
      const glm::ivec4 diff = glm::abs(got - want);
      // Two steps of 255 are allowed for rounding and precision on the GPU. All mismatches are
      // counted, but only the first five are printed.
      if (std::max({diff.r, diff.g, diff.b}) > 2 && ++mismatches <= 5)
        ADD_FAILURE() << "pixel (" << p.x << ", " << p.y << ") face " << hit.face << ": got " << got.r << ","
                      << got.g << "," << got.b << " want " << want.r << "," << want.g << "," << want.b;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(faces.size(), 3u) << "three outer faces face the camera";
  }

  platform::GameWindow* window_ = nullptr;
  TestDisplay* display_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  testsupport::MeshList meshes_;
  MeshRange *cube_ = nullptr, *sky_ = nullptr, *quad_ = nullptr, *point_ = nullptr;
  std::unique_ptr<ShaderSet> lit_, unlit_, screen_, wire_, compute_;
  Texture *cubeTexture_ = nullptr, *skyTexture_ = nullptr, *quadTexture_ = nullptr;
  RenderRecord cubeRecord_;
  // Must equal cubeRecord_.world: one is drawn, the other is used by the CPU model.
  glm::mat4 cubeWorld_{1.0f};
  std::vector<std::unique_ptr<PointLight>> lights_;
};

TEST_F(RendererTest, LitCubeMatchesTheCpuShadingAndTheSkySurroundsIt) {
  AddLight({-70, 20, -60}, 140, {1.0f, 0.2f, 0.2f, 1});
  AddLight({60, 70, -40}, 120, {0.2f, 0.4f, 1.0f, 1});
  AddLight({10, -60, -80}, 110, {0.3f, 1.0f, 0.3f, 1});
  AddLight({400, 400, 400}, 50, {1, 1, 1, 1});  // reaches nothing
  const auto frame = Frame({&cubeRecord_});
  ExpectMatchesModel(frame, 7);
  // Outside the cube: the sky's inside, never the clear colour.
  for (glm::ivec2 p : {glm::ivec2(5, 5), glm::ivec2(1270, 710), glm::ivec2(100, 600)})
    EXPECT_EQ(Pixel(frame, p.x, p.y), glm::ivec4(kSkyColour)) << p.x << "," << p.y;
}

TEST_F(RendererTest, DefaultSamplerFiltersAsTheDriverCan) {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  GLfloat anisotropy = 0;
  glGetSamplerParameterfv(renderer_->DefaultSampler().name, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
  // The sampler must carry the value that the renderer reports; the llvmpipe case then fixes that
  // value at 1 on a software driver.
  EXPECT_EQ(anisotropy, renderer_->MaxAnisotropy());
  if (std::string(name).find("llvmpipe") != std::string::npos) {
    EXPECT_EQ(anisotropy, 1.0f);
  }
}

TEST_F(RendererTest, ConsecutiveFramesAreIdentical) {
  AddLight({-70, 20, -60}, 140, {1.0f, 0.5f, 0.2f, 1});
  const auto first = Frame({&cubeRecord_});
  const auto second = Frame({&cubeRecord_});
  const auto third = Frame({&cubeRecord_});
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(second == third);
}

TEST_F(RendererTest, PointLightShowsOnlyWhereItReaches) {
  // A wall facing the camera, lit from the left by one light; the directional
  // light grazes it, so only ambient remains elsewhere.
  RenderRecord wall;
  // The quad faces -z, at right angles to the light from above, so the directional term is 0 and
  // the wall shows 200 * 0.15 = 30 in red where the point light does not reach.
  wall.shaderSet = lit_.get();
  wall.meshRange = quad_;
  wall.world = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 100)) * glm::scale(glm::mat4(1.0f), glm::vec3(800, 800, 1));
  wall.texture = cubeTexture_;
  const PointLight* light = AddLight({-150, 0, 60}, 180, {1, 1, 1, 1});
  const auto frame = Frame({&wall});
  const auto again = Frame({&wall});
  EXPECT_TRUE(frame == again);
  const int ambient = int(std::round(kCubeColour.r * kAmbient));
  int lit = 0, dark = 0;
  // Starting at 8 in steps of 16 takes one sample near the middle of each 16-pixel tile, 3,600 in
  // all, so a single tile with a wrong light list shows.
  for (int y = 8; y < 720; y += 16)
    for (int x = 8; x < 1280; x += 16) {
      auto [origin, dir] = PixelRay(x, y);
      // Follows the ray to the wall's plane at z = 100.
      const glm::vec3 p = origin + dir * ((100.0f - origin.z) / dir.z);
      const float dist = glm::length(light->worldPosition - p);
      const int r = Pixel(frame, x, y).r;
      // Samples between 160 and 182 units from the light are left out, as they lie around the edge
      // of its reach. Straight behind the light the distance is 40: f = 1 - 40 / 180 = 0.78, its
      // square is 0.60, and red becomes about 151.
      if (dist >= light->GetRange() + 2) {
        EXPECT_NEAR(r, ambient, 1) << x << "," << y;
        ++dark;
      } else if (dist < light->GetRange() - 20) {
        const float f = 1 - dist / light->GetRange();
        const float term = f * f * glm::dot(glm::vec3(0, 0, -1), (light->worldPosition - p) / dist);
        EXPECT_NEAR(r, std::min(255.0f, std::round(kCubeColour.r * (kAmbient + term))), 2) << x << "," << y;
        ++lit;
      }
    }
  // Without these counts the test would pass even if no sample fell in one of the two groups.
  EXPECT_GT(lit, 20);
  EXPECT_GT(dark, 1000);
}

TEST_F(RendererTest, TiledLightingEqualsEveryLightInEveryPixel) {
  // Many small lights around the cube and a wall behind it: tile lists that
  // miss a light, or tiles that disagree between passes, change pixels.
  std::mt19937 rng(3);
  // C++ leaves the order in which AddLight's arguments are evaluated open, so the scene can differ
  // between compilers. That does no harm, because both frames below use the same lights.
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 300; ++i)
    AddLight({-400 + 800 * unit(rng), -250 + 500 * unit(rng), -120 + 320 * unit(rng)}, 20 + 60 * unit(rng),
             {unit(rng), unit(rng), unit(rng), 1});
  RenderRecord wall;
  wall.meshRange = quad_;
  wall.texture = cubeTexture_;
  wall.world = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 150)) * glm::scale(glm::mat4(1.0f), glm::vec3(900, 600, 1));
  auto plain = testsupport::LoadSet(*renderer_, "Default.vert", "DefaultPlain.frag", 1);
  wall.shaderSet = lit_.get();
  const auto tiled = Frame({&cubeRecord_, &wall});
  // Only the shader changes between the two frames, for both records. Geometry, lights and camera
  // stay, so a difference comes from how the lights are gathered.
  cubeRecord_.shaderSet = wall.shaderSet = plain.get();
  const auto reference = Frame({&cubeRecord_, &wall});
  ASSERT_EQ(tiled.size(), reference.size());
  size_t differing = 0;
  // Counts colour bytes, not pixels, and lets each be off by one, since adding the lights in
  // another order can change the rounding.
  for (size_t i = 0; i < tiled.size(); ++i) differing += std::abs(int(tiled[i]) - int(reference[i])) > 1;
  EXPECT_EQ(differing, 0u);
}

TEST_F(RendererTest, ScreenQuadLiesOverTheWorld) {
  RenderRecord quad;
  quad.shaderSet = screen_.get();
  quad.meshRange = quad_;
  quad.texture = quadTexture_;
  quad.world = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 0.02f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.2f, 0.2f, 1));
  const auto frame = Frame({&quad, &cubeRecord_});  // submitted first, drawn after
  EXPECT_EQ(Pixel(frame, 640, 360), glm::ivec4(kQuadColour));
  // Row 500 is about 0.39 above the middle in normalized coordinates, beyond the quad scaled to
  // 0.2, so the lit cube must still show there.
  const auto hit = HitCube(640, 500);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(Pixel(frame, 640, 500).g, ExpectedLit(*hit).g, 2);
}

TEST_F(RendererTest, SkyFollowsAFarEye) {
  // The sky cube reaches only 1,000 units from its centre. With the eye 100,000 units away, a sky
  // left at the origin would be out of sight and the clear colour would show.
  SetCamera({1e5f, 0, 0}, {0, 0.3f, 1});
  const auto frame = Frame({});
  for (int y = 0; y < 720; y += 37)
    for (int x = 0; x < 1280; x += 41) ASSERT_EQ(Pixel(frame, x, y), glm::ivec4(kSkyColour)) << x << "," << y;
}

TEST_F(RendererTest, ResizeFollowsTheModeAndKeepsTheImage) {
  GameSettings::ResolutionMode = 1;
  renderer_->Resize();
  int w = 0, h = 0;
  // Checks that the window itself has changed before the renderer's own numbers are compared with
  // it.
  display_->DrawableSize(w, h);
  ASSERT_EQ(w, 1600);
  ASSERT_EQ(h, 900);
  EXPECT_EQ(renderer_->FrameWidth(), w);
  EXPECT_EQ(renderer_->FrameHeight(), h);
  EXPECT_EQ(ScreenWidth, 1600.0f);
  EXPECT_EQ(ScreenHeight, 900.0f);
  GLint depth = 0, depthWidth = 0, depthHeight = 0, viewport[4] = {};
  // Asks the frame buffer for its depth texture instead of the renderer, so a depth buffer left at
  // the old size is caught.
  glGetNamedFramebufferAttachmentParameteriv(renderer_->FrameBuffer(), GL_DEPTH_ATTACHMENT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depth);
  glGetTextureLevelParameteriv(GLuint(depth), 0, GL_TEXTURE_WIDTH, &depthWidth);
  glGetTextureLevelParameteriv(GLuint(depth), 0, GL_TEXTURE_HEIGHT, &depthHeight);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(depthWidth, 1600);
  EXPECT_EQ(depthHeight, 900);
  EXPECT_EQ(viewport[2], 1600);
  EXPECT_EQ(viewport[3], 900);
  const glm::mat4& p = ActiveCamera->projection;
  // The ratio of the two scale terms is the aspect ratio, here 1.78, whatever the field of view.
  EXPECT_NEAR(p[1][1] / p[0][0], 1600.0f / 900.0f, 1e-4f);
  EXPECT_EQ(renderer_->Tiles().tilesX, 100);
  // The third value is the light count, still 0. The last is the cap per tile: 900 / 120 is 7 in
  // whole numbers, and (17 - 7) * 32 = 320.
  EXPECT_EQ(renderer_->LightConstants(), glm::ivec4(1600, 900, 0, (17 - 900 / 120) * 32));
  // The light is added only now, so the culling has to work with the new tile grid for the image
  // to match.
  AddLight({-70, 20, -60}, 140, {1.0f, 0.2f, 0.2f, 1});
  ExpectMatchesModel(Frame({&cubeRecord_}), 9);
}

TEST_F(RendererTest, FullScreenIsSwitchedOnlyWhenTheSettingChanges) {
  // Starts the count here, so that calls made during Initialize do not matter.
  display_->fullscreenCalls = 0;
  renderer_->Resize();
  EXPECT_EQ(display_->fullscreenCalls, 0);
  GameSettings::Fullscreen = true;
  renderer_->Resize();
  EXPECT_EQ(display_->fullscreenCalls, 1);
  EXPECT_TRUE(display_->fullscreen);
  // The setting is on but unchanged since the last call, so no second switch may follow.
  renderer_->Resize();
  EXPECT_EQ(display_->fullscreenCalls, 1);
  renderer_->Shutdown();  // leaves full screen, keeps the user's setting
  EXPECT_FALSE(display_->fullscreen);
  EXPECT_TRUE(GameSettings::Fullscreen);
  GameSettings::Fullscreen = false;
}

TEST_F(RendererTest, ModeIndexOutsideTheListFallsBack) {
  // The list has two modes, so 7 is past its end.
  GameSettings::ResolutionMode = 7;
  renderer_->Resize();
  EXPECT_EQ(renderer_->FrameWidth(), 1280);  // the mode of the current size
  display_->modes.clear();
  renderer_->Shutdown();
  renderer_ = std::make_unique<Renderer>();
  // The second renderer gets its own display, and display_ is not updated, so it must not be used
  // from here on.
  auto display = std::make_unique<TestDisplay>(*window_);
  display->modes.clear();
  // Even 0 is outside an empty list, so Initialize may not index it unchecked.
  GameSettings::ResolutionMode = 0;
  ASSERT_TRUE(renderer_->Initialize(std::move(display)));  // empty list: keeps the size
  EXPECT_TRUE(renderer_->displayModes.empty());
  EXPECT_EQ(renderer_->FrameWidth(), 1280);
  EXPECT_EQ(renderer_->FrameHeight(), 720);
}

TEST_F(RendererTest, RecordsGoToTheListOfTheirLayerForOneFrame) {
  // Turns one point into a strip of four corners, from (0, 0) to (0.1, 0.1), using the two low
  // bits of i.
  const char* kGeometry = R"(#version 450
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
layout(location = 2) out vec3 vTexCoord;
void main() {
  for (int i = 0; i < 4; ++i) {
    gl_Position = vec4(float(i & 1) * 0.1, float(i >> 1) * 0.1, 0.5, 1.0);
    vTexCoord = vec3(0.0);
    EmitVertex();
  }
})";
  std::string log;
  ShaderSet particles;
  // The vertex and pixel stages are borrowed from screen_. Only the geometry stage belongs to this
  // test, which deletes it at the end.
  particles.vertexShader = screen_->vertexShader;
  particles.pixelShader = screen_->pixelShader;
  particles.geometryShader = platform::gl::CompileShader(GL_GEOMETRY_SHADER, kGeometry, "points", &log);
  ASSERT_NE(particles.geometryShader, 0u) << log;
  particles.layer = 3;
  // Copies share the linked shaders of lit_ and differ only in their layer, so routing is the one
  // thing that changes.
  ShaderSet layer0 = *lit_, layer5 = *lit_;
  layer0.layer = 0;
  layer5.layer = 5;
  RenderRecord r0 = cubeRecord_, r5 = cubeRecord_, r2 = cubeRecord_, wire = cubeRecord_, sprite, noMesh = cubeRecord_;
  r0.shaderSet = &layer0;
  r5.shaderSet = &layer5;
  ShaderSet lit2 = *lit_;
  lit2.layer = 2;
  r2.shaderSet = &lit2;
  wire.shaderSet = wire_.get();
  sprite.shaderSet = &particles;
  sprite.meshRange = point_;
  noMesh.meshRange = nullptr;
  // wire is submitted before sprite but has to be drawn after it, since lists run in the order of
  // their layers. The cube is submitted twice and drawn twice. Layers 0 and 5 and the record
  // without a mesh lead to no draw.
  Frame({&r0, &r5, &cubeRecord_, &cubeRecord_, &r2, &wire, &sprite, &noMesh});
  std::vector<std::pair<int, const RenderRecord*>> drawn;
  for (const auto& d : renderer_->LastFrameDraws()) drawn.push_back({d.list, d.record});
  // The first entry holds the place of the sky's draw, which is counted but not compared; the loop
  // below starts at 1.
  const std::vector<std::pair<int, const RenderRecord*>> expected = {
      {0, nullptr}, {1, &cubeRecord_}, {1, &cubeRecord_}, {2, &r2}, {3, &sprite}, {4, &wire}};
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t i = 1; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], expected[i]) << i;
  const auto& spriteDraw = renderer_->LastFrameDraws()[4];
  EXPECT_EQ(spriteDraw.mode, GLenum(GL_POINTS));
  EXPECT_TRUE(spriteDraw.particleBlend);
  EXPECT_FALSE(renderer_->LastFrameDraws()[1].particleBlend);

  renderer_->RenderFrame();  // the lists were emptied: only the sky
  EXPECT_EQ(renderer_->LastFrameDraws().size(), 1u);
  glDeleteShader(particles.geometryShader);
}

TEST_F(RendererTest, LightRegistryLimitsAndUploads) {
  // One light more than the registry takes, so the last is the one refused.
  std::vector<std::unique_ptr<PointLight>> owned(Renderer::kMaxPointLights + 1);
  std::vector<PointLight*> many;
  for (size_t i = 0; i < owned.size(); ++i) {
    owned[i] = std::make_unique<PointLight>();
    owned[i]->SetRange(float(i));
    many.push_back(owned[i].get());
  }
  // Filling the registry logs nothing; the first refusal says so once, on a
  // channel far from its line cap, and the next refusals stay quiet until
  // the registry has had room again.
  const size_t before = LinesOn("LIGHT");
  // Stops before the last light, which leaves the registry exactly full.
  for (size_t i = 0; i + 1 < many.size(); ++i) ASSERT_TRUE(renderer_->AddPointLight(many[i]));
  EXPECT_EQ(LinesOn("LIGHT"), before) << "no line per light";
  EXPECT_FALSE(renderer_->AddPointLight(many.back()));
  EXPECT_FALSE(renderer_->AddPointLight(many.back()));
  ASSERT_EQ(LinesOn("LIGHT"), before + 1);
  EXPECT_TRUE(Logged("LIGHT", "!!! Point light refused: 50000 are registered"));
  // The count is published twice, as an integer here and as a float in the directional light's w,
  // and the two must agree.
  EXPECT_EQ(renderer_->LightConstants().z, 50000);
  EXPECT_EQ(renderer_->DirectionalLight().w, 50000.0f);
  EXPECT_FALSE(renderer_->RemovePointLight(many.back()));
  EXPECT_FALSE(renderer_->AddPointLight(many[7])) << "registered once only";
  // Freeing one place lets the last light in and also arms the message again, so the refusal two
  // lines below is logged a second time.
  ASSERT_TRUE(renderer_->RemovePointLight(many[7]));
  ASSERT_TRUE(renderer_->AddPointLight(many.back()));
  EXPECT_FALSE(renderer_->AddPointLight(many[7]));
  EXPECT_EQ(LinesOn("LIGHT"), before + 2) << "full again after room: said again";
  for (size_t i = 0; i < many.size(); ++i) {
    // Light 7 was removed above and refused afterwards, so removing it here would fail.
    if (i == 7) continue;
    ASSERT_TRUE(renderer_->RemovePointLight(many[i]));
  }
  EXPECT_EQ(LinesOn("LIGHT"), before + 2) << "no line per removal";
  EXPECT_EQ(renderer_->LightConstants().z, 0);
  EXPECT_EQ(renderer_->DirectionalLight().w, 0.0f);
  EXPECT_FALSE(renderer_->RemovePointLight(many[0]));

  // A moved light is read again each frame; its colour stays the one it had
  // at registration, also when the registry changes later.
  PointLight* light = AddLight({1, 2, 3}, 40, {0.5f, 0.25f, 1, 1});
  // Uploads the first values, so that the changes below test a later frame and not the first
  // upload.
  renderer_->RenderFrame();
  light->worldPosition = {7, 8, 9};
  light->SetRange(55);
  light->colour = {1, 0, 0, 1};
  // Changes the registry after the colour was altered. If the colours were rebuilt from the
  // lights, the new red would reach the buffer.
  PointLight* other = AddLight({0, 0, 0}, 1, {0, 1, 0, 1});
  renderer_->RenderFrame();
  GLint positions = 0, colours = 0;
  // Binding 0 holds position with the range in w, binding 1 the colours. The buffer is looked up
  // through its binding, as its name may change when the registry does.
  glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 0, &positions);
  glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 1, &colours);
  glm::vec4 p, c;
  // Sixteen bytes are one vec4, the light in slot 0.
  glGetNamedBufferSubData(GLuint(positions), 0, 16, &p);
  glGetNamedBufferSubData(GLuint(colours), 0, 16, &c);
  EXPECT_EQ(p, glm::vec4(7, 8, 9, 55));
  EXPECT_EQ(c, glm::vec4(0.5f, 0.25f, 1, 1));
  // Removing the first moves the last into its slot, colour included.
  EXPECT_TRUE(renderer_->RemovePointLight(light));
  renderer_->RenderFrame();
  glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 1, &colours);
  glGetNamedBufferSubData(GLuint(colours), 0, 16, &c);
  EXPECT_EQ(c, glm::vec4(0, 1, 0, 1));
  // The last light gone: count 0, the old buffers stay bound.
  glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 0, &positions);
  EXPECT_TRUE(renderer_->RemovePointLight(other));
  renderer_->RenderFrame();
  GLint stillBound = 0;
  glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 0, &stillBound);
  EXPECT_EQ(stillBound, positions);
  EXPECT_EQ(renderer_->LightConstants().z, 0);
}

// Any order of adds and removes: the buffers hold each registered light once,
// its position and its registration colour in the same slot.
TEST_F(RendererTest, LightRemovalKeepsEachLightWithItsOwnColour) {
  // Few enough for random picks to hit the same light often, which exercises repeated adds and
  // removals of absent lights.
  constexpr int kLights = 64;
  std::vector<std::unique_ptr<PointLight>> owned;
  for (int id = 0; id < kLights; ++id) {
    owned.push_back(std::make_unique<PointLight>());
    // Position, range and colour all encode the id: light 5 has x = 5, range 6 and colour (5, 10,
    // 0, 1). A slot can then be checked without knowing which light was moved there.
    owned.back()->worldPosition = {float(id), 0, 0};
    owned.back()->SetRange(float(id + 1));
    owned.back()->colour = {float(id), float(2 * id), 0, 1};
  }
  auto check = [&](const std::set<int>& expected, int step) {
    renderer_->RenderFrame();
    ASSERT_EQ(renderer_->PointLightCount(), expected.size()) << step;
    // With no lights the buffers keep their old contents, so there is nothing valid to compare.
    if (expected.empty()) return;
    GLint positions = 0, colours = 0;
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 0, &positions);
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 1, &colours);
    std::vector<glm::vec4> p(expected.size()), c(expected.size());
    glGetNamedBufferSubData(GLuint(positions), 0, GLsizeiptr(p.size() * 16), p.data());
    glGetNamedBufferSubData(GLuint(colours), 0, GLsizeiptr(c.size() * 16), c.data());
    std::set<int> seen;
    // The order of the slots is free, since a removal moves lights around. The id read from the
    // position tells which range and colour belong beside it.
    for (size_t i = 0; i < p.size(); ++i) {
      const int id = int(p[i].x);
      EXPECT_EQ(p[i].w, float(id + 1)) << "slot " << i << " step " << step;
      EXPECT_EQ(c[i], glm::vec4(float(id), float(2 * id), 0, 1)) << "slot " << i << " step " << step;
      EXPECT_TRUE(seen.insert(id).second) << "light " << id << " twice, step " << step;
    }
    EXPECT_EQ(seen, expected) << step;
  };

  std::mt19937 rng(11);
  std::set<int> registered;
  for (int step = 0; step < 600; ++step) {
    const int id = int(rng() % kLights);
    PointLight* light = owned[size_t(id)].get();
    // The set mirrors the registry: insert reports true only for a new id and erase returns 1 only
    // for one present, just what the two calls should return. With twice as many removals as adds,
    // about a third of the lights are registered at a time.
    if (rng() % 3 == 0) {
      EXPECT_EQ(renderer_->AddPointLight(light), registered.insert(id).second) << step;
    } else {
      EXPECT_EQ(renderer_->RemovePointLight(light), registered.erase(id) == 1) << step;
    }
    if (step % 40 == 0) check(registered, step);
  }
  check(registered, 600);
  // Then the rest, one by one, down to none.
  for (int id : std::vector<int>(registered.begin(), registered.end())) {
    ASSERT_TRUE(renderer_->RemovePointLight(owned[size_t(id)].get()));
    registered.erase(id);
    // The negative step marks this phase in a failure message.
    if (registered.size() % 5 == 0) check(registered, -id);
  }
  check(registered, -1);
}

TEST_F(RendererTest, MissingContentSkipsAndLogsOnce) {
  renderer_->CreateSkybox(nullptr, sky_, skyTexture_);
  renderer_->SetLightCullingShaders(nullptr, 0);
  ShaderSet broken;  // no stages: cannot link
  broken.layer = 1;
  RenderRecord bad = cubeRecord_;
  bad.shaderSet = &broken;
  RenderRecord untextured = cubeRecord_;
  untextured.texture = nullptr;  // the fallback texture
  // Counted after the two calls above, so the three lines expected have to come from the frames:
  // no sky, no culling shader and a set that cannot link.
  const size_t before = LinesOn("RENDERER");
  // The first of two equal frames; the second must add no further line.
  Frame({&bad, &untextured});
  const auto frame = Frame({&bad, &untextured});
  // A channel keeps at most kMaxLines lines, so the expected count is capped too.
  EXPECT_EQ(LinesOn("RENDERER"), std::min<size_t>(before + 3, DebugConsole::kMaxLines));
  EXPECT_TRUE(Logged("RENDERER", "no sky"));
  EXPECT_TRUE(Logged("RENDERER", "Compute is missing"));
  EXPECT_EQ(Pixel(frame, 3, 3), glm::ivec4(0, 255, 102, 255)) << "the clear colour where the sky would be";
  // No light is registered, so the missing culling pass does not alter the expected colour. The
  // unlinked record lies in the same place and must not disturb it.
  const auto hit = HitCube(640, 360);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(Pixel(frame, 640, 360).r, ExpectedLit(*hit).r, 2) << "drawn with the fallback texture";
}

}  // namespace
