/*
 * Builds bare game objects with new and returns them as raw pointers, keeping none itself. World
 * rocks, the sun, the station and pick-ups go through one helper that writes placement and
 * starting values; ships take their placement and bounds boxes directly; weapons, turrets and
 * defences are attached to their owner. Shapes come from the asset manager by key, and a missing
 * bounds key costs the object those colliders and logs a line instead of failing the build.
 */
#include "world/ObjectFactory.h"

#include "core/DebugConsole.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/readers/LoadoutTypes.h"
#include "graphics/render/Camera.h"
#include "ships/ChargeGun.h"
#include "ships/CapitalShip.h"
#include "ships/Fighter.h"
#include "ships/Heavy.h"
#include "ships/LaserGun.h"
#include "ships/MissileDefense.h"
#include "ships/MissileLauncher.h"
#include "ships/PlayerShip.h"
#include "ships/RailGun.h"
#include "ships/SwarmLauncher.h"
#include "ships/Turret.h"
#include "ui/SpaceStation.h"
#include "world/Asteroid.h"
#include "world/PickUp.h"

namespace {

// The values an object is born with.
struct Values {
  // The builders fill this with positional brace lists, so a new or moved field silently shifts
  // the numbers at each of those calls. Health comes before maximum health.
  float mass;
  float health, maxHealth;
  float drag;
  float explosionScale;
  float proxyRadius;
};

// A template so that the caller gets its own type back, not a GameObject. It overwrites what the
// constructor set, the broad-phase radius included, so a value worth keeping must be read first.
template <class T>
T* Place(T* object, const LevelPlacement& placement, const Values& v) {
  object->SetTransform(&placement);
  object->SetMass(v.mass);
  object->SetMaxHealth(v.maxHealth);
  object->SetHealth(v.health);
  object->SetDrag(v.drag);
  object->SetEffectScale(v.explosionScale);
  object->GetProxy()->radius = v.proxyRadius;
  return object;
}

// A sensor is added as a collider and then registered a second time in the object's sensor list; a
// solid sphere is only a collider.
void AddSphere(GameObject* object, float radius, bool sensor = false) {
  BoundingSphere sphere;
  sphere.radius = radius;
  Collider* c = object->AddSphereCollider(&sphere, sensor);
  if (sensor) object->AddSensorCollider(c);
}

}  // namespace

// insert reports true only for a key not seen before, so the text is logged once in this factory's
// lifetime, however many objects ask for the key.
void ObjectFactory::ReportOnce(const std::string& key, const std::string& text) {
  if (reported_.insert(key).second) LogLineTo("MAIN", text);
}

// No asset manager counts as a missing key. An empty list is different: it adds nothing and logs
// nothing.
void ObjectFactory::AddBoundsColliders(GameObject* object, const std::string& boundsKey) {
  const std::vector<BoundsBox>* boxes = assets_ ? assets_->GetBounds(boundsKey) : nullptr;
  if (!boxes) {
    ReportOnce(boundsKey, "!!! No bounds \"" + boundsKey + "\": built without those colliders");
    return;
  }
  for (const BoundsBox& box : *boxes) object->AddBoxCollider(&box, false);
}

// The result points into the asset manager's list, so the caller must not delete it. Failures are
// remembered as "key#index", apart from the plain key of AddBoundsColliders; a missing list asked
// for boxes 0 and 1 therefore logs two lines.
const BoundingOrientedBox* ObjectFactory::BoundsBoxAt(const std::string& boundsKey, size_t index) {
  const std::vector<BoundsBox>* boxes = assets_ ? assets_->GetBounds(boundsKey) : nullptr;
  if (boxes && index < boxes->size()) return &(*boxes)[index];
  ReportOnce(boundsKey + "#" + std::to_string(index),
             "!!! Bounds \"" + boundsKey + "\" has no box " + std::to_string(index) + ": built without it");
  return nullptr;
}

// The caller receives a record allocated here. Without an asset manager its fields stay as
// constructed.
RenderRecord* ObjectFactory::MakeRecord(const char* shaderSet, const char* texture, const char* mesh) const {
  auto* record = new RenderRecord;
  if (assets_) {
    record->shaderSet = assets_->GetShaderSet(shaderSet);
    record->texture = assets_->GetTexture(texture);
    record->meshRange = assets_->GetMesh(mesh);
  }
  return record;
}

