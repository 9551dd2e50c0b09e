// Frame time at 1280 x 720 with 0 to 50,000 point lights: the tiled path
// (each pixel shades its tile's lights) against plain forward (each pixel
// shades every light), on the same scene with the same passes; and the cost
// of taking a light out of the registry and putting it back.
//
// Runs headless on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise
// (an X screen larger than 1280 x 720 would resize the frame: refused).
//   KESTROVA_CONTENT=build/release/content build/release/bench/renderer_bench

#include <epoxy/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/GameSettings.h"
#include "platform/SdlDisplay.h"
#include "platform/math/Math.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/PngFile.h"

namespace {

struct Scene {
  std::unique_ptr<Renderer> renderer;
  testsupport::MeshList meshes;
  std::unique_ptr<ShaderSet> tiled, plain, sky, compute;
  Texture* texture = nullptr;
  MeshRange *cube = nullptr, *floor = nullptr;
  std::vector<RenderRecord> records;
  std::vector<std::unique_ptr<PointLight>> lights;
  size_t registered = 0;

  bool Build() {
    platform::GameWindow* window = testsupport::SharedWindow();
    if (!window) return false;
    GameSettings::ApplyBuiltInDefaults();
    renderer = std::make_unique<Renderer>();
    if (!renderer->Initialize(std::make_unique<platform::SdlDisplay>(window->Handle()))) return false;
    if (renderer->FrameWidth() != 1280 || renderer->FrameHeight() != 720) {
      std::fprintf(stderr, "the frame is %d x %d, not 1280 x 720\n", renderer->FrameWidth(), renderer->FrameHeight());
      return false;
    }
    cube = meshes.AddCube(40.0f);
    floor = meshes.AddQuad();
    MeshRange* skyMesh = meshes.AddCube(1000.0f, true);
    meshes.Upload(renderer->Gpu());
    tiled = testsupport::LoadSet(*renderer, "Default.vert", "Default.frag", 1);
    plain = testsupport::LoadSet(*renderer, "Default.vert", "DefaultPlain.frag", 1);
    sky = testsupport::LoadSet(*renderer, "Default.vert", "AlwaysLit.frag", 1);
    compute = testsupport::InstallLightCulling(*renderer);
    texture = testsupport::SolidTexture(*renderer, {90, 90, 100, 255});
    renderer->CreateSkybox(sky.get(), skyMesh, testsupport::SolidTexture(*renderer, {10, 12, 30, 255}));
    SetCameraLookTo(ActiveCamera, {0, 700, -900, 1}, {0, -0.35f, 1, 0}, {0, 1, 0, 0});

    // A floor seen at an angle with a 20 x 20 grid of cubes on it.
    RenderRecord floorRecord;
    floorRecord.meshRange = floor;
    floorRecord.world = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 2000)) *
                        glm::rotate(glm::mat4(1.0f), math::kPi / 2, glm::vec3(1, 0, 0)) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(6000, 6000, 1));
    records.push_back(floorRecord);
    for (int z = 0; z < 20; ++z)
      for (int x = 0; x < 20; ++x) {
        RenderRecord r;
        r.meshRange = cube;
        r.world = glm::translate(glm::mat4(1.0f), glm::vec3(-1900 + x * 200, 40, 100 + z * 200));
        records.push_back(r);
      }
    for (RenderRecord& r : records) {
      r.texture = texture;
      r.pixelBlock[RenderRecord::kGammaRow].x = 1.0f;
    }

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    lights.resize(Renderer::kMaxPointLights);
    for (auto& l : lights) {
      l = std::make_unique<PointLight>();
      l->worldPosition = {-2500 + 5000 * unit(rng), 5 + 150 * unit(rng), -200 + 4500 * unit(rng)};
      l->SetRange(40 + 110 * unit(rng));
      l->colour = {unit(rng), unit(rng), unit(rng), 1};
    }
    return true;
  }

  void UseLights(size_t count) {
    while (registered > count) renderer->RemovePointLight(lights[--registered].get());
    while (registered < count) renderer->AddPointLight(lights[registered++].get());
  }
};

Scene& TheScene() {
  static Scene scene;
  static bool built = scene.Build();
  if (!built) std::abort();
  return scene;
}

void Frame(benchmark::State& state, bool tiledLighting) {
  Scene& s = TheScene();
  s.UseLights(static_cast<size_t>(state.range(0)));
  for (RenderRecord& r : s.records) r.shaderSet = tiledLighting ? s.tiled.get() : s.plain.get();
  auto draw = [&] {
    for (RenderRecord& r : s.records) s.renderer->AddToRenderList(&r);
    s.renderer->RenderFrame();
    glFinish();
  };
  draw();  // warm-up: programs linked, buffers touched
  // KESTROVA_FRAME_DIR=<folder>: keep the warm-up frame as a PNG.
  if (const char* dir = std::getenv("KESTROVA_FRAME_DIR"))
    testsupport::SavePng(std::string(dir) + "/" + (tiledLighting ? "tiled_" : "plain_") + std::to_string(state.range(0)) +
                         ".png",
                     s.renderer->ReadLastFrame(), s.renderer->FrameWidth(), s.renderer->FrameHeight());
  for (auto _ : state) draw();
  state.counters["lights"] = static_cast<double>(state.range(0));
}

void BM_FrameTiled(benchmark::State& state) { Frame(state, true); }
void BM_FramePlainForward(benchmark::State& state) { Frame(state, false); }

// Registry churn with n lights registered: the first light (the worst case
// for a registry that keeps its order) leaves and comes back. No GL involved.
void BM_LightRemoveAndAdd(benchmark::State& state) {
  Renderer renderer;
  std::vector<PointLight> lights(static_cast<size_t>(state.range(0)));
  for (PointLight& l : lights) renderer.AddPointLight(&l);
  size_t next = 0;
  for (auto _ : state) {
    PointLight* light = &lights[next];
    next = (next + 1) % lights.size();
    benchmark::DoNotOptimize(renderer.RemovePointLight(light));
    benchmark::DoNotOptimize(renderer.AddPointLight(light));
  }
  state.counters["lights"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LightRemoveAndAdd)->Arg(1000)->Arg(10000)->Arg(50000);

// The GPU works on its own threads: wall-clock time is the measure.
BENCHMARK(BM_FrameTiled)->Arg(0)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FramePlainForward)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FramePlainForward)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheScene().renderer->Shutdown();  // while the GL context lives
  return 0;
}
