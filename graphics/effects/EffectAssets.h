#pragma once
// What the effects, screen objects and fonts look up by key: emitter
// templates, textures, meshes, shader sets and the shared sampler. The game
// answers from its asset manager; tests answer from fakes.

#include <string>

class Emitter;
struct MeshRange;
struct Sampler;
struct ShaderSet;
struct Texture;

class EffectAssets {
public:
  virtual ~EffectAssets() = default;
  // Null when no template of that key was loaded.
  virtual const Emitter* GetEmitterTemplate(const std::string& key) = 0;
  virtual Texture* GetTexture(const std::string& key) = 0;
  virtual MeshRange* GetMesh(const std::string& key) = 0;
  virtual ShaderSet* GetShaderSet(const std::string& key) = 0;
  virtual Sampler* GetSampler() = 0;
  // Loads a PNG under a key (font pages).
  virtual void LoadPng(const std::string& path, const std::string& key) = 0;
};