void ObjectFactory::SetColliderRecords(GameObject* object, const char* shaderSet, const char* boxMesh,
                                       const char* sphereMesh, const char* texture) const {
  // Without assets the existing records stay untouched; with them, the object must have a collider
  // list, since it is dereferenced unchecked.
  if (!assets_) return;
  for (Collider& c : *object->GetColliders()) {
    if (!c.renderRecord) continue;
    c.renderRecord->shaderSet = assets_->GetShaderSet(shaderSet);
    c.renderRecord->meshRange = assets_->GetMesh(c.kind == Collider::Box ? boxMesh : sphereMesh);
    // With no texture named, the record keeps the one it has.
    if (texture) c.renderRecord->texture = assets_->GetTexture(texture);
  }
}

// Collider and broad-phase radius are both 80 and should change together, as with the large rock's
// 550.
Asteroid* ObjectFactory::CreateSmallAsteroid(const LevelPlacement& placement) {
  auto* rock = Place(new Asteroid, placement, {100.0f, 10.0f, 10.0f, 100.0f, 1.0f, 80.0f});
  AddSphere(rock, 80.0f);
  return rock;
}

Asteroid* ObjectFactory::CreateMediumAsteroid(const LevelPlacement& placement) {
  // Born with more health than its maximum, as designed.
  auto* rock = Place(new Asteroid, placement, {100.0f, 50.0f, 10.0f, 100.0f, 3.0f, 250.0f});
  // The boxes come from the manifest while the broad-phase radius of 250 is fixed above, so new
  // bounds do not change it.
  AddBoundsColliders(rock, "MediumAsteroidBounds");
  return rock;
}

Asteroid* ObjectFactory::CreateLargeAsteroid(const LevelPlacement& placement) {
  auto* rock = Place(new Asteroid, placement, {100.0f, 200.0f, 10.0f, 100.0f, 10.0f, 550.0f});
  AddSphere(rock, 550.0f);
  return rock;
}

SpaceStation* ObjectFactory::CreateSpaceStation(const LevelPlacement& placement) {
  auto* station = new SpaceStation;  // its broad-phase radius is its docking range
  // Place writes the radius too, so the constructor's value is read first and passed back in.
  const float radius = station->GetProxy()->radius;
  Place(station, placement, {100.0f, 10000.0f, 10000.0f, 1.0f, 1.0f, radius});
  AddBoundsColliders(station, "KV_StationColliders");
  return station;
}

// SubmitRenderRecords skips its view test for broad-phase radii over 1000, which is how 7000 keeps
// the sun drawn at any angle.
GameObject* ObjectFactory::CreateSun(const LevelPlacement& placement) {
  // Immovable and as wide in the broad phase as it is: nothing pushes it and
  // the view never culls it.
  auto* sun = Place(new GameObject, placement, {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 7000.0f});
  AddSphere(sun, 7000.0f);
  return sun;
}

PickUp* ObjectFactory::CreatePickUp(const LevelPlacement& placement) {
  auto* pickUp = Place(new PickUp, placement, {0.0f, -1.0f, -1.0f, 0.5f, 1.0f, 20.0f});
  BoundingOrientedBox box;
  box.extents = glm::vec3(20.0f);
  box.orientation = pickUp->Orientation();
  pickUp->AddBoxCollider(&box, false);
  // The solid box gives the collision response; this wider sensor only notes solid objects that
  // come near.
  AddSphere(pickUp, 200.0f, true);
  // Replaces the 20 given to Place: the broad phase has to reach beyond the sensor's 200, or pairs
  // the sensor should notice may never get to the narrow phase.
  pickUp->GetProxy()->radius = 300.0f;
  return pickUp;
}

PlayerShip* ObjectFactory::CreatePlayerShip(const LevelPlacement& placement) {
  auto* ship = new PlayerShip;
  ship->SetTransform(&placement);
  AddBoundsColliders(ship, "PlayerShipBounds");
  // Takes the camera that is active at this moment, so ActiveCamera has to be set before the ship
  // is built.
  ship->SetCamera(ActiveCamera);
  ship->SetMass(10.0f);
  return ship;
}

