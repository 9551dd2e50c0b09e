#pragma once
// Stand-ins for the HUD tests: the world's object manager (on a renderer
// without a window, recording audio) with the HUD manager wired to it, the
// screen keys of the HUD and the menus answered by textures of their own,
// and the screen size of the case.

#include <string>
#include <vector>

#include "../world/WorldTestSupport.h"
#include "core/Events.h"
#include "core/Screen.h"
#include "graphics/text/ScreenObject.h"
#include "ui/HUDManager.h"

namespace hudtest {

// Every texture key the HUD and the markers name.
const std::vector<std::string>& HudTextureKeys();

// The screen size for a test's life.
class ScreenSize {
public:
  ScreenSize(float width, float height) : saved_(ScreenWidth, ScreenHeight) {
    ScreenWidth = width;
    ScreenHeight = height;
  }
  ~ScreenSize() {
    ScreenWidth = saved_.x;
    ScreenHeight = saved_.y;
  }

private:
  glm::vec2 saved_;
};

// "1280x720" for a test parameter holding a screen size.
inline std::string ScreenName(const ::testing::TestParamInfo<glm::vec2>& info) {
  return std::to_string(static_cast<int>(info.param.x)) + "x" + std::to_string(static_cast<int>(info.param.y));
}

class HudTest : public worldtest::WorldTest {
protected:
  void SetUp() override;
  void TearDown() override;
  HUDManager& Hud() { return *HUDManager::Instance(); }
  Texture* Tex(const std::string& key) { return assets.Get().GetTexture(key); }
  ShaderSet* ScreenSpace() { return assets.Get().GetShaderSet("ScreenSpace"); }
  MeshRange* Mesh(const std::string& key) { return assets.Get().GetMesh(key); }
};

// A screen object that counts its deletion.
class CountedQuad : public ScreenObject {
public:
  explicit CountedQuad(int* deleted) : deleted_(deleted) { SetRenderRecord(new RenderRecord); }
  ~CountedQuad() override { ++*deleted_; }

private:
  int* deleted_;
};

}  // namespace hudtest
