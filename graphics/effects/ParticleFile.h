#pragma once
// The particle-effect file: 22 child elements of the root read strictly by
// position, each with its attributes, into an emitter template. The template
// key is the path without its first nine and last four characters
// ("./Assets/KV_Particle_Smoke.xml" gives "KV_Particle_Smoke").

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/effects/Emitter.h"

// The particle-effect files read at start-up, in order.
const std::vector<std::string>& ParticleEffectFiles();

// "" when the path is too short to carry a key.
std::string ParticleTemplateKey(const std::string& path);

// Reads one file into a new template. A file that cannot be read, has fewer
// than 22 elements or misses an attribute logs the path and "Effect Failed to
// Load" on "Effects" and gives null.
std::unique_ptr<Emitter> ReadEmitterFile(const std::string& path);

// Owns the emitter templates by key.
class EmitterTemplateStore {
public:
  // Replaces an earlier template of the same key.
  void AddEmitterTemplate(std::unique_ptr<Emitter> emitterTemplate, const std::string& key);
  const Emitter* GetEmitterTemplate(const std::string& key) const;
  // Reads the file and stores it under its key; false when it was skipped.
  bool LoadEmitter(const std::string& path);
  // Every file of ParticleEffectFiles(); the number loaded.
  int LoadAll();
  size_t Count() const { return templates_.size(); }
  void Clear() { templates_.clear(); }

private:
  std::map<std::string, std::unique_ptr<Emitter>> templates_;
};
