// Loading the whole manifest: cold (every model imported from its FBX file)
// and warm (every model read from its mesh cache). Textures are decoded in
// both; no GPU is involved. Beside them, the FBX import of every model alone.
//   build/release/bench/asset_load_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "graphics/assets/AssetManager.h"
#include "graphics/assets/FbxImport.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// A private copy of the build's content, so deleting caches touches nothing else.
const fs::path& ContentCopy() {
  static fs::path root = [] {
    const char* env = std::getenv("KESTROVA_CONTENT");
    const fs::path source = env ? fs::path(env) : fs::path(KESTROVA_CONTENT_DIR);
    std::string pattern = (fs::temp_directory_path() / "kestrova-bench-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    fs::copy(source / "Assets", dir / "Assets", fs::copy_options::recursive);
    platform::SetContentRoot(dir);
    std::atexit([] { fs::remove_all(ContentCopy()); });
    return dir;
  }();
  return root;
}

void RemoveCaches() {
  for (const auto& entry : fs::directory_iterator(ContentCopy() / "Assets/Models"))
    if (entry.path().extension() == ".bin") fs::remove(entry.path());
}

void LoadManifest(benchmark::State& state, bool warm) {
  ContentCopy();
  {
    AssetManager prime;  // writes every cache
    prime.LoadManifest("Assets/assets.xml");
  }
  int imports = 0, cacheLoads = 0;
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      RemoveCaches();
      state.ResumeTiming();
    }
    AssetManager assets;
    assets.LoadManifest("Assets/assets.xml");
    imports = assets.FbxImports();
    cacheLoads = assets.CacheLoads();
    benchmark::DoNotOptimize(assets.SharedVertices().data());
  }
  state.counters["fbx_imports"] = imports;
  state.counters["cache_loads"] = cacheLoads;
}

// Every model through the importer, no cache written: parsing, triangulation
// and de-duplication only.
void BM_ImportEveryModel(benchmark::State& state) {
  std::vector<fs::path> models;
  for (const auto& entry : fs::directory_iterator(ContentCopy() / "Assets/Models"))
    if (entry.path().extension() == ".fbx") models.push_back(entry.path());
  size_t vertices = 0;
  for (auto _ : state) {
    vertices = 0;
    for (const fs::path& model : models) {
      std::vector<MeshData> meshes;
      std::unordered_map<std::string, glm::vec3> pivots;
      std::string error;
      ImportFbxScene(model, meshes, pivots, {}, nullptr, error);
      if (!meshes.empty()) vertices += meshes.front().vertices.size();
    }
  }
  state.counters["models"] = double(models.size());
  state.counters["vertices"] = double(vertices);
}

void BM_LoadManifestCold(benchmark::State& state) { LoadManifest(state, false); }
void BM_LoadManifestWarm(benchmark::State& state) { LoadManifest(state, true); }

}  // namespace

BENCHMARK(BM_LoadManifestCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadManifestWarm)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ImportEveryModel)->Unit(benchmark::kMillisecond)->Iterations(5);
