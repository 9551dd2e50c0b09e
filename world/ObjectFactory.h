#pragma once
// The object manager's builder: one operation per object kind builds the
// bare object from a placement (class, transform, colliders and the values
// it is born with); the manager's event rows finish it (records, lights,
// subscriptions, layer). The ship, marker, HUD and screen-object builders
// join the world objects here.

#include <string>
#include <unordered_set>

#include "core/Events.h"
#include "core/GameObject.h"

class AssetManager;
class Asteroid;
class BoostBar;
class Button;
class CapitalShip;
class Component;
class Fighter;
class HealthBar;
class Heavy;
class MissileDefense;
class MouseDrag;
class MouseReticle;
class ObjectManager;
class OptionsBar;
class OverHeatBar;
class PickUp;
class PlayerShip;
class RailGun;
class ReadyIcon;
class ScreenObject;
class ShieldBar;
class Ship;
class ShipReticle;
class SpaceStation;
class SpeedBar;
class SwarmLauncher;
class Turret;
class Weapon;
struct ButtonDesc;
struct MeshRange;
struct ShaderSet;
struct Texture;
struct WeaponDesc;

class ObjectFactory {
public:
  explicit ObjectFactory(AssetManager* assets) : assets_(assets) {}

  // World objects: asteroids of three sizes, the station, the sun, pick-ups.
  Asteroid* CreateSmallAsteroid(const LevelPlacement& placement);
  Asteroid* CreateMediumAsteroid(const LevelPlacement& placement);
  Asteroid* CreateLargeAsteroid(const LevelPlacement& placement);
  SpaceStation* CreateSpaceStation(const LevelPlacement& placement);
  GameObject* CreateSun(const LevelPlacement& placement);
  PickUp* CreatePickUp(const LevelPlacement& placement);

  // Ships: the hull from the placement with a solid box for every box of its
  // bounds. The player ship drives the active camera and has mass 10; a
  // fighter also gets its two sensor boxes (identity orientation).
  PlayerShip* CreatePlayerShip(const LevelPlacement& placement);
  Fighter* CreateFighter(const LevelPlacement& placement);
  // A fighter with the scout's bounds and nearer wide sensor, scout flag set.
  Fighter* CreateScout(const LevelPlacement& placement);
  // The heavy's bounds, one sensor box behind it, broad-phase radius 3000.
  Heavy* CreateHeavy(const LevelPlacement& placement);
  CapitalShip* CreateCapitalShip(const LevelPlacement& placement);
  // The collection mission's frigate: a plain object that is never pushed,
  // with 100000 hull and broad-phase radius 3000.
  GameObject* CreateFrigate(const LevelPlacement& placement);
  // A laser gun (object type 21), a missile launcher (22) or a charge gun
  // (23) on the request's owner with the request's interval, damage, shot,
  // offset and shot lifetime, turned as the owner and added to its weapons;
  // null for the other types.
  Weapon* CreateWeapon(const WeaponDesc& desc);
  // A rail gun (beam radius 10, charge time 5) with the request's shot life,
  // added to the owner's weapons.
  RailGun* CreateRailGun(const WeaponDesc& desc);
  // A swarm launcher locking within the request's range, at most 20 ships,
  // its candidates from manager; added to the owner's weapons.
  SwarmLauncher* CreateSwarmLauncher(const WeaponDesc& desc, ObjectManager* manager);
  // A turret with the request's hit points and a solid sphere around its
  // mesh (the request's shape), added to the owner's parts.
  Turret* CreateTurret(const WeaponDesc& desc, float turnRate, float range);
  // A missile defence of type 16 (flares) or 17 (pulse) on a ship, added
  // to its parts (reload 14 s on an AI ship); null, and a line on "stuff",
  // for another owner or type.
  MissileDefense* CreateMissileDefense(Ship* owner, int defenseType);

  // Screen objects (world/ScreenBuilders.cpp). Pixel placement: a width and
  // height and the centre, x from the left edge and y from the top, become
  // the scaling (2w/W, 2h/H, 1) then the translation (2x/W - 1, 1 - 2y/H,
  // depth), for the current ScreenWidth x ScreenHeight. Each builder returns
  // the widget with one reference and the record given (which may be null).
  static void PlaceInPixels(ScreenObject* quad, float w, float h, float x, float y, float depth);
  ScreenObject* CreateScreenObject(float w, float h, float x, float y, float depth, RenderRecord* record);
  HealthBar* CreateHealthBar(float w, float h, float x, float y, RenderRecord* record);
  ShieldBar* CreateShieldBar(float w, float h, float x, float y, RenderRecord* record);
  SpeedBar* CreateSpeedBar(float w, float h, float x, float y, RenderRecord* record);
  MouseReticle* CreateMouseReticle(float w, float h, float x, float y, RenderRecord* record);
  ShipReticle* CreateShipReticle(float w, float h, float x, float y, RenderRecord* record);
  MouseDrag* CreateMouseDrag(float w, float h, float x, float y, RenderRecord* record);
  // The bar and the weapon keep each other; the fill ("OverHeatFill") and
  // frame ("OverHeatBar") pictures get records and the same placement.
  OverHeatBar* CreateOverHeatBar(Component* weapon, float w, float h, float x, float y);
  OptionsBar* CreateOptionsBar(float w, float h, float x, float y, RenderRecord* record);
  // "MissileReady"/"MissileNOTReady" for a weapon, "FlareReady"/"FlareNOTReady"
  // for a missile defence, the not-ready picture showing; any other part
  // gives an icon without records that nothing links to.
  ReadyIcon* CreateReadyIcon(Component* part, float w, float h, float x, float y);
  // Sized from relative and pixel measures, its bottom-left corner placed
  // from the anchor; the record gets "ScreenSpace" and "UnitQuad".
  Button* CreateButton(const ButtonDesc& desc, RenderRecord* record);

  // A solid box collider for every box of the bounds key, in list order.
  // A key the manifest lacks (or an empty list) builds none; a missing key
  // is reported once.
  void AddBoundsColliders(GameObject* object, const std::string& boundsKey);
  // The box of a bounds list at index, or null when the key is missing or
  // the list is shorter (reported once per key).
  const BoundingOrientedBox* BoundsBoxAt(const std::string& boundsKey, size_t index);

  // A new record of the shader set, texture and mesh (lookups of the asset
  // manager; without one the record has none and is never drawn).
  RenderRecord* MakeRecord(const char* shaderSet, const char* texture, const char* mesh) const;
  // The debug records of every collider: shader set, mesh for boxes and for
  // spheres, and a texture when one is named.
  void SetColliderRecords(GameObject* object, const char* shaderSet, const char* boxMesh, const char* sphereMesh,
                          const char* texture = nullptr) const;

  AssetManager* Assets() const { return assets_; }
  // The sphere around a mesh's vertices (model space); false when the mesh
  // has none.
  bool MeshSphere(const std::string& meshKey, BoundingSphere* out) const;

private:
  void ReportOnce(const std::string& key, const std::string& text);

  AssetManager* assets_;
  std::unordered_set<std::string> reported_;
};
