// The object manager's fire events: a weapon publishes its shot on its own
// bus with itself as payload, and a projectile is taken from the front of its
// pool, placed, aimed, given its side and light and put into the layer of its
// side. A spent shot announces "InActiveProjectile" and goes back at the
// next update.

#include <string>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "core/PointLight.h"
#include "graphics/assets/AssetManager.h"
#include "ships/Beam.h"
#include "ships/Bullet.h"
#include "ships/Component.h"
#include "ships/Flare.h"
#include "ships/Missile.h"
#include "ships/RailGun.h"
#include "ships/Rail_Laser.h"
#include "ships/Ship.h"
#include "ships/Weapon.h"
#include "world/EventRows.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"
#include "world/ProjectilePools.h"

namespace {

// Each fire handler asks a pool for its front shot, sets it up from the weapon and its ship, and
// launches it as the last step or nearly so. SideOf turns the shooter into layer, team and
// friendly flag, which most handlers apply together. Because pooled shots are used again, a
// handler must overwrite what an earlier flight left behind, and InActive clears the rest on the
// way back. Rail beams are made new for each charge but end through the same InActive. HitByRail
// stands apart and only deals damage.
AudioSystemWwise* Audio() { return AudioSystemWwise::GetInstance(); }

// The side of a shot by its shooter: the player's shots in layer 4; the
// others by the shooter's team (1 the enemy's, layer 6; 0 the player's side,
// layer 5).
struct Side {
  int layer;
  int team;
  bool friendly;
};
// The player ship is tested first by exact type, so its team does not matter. Any other shooter
// whose team is not the player's counts as an enemy.
Side SideOf(const GameObject* shooter) {
  if (shooter->GetType() == ObjectTypeId::PlayerShip) return {ObjectLayer::PlayerShots, Team::Player, true};
  if (shooter->GetTeam() == Team::Player) return {ObjectLayer::FriendlyShots, Team::Player, true};
  return {ObjectLayer::EnemyShots, Team::Enemy, false};
}
void Apply(Projectile* shot, const Side& side) {
  shot->SetTeam(side.team);
  shot->SetFriendly(side.friendly);
}

// InActive hides a shot and switches it off, so a shot taken from the pool has to be turned on
// again here or it would fly unseen.
void Show(Projectile* shot) {
  shot->SetActive(true);
  if (RenderRecord* r = shot->GetRenderRecord()) r->visible = true;
}

// A lifetime of zero or less means the weapon sets none. With a fallback of 1.5, a weapon giving 0
// yields 1.5 and one giving 2 yields 2.
float LifetimeOr(const Weapon* weapon, float fallback) {
  return weapon->GetProjectileLifetime() > 0.0f ? weapon->GetProjectileLifetime() : fallback;
}

// A light that follows the shot, attached through the shot's own bus.
void AttachLight(ObjectManager& om, Projectile* shot, const glm::vec4& colour, const glm::vec3& offset, bool pulsing,
                 const std::string& name) {
  auto* light = new PointLight;
  light->colour = colour;
  light->offset = offset;
  light->pulsing = pulsing;
  light->pulseRate = 3.0f;
  light->SetRange(2000.0f);
  light->name = name;
  light->SetPosition(&shot->Position());
  // The light is sent with the shot as sender, so AddLight attaches it to the shot. The creator's
  // reference is released there, not here.
  om.SelfRouted(shot, ev::AddPointLight, light);
}

void SetTexture(ObjectManager& om, Projectile* shot, const char* key) {
  if (AssetManager* assets = om.Assets(); assets && shot->GetRenderRecord())
    shot->GetRenderRecord()->texture = assets->GetTexture(key);
}

void FireBullet(ObjectManager& om, Weapon* weapon) {
  // Both the free bullet and the shooter are checked before anything is changed, so an empty pool
  // or a weapon without a ship simply fires nothing.
  Bullet* bullet = om.Pools().FrontBullet();
  Ship* shooter = weapon ? weapon->GetParent() : nullptr;
  if (!bullet || !shooter) return;
  const int shooterType = shooter->GetType();
  bullet->SetShooterType(shooterType);
  // Only the player is recorded as shooter. Other bullets rely on InActive having cleared the
  // field, or a bullet once fired by the player would still name the player.
  if (shooter == om.Player()) bullet->SetShooter(shooter);
  bullet->SetDamage(weapon->GetDamage());
  bullet->SetSpeedFactor(50.0f);
  bullet->SetLifetime(LifetimeOr(weapon, 1.5f));
  glm::vec3 at = weapon->Position();
  // A turret's shot starts 100 units ahead along its barrel, while other weapons fire from their
  // own position. A turret at the origin facing (0, 0, 1) fires from (0, 0, 100).
  if (weapon->GetType() == ObjectTypeId::Turret) {
    glm::vec3 forward;
    weapon->GetForward(&forward);
    at += forward * 100.0f;
  }
  bullet->SetPosition(&at);
  bullet->SetOrientation(&weapon->Aim().Orientation());
  Show(bullet);
  if (AudioSystemWwise* audio = Audio()) audio->RegisterEntity(bullet, "Bullet");

  const Side side = SideOf(shooter);
  Apply(bullet, side);
  // The colour is set on every shot because the same bullet may have flown for the other side last
  // time.
  SetTexture(om, bullet, side.friendly ? "green" : "red");
  // The player's bullets carry a steady light, fighters' and scouts' a
  // pulsing one, every other ship's none.
  if (shooterType == ObjectTypeId::PlayerShip || shooterType == ObjectTypeId::Fighter) {
    const glm::vec4 colour = side.friendly ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1);
    glm::vec3 offset(20.0f, 0.0f, 0.0f);
    if (AssetManager* assets = om.Assets()) offset += assets->GetPivot("PIVOT_RIGHT_WING_LIGHT");
    // The name carries the number of free bullets before this one is launched: with 12 free it is
    // "bullet12". Names can therefore come up again as bullets return to the pool.
    AttachLight(om, bullet, colour, offset, shooterType == ObjectTypeId::Fighter,
                "bullet" + std::to_string(om.Pools().FreeBullets()));
  }
  om.Pools().Launch(bullet, side.layer);
}

