/*
 * Answers the asset requests of effects and text from in-memory maps, so a manager or emitter can
 * run without loading files. The constructor fills the mesh and shader set maps from the shared
 * key table, and tests add emitter templates of their own afterwards. Mesh and shader set lookups
 * give null for an unknown key, while a texture request succeeds for whatever key is asked.
 */
#pragma once
// Stand-ins for the effect tests: assets answered from maps, holding every
// mesh and shader set the effects and the text ask for.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/effects/EffectAssets.h"
#include "graphics/effects/Emitter.h"
#include "graphics/effects/ParticleFile.h"
#include "graphics/render/RenderTypes.h"
#include "tests/support/AssetKeys.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LogProbe.h"

class FakeAssets : public EffectAssets {
public:
  FakeAssets() {
    using testsupport::AssetKind;
    using testsupport::AssetUse;
    const std::vector<AssetUse> uses = {AssetUse::Renderer, AssetUse::Effects, AssetUse::Text};
    for (const auto* k : testsupport::AssetKeysOf(AssetKind::Mesh, uses)) meshes[k->key].indexCount = 1;
    for (const auto* k : testsupport::AssetKeysOf(AssetKind::ShaderSet, uses)) sets[k->key].layer = k->layer;
  }
  const Emitter* GetEmitterTemplate(const std::string& key) override { return templates.GetEmitterTemplate(key); }
  // The subscript creates a missing entry, so the result is never null; map nodes do not move, so
  // the pointer stays valid as more textures are added.
  Texture* GetTexture(const std::string& key) override { return &textures[key]; }
  MeshRange* GetMesh(const std::string& key) override {
    auto it = meshes.find(key);
    return it == meshes.end() ? nullptr : &it->second;
  }
  ShaderSet* GetShaderSet(const std::string& key) override {
    auto it = sets.find(key);
    return it == sets.end() ? nullptr : &it->second;
  }
  Sampler* GetSampler() override { return &sampler; }
  void LoadPng(const std::string& path, const std::string& key) override { pngs.push_back(path + "|" + key); }

  // A template with the given parameters under key.
  Emitter* AddTemplate(const std::string& key, const EmitterParameters& p) {
    auto e = std::make_unique<Emitter>();
    e->Parameters() = p;
    e->SyncSpawnSettings();
    // Taken before the move, because the store owns the emitter afterwards and e is empty.
    Emitter* raw = e.get();
    templates.AddEmitterTemplate(std::move(e), key);
    return raw;
  }

  EmitterTemplateStore templates;
  std::map<std::string, Texture> textures;
  std::map<std::string, MeshRange> meshes;
  std::map<std::string, ShaderSet> sets;
  Sampler sampler;
  std::vector<std::string> pngs;
};

using testsupport::EventRecorder;
