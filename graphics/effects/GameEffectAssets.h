#pragma once
// The effects' lookups answered by the game's asset manager, with the
// emitter templates read from the particle-effect files kept beside it.

#include "graphics/assets/AssetManager.h"
#include "graphics/effects/EffectAssets.h"
#include "graphics/effects/ParticleFile.h"

class GameEffectAssets : public EffectAssets {
public:
  explicit GameEffectAssets(AssetManager& assets) : assets_(assets) {}

  // Reads the 29 particle-effect files into templates; the number loaded.
  int LoadParticleEffects() { return templates_.LoadAll(); }
  EmitterTemplateStore& Templates() { return templates_; }

  const Emitter* GetEmitterTemplate(const std::string& key) override { return templates_.GetEmitterTemplate(key); }
  Texture* GetTexture(const std::string& key) override { return assets_.GetTexture(key); }
  MeshRange* GetMesh(const std::string& key) override { return assets_.GetMesh(key); }
  ShaderSet* GetShaderSet(const std::string& key) override { return assets_.GetShaderSet(key); }
  Sampler* GetSampler() override { return assets_.GetSampler(); }
  void LoadPng(const std::string& path, const std::string& key) override { assets_.LoadPng(path, key); }

private:
  AssetManager& assets_;
  EmitterTemplateStore templates_;
};