void FireBeam(ObjectManager& om, Weapon* weapon) {
  Beam* beam = om.Pools().FrontBeam();
  Ship* shooter = weapon ? weapon->GetParent() : nullptr;
  if (!beam || !shooter) return;
  beam->SetShooterType(shooter->GetType());
  beam->SetDamage(weapon->GetDamage());
  beam->SetSpeedFactor(50.0f);
  beam->SetLifetime(LifetimeOr(weapon, 1.5f));
  beam->SetPosition(&weapon->Position());
  beam->SetOrientation(&weapon->Aim().Orientation());
  Show(beam);
  if (AudioSystemWwise* audio = Audio()) audio->RegisterEntity(beam, "Beam");
  // The beam gets no light and its texture is left alone, so the side shows only in its team, flag
  // and layer.
  const Side side = SideOf(shooter);
  Apply(beam, side);
  om.Pools().Launch(beam, side.layer);
}

void FireMissile(ObjectManager& om, Weapon* weapon) {
  Missile* missile = om.Pools().FrontMissile();
  Ship* shooter = weapon ? weapon->GetParent() : nullptr;
  if (!missile || !shooter) return;
  missile->SetShooterType(shooter->GetType());
  missile->SetLauncherType(weapon->GetType());
  missile->SetDamage(weapon->GetDamage());
  missile->SetSpeedFactor(shooter->IsType(ObjectTypeId::PlayerShip) ? 25.0f : 15.0f);
  missile->SetTurnRate(0.75f);
  missile->SetLifetime(LifetimeOr(weapon, 5.0f));
  missile->SetPosition(&weapon->Position());
  missile->SetOrientation(&weapon->Orientation());
  // Only a missile launcher has a lock; turrets fire missiles straight.
  missile->SetHomingEnabled(weapon->GetType() == ObjectTypeId::MissileLauncher && weapon->IsLocked());
  missile->SetHomingDelay(0.25f);
  missile->SetTarget(shooter->GetTarget());
  Show(missile);
  if (AudioSystemWwise* audio = Audio()) audio->RegisterEntity(missile, "Missile");
  const glm::vec3 unit(1.0f);
  // DeployMissile shrinks missiles from the same pool to a quarter, so the full size has to be put
  // back here.
  missile->SetScale(&unit);
  const Side side = SideOf(shooter);
  Apply(missile, side);
  AttachLight(om, missile, {1, 1, 0, 1}, glm::vec3(0.0f), false,
              "missile" + std::to_string(om.Pools().FreeMissiles()));
  om.Pools().Launch(missile, side.layer);
}

