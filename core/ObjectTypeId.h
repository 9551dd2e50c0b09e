#pragma once
// The number every object answers from GetType. IsType(n) is true for the
// class's own number and those of its bases; managers filter and route by
// these numbers instead of by run-time type information.
//
// 12, 17, 24 and 41 belong to no class (12, 17 and 24 occur as projectile,
// defence and weapon codes of the loadout files).

namespace ObjectTypeId {
enum : int {
  PlayerShip = 0,
  Fighter = 1,
  Heavy = 2,
  Cruiser = 3,
  CapitalShip = 4,
  Ship = 5,
  AIShip = 6,
  Asteroid = 7,
  Target = 8,
  PointLight = 9,
  GameObject = 10,
  Bullet = 11,
  Beam = 13,
  Missile = 14,
  Projectile = 15,
  Flare = 16,
  Rail_Laser = 18,
  SpaceStation = 19,
  Weapon = 20,
  LaserGun = 21,
  MissileLauncher = 22,
  ChargeGun = 23,
  RailGun = 25,
  SwarmLauncher = 26,
  Thruster = 27,
  Turret = 28,
  MissileDefense = 29,
  CommsArray = 30,
  Bridge = 31,
  LifeSupport = 32,
  ShieldGenerator = 33,
  Component = 34,
  Effect = 35,
  Emitter = 36,
  Particle = 37,
  MeshEffect = 38,
  ScreenObject = 39,
  Object = 40,
  MouseReticle = 42,
  MouseDrag = 43,
  HealthBar = 44,
  BoostBar = 45,
  Button = 46,
  OverHeatBar = 47,
  ReadyIcon = 48,
  FontQuad = 49,
  PickUp = 50,
  StationMenu = 51,
  CruiserDumb = 52,
};
}  // namespace ObjectTypeId

// Team numbers.
namespace Team {
enum : int { Player = 0, Enemy = 1 };
}
