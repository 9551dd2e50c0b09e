// The light-culling compute pass at 1280 x 720 on 1 to 50,000 lights, each
// scene's tile lists first checked against the CPU model
// (tests/support/LightCullingModel.h): a wrong list stops the benchmark with
// the tile it found.
//   build/release/bench/light_culling_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Paths.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/LightCullingModel.h"

namespace {

testsupport::LightCullShader* Shader() {
  static testsupport::LightCullShader* shader = [] {
    auto* s = new testsupport::LightCullShader;  // kept until exit, like the window
    std::string log;
    if (!testsupport::SharedWindow() || !s->Load(log)) {
      std::fprintf(stderr, "no light-culling shader: %s\n", log.c_str());
      delete s;
      return static_cast<testsupport::LightCullShader*>(nullptr);
    }
    return s;
  }();
  return shader;
}

void BM_LightCulling(benchmark::State& state) {
  testsupport::LightCullShader* shader = Shader();
  if (!shader) {
    state.SkipWithError("no GL 4.5 context or shader");
    return;
  }
  const auto lights = static_cast<size_t>(state.range(0));
  const testsupport::LightScene scene = testsupport::MakeLightScene(lights, 1234u + unsigned(lights));
  const TileLayout tiles = ComputeTileLayout(testsupport::kCullWidth, testsupport::kCullHeight);
  testsupport::LightCullingPass pass(scene, tiles);
  if (!pass.Ready()) {
    state.SkipWithError("no depth target");
    return;
  }
  pass.Dispatch(*shader);
  const testsupport::TileCheck check =
      testsupport::CompareTiles(pass.Read(), testsupport::CullOnCpu(scene, tiles), tiles, lights);
  if (!check.failure.empty()) {
    state.SkipWithError(check.failure.c_str());
    return;
  }
  if (lights >= 10000 && check.fullTiles == 0) {
    state.SkipWithError("the scene overflows no tile");
    return;
  }
  for (auto _ : state) pass.Dispatch(*shader);
  state.counters["lights"] = static_cast<double>(lights);
  state.counters["full_tiles"] = static_cast<double>(check.fullTiles);
  state.counters["lit_tiles"] = static_cast<double>(check.nonEmptyTiles);
}

// The GPU works on its own threads: wall-clock time is the measure.
BENCHMARK(BM_LightCulling)->Arg(1)->Arg(100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("KESTROVA_CONTENT")) platform::SetContentRoot(KESTROVA_CONTENT_DIR);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
