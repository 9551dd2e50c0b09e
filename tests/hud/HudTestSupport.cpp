/*
 * Sets up and takes down the world that the HUD tests run in. The HUD manager is a single shared
 * instance, so each test wires it to its own object manager and unhooks it again before that one
 * is gone. Textures, the shader pair and the quad meshes are loaded first, so that lookups by key
 * find something when the first quad is built.
 */
#include "HudTestSupport.h"

namespace hudtest {

const std::vector<std::string>& HudTextureKeys() {
  // A static, so the reference handed out stays valid for the whole run.
  static const std::vector<std::string> keys = {
      "HealthBar", "ShieldBar", "SpeedBar", "BoostBar", "LowHealthText", "RepairText", "MouseReticle", "AimCross",
      "MouseDrag", "OverHeatBar", "OverHeatFill", "MissileReady", "MissileNOTReady", "FlareReady", "FlareNOTReady",
      "RadialHUD", "LeavingArea", "OptionsBar", "IconAlliesSplitOff", "IconAlliesFormUp", "IconAlliesFocusFire",
      "IconAlliesFormation", "CommBackground", "Red", "targetBar", "ShieldBarOutline", "EnemyOutline",
      "BlankTracker", "LeadIndicator", "TargetObjective", "TrackObjective", "TargetStation", "TrackWarp",
      "TrackWarp_Step_0", "TrackWarp_Step_1", "TrackWarp_Step_2", "TrackWarp_Step_3", "missileLockTex",
      "ButtonNormal", "ButtonHover", "ButtonClick"};
  return keys;
}

void HudTest::SetUp() {
  // One picture under many keys: each load is a texture of its own.
  for (const std::string& key : HudTextureKeys()) assets.Get().LoadPng("Assets/Textures/BlackTexture.png", key);
  assets.Get().LoadShader("Assets/Shaders/ScreenSpace.vert", "ScreenSpace", "Vertex", 3);
  assets.Get().LoadShader("Assets/Shaders/ScreenSpace.frag", "ScreenSpace", "Pixel", 3);
  for (const char* mesh : {"CenterQuad", "UnitQuad", "UnitQuadCenterX"})
    assets.Get().LoadFbxMesh(std::string("Assets/Models/") + mesh + ".fbx", mesh);
  WorldTest::SetUp();
  Hud().Init(om.get(), nullptr);
}

void HudTest::TearDown() {
  Hud().Shutdown();
  WorldTest::TearDown();
}

}  // namespace hudtest
