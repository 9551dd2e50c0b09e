// One frame of particles: 200 emitters with about 50,000 live particles,
// updated (spawning, ageing, recycling) and handed to the renderer's lists.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "graphics/effects/EffectAssets.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/effects/Emitter.h"
#include "graphics/effects/ParticleFile.h"
#include "graphics/render/Renderer.h"

namespace {

// BenchAssets stands in for the asset side with one emitter template and one shared texture, mesh
// and shader set, so nothing is read from disk. World creates and activates its emitters from that
// template and plays them forward in its constructor, so timing starts on running effects. The
// three benchmarks then time the whole frame, the update alone and the submission alone. Those
// that render replace the renderer between iterations, outside the timing.
class BenchAssets : public EffectAssets {
public:
  BenchAssets() {
    mesh.indexCount = 1;
    set.layer = 2;
    EmitterParameters p;
    p.textureKey = "PartFireTex";
    p.looping = true;
    p.duration = 1.0f;
    p.emissionRate = 300.0f;
    p.shape = EmitterShape::Sphere;
    p.shapeRadius = 50.0f;
    // The pool size sets the load: 200 emitters with 250 slots each make the 50,000 particles.
    // Lifetimes of at least 1 s at 300 a second ask for more than 250 at once, so the pools stay
    // full.
    p.poolSize = 250.0f;
    p.forceVector = glm::vec3(0, 1, 0);
    p.speedMin = 10.0f;
    p.speedMax = 40.0f;
    p.lifetimeMin = 1.0f;
    p.lifetimeMax = 1.5f;
    p.sizeMin = 0.5f;
    p.sizeMax = 1.0f;
    p.endSizeScale = 2.0f;
    p.rotationMax = 6.28f;
    p.rotationOverLife = 1.0f;
    p.startColor = glm::vec4(1.0f);
    p.endColor = glm::vec4(0.2f, 0.1f, 0.1f, 0.0f);
    p.spriteColumns = p.spriteRows = 4.0f;
    auto e = std::make_unique<Emitter>();
    e->Parameters() = p;
    // Parameters() was assigned through a reference, which the emitter cannot notice; this call
    // has to follow the assignment and come before the template is handed over.
    e->SyncSpawnSettings();
    templates.AddEmitterTemplate(std::move(e), "Bench");
  }
  const Emitter* GetEmitterTemplate(const std::string& key) override { return templates.GetEmitterTemplate(key); }
  // The key is ignored here and in the mesh and shader getters. The pointers lead to members, so
  // they are valid only as long as this object lives.
  Texture* GetTexture(const std::string&) override { return &texture; }
  MeshRange* GetMesh(const std::string&) override { return &mesh; }
  ShaderSet* GetShaderSet(const std::string&) override { return &set; }
  Sampler* GetSampler() override { return nullptr; }
  void LoadPng(const std::string&, const std::string&) override {}

  EmitterTemplateStore templates;
  Texture texture;
  MeshRange mesh;
  ShaderSet set;
};

constexpr int kEmitters = 200;
constexpr float kDt = 1.0f / 60.0f;

struct World {
  World() {
    renderer.emplace();
    manager = std::make_unique<EffectManager>(&assets, &*renderer);
    // Reserving up front keeps the strings in place while pointers to their text are handed out; a
    // growing vector could move them and leave earlier pointers dangling.
    names.reserve(kEmitters);
    for (int i = 0; i < kEmitters; ++i) {
      names.push_back("fx" + std::to_string(i));
      EffectDesc d;
      d.key = "Bench";
      d.name = names.back().c_str();
      // A grid of 20 columns and 10 rows, 300 units apart: emitter 57 sits at (5100, 600, 0).
      d.position = glm::vec3(float(i % 20) * 300.0f, float(i / 20) * 300.0f, 0.0f);
      manager->CreateEmitter(d);
      manager->ActivateEmitter(d.name, nullptr);
    }
    // Fill the pools: two seconds of play.
    for (int i = 0; i < 120; ++i) manager->UpdateActive(kDt);
  }
  size_t Live() const {
    size_t n = 0;
    // The cast holds because World creates its effects through CreateEmitter only.
    for (const Effect* e : manager->Active()) n += static_cast<const Emitter*>(e)->LiveCount();
    return n;
  }
  // A fresh renderer at the same address: its lists start empty.
  void EmptyLists() { renderer.emplace(); }

  // The manager points at assets and renderer, so both are declared before it and are destroyed
  // after it.
  BenchAssets assets;
  std::optional<Renderer> renderer;
  std::unique_ptr<EffectManager> manager;
  std::vector<std::string> names;
};

void BM_ParticleFrame(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    world.manager->UpdateActive(kDt);
    world.manager->UpdateInactive(kDt);
    world.manager->UpdateDying(kDt);
    world.manager->Render();
    // Without this the lists would carry over, and each iteration would add to a longer list than
    // the one before.
    state.PauseTiming();
    world.EmptyLists();
    state.ResumeTiming();
  }
  state.counters["live"] = double(world.Live());
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMillisecond);

void BM_ParticleUpdate(benchmark::State& state) {
  World world;
  for (auto _ : state) world.manager->UpdateActive(kDt);
  state.counters["live"] = double(world.Live());
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMillisecond);

// Nothing is updated between iterations, so every one submits the same particles in the same
// state.
void BM_ParticleSubmit(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    world.manager->Render();
    state.PauseTiming();
    world.EmptyLists();
    state.ResumeTiming();
  }
  state.counters["live"] = double(world.Live());
}
BENCHMARK(BM_ParticleSubmit)->Unit(benchmark::kMillisecond);

}  // namespace
