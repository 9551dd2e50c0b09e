/*
 * Holds one constant table of asset keys and a filter over it. Each row ties a key to the kind of
 * asset it must resolve to and to the part of the game that asks for it; shader-set rows also
 * carry a render layer. A test calls the filter with a kind and, if it likes, some uses, and gets
 * back pointers into the table in row order. Nothing is copied or changed on the way, so tests
 * share the same rows and can hold on to the pointers for as long as the program runs.
 */
#pragma once
// Every asset key the game asks the asset manager for, one row a key, grouped
// by who asks. The manifest tests check that each resolves to a real asset of
// its kind; the tests of the code that asks take their keys from here (the
// effects' stand-in assets, the effects' drawing tests), so the two lists
// cannot drift. A new key is one new row in its group.

#include <string>
#include <vector>

namespace testsupport {

// The first filter a query applies: a row of another kind is dropped before its use is looked at.
// The kind also decides whether the layer field means anything, since only ShaderSet rows fill it
// in. A new kind needs rows of its own before a query for it returns anything, and a check that
// walks the kinds one by one has to be given the new one by hand.
enum class AssetKind { ShaderSet, Mesh, Texture, Bounds, Maneuver };

// The second, optional filter. A row carries exactly one use, so a key wanted by two parts of the
// game is found only under the one its row names; a test of the other part must pass both uses.
// Not every use has rows of every kind, and a pairing without rows gives an empty list rather than
// an error, so a test that only loops over the result would pass without checking anything.
enum class AssetUse {
  // Its shader sets sit on two layers: Wireframe on 4, the other three on 1.
  Renderer,  // the world's start-up: sky, fallback texture, light culling, plain sets
  // Mixes shader sets, meshes and textures, so a test needing all of them makes one query per
  // kind.
  Effects,   // particles, mesh effects and their textures
  // Has shader sets and a mesh but no texture rows: a Texture query for this use alone is empty.
  Text,      // fonts and screen objects
  // Two quad meshes, the rest textures; the shader sets that draw on screen are listed under Text.
  Hud,       // the HUD's screen quads and pictures
  // Textures only, with each button state as a key of its own, so a new hover or click picture
  // needs its own row.
  Menus,     // the menus' pictures, splash screens and the how-to sheet
  // Besides meshes, textures and bounds this holds the ShieldImpact shader set, which a search of
  // Effects alone would miss.
  Ships,     // fighters, heavies, the barge and the frigate
  // Scaled and unscaled variants are separate keys, and one resolving says nothing about the
  // other.
  Cruiser,   // the cruiser and the parts that break off it
  // No Bounds rows here, so a Bounds query for this use is empty.
  Weapons,   // guns, launchers and their projectiles
  // One row each of mesh, texture and bounds.
  Station,
  // Three rock meshes and three rock textures, but a single bounds row among them.
  Scenery,   // asteroids, the sun, pick-ups
  // The only use with Maneuver rows, and it has no others, so filtering by this use or by that
  // kind selects the same six rows.
  Flight,    // the AI's manoeuvres
};

// One row of the table. It stays a plain aggregate so that rows can be written as brace lists,
// which also makes the field order part of the format: swapping or inserting a field shifts the
// meaning of every row. A new field belongs at the end with a default, as layer is, so the
// existing rows still compile.
struct AssetKey {
  AssetKind kind;
  // Points at a string literal, so it needs no owner and never dangles. Compare it as text, not
  // with ==, which on two pointers compares addresses. Case counts as well: the table has both
  // "Red" for the HUD and "red" for the weapons, and they are different keys.
  const char* key;
  // Sits after the key and before the optional layer, so a row cannot leave it out without also
  // dropping the layer.
  AssetUse use;
  // Rows of other kinds omit it and get 0. The shader sets listed use 1 to 4, so a 0 on a
  // ShaderSet row means the layer was forgotten: {ShaderSet, "Geometry", Effects, 2} expects layer
  // 2, while the same row without its last value would expect 0.
  int layer = 0;  // shader sets: the render layer the manifest gives them
};

// clang-format off
inline const AssetKey kAssetKeys[] = {
    // The world's start-up and the plain sets.
    {AssetKind::ShaderSet, "Default", AssetUse::Renderer, 1},
    {AssetKind::ShaderSet, "AlwaysLit", AssetUse::Renderer, 1},
    {AssetKind::ShaderSet, "Compute", AssetUse::Renderer, 1},
    {AssetKind::ShaderSet, "Wireframe", AssetUse::Renderer, 4},
    {AssetKind::Mesh, "Skybox", AssetUse::Renderer},
    {AssetKind::Texture, "SkyboxTex", AssetUse::Renderer},
    {AssetKind::Texture, "UVTest", AssetUse::Renderer},
    // Effects.
    {AssetKind::ShaderSet, "Geometry", AssetUse::Effects, 2},
    {AssetKind::ShaderSet, "WarpTunnel", AssetUse::Effects, 3},
    {AssetKind::ShaderSet, "Shockwave", AssetUse::Effects, 3},
    {AssetKind::Mesh, "unitVert", AssetUse::Effects},
    {AssetKind::Mesh, "UnitSphere", AssetUse::Effects},
    {AssetKind::Mesh, "UnitCube", AssetUse::Effects},
    {AssetKind::Mesh, "ME_Torus", AssetUse::Effects},
    {AssetKind::Mesh, "ME_Cone", AssetUse::Effects},
    {AssetKind::Texture, "shockwaveTex", AssetUse::Effects},
    {AssetKind::Texture, "WarpEffectTexture", AssetUse::Effects},
    {AssetKind::Texture, "PartFireTex", AssetUse::Effects},
    {AssetKind::Texture, "PartSmokeTex", AssetUse::Effects},
    {AssetKind::Texture, "PartFlareTex", AssetUse::Effects},
    {AssetKind::Texture, "PartSparkTex", AssetUse::Effects},
    {AssetKind::Texture, "PartRingTex", AssetUse::Effects},
    {AssetKind::Texture, "PartDustTex", AssetUse::Effects},
    {AssetKind::Texture, "PartCloudTex", AssetUse::Effects},
    {AssetKind::Texture, "PartStarTex", AssetUse::Effects},
    {AssetKind::Texture, "PartWarpTex", AssetUse::Effects},
    // Fonts and screen objects.
    {AssetKind::ShaderSet, "ScreenFont", AssetUse::Text, 3},
    {AssetKind::ShaderSet, "ScreenSpace", AssetUse::Text, 3},
    {AssetKind::Mesh, "CenterQuad", AssetUse::Text},
    // The HUD.
    {AssetKind::Mesh, "UnitQuad", AssetUse::Hud},
    {AssetKind::Mesh, "UnitQuadCenterX", AssetUse::Hud},
    {AssetKind::Texture, "Red", AssetUse::Hud},
    {AssetKind::Texture, "BlackTexture", AssetUse::Hud},
    {AssetKind::Texture, "RadialHUD", AssetUse::Hud},
    {AssetKind::Texture, "HealthBar", AssetUse::Hud},
    {AssetKind::Texture, "ShieldBar", AssetUse::Hud},
    {AssetKind::Texture, "SpeedBar", AssetUse::Hud},
    {AssetKind::Texture, "BoostBar", AssetUse::Hud},
    {AssetKind::Texture, "LowHealthText", AssetUse::Hud},
    {AssetKind::Texture, "RepairText", AssetUse::Hud},
    {AssetKind::Texture, "LeavingArea", AssetUse::Hud},
    {AssetKind::Texture, "HitMarker", AssetUse::Hud},
    {AssetKind::Texture, "MouseReticle", AssetUse::Hud},
    {AssetKind::Texture, "AimCross", AssetUse::Hud},
    {AssetKind::Texture, "MouseDrag", AssetUse::Hud},
    {AssetKind::Texture, "OverHeatBar", AssetUse::Hud},
    {AssetKind::Texture, "OverHeatFill", AssetUse::Hud},
    {AssetKind::Texture, "MissileReady", AssetUse::Hud},
    {AssetKind::Texture, "MissileNOTReady", AssetUse::Hud},
    {AssetKind::Texture, "FlareReady", AssetUse::Hud},
    {AssetKind::Texture, "FlareNOTReady", AssetUse::Hud},
    {AssetKind::Texture, "IconAlliesSplitOff", AssetUse::Hud},
    {AssetKind::Texture, "IconAlliesFormUp", AssetUse::Hud},
    {AssetKind::Texture, "IconAlliesFocusFire", AssetUse::Hud},
    {AssetKind::Texture, "IconAlliesFormation", AssetUse::Hud},
    {AssetKind::Texture, "CommBackground", AssetUse::Hud},
    {AssetKind::Texture, "FormationDelta", AssetUse::Hud},
    {AssetKind::Texture, "FormationX", AssetUse::Hud},
    {AssetKind::Texture, "FormationStar", AssetUse::Hud},
    {AssetKind::Texture, "FormationShield", AssetUse::Hud},
    {AssetKind::Texture, "EnemyOutline", AssetUse::Hud},
    {AssetKind::Texture, "TargetObjective", AssetUse::Hud},
    {AssetKind::Texture, "TargetStation", AssetUse::Hud},
    {AssetKind::Texture, "BlankTracker", AssetUse::Hud},
    {AssetKind::Texture, "TrackObjective", AssetUse::Hud},
    {AssetKind::Texture, "TrackWarp", AssetUse::Hud},
    {AssetKind::Texture, "TrackWarp_Step_0", AssetUse::Hud},
    {AssetKind::Texture, "TrackWarp_Step_1", AssetUse::Hud},
    {AssetKind::Texture, "TrackWarp_Step_2", AssetUse::Hud},
    {AssetKind::Texture, "TrackWarp_Step_3", AssetUse::Hud},
    {AssetKind::Texture, "LeadIndicator", AssetUse::Hud},
    {AssetKind::Texture, "missileLockTex", AssetUse::Hud},
    {AssetKind::Texture, "targetBar", AssetUse::Hud},
    {AssetKind::Texture, "ShieldBarOutline", AssetUse::Hud},
    // The menus.
    {AssetKind::Texture, "ZDLogo", AssetUse::Menus},
    {AssetKind::Texture, "TeamLogoSplash", AssetUse::Menus},
    {AssetKind::Texture, "MenuLayer1", AssetUse::Menus},
    {AssetKind::Texture, "MenuLayer2", AssetUse::Menus},
    {AssetKind::Texture, "MenuLayer3", AssetUse::Menus},
    {AssetKind::Texture, "MenuLayer4", AssetUse::Menus},
    {AssetKind::Texture, "MenuLayer5", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonPlay", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonPlayHover", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonOptions", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonOptionsHover", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonCredits", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonCreditsHover", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonQuit", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonQuitHover", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonBack", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonBackHover", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonApply", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonApplyHover", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonDefault", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonDefaultHover", AssetUse::Menus},
    {AssetKind::Texture, "MenuButtonDown", AssetUse::Menus},
    {AssetKind::Texture, "BackButton", AssetUse::Menus},
    {AssetKind::Texture, "BackButtonHover", AssetUse::Menus},
    {AssetKind::Texture, "BackButtonClick", AssetUse::Menus},
    {AssetKind::Texture, "ExitButton", AssetUse::Menus},
    {AssetKind::Texture, "ExitButtonHover", AssetUse::Menus},
    {AssetKind::Texture, "ExitButtonClick", AssetUse::Menus},
    {AssetKind::Texture, "PlusButton", AssetUse::Menus},
    {AssetKind::Texture, "PlusButtonHover", AssetUse::Menus},
    {AssetKind::Texture, "PlusButtonClick", AssetUse::Menus},
    {AssetKind::Texture, "MinusButton", AssetUse::Menus},
    {AssetKind::Texture, "MinusButtonHover", AssetUse::Menus},
    {AssetKind::Texture, "MinusButtonClick", AssetUse::Menus},
    {AssetKind::Texture, "OptionsBar", AssetUse::Menus},
    {AssetKind::Texture, "HowTo", AssetUse::Menus},
    // Ships.
    {AssetKind::Mesh, "PlayerShipMesh", AssetUse::Ships},
    {AssetKind::Mesh, "PlayerShield", AssetUse::Ships},
    {AssetKind::Mesh, "ScoutShipMesh", AssetUse::Ships},
    {AssetKind::Mesh, "HeavyShip", AssetUse::Ships},
    {AssetKind::Mesh, "heavyShipShield", AssetUse::Ships},
    {AssetKind::Mesh, "CapitalShipMesh", AssetUse::Ships},
    {AssetKind::Mesh, "FrigateMesh", AssetUse::Ships},
    {AssetKind::Texture, "PlayerShipDiffuseOrange", AssetUse::Ships},
    {AssetKind::Texture, "PlayerShipDiffuseBlack", AssetUse::Ships},
    {AssetKind::Texture, "PlayerShipDiffuseRed", AssetUse::Ships},
    {AssetKind::Texture, "ScoutShipDiffuse", AssetUse::Ships},
    {AssetKind::Texture, "HeavyShipTex", AssetUse::Ships},
    {AssetKind::Texture, "CapitalShipTex", AssetUse::Ships},
    {AssetKind::Texture, "BlackCapitalShipTex", AssetUse::Ships},
    {AssetKind::Texture, "FrigateTex", AssetUse::Ships},
    {AssetKind::Texture, "EnergyShield", AssetUse::Ships},
    {AssetKind::ShaderSet, "ShieldImpact", AssetUse::Ships, 3},
    {AssetKind::Bounds, "PlayerShipBounds", AssetUse::Ships},
    {AssetKind::Bounds, "ScoutShipBounds", AssetUse::Ships},
    {AssetKind::Bounds, "HeavyShipBounds", AssetUse::Ships},
    {AssetKind::Bounds, "BargeBounds", AssetUse::Ships},
    {AssetKind::Bounds, "FrigateBounds", AssetUse::Ships},
    // The cruiser and its parts.
    {AssetKind::Mesh, "Cruiser", AssetUse::Cruiser},
    {AssetKind::Mesh, "CruiserScaled", AssetUse::Cruiser},
    {AssetKind::Mesh, "CruiserShieldScaled", AssetUse::Cruiser},
    {AssetKind::Mesh, "TurretScaled", AssetUse::Cruiser},
    {AssetKind::Mesh, "TurretScaled_Barrels", AssetUse::Cruiser},
    {AssetKind::Mesh, "CommsStandMesh", AssetUse::Cruiser},
    {AssetKind::Mesh, "CommsDishMesh", AssetUse::Cruiser},
    {AssetKind::Mesh, "CommsStandScaled", AssetUse::Cruiser},
    {AssetKind::Mesh, "CommsDishScaled", AssetUse::Cruiser},
    {AssetKind::Mesh, "LifeSupportScaled", AssetUse::Cruiser},
    {AssetKind::Texture, "CruiserTex1", AssetUse::Cruiser},
    {AssetKind::Texture, "Cruiser_Enemy", AssetUse::Cruiser},
    {AssetKind::Texture, "Cruiser_Ally", AssetUse::Cruiser},
    {AssetKind::Texture, "CruiserEnergyShield", AssetUse::Cruiser},
    {AssetKind::Texture, "CommsArrayDiffuse", AssetUse::Cruiser},
    {AssetKind::Texture, "LifeSupportDiffuse", AssetUse::Cruiser},
    {AssetKind::Bounds, "CruiserBounds", AssetUse::Cruiser},
    {AssetKind::Bounds, "ScaledCruiserBounds", AssetUse::Cruiser},
    {AssetKind::Bounds, "CruiserThrusterBounds", AssetUse::Cruiser},
    {AssetKind::Bounds, "Scaled_Cruiser_LifeSupport_Bounds", AssetUse::Cruiser},
    {AssetKind::Bounds, "Scaled_CommsArray_Colliders", AssetUse::Cruiser},
    {AssetKind::Bounds, "CommsArrayColliders", AssetUse::Cruiser},
    // Weapons and projectiles.
    {AssetKind::Mesh, "Vulcan_Turret", AssetUse::Weapons},
    {AssetKind::Mesh, "Vulcan_Barrels", AssetUse::Weapons},
    {AssetKind::Mesh, "Laser_Turret", AssetUse::Weapons},
    {AssetKind::Mesh, "Laser_Barrel", AssetUse::Weapons},
    {AssetKind::Mesh, "MissileLauncher", AssetUse::Weapons},
    {AssetKind::Mesh, "MissileLauncher_Doors", AssetUse::Weapons},
    {AssetKind::Mesh, "Minigun", AssetUse::Weapons},
    {AssetKind::Mesh, "Cylinder", AssetUse::Weapons},
    {AssetKind::Mesh, "Cylinder_Barrels", AssetUse::Weapons},
    {AssetKind::Mesh, "Bullet", AssetUse::Weapons},
    {AssetKind::Mesh, "missileMesh", AssetUse::Weapons},
    {AssetKind::Mesh, "RailBeam", AssetUse::Weapons},
    {AssetKind::Mesh, "CenteredCylinder", AssetUse::Weapons},
    {AssetKind::Texture, "VulcanDiffuse", AssetUse::Weapons},
    {AssetKind::Texture, "CannonDiffuse", AssetUse::Weapons},
    {AssetKind::Texture, "LauncherDiffuse", AssetUse::Weapons},
    {AssetKind::Texture, "missileTex", AssetUse::Weapons},
    {AssetKind::Texture, "red", AssetUse::Weapons},    // enemy rounds and markers
    {AssetKind::Texture, "green", AssetUse::Weapons},  // friendly ones
    // The station.
    {AssetKind::Mesh, "KV_SpaceStation", AssetUse::Station},
    {AssetKind::Texture, "StationTexture", AssetUse::Station},
    {AssetKind::Bounds, "KV_StationColliders", AssetUse::Station},
    // Asteroids, the sun and pick-ups.
    {AssetKind::Mesh, "Rock01Mesh", AssetUse::Scenery},
    {AssetKind::Mesh, "Rock02Mesh", AssetUse::Scenery},
    {AssetKind::Mesh, "Rock04Mesh", AssetUse::Scenery},
    {AssetKind::Mesh, "KV_DetailedSphere", AssetUse::Scenery},
    {AssetKind::Mesh, "PickUp", AssetUse::Scenery},
    {AssetKind::Texture, "Rock01Tex", AssetUse::Scenery},
    {AssetKind::Texture, "Rock02Tex", AssetUse::Scenery},
    {AssetKind::Texture, "Rock04Tex", AssetUse::Scenery},
    {AssetKind::Texture, "SunTex", AssetUse::Scenery},
    {AssetKind::Texture, "PickUpTex", AssetUse::Scenery},
    {AssetKind::Bounds, "MediumAsteroidBounds", AssetUse::Scenery},
    // The AI's manoeuvres.
    {AssetKind::Maneuver, "UpDown", AssetUse::Flight},
    {AssetKind::Maneuver, "SideSide", AssetUse::Flight},
    {AssetKind::Maneuver, "Spiral", AssetUse::Flight},
    {AssetKind::Maneuver, "LoopBack", AssetUse::Flight},
    {AssetKind::Maneuver, "LoopDown", AssetUse::Flight},
    {AssetKind::Maneuver, "RollRight", AssetUse::Flight},
};
// clang-format on

// The keys of one kind, of any use or of the uses given.
inline std::vector<const AssetKey*> AssetKeysOf(AssetKind kind, std::vector<AssetUse> uses = {}) {
  // Collects the matches in table order, which keeps results the same from run to run. For
  // ShaderSet with {Effects} it ends up holding Geometry, WarpTunnel and Shockwave; for Bounds
  // with no uses it holds the thirteen bounds rows of the ships, the cruiser, the station and the
  // scenery.
  std::vector<const AssetKey*> out;
  // The reference matters: the address of k is stored below, and with a copy it would point at a
  // loop variable that is gone after each pass.
  for (const AssetKey& k : kAssetKeys) {
    // The kind is required and has no wildcard, so a list across kinds takes several calls.
    if (k.kind != kind) continue;
    // An empty list means every use, not none. A caller that builds its list at run time and ends
    // up with nothing in it therefore gets all rows of the kind.
    bool wanted = uses.empty();
    // One matching use is enough, and a match is never undone by a later one. Naming a use twice
    // does no harm: {Hud, Hud} still yields each HUD row once, because the result is a flag and
    // not a count.
    for (AssetUse u : uses) wanted = wanted || u == k.use;
    // Stores the address of the row itself, so callers see its layer and use too and must not
    // delete it.
    if (wanted) out.push_back(&k);
  }
  // May be empty; callers that rely on having rows should check for that first.
  return out;
}

}  // namespace testsupport
