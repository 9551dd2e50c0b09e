// The object manager's weapon factory: each "CreateWeapon" of a loadout (on
// a file loader's bus or the owner ship's) builds a gun and its barrel,
// gives both their meshes by the kind of shot, subscribes the manager to the
// gun's fire event, asks for the player's HUD piece and puts both in layer 8.
// "CreateRailGun", "CreateSwarmLauncher", "CreateTurret" and
// "CreateMissileDefense" build the heavy weapons and the countermeasures.

#include "core/Events.h"
#include "core/InputManager.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/readers/LoadoutTypes.h"
#include "ships/Component.h"
#include "ships/MissileDefense.h"
#include "ships/RailGun.h"
#include "ships/Ship.h"
#include "ships/SwarmLauncher.h"
#include "ships/Turret.h"
#include "ships/Weapon.h"
#include "world/EventRows.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

// What a gun of a kind of shot looks like and fires.
struct Looks {
  // The search key of LooksOf; the other fields are what CreateWeapon reads once a row is found.
  int projectileType;
  const char* fireEvent;
  const char* texture;
  const char* gunMesh;
  const char* barrelMesh;
  // Names the point on the gun where the barrel sits; the weapon's mount offset is added to it.
  const char* barrelPivot;
  const char* hudPiece;  // asked for the player's guns
  bool hudStays;         // the manager stays subscribed to the HUD request
};
// One row for each kind of shot, so a new kind needs a row here to get meshes and a fire event in
// CreateWeapon. Turrets take their fire event from FireEventOf instead, which must be extended
// separately.
constexpr Looks kLooks[] = {
    {ObjectTypeId::Bullet, "FireBullet", "VulcanDiffuse", "Vulcan_Turret", "Vulcan_Barrels", "PIVOT_VULCAN_BARREL",
     "CreateHeatBar", false},
    {ObjectTypeId::Beam, "FireBeam", "CannonDiffuse", "Laser_Turret", "Laser_Barrel", "PIVOT_LASER_BARREL",
     "CreateHeatBar", false},
    {ObjectTypeId::Missile, "FireMissile", "LauncherDiffuse", "MissileLauncher", "MissileLauncher_Doors",
     "PIVOT_LAUNCHER_LID", "CreateReadyIcon", true},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a kind that has
// no row.
const Looks* LooksOf(int projectileType) {
  for (const Looks& l : kLooks)
    if (l.projectileType == projectileType) return &l;
  return nullptr;
}

// Gun and barrel are two separate objects in the same layer. The gun knows its barrel, while the
// barrel's parent is the owner ship rather than the gun, so its mount offset is measured from the
// ship.
void CreateWeapon(ObjectManager& om, const WeaponDesc* request) {
  if (!request) return;
  // Works on a copy, so the steps below, which also publish events, do not depend on the sender's
  // request staying unchanged.
  const WeaponDesc d = *request;
  ObjectFactory& factory = om.Factory();
  Weapon* weapon = factory.CreateWeapon(d);
  // Leaves before the barrel is allocated, so a refused weapon has nothing to clean up.
  if (!weapon) return;
  auto* barrel = new Component;
  // Asks the finished weapon for its kind of shot, not the request.
  const Looks* looks = LooksOf(weapon->GetProjectileType());
  if (looks) {
    weapon->SetRenderRecord(factory.MakeRecord("Default", looks->texture, looks->gunMesh));
    barrel->SetRenderRecord(factory.MakeRecord("Default", looks->texture, looks->barrelMesh));
    weapon->SubscribeOnce(&om, looks->fireEvent);
    const glm::vec3 pivot = om.Assets() ? om.Assets()->GetPivot(looks->barrelPivot) : glm::vec3(0.0f);
    // The pivot is relative to the gun and the mount offset places the gun on the ship, so their
    // sum places the barrel: pivot (0, 10, 40) with mount (100, 0, 0) gives (100, 10, 40).
    const glm::vec3 barrelOffset = pivot + d.mountOffset;
    barrel->SetMountOffset(&barrelOffset);
    if (d.owner && d.owner->GetType() == ObjectTypeId::PlayerShip) {
      // Two ways to ask for the HUD piece: missile launchers keep the manager subscribed so that
      // they can ask again, the other kinds ask once through SelfRouted.
      if (looks->hudStays) {
        weapon->SubscribeOnce(&om, looks->hudPiece);
        weapon->Publish(looks->hudPiece);
      } else {
        om.SelfRouted(weapon, looks->hudPiece, nullptr);
      }
    }
  } else {
    // No meshes and no fire event: a gun that never fires.
    weapon->SetRenderRecord(new RenderRecord);
    // The empty records are still needed: the loop below writes the world matrix through
    // GetRenderRecord without a null check.
    barrel->SetRenderRecord(new RenderRecord);
  }
  const glm::vec3 unit(1.0f);
  // The casts give both pointers one type, without which the braced list would not compile.
  for (GameObject* part : {static_cast<GameObject*>(weapon), static_cast<GameObject*>(barrel)}) {
    part->GetRenderRecord()->world = glm::mat4(1.0f);
    part->SetScale(&unit);
    part->SubscribeOnce(&om, ev::DestroyGameObject);
  }
  weapon->SetBarrel(barrel);
  // The gun has no rotation of its own and turns with the ship; its stored value is passed back
  // unchanged. The barrel does have one and starts from the identity quaternion.
  weapon->SetOwnRotation(false, weapon->OwnRotation());
  barrel->SetOwnRotation(true, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  barrel->SetParent(d.owner);
  om.AddObject(weapon, ObjectLayer::Weapons);
  om.AddObject(barrel, ObjectLayer::Weapons);
  weapon->Release(ObjectManager::kTag);
  barrel->Release(ObjectManager::kTag);
}

// Accepts null, which counts as not the player's.
bool OwnedByPlayer(const Ship* owner) { return owner && owner->GetType() == ObjectTypeId::PlayerShip; }

// A barrel part on the owner, ridden with a rotation of its own or not.
Component* NewBarrel(ObjectManager& om, Ship* owner, RenderRecord* record, bool ownRotation) {
  // The returned barrel still carries its creation reference. The caller sets what differs, such
  // as offset and scale, and then hands it to AddAndRelease.
  auto* barrel = new Component;
  barrel->SetRenderRecord(record);
  barrel->SetParent(owner);
  barrel->SetOwnRotation(ownRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  barrel->SubscribeOnce(&om, ev::DestroyGameObject);
  return barrel;
}

// The order matters: releasing first could drop the last reference and destroy the object before
// the list has it. Afterwards the caller's pointer is good only through other holders.
void AddAndRelease(ObjectManager& om, Object* object, int layer) {
  om.AddObject(object, layer);
  object->Release(ObjectManager::kTag);
}

// Differs from CreateWeapon in that the look is fixed and the beam depends on the owner. The
// manager listens for both the shot and the hit.
void CreateRailGun(ObjectManager& om, const WeaponDesc* request) {
  if (!request) return;
  const WeaponDesc d = *request;
  ObjectFactory& factory = om.Factory();
  RailGun* gun = factory.CreateRailGun(d);
  gun->SubscribeOnce(&om, ev::FireRailLaser);
  gun->SubscribeOnce(&om, ev::HitByRail);
  gun->SetObjectManager(&om);
  if (OwnedByPlayer(d.owner)) {
    gun->SetBeamRadius(RailGun::kPlayerBeamRadius);
    gun->SetChargeTime(RailGun::kPlayerChargeTime);
    om.SelfRouted(gun, ev::CreateHeatBar, nullptr);
  } else if (d.owner && d.owner->IsType(ObjectTypeId::CapitalShip)) {
    // The capital ship's values. For other owners, or none, neither branch runs and the gun keeps
    // the radius and charge time it was built with.
    gun->SetBeamRadius(RailGun::kCapitalBeamRadius);
    gun->SetChargeTime(RailGun::kCapitalChargeTime);
  }
  gun->SetRenderRecord(factory.MakeRecord("Default", "CannonDiffuse", "Laser_Turret"));
  gun->GetRenderRecord()->world = glm::mat4(1.0f);
  const glm::vec3 pivot = om.Assets() ? om.Assets()->GetPivot("PIVOT_LASER_BARREL") : glm::vec3(0.0f);
  Component* barrel = NewBarrel(om, d.owner, factory.MakeRecord("Default", "CannonDiffuse", "Laser_Barrel"), true);
  const glm::vec3 barrelOffset = pivot + d.mountOffset;
  barrel->SetMountOffset(&barrelOffset);
  // Half as thick across x and y and full length along z, which tells the rail gun from the beam
  // weapon that uses the same meshes at unit scale.
  const glm::vec3 slim(0.5f, 0.5f, 1.0f);
  gun->SetScale(&slim);
  barrel->SetScale(&slim);
  gun->SubscribeOnce(&om, ev::DestroyGameObject);
  gun->SetBarrel(barrel);
  AddAndRelease(om, gun, ObjectLayer::Weapons);
  AddAndRelease(om, barrel, ObjectLayer::Weapons);
}

void CreateSwarmLauncher(ObjectManager& om, const WeaponDesc* request) {
  if (!request) return;
  const WeaponDesc d = *request;
  ObjectFactory& factory = om.Factory();
  SwarmLauncher* launcher = factory.CreateSwarmLauncher(d, &om);
  launcher->SubscribeOnce(&om, ev::DeployMissile);
  // The launcher gets a barrel like the other guns, but with an invisible record, so it takes part
  // in the object list without being drawn.
  auto* hidden = new RenderRecord;
  hidden->visible = false;
  Component* barrel = NewBarrel(om, d.owner, hidden, false);
  launcher->SetBarrel(barrel);
  if (OwnedByPlayer(d.owner)) om.SelfRouted(launcher, ev::CreateReadyIcon, nullptr);
  // The button's events; each subscription holds the launcher.
  if (InputManager* input = om.Input()) {
    for (const char* e : {ev::KeyDown.name, ev::KeyUp.name}) {
      input->Subscribe(launcher, e);
      // Two events mean two extra references on top of the creation one. Each must be given back
      // when its subscription ends, or the launcher is never freed. Without an input manager none
      // is taken.
      launcher->AddRef(ObjectManager::kTag);
    }
  }
  launcher->SetRenderRecord(factory.MakeRecord("Default", "PlayerShipDiffuseOrange", "Minigun"));
  launcher->GetRenderRecord()->world = glm::mat4(1.0f);
  const glm::vec3 unit(1.0f);
  launcher->SetScale(&unit);
  launcher->SubscribeOnce(&om, ev::DestroyGameObject);
  AddAndRelease(om, launcher, ObjectLayer::Weapons);
  AddAndRelease(om, barrel, ObjectLayer::Weapons);
}

// The part layer of an owner: the player's, its side's, the enemy's or, on
// no side, the weapons'.
int PartLayerOf(const Ship* owner) {
  // Must be tested first: a player ship on the player's team would otherwise land in the friendly
  // layer. Only this test accepts a null owner; the lines after it read the team, so callers must
  // pass a real ship.
  if (OwnedByPlayer(owner)) return ObjectLayer::PlayerParts;
  if (owner->GetTeam() == Team::Player) return ObjectLayer::FriendlyParts;
  if (owner->GetTeam() == Team::Enemy) return ObjectLayer::EnemyParts;
  return ObjectLayer::Weapons;
}

// Returns null for other kinds of shot, and CreateTurret then subscribes no fire event.
const char* FireEventOf(int projectileType) {
  switch (projectileType) {
    case ObjectTypeId::Bullet: return ev::FireBullet.name;
    case ObjectTypeId::Beam: return ev::FireBeam.name;
    case ObjectTypeId::Missile: return ev::FireMissile.name;
    default: return nullptr;
  }
}

void CreateTurret(ObjectManager& om, const WeaponDesc* request) {
  // The owner is required here, unlike for the guns, because scale, weapon list and layer all come
  // from it.
  if (!request || !request->owner) return;
  const WeaponDesc d = *request;
  ObjectFactory& factory = om.Factory();
  // A range of zero or less means the request names none and the default applies; 5000 stays 5000.
  Turret* turret = factory.CreateTurret(d, Turret::kTurnRate, d.range > 0.0f ? d.range : Turret::kDefaultRange);
  if (const char* fire = FireEventOf(d.projectileType)) turret->SubscribeOnce(&om, fire);
  turret->SetObjectManager(&om);
  turret->SetProjectileLifetime(d.projectileLife);
  turret->SetRenderRecord(factory.MakeRecord("Default", "CapitalShipTex", d.shape.c_str()));
  const glm::vec3 ownerScale = d.owner->Scale();
  turret->GetRenderRecord()->world = glm::scale(glm::mat4(1.0f), ownerScale);
  turret->SetScale(&ownerScale);
  // The collision sphere has to grow with the mesh: radius 50 on an owner scaled by 3 becomes 150.
  // A sphere has one radius, so x stands for all axes. The multiplication is in place and must run
  // only once.
  turret->GetProxy()->radius *= ownerScale.x;
  turret->SubscribeOnce(&om, ev::DestroyGameObject);
  // The team comes from the request, while the layer at the end follows the owner's team.
  turret->SetTeam(d.team);
  const std::string barrels = d.shape + "_Barrels";
  // The barrels are optional and found by name: shape "Gun" looks for "Gun_Barrels". A mesh
  // without vertices counts as absent, and the turret then has no barrel record.
  if (om.Assets() && om.Assets()->GetMesh(barrels)->vertexCount > 0) {
    RenderRecord* barrel = factory.MakeRecord("Default", "CapitalShipTex", barrels.c_str());
    // Copies the matrix scaled above, so the barrels match the turret's size. They are a second
    // record on the turret, not an object with a place in the list.
    barrel->world = turret->GetRenderRecord()->world;
    turret->SetBarrelRecord(barrel);
  }
  d.owner->AddWeapon(turret);
  turret->SetOwnRotation(true, turret->OwnRotation());
  factory.SetColliderRecords(turret, "Wireframe", "UnitCube", "UnitSphere");
  AddAndRelease(om, turret, PartLayerOf(d.owner));
}

void CreateMissileDefense(ObjectManager& om, const MissileDefenseRequest* request) {
  if (!request) return;
  ObjectFactory& factory = om.Factory();
  // Owner and type are the only things read from the request, both before anything is published,
  // so no copy is made.
  Ship* owner = request->owner;
  MissileDefense* defence = factory.CreateMissileDefense(owner, request->defenseType);
  if (!defence) return;
  // Everything that is not a pulse is treated as flares. Using the names gives both arms of the
  // choice one type.
  defence->SubscribeOnce(&om, defence->GetDefenseType() == MissileDefense::kPulse ? ev::DeployPulse.name
                                                                                : ev::DeployFlares.name);
  if (OwnedByPlayer(owner)) om.SelfRouted(defence, ev::CreateReadyIcon, nullptr);
  if (OwnedByPlayer(owner) || owner->IsType(ObjectTypeId::Fighter)) {
    auto* hidden = new RenderRecord;
    // Players and fighters carry theirs unseen, and this branch sets no collider records either.
    hidden->visible = false;
    defence->SetRenderRecord(hidden);
  } else {
    // Heavies and the big ships show theirs as a small cube.
    defence->SetRenderRecord(factory.MakeRecord("Default", "missileTex", "UnitCube"));
    defence->GetRenderRecord()->world = glm::mat4(1.0f);
    const glm::vec3 unit(1.0f);
    defence->SetScale(&unit);
    factory.SetColliderRecords(defence, "Wireframe", "UnitCube", "UnitSphere");
  }
  defence->SubscribeOnce(&om, ev::DestroyGameObject);
  const int layer = PartLayerOf(owner);
  // The team is worked back from the layer: an enemy owner gives EnemyParts and so Team::Enemy,
  // and an owner on no side gives Weapons and so 2. A change in PartLayerOf therefore changes
  // teams as well.
  defence->SetTeam(layer == ObjectLayer::PlayerParts || layer == ObjectLayer::FriendlyParts ? Team::Player
                   : layer == ObjectLayer::EnemyParts                                      ? Team::Enemy
                                                                                           : 2);
  defence->SetPairs(MissileDefense::kSalvoPairs);
  AddAndRelease(om, defence, layer);
}

}  // namespace

// Connects the requests to the factories above. The lambdas hold the manager by reference and
// ignore publisher and result, so a sender gets no pointer back.
void RegisterWeaponRows(ObjectManager& om) {
  om.Rows().On(ev::CreateWeapon, [&om](WeaponDesc* desc, Publisher*, void*) { CreateWeapon(om, desc); });
  om.Rows().On(ev::CreateRailGun, [&om](WeaponDesc* desc, Publisher*, void*) { CreateRailGun(om, desc); });
  om.Rows().On(ev::CreateSwarmLauncher, [&om](WeaponDesc* desc, Publisher*, void*) { CreateSwarmLauncher(om, desc); });
  om.Rows().On(ev::CreateTurret, [&om](WeaponDesc* desc, Publisher*, void*) { CreateTurret(om, desc); });
  om.Rows().On(ev::CreateMissileDefense,
               [&om](MissileDefenseRequest* request, Publisher*, void*) { CreateMissileDefense(om, request); });
}