void DeployMissile(ObjectManager& om, const MissileLaunchDesc* launch, Publisher* sender) {
  Missile* missile = om.Pools().FrontMissile();
  if (!missile || !launch || !sender) return;
  // The cast is not checked, so this event may only be published by a weapon on its own bus.
  auto* launcher = static_cast<Weapon*>(ObjectOf(sender));
  Ship* shooter = launcher->GetParent();
  if (!shooter) return;
  missile->SetShooterType(shooter->GetType());
  missile->SetLauncherType(launcher->GetType());
  missile->SetTeam(launcher->GetTeam());
  missile->SetDamage(launcher->GetDamage());
  missile->SetSpeedFactor(35.0f);
  missile->SetPosition(&launcher->Position());
  missile->RotateTowards(&launch->direction, 3.14f);
  missile->SetTurnRate(0.85f);
  // A target that is already dead is dropped, so the missile never starts out following it. Homing
  // stays switched on even with no target.
  missile->SetTarget(launch->target && launch->target->IsAlive() ? launch->target : nullptr);
  missile->SetHomingEnabled(true);
  missile->SetHomingDelay(0.15f);
  Show(missile);
  const glm::vec3 small(0.25f);
  missile->SetScale(&small);
  const Side side = SideOf(shooter);
  // This settles the team by the shooter and replaces the launcher's team set above; a missile
  // from the player ship ends up on the player's side whatever its launcher says.
  Apply(missile, side);
  om.Pools().Launch(missile, side.layer);
}

void DeployFlares(ObjectManager& om, const glm::vec3* direction, Publisher* sender) {
  Flare* flare = om.Pools().FrontFlare();
  if (!flare || !direction || !sender) return;
  auto* defence = static_cast<Component*>(ObjectOf(sender));
  Ship* parent = defence->GetParent();
  if (!parent) return;
  flare->SetShooterType(parent->GetType());
  flare->SetTeam(defence->GetTeam());
  flare->SetPosition(&defence->Position());
  flare->SetOrientation(&defence->Orientation());
  flare->SetLaunchDirection(*direction);
  Show(flare);
  if (AudioSystemWwise* audio = Audio()) audio->RegisterEntity(flare, "Flare");
  // Flares take their side from the component that throws them, not from SideOf. The player ship
  // is then handled apart: its flares move to the player's layer and side even if the component's
  // team says otherwise.
  int layer = flare->GetTeam() == Team::Player ? ObjectLayer::FriendlyShots : ObjectLayer::EnemyShots;
  flare->SetFriendly(flare->GetTeam() == Team::Player);
  if (parent->GetType() == ObjectTypeId::PlayerShip) {
    layer = ObjectLayer::PlayerShots;
    flare->SetTeam(Team::Player);
    flare->SetFriendly(true);
  }
  om.Pools().Launch(flare, layer);
  // The announcement comes after the launch, so those who hear it find the flare already flying
  // with its team and flag settled.
  om.Publish(ev::Chaffing, flare);
}

void InActive(ObjectManager& om, Publisher* sender) {
  if (!sender) return;
  Object* o = ObjectOf(sender);
  if (!o->IsType(ObjectTypeId::Projectile)) return;
  auto* shot = static_cast<Projectile*>(o);
  // Announced again (or by a shot that is not flying): already on its way back.
  if (!om.Pools().IsFlying(shot)) return;
  if (RenderRecord* r = shot->GetRenderRecord()) r->visible = false;
  shot->SetActive(false);
  if (AudioSystemWwise* audio = Audio()) audio->UnregisterEntity(AudioSystemWwise::IdOf(shot));
  // FireBullet and FireMissile attach a new light on each shot, so the old one must go now, or a
  // shot used again would carry one more light after every flight.
  ObjectManager::DetachLights(shot);
  shot->SetShooter(nullptr);
  shot->Deactivate();
  // The shot is only queued here, after its flight state is cleared. The flying test above keeps a
  // repeated announcement from clearing it a second time.
  om.Pools().QueueReturn(shot);
}

void TestMissile(ObjectManager& om, const glm::quat* orientation, Publisher* sender) {
  Missile* missile = om.Pools().FrontMissile();
  if (!missile || !orientation || !sender) return;
  Object* ship = ObjectOf(sender);
  missile->SetShooterType(ObjectTypeId::Fighter);
  missile->SetDamage(20.0f);
  missile->SetSpeedFactor(10.0f);
  glm::vec3 forward;
  ship->GetForward(&forward);
  // The missile starts 5000 units ahead of the ship and homes on that same ship. The orientation
  // comes from the payload, so the caller decides which way it first points.
  const glm::vec3 at = ship->Position() + forward * 5000.0f;
  missile->SetPosition(&at);
  missile->SetOrientation(orientation);
  missile->SetHomingEnabled(true);
  missile->SetTarget(ship);
  Show(missile);
  // An enemy missile: its team says so too.
  missile->SetTeam(Team::Enemy);
  missile->SetFriendly(false);
  om.Pools().Launch(missile, ObjectLayer::EnemyShots);
}

