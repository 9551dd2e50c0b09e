// The object manager's weapon factory: each "CreateWeapon" of a loadout (on
// a file loader's bus or the owner ship's) builds a gun and its barrel,
// gives both their meshes by the kind of shot, subscribes the manager to the
// gun's fire event, asks for the player's HUD piece and puts both in layer 8.

#include "core/Events.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/readers/LoadoutTypes.h"
#include "ships/Component.h"
#include "ships/Ship.h"
#include "ships/Weapon.h"
#include "world/EventRows.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

// What a gun of a kind of shot looks like and fires.
struct Looks {
  int projectileType;
  const char* fireEvent;
  const char* texture;
  const char* gunMesh;
  const char* barrelMesh;
  const char* barrelPivot;
  const char* hudPiece;  // asked for the player's guns
  bool hudStays;         // the manager stays subscribed to the HUD request
};
constexpr Looks kLooks[] = {
    {ObjectTypeId::Bullet, "FireBullet", "VulcanDiffuse", "Vulcan_Turret", "Vulcan_Barrels", "PIVOT_VULCAN_BARREL",
     "CreateHeatBar", false},
    {ObjectTypeId::Beam, "FireBeam", "CannonDiffuse", "Laser_Turret", "Laser_Barrel", "PIVOT_LASER_BARREL",
     "CreateHeatBar", false},
    {ObjectTypeId::Missile, "FireMissile", "LauncherDiffuse", "MissileLauncher", "MissileLauncher_Doors",
     "PIVOT_LAUNCHER_LID", "CreateReadyIcon", true},
};

const Looks* LooksOf(int projectileType) {
  for (const Looks& l : kLooks)
    if (l.projectileType == projectileType) return &l;
  return nullptr;
}

void CreateWeapon(ObjectManager& om, const WeaponDesc* request) {
  if (!request) return;
  const WeaponDesc d = *request;
  ObjectFactory& factory = om.Factory();
  Weapon* weapon = factory.CreateWeapon(d);
  if (!weapon) return;
  auto* barrel = new Component;
  const Looks* looks = LooksOf(weapon->GetProjectileType());
  if (looks) {
    weapon->SetRenderRecord(factory.MakeRecord("Default", looks->texture, looks->gunMesh));
    barrel->SetRenderRecord(factory.MakeRecord("Default", looks->texture, looks->barrelMesh));
    weapon->SubscribeOnce(&om, looks->fireEvent);
    const glm::vec3 pivot = om.Assets() ? om.Assets()->GetPivot(looks->barrelPivot) : glm::vec3(0.0f);
    const glm::vec3 barrelOffset = pivot + d.mountOffset;
    barrel->SetMountOffset(&barrelOffset);
    if (d.owner && d.owner->GetType() == ObjectTypeId::PlayerShip) {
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
    barrel->SetRenderRecord(new RenderRecord);
  }
  const glm::vec3 unit(1.0f);
  for (GameObject* part : {static_cast<GameObject*>(weapon), static_cast<GameObject*>(barrel)}) {
    part->GetRenderRecord()->world = glm::mat4(1.0f);
    part->SetScale(&unit);
    part->SubscribeOnce(&om, ev::DestroyGameObject);
  }
  weapon->SetBarrel(barrel);
  weapon->SetOwnRotation(false, weapon->OwnRotation());
  barrel->SetOwnRotation(true, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  barrel->SetParent(d.owner);
  om.AddObject(weapon, ObjectLayer::Weapons);
  om.AddObject(barrel, ObjectLayer::Weapons);
  weapon->Release(ObjectManager::kTag);
  barrel->Release(ObjectManager::kTag);
}

}  // namespace

void RegisterWeaponRows(ObjectManager& om) {
  om.Rows().On(ev::CreateWeapon, [&om](WeaponDesc* desc, Publisher*, void*) { CreateWeapon(om, desc); });
}