Fighter* ObjectFactory::CreateFighter(const LevelPlacement& placement) {
  auto* fighter = new Fighter;
  fighter->SetTransform(&placement);
  AddBoundsColliders(fighter, "PlayerShipBounds");
  // What lies ahead of the fighter: far and narrow, then near and wide.
  const BoundingOrientedBox sensors[2] = {
      {glm::vec3(0.0f, 0.0f, 450.0f), glm::vec3(75.0f, 50.0f, 600.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},
      {glm::vec3(0.0f, 0.0f, 250.0f), glm::vec3(175.0f, 150.0f, 300.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)}};
  // AddBoxCollider's result goes straight to AddSensorCollider, so each box is tested as a
  // collider and can also be found as a sensor.
  for (const BoundingOrientedBox& box : sensors) fighter->AddSensorCollider(fighter->AddBoxCollider(&box, true));
  fighter->SetScout(false);
  return fighter;
}

Fighter* ObjectFactory::CreateScout(const LevelPlacement& placement) {
  auto* scout = new Fighter;
  scout->SetTransform(&placement);
  AddBoundsColliders(scout, "ScoutShipBounds");
  // The narrow box matches the fighter's; the wide one is centred at 150 instead of 250.
  const BoundingOrientedBox sensors[2] = {
      {glm::vec3(0.0f, 0.0f, 450.0f), glm::vec3(75.0f, 50.0f, 600.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)},
      {glm::vec3(0.0f, 0.0f, 150.0f), glm::vec3(175.0f, 150.0f, 300.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)}};
  for (const BoundingOrientedBox& box : sensors) scout->AddSensorCollider(scout->AddBoxCollider(&box, true));
  scout->SetScout(true);
  return scout;
}

Heavy* ObjectFactory::CreateHeavy(const LevelPlacement& placement) {
  auto* heavy = new Heavy;
  heavy->SetTransform(&placement);
  AddBoundsColliders(heavy, "HeavyShipBounds");
  const BoundingOrientedBox sensor{glm::vec3(0.0f, 0.0f, -600.0f), glm::vec3(600.0f, 200.0f, 800.0f),
                                   glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  heavy->AddSensorCollider(heavy->AddBoxCollider(&sensor, true));
  // Being over 1000, this radius also exempts the heavy from the view test when drawing.
  heavy->GetProxy()->radius = 3000.0f;
  return heavy;
}

CapitalShip* ObjectFactory::CreateCapitalShip(const LevelPlacement& placement) {
  auto* ship = new CapitalShip;
  ship->SetTransform(&placement);
  AddBoundsColliders(ship, "BargeBounds");
  return ship;
}

// Sets its values one by one and not through Place, so drag and effect scale stay as the
// constructor left them.
GameObject* ObjectFactory::CreateFrigate(const LevelPlacement& placement) {
  auto* frigate = new GameObject;
  frigate->SetTransform(&placement);
  frigate->GetProxy()->radius = 3000.0f;
  AddBoundsColliders(frigate, "FrigateBounds");
  frigate->SetMass(-1.0f);
  frigate->SetMaxHealth(100000.0f);
  frigate->SetHealth(100000.0f);
  return frigate;
}

Weapon* ObjectFactory::CreateWeapon(const WeaponDesc& desc) {
  Weapon* weapon = nullptr;
  switch (desc.objectType) {
    case ObjectTypeId::LaserGun:
      weapon = new LaserGun(desc.fireInterval, desc.damage, desc.projectileType, desc.owner, desc.mountOffset);
      break;
    case ObjectTypeId::ChargeGun:
      weapon = new ChargeGun(desc.fireInterval, desc.damage, desc.projectileType, desc.owner, desc.mountOffset);
      break;
    case ObjectTypeId::MissileLauncher:
      weapon = new MissileLauncher(desc.fireInterval, desc.damage, desc.projectileType, desc.owner, desc.mountOffset);
      break;
    default:
      // Leaves before anything is allocated or attached, so the caller has to expect null for
      // other types.
      return nullptr;
  }
  // The loadout's lifetime of the gun's shots ("ProjLife"; 0 leaves the
  // fire handler's default).
  weapon->SetProjectileLifetime(desc.projectileLife);
  // Without an owner the weapon is still built and returned, only neither turned nor attached.
  if (desc.owner) {
    const glm::quat turned = desc.owner->Orientation();
    weapon->SetOrientation(&turned);
    desc.owner->AddWeapon(weapon);
  }
  return weapon;
}

RailGun* ObjectFactory::CreateRailGun(const WeaponDesc& desc) {
  // The request has no say in beam radius and charge time here; both are the class defaults.
  auto* gun = new RailGun(desc.fireInterval, desc.damage, desc.projectileType, desc.owner, desc.mountOffset,
                          RailGun::kDefaultBeamRadius, RailGun::kDefaultChargeTime);
  gun->SetProjectileLifetime(desc.projectileLife);
  if (desc.owner) desc.owner->AddWeapon(gun);
  return gun;
}

SwarmLauncher* ObjectFactory::CreateSwarmLauncher(const WeaponDesc& desc, ObjectManager* manager) {
  auto* launcher = new SwarmLauncher(desc.fireInterval, desc.damage, desc.projectileType, desc.owner, desc.mountOffset);
  launcher->SetProjectileLifetime(desc.projectileLife);
  // The request's range is used as the lock range; the number of locks is the class limit,
  // whatever the request says.
  launcher->SetLockRange(desc.range);
  launcher->SetMaxLocks(SwarmLauncher::kMaxLocks);
  launcher->SetObjectManager(manager);
  if (desc.owner) desc.owner->AddWeapon(launcher);
  return launcher;
}

// Takes the axis-aligned box around the vertices and the sphere through its corners. Corners
// (-1,-2,-2) and (1,2,2) are 6 apart, giving centre 0 and radius 3. The sphere holds every vertex
// but need not be the smallest. On false, out is left unwritten.
bool ObjectFactory::MeshSphere(const std::string& meshKey, BoundingSphere* out) const {
  if (!assets_ || !assets_->HasMesh(meshKey)) return false;
  const MeshRange* range = assets_->GetMesh(meshKey);
  const std::vector<Vertex>& vertices = assets_->SharedVertices();
  const auto first = static_cast<size_t>(range->baseVertex);
  const auto count = static_cast<size_t>(range->vertexCount);
  // Rejects an empty mesh and a range running past the shared vertices, before the first vertex is
  // read below.
  if (count == 0 || first + count > vertices.size()) return false;
  // Starts from a real vertex; starting from zero would stretch the box to the origin for a mesh
  // that lies away from it.
  glm::vec3 low(vertices[first].position[0], vertices[first].position[1], vertices[first].position[2]);
  glm::vec3 high = low;
  for (size_t i = first; i < first + count; ++i) {
    const glm::vec3 p(vertices[i].position[0], vertices[i].position[1], vertices[i].position[2]);
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  out->center = 0.5f * (low + high);
  out->radius = 0.5f * glm::length(high - low);
  return true;
}

Turret* ObjectFactory::CreateTurret(const WeaponDesc& desc, float turnRate, float range) {
  auto* turret = new Turret(desc.fireInterval, desc.damage, desc.projectileType, desc.owner, desc.mountOffset);
  turret->SetHealth(desc.hitPoints);
  turret->SetMaxHealth(desc.hitPoints);
  // Shots must be able to reach it: one solid sphere around its mesh.
  BoundingSphere hull;
  // Without a usable mesh the turret gets no collider here, and CollideNarrow finds nothing to hit
  // on an object without colliders.
  if (MeshSphere(desc.shape, &hull)) {
    turret->AddSphereCollider(&hull, false);
    turret->GetProxy()->radius = hull.radius;  // the row scales it with the owner
  }
  turret->SetTurnRate(turnRate);
  turret->SetRange(range);
  if (desc.owner) desc.owner->AddComponent(turret);
  return turret;
}

MissileDefense* ObjectFactory::CreateMissileDefense(Ship* owner, int defenseType) {
  // Both checks come before new, so a refused request allocates nothing and leaves the owner
  // unchanged. The null test must stay first, as IsType is called on the owner.
  if (!owner || !owner->IsType(ObjectTypeId::Ship)) {
    LogLineTo("stuff", "MissileDefense Creation: Owner is not a Ship Object");
    return nullptr;
  }
  if (defenseType != MissileDefense::kFlares && defenseType != MissileDefense::kPulse) {
    LogLineTo("stuff", "MissileDefense Creation: Defense Type is invalid");
    return nullptr;
  }
  auto* defence = new MissileDefense;
  owner->AddComponent(defence);
  defence->SetParent(owner);
  defence->SetDefenseType(defenseType);
  // Other ships, the player's among them, keep the reload time the constructor gave.
  if (owner->IsType(ObjectTypeId::AIShip)) defence->SetReloadTime(MissileDefense::kAiReload);
  return defence;
}
