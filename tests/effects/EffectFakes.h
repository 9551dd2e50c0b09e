#pragma once
// Stand-ins for the effect tests: assets answered from maps, a subscriber
// that records events, and the log lines of a channel.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DebugConsole.h"
#include "core/EventBus.h"
#include "graphics/effects/EffectAssets.h"
#include "graphics/effects/Emitter.h"
#include "graphics/effects/ParticleFile.h"
#include "graphics/render/RenderTypes.h"

class FakeAssets : public EffectAssets {
public:
  FakeAssets() {
    for (const char* key : {"unitVert", "CenterQuad", "UnitSphere", "UnitCube", "ME_Torus", "ME_Cone"}) {
      meshes[key].indexCount = 1;
    }
    for (const char* key : {"Geometry", "ScreenFont", "ScreenSpace", "Default", "WarpTunnel"}) sets[key].layer = 3;
  }
  const Emitter* GetEmitterTemplate(const std::string& key) override { return templates.GetEmitterTemplate(key); }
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

struct RecordedEvent {
  std::string name;
  void* data;
};

class EventRecorder : public Subscriber {
public:
  void HandleEvent(const char* eventName, Publisher*, void* data, void*) override {
    events.push_back({eventName, data});
  }
  int Count(const char* name) const {
    int n = 0;
    for (const auto& e : events) n += e.name == name ? 1 : 0;
    return n;
  }
  std::vector<RecordedEvent> events;
};

// Lines of a console channel with the padding cut off.
inline std::vector<std::string> ChannelLines(const std::string& channel) {
  std::vector<std::string> out;
  const auto* lines = DebugConsole::GetInstance()->Channel(channel);
  if (!lines) return out;
  for (const auto& l : *lines) {
    std::string s = l.View();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(s);
  }
  return out;
}
