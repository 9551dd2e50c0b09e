#pragma once
// The drawing tests' world: the shared 1280 x 720 window with its GL context,
// the renderer, the real asset manager holding the effects' and the text's
// part of the game's manifest, the emitter templates and the fonts.

#include <memory>
#include <string>
#include <vector>

#include "graphics/assets/AssetManager.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/effects/GameEffectAssets.h"
#include "graphics/render/GpuAssetsUploader.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/Font.h"
#include "tests/support/FontQuads.h"

using testsupport::FontQuadCollector;

class EffectsGpu {
public:
  // False (logged) when no GL 4.5 context is there.
  bool Start();
  ~EffectsGpu();

  // Camera at eye looking along dir, y up.
  void LookTo(const glm::vec3& eye, const glm::vec3& dir);
  // One frame of the game's order: effect updates, effect and extra
  // submissions, draw; returns the frame (RGBA, bottom row first).
  std::vector<uint8_t> Frame(float dt, const std::vector<RenderRecord*>& extra = {});

  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<GpuAssetsUploader> uploader;
  std::unique_ptr<AssetManager> assets;
  std::unique_ptr<GameEffectAssets> fx;
  std::unique_ptr<EffectManager> effects;
};