// A rail gun's charge began: its visible beam, not pooled, goes when spent.
void FireRailLaser(ObjectManager& om, Publisher* sender) {
  if (!sender || ObjectOf(sender)->GetType() != ObjectTypeId::RailGun) return;
  auto* gun = static_cast<RailGun*>(ObjectOf(sender));
  Ship* shooter = gun->GetParent();
  if (!shooter) return;
  auto* beam = new Rail_Laser(gun);
  const bool enemy = shooter->GetTeam() == Team::Enemy;
  beam->SetRenderRecord(om.Factory().MakeRecord("AlwaysLit", enemy ? "red" : "green", "RailBeam"));
  beam->GetRenderRecord()->world = glm::mat4(1.0f);
  beam->GetRenderRecord()->visible = true;
  const glm::vec3 unit(1.0f);
  beam->SetScale(&unit);
  int layer = ObjectLayer::EnemyShots;
  if (shooter->GetTeam() == Team::Player) {
    layer = shooter->GetType() == ObjectTypeId::PlayerShip ? ObjectLayer::PlayerShots : ObjectLayer::FriendlyShots;
    beam->SetTeam(Team::Player);
    beam->SetFriendly(true);
  } else {
    beam->SetTeam(Team::Enemy);
    beam->SetFriendly(false);
  }
  // This beam was made a moment ago and has no subscriptions yet. Without this one its end would
  // not reach InActive, and it would stay in its layer.
  beam->SubscribeOnce(&om, ev::InActiveProjectile);
  om.Pools().LaunchUnpooled(beam, layer);
}

void HitByRail(GameObject* target, Publisher* sender) {
  // A target that is already dead is turned away, so the death test below can only succeed for the
  // hit that killed it, and the destroy event is not sent again by later hits.
  if (!target || !sender || !target->IsAlive()) return;
  target->TakeDamage(ObjectOf(sender)->IsType(ObjectTypeId::GameObject)
                         ? static_cast<GameObject*>(ObjectOf(sender))->GetDamage()
                         : 0.0f);
  // The test is a range over the type numbers, so it depends on their order: a new ship type has
  // to be placed between Fighter and CapitalShip to die here.
  const int type = target->GetType();
  // A ship other than the player dies at once; the player ship is left to
  // its own death.
  if (type >= ObjectTypeId::Fighter && type <= ObjectTypeId::CapitalShip && !target->IsAlive())
    target->Publish(ev::DestroyGameObject, target);
}

}  // namespace

void RegisterProjectileRows(ObjectManager& om) {
  EventDispatch& rows = om.Rows();
  // The weapon is the sender; its payload is the weapon too.
  auto weaponOf = [](Publisher* sender) { return sender ? static_cast<Weapon*>(ObjectOf(sender)) : nullptr; };
  rows.On(ev::FireBullet, [&om, weaponOf](Weapon*, Publisher* s, void*) { FireBullet(om, weaponOf(s)); });
  rows.On(ev::FireBeam, [&om, weaponOf](Weapon*, Publisher* s, void*) { FireBeam(om, weaponOf(s)); });
  rows.On(ev::FireMissile, [&om, weaponOf](Weapon*, Publisher* s, void*) { FireMissile(om, weaponOf(s)); });
  rows.On(ev::DeployMissile, [&om](MissileLaunchDesc* d, Publisher* s, void*) { DeployMissile(om, d, s); });
  rows.On(ev::DeployFlares, [&om](glm::vec3* d, Publisher* s, void*) { DeployFlares(om, d, s); });
  rows.On(ev::InActiveProjectile, [&om](void*, Publisher* s, void*) { InActive(om, s); });
  rows.On(ev::TestMissile, [&om](glm::quat* q, Publisher* s, void*) { TestMissile(om, q, s); });
  rows.On(ev::FireRailLaser, [&om](Weapon*, Publisher* s, void*) { FireRailLaser(om, s); });
  rows.On(ev::HitByRail, [](GameObject* target, Publisher* s, void*) { HitByRail(target, s); });
}
