// Loadout files: the weapons, turrets, missile defence and stats of a ship.

#include <string>

#include "core/DebugConsole.h"
#include "core/Events.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/readers/ReaderXml.h"

namespace {

using tinyxml2::XMLElement;

// "Type" code -> weapon object type (24 belongs to no class).
constexpr int32_t kWeaponTypes[] = {ObjectTypeId::LaserGun,      ObjectTypeId::RailGun,   ObjectTypeId::MissileLauncher,
                                    ObjectTypeId::SwarmLauncher, ObjectTypeId::ChargeGun, 24,
                                    ObjectTypeId::Weapon};
// "AmmoType" code -> projectile object type (12 belongs to no class).
constexpr int32_t kAmmoTypes[] = {ObjectTypeId::Bullet, ObjectTypeId::Rail_Laser, ObjectTypeId::Missile,
                                  ObjectTypeId::Beam, 12};

// N comes from the table, so a longer table widens the accepted codes by itself. Code 1 in
// kWeaponTypes gives RailGun; 7 or -1 lies outside its seven entries and leaves field as it was.
template <size_t N>
void ReadCode(const XMLElement* parent, const char* child, const int32_t (&table)[N], int32_t& field) {
  const auto code = readers::IntAttribute(parent->FirstChildElement(child), "value");
  if (code && *code >= 0 && *code < static_cast<int>(N)) field = table[*code];
}

// Writes on success only, so the caller's value, be it a default or one from an earlier element,
// survives a missing or unreadable child.
void ReadReal(const XMLElement* parent, const char* child, float& field) {
  if (const auto value = readers::RealAttribute(parent->FirstChildElement(child), "value")) field = *value;
}

// Offset text without surrounding blanks; empty when absent.
std::string PivotName(const XMLElement* offset) {
  const char* text = offset ? offset->GetText() : nullptr;
  if (!text) return {};
  std::string name = text;
  const size_t first = name.find_first_not_of(" \t\r\n");
  // Text made of blanks alone counts as absent, which also keeps npos out of the substr below.
  if (first == std::string::npos) return {};
  // For " Gun1\n" first is 1 and the last non-blank is 4, so the length is 4 - 1 + 1 = 4.
  return name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
}

// The children a weapon and a turret share, each left as it is when absent
// or unreadable.
void ReadShared(const XMLElement* e, WeaponDesc& desc, const PivotLookup& pivots) {
  ReadCode(e, "AmmoType", kAmmoTypes, desc.projectileType);
  ReadReal(e, "Damage", desc.damage);
  ReadReal(e, "FireRate", desc.fireInterval);
  const std::string pivot = PivotName(e->FirstChildElement("Offset"));
  // An empty name keeps the earlier offset, while a name without a lookup sets zero; calling an
  // empty std::function would throw.
  if (!pivot.empty()) desc.mountOffset = pivots ? pivots(pivot) : glm::vec3(0.0f);
  if (const XMLElement* rotation = e->FirstChildElement("rotation")) {
    for (int axis = 0; axis < 3; ++axis) {
      // Builds the attribute names "x", "y" and "z" for axes 0, 1 and 2. An axis left out keeps
      // its value.
      const char name[2] = {static_cast<char>('x' + axis), '\0'};
      if (const auto value = readers::RealAttribute(rotation, name)) desc.rotation[axis] = *value;
    }
  }
  ReadReal(e, "ProjLife", desc.projectileLife);
  ReadReal(e, "Range", desc.range);
}

void WriteStats(const XMLElement* stats, LoadoutShipValues& ship) {
  // Health sets the current value and the maximum together, so a loadout that gives it leaves the
  // ship at full health.
  if (const auto health = readers::RealAttribute(stats->FirstChildElement("Health"), "value")) {
    ship.health = *health;
    ship.maxHealth = *health;
  }
  if (const auto shield = readers::RealAttribute(stats->FirstChildElement("ShieldStrength"), "value")) {
    ship.maxShield = *shield;
    // The new maximum can only lower the current shield: 80 under a maximum of 50 becomes 50,
    // while 20 stays 20.
    if (ship.shield > *shield) ship.shield = *shield;
  }
  ReadReal(stats, "ShieldRegen", ship.shieldRegenDelay);
  ReadReal(stats, "RollSpeed", ship.rollSpeed);
  ReadReal(stats, "YawPitchSpeed", ship.turnRate);
  if (!ship.isAIShip) return;
  ReadReal(stats, "Caffeine", ship.caffeine);
  ReadReal(stats, "Aggression", ship.aggression);
  ReadReal(stats, "Stormtrooper", ship.stormtrooper);
  ReadReal(stats, "Grouping", ship.grouping);
}

bool ApplyLoadout(FileLoader& loader, const tinyxml2::XMLDocument& doc, bool read, Ship* owner,
                  LoadoutShipValues* values, const PivotLookup& pivots) {
  // read carries the load result down to here, so an unreadable document and one without a root
  // end in the same log line.
  const XMLElement* root = read ? doc.FirstChildElement() : nullptr;
  if (!root) {
    LogLineTo("MAIN", "Error: cant find loadOut file");
    return false;
  }
  // Written back once every request is out.
  LoadoutShipValues ship;
  // Copied before the first event, so a change that a receiver makes to *values while the requests
  // go out is overwritten at the end.
  if (values) ship = *values;

  // One record for every weapon: what an element leaves out, the one before gave.
  WeaponDesc weapon;
  weapon.owner = owner;
  // Type carries over as well: after a RailGun, a Weapon without a usable Type is published as
  // another RailGun.
  for (const XMLElement* e = root->FirstChildElement("Weapon"); e; e = e->NextSiblingElement("Weapon")) {
    ReadCode(e, "Type", kWeaponTypes, weapon.objectType);
    ReadShared(e, weapon, pivots);
    // Two types have an event of their own; the rest share CreateWeapon and are told apart by
    // objectType.
    const char* event = weapon.objectType == ObjectTypeId::RailGun         ? ev::CreateRailGun
                        : weapon.objectType == ObjectTypeId::SwarmLauncher ? ev::CreateSwarmLauncher
                                                                           : ev::CreateWeapon;
    loader.Publish(event, &weapon);
  }

  for (const XMLElement* e = root->FirstChildElement("Component"); e; e = e->NextSiblingElement("Component")) {
    const auto comType = readers::IntAttribute(e->FirstChildElement("ComType"), "value");
    // An empty optional equals neither 0 nor 1, so a component without a readable ComType is
    // skipped, as is one with another code.
    if (comType == 0) {
      const auto defType = readers::IntAttribute(e->FirstChildElement("DefType"), "value");
      // A missing DefType counts as 0 and gives the flare; a non-zero number gives the pulse
      // defence.
      MissileDefenseRequest request{owner, defType.value_or(0) == 0 ? ObjectTypeId::Flare : kPulseDefenseType};
      loader.Publish(ev::CreateMissileDefense, &request);
    } else if (comType == 1) {
      // A new record per turret: unlike weapons, nothing carries over from the turret before.
      WeaponDesc turret;
      turret.owner = owner;
      // With null values this is the default team, 1.
      turret.team = ship.team;  // the file gives none: the owner's side
      ReadShared(e, turret, pivots);
      loader.Publish(ev::CreateTurret, &turret);
    }
  }

  if (values) {
    // Several Stats apply in order, so the later one wins where both set a value.
    for (const XMLElement* e = root->FirstChildElement("Stats"); e; e = e->NextSiblingElement("Stats"))
      WriteStats(e, ship);
    *values = ship;
  }
  return true;
}

}  // namespace

bool FileLoader::LoadLoadout(const char* path, Ship* owner, LoadoutShipValues* values, const PivotLookup& pivots) {
  tinyxml2::XMLDocument doc;
  const bool read = readers::LoadContentXml(path, doc, true);
  return ApplyLoadout(*this, doc, read, owner, values, pivots);
}

bool FileLoader::LoadLoadoutText(const char* text, size_t size, Ship* owner, LoadoutShipValues* values,
                                 const PivotLookup& pivots) {
  tinyxml2::XMLDocument doc;
  const bool read = doc.Parse(text, size) == tinyxml2::XML_SUCCESS;
  return ApplyLoadout(*this, doc, read, owner, values, pivots);
}
