#pragma once
// The object manager's answers, one registration function per part of the
// game, each in its own file (world/om_*.cpp). A part of the game that
// answers creation or world events adds its function here and its call to
// RegisterWorldRows.

class ObjectManager;

// "FireBullet", "FireBeam", "FireMissile", "DeployMissile", "DeployFlares",
// "InActiveProjectile", "FireRailLaser", "TestMissile", "HitByRail"
// (om_projectiles.cpp).
void RegisterProjectileRows(ObjectManager& manager);
// "DestroyGameObject", "KillPlayer", "PlayerDeath", "PlayerRespawn",
// "PlayerHit", "FadeTransition" and the eight effect relays (om_destruction.cpp).
void RegisterDestructionRows(ObjectManager& manager);
// "AddPointLight", "RemovePointLight" (om_lights.cpp).
void RegisterLightRows(ObjectManager& manager);
// "CreateAsteroid", "CreateMediumAsteroid", "CreateLargeAsteroid",
// "CreatePickUp", "CreateSpaceStation", "CreateSun" (om_world_objects.cpp).
void RegisterWorldObjectRows(ObjectManager& manager);
// "CreatePlayerShip", "SpawnAllyFighter" and the ship recipe they share
// (om_ships.cpp).
void RegisterShipRows(ObjectManager& manager);
// "CreateWeapon" (laser and charge guns and missile launchers with their
// barrels), "CreateRailGun", "CreateSwarmLauncher", "CreateTurret",
// "CreateMissileDefense" (om_weapons.cpp).
void RegisterWeaponRows(ObjectManager& manager);
// "CreateThruster" (om_cruisers.cpp).
void RegisterCruiserRows(ObjectManager& manager);
// "CreateTarget", "CreateTargetObjective", "CreateTargetDiamond",
// "CreateTargetWarp", "CreateTargetAlly", "TargetStation" (om_markers.cpp).
void RegisterMarkerRows(ObjectManager& manager);
// The player HUD ("CreateHealthBar", "CreateShieldBar", "CreateSpeedBar",
// "CreateMouseReticle", "CreateAllyCommandsHUD", "CreateHeatBar",
// "CreateReadyIcon"), the target bars ("CreateBar", "CreateShielBarOutline"),
// "CreateButton", "CreateTexturedQuad", "CreateOptionsBar" and the glyphs
// ("CreateFontQuad", "ReleaseFontQuad") (om_hud.cpp).
void RegisterHudRows(ObjectManager& manager);
// "MissionSpawnEnemyFighter", "MissionSpawnEnemyScout", "MissionSpawnEnemyHeavy",
// "MissionSpawnAllyFighter", "MissionSpawnCaptialShip", "FighterSpawnEffect",
// "CollectionMissionSpawnFrigate" (om_mission_ships.cpp).
void RegisterMissionShipRows(ObjectManager& manager);

// All of the above; the object manager calls it once when it is built.
void RegisterWorldRows(ObjectManager& manager);
