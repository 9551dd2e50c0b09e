#pragma once
// Every event name of the engine and the game, each with the payload its
// publisher passes (and, where the event carries an answer back, the type of
// the place the out pointer points to). Handlers and publishers use these
// constants instead of spelling the names; core/EventDispatch.h turns them
// into typed handlers.
//
// Payload types are only declared here; their owners define them. "void"
// means the payload is not used (usually null).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/EventName.h"

// Payload records, defined by their publishers' folders.
class Object;
class GameObject;
class PointLight;
class ScreenObject;
class FontQuad;
class Publisher;
class Ship;
class Weapon;
class Component;
class Flare;
class Button;
class MissionComponent;
struct InputEvent;         // core/InputManager.h
struct MouseMoveEvent;     // core/InputManager.h
struct StateChangeRequest; // core/StateId.h
struct EffectDesc;         // core/EffectDesc.h
struct EffectUpdateDesc;   // the effect manager's update record
struct WaypointPlacement;  // the level reader's waypoint payload
struct WeaponDesc;         // the loadout reader's weapon request
struct MissileDefenseRequest;
struct TexturedQuadDesc;   // graphics: screen objects
struct ButtonDesc;         // ui: HUD manager
struct OptionsBarDesc;     // ui: HUD manager
struct FadeTimings;        // ui: fade
struct MissileLaunchDesc;  // ships: missiles
struct ThrusterDesc;       // world: ship factories
struct CommsArrayDesc;     // world: cruiser factory
struct LifeSupportDesc;    // world: cruiser factory
struct CruiserRequest;     // world: cruiser factory

// A level entry's placement: the row-vector matrix of the file, row i in
// column i of the GLM matrix. Also the placement of the spawn requests.
using LevelPlacement = glm::mat4;
// The steps of a mission file, filled by the file loader.
using MissionComponentList = std::vector<MissionComponent*>;
// Where spawn requests append the ships they build.
using SpawnedObjects = std::vector<Object*>;

namespace ev {

// Input manager (KeyDown/KeyUp also carry the two mouse buttons).
inline constexpr EventName<InputEvent> KeyDown{"KeyDown"};
inline constexpr EventName<InputEvent> KeyUp{"KeyUp"};
inline constexpr EventName<InputEvent> ButtonDown{"ButtonDown"};
inline constexpr EventName<InputEvent> ButtonUp{"ButtonUp"};
inline constexpr EventName<InputEvent> Tilt{"Tilt"};
inline constexpr EventName<MouseMoveEvent> MouseMove{"MouseMove"};
inline constexpr EventName<void> Close{"Close"};

// States to the state machine.
inline constexpr EventName<StateChangeRequest> ChangeState{"ChangeState"};

// Effect requests, published by objects on their own bus and relayed to the
// effect manager.
inline constexpr EventName<EffectDesc> Event_CreateEmitter{"Event_CreateEmitter"};
inline constexpr EventName<EffectDesc> Event_DeactivateEmitter{"Event_DeactivateEmitter"};
inline constexpr EventName<EffectDesc> Event_ActivateEmitter{"Event_ActivateEmitter"};
inline constexpr EventName<EffectDesc> Event_DestroyEmitter{"Event_DestroyEmitter"};
inline constexpr EventName<EffectUpdateDesc> Event_UpdateEmitter{"Event_UpdateEmitter"};
inline constexpr EventName<EffectDesc> Event_CreateMeshEffect{"Event_CreateMeshEffect"};
inline constexpr EventName<EffectDesc> Event_ActivateMeshEffect{"Event_ActivateMeshEffect"};
inline constexpr EventName<EffectUpdateDesc> Event_UpdateMeshEffect{"Event_UpdateMeshEffect"};

// Level file (published on the file loader).
inline constexpr EventName<LevelPlacement> CreatePlayerShip{"CreatePlayerShip"};
inline constexpr EventName<LevelPlacement> CreateEnemyFighter{"CreateEnemyFighter"};
inline constexpr EventName<LevelPlacement> CreateCapitalShip{"CreateCapitalShip"};
inline constexpr EventName<LevelPlacement> CreateSpaceStation{"CreateSpaceStation"};
inline constexpr EventName<LevelPlacement> CreateSun{"CreateSun"};
inline constexpr EventName<LevelPlacement> CreateAsteroid{"CreateAsteroid"};
inline constexpr EventName<LevelPlacement> CreateMediumAsteroid{"CreateMediumAsteroid"};
inline constexpr EventName<LevelPlacement> CreateLargeAsteroid{"CreateLargeAsteroid"};
inline constexpr EventName<WaypointPlacement> CreateWaypoint{"CreateWaypoint"};
inline constexpr EventName<LevelPlacement> CreateStation{"CreateStation"};
inline constexpr EventName<LevelPlacement> CreatePickUp{"CreatePickUp"};

// Loadout files (published on a file loader, owner in the request).
inline constexpr EventName<WeaponDesc> CreateWeapon{"CreateWeapon"};
inline constexpr EventName<WeaponDesc> CreateRailGun{"CreateRailGun"};
inline constexpr EventName<WeaponDesc> CreateTurret{"CreateTurret"};
inline constexpr EventName<WeaponDesc> CreateSwarmLauncher{"CreateSwarmLauncher"};
inline constexpr EventName<MissileDefenseRequest> CreateMissileDefense{"CreateMissileDefense"};

// Mission files: the path in, the list of steps out.
inline constexpr EventName<const char, MissionComponentList*> LoadMission{"LoadMission"};
// A radio line by its comms key.
inline constexpr EventName<const char> Play{"Play"};

// Ship parts, built on the ship's own bus.
inline constexpr EventName<ThrusterDesc> CreateThruster{"CreateThruster"};
inline constexpr EventName<CommsArrayDesc> CreateCommsArray{"CreateCommsArray"};
inline constexpr EventName<LifeSupportDesc> CreateLifeSupport{"CreateLifeSupport"};

// Ships and mission spawns.
inline constexpr EventName<LevelPlacement, SpawnedObjects> SpawnAllyFighter{"SpawnAllyFighter"};
inline constexpr EventName<LevelPlacement, SpawnedObjects> MissionSpawnEnemyFighter{"MissionSpawnEnemyFighter"};
inline constexpr EventName<LevelPlacement, SpawnedObjects> MissionSpawnEnemyScout{"MissionSpawnEnemyScout"};
inline constexpr EventName<LevelPlacement, SpawnedObjects> MissionSpawnEnemyHeavy{"MissionSpawnEnemyHeavy"};
inline constexpr EventName<LevelPlacement, SpawnedObjects> MissionSpawnAllyFighter{"MissionSpawnAllyFighter"};
inline constexpr EventName<LevelPlacement, Object*> MissionSpawnCaptialShip{"MissionSpawnCaptialShip"};
inline constexpr EventName<CruiserRequest, Object*> CreateCruiser{"CreateCruiser"};
// Payload the spawner about to launch; the out pointer is read (the player
// ship when the effect is its own).
inline constexpr EventName<Object, Object*> FighterSpawnEffect{"FighterSpawnEffect"};
inline constexpr EventName<glm::vec3> CollectionMissionSpawnFrigate{"CollectionMissionSpawnFrigate"};

// Target markers, published on the object to be marked.
inline constexpr EventName<GameObject> CreateTarget{"CreateTarget"};
inline constexpr EventName<GameObject> CreateTargetObjective{"CreateTargetObjective"};
inline constexpr EventName<GameObject> CreateTargetDiamond{"CreateTargetDiamond"};
inline constexpr EventName<GameObject> CreateTargetWarp{"CreateTargetWarp"};
inline constexpr EventName<GameObject> CreateTargetAlly{"CreateTargetAlly"};
inline constexpr EventName<void> TargetStation{"TargetStation"};

// HUD pieces and screen objects.
inline constexpr EventName<GameObject> CreateStationMenu{"CreateStationMenu"};
inline constexpr EventName<ScreenObject> CreateBar{"CreateBar"};
inline constexpr EventName<ScreenObject> CreateShielBarOutline{"CreateShielBarOutline"};
inline constexpr EventName<void> CreateHealthBar{"CreateHealthBar"};
inline constexpr EventName<void> CreateShieldBar{"CreateShieldBar"};
inline constexpr EventName<void> CreateSpeedBar{"CreateSpeedBar"};
inline constexpr EventName<void> CreateMouseReticle{"CreateMouseReticle"};
inline constexpr EventName<void> CreateAllyCommandsHUD{"CreateAllyCommandsHUD"};
inline constexpr EventName<void> CreateHeatBar{"CreateHeatBar"};
inline constexpr EventName<void> CreateReadyIcon{"CreateReadyIcon"};
inline constexpr EventName<ButtonDesc, Button*> CreateButton{"CreateButton"};
inline constexpr EventName<TexturedQuadDesc, ScreenObject*> CreateTexturedQuad{"CreateTexturedQuad"};
inline constexpr EventName<OptionsBarDesc> CreateOptionsBar{"CreateOptionsBar"};
inline constexpr EventName<FontQuad> CreateFontQuad{"CreateFontQuad"};
inline constexpr EventName<FontQuad> ReleaseFontQuad{"ReleaseFontQuad"};
// Subscribed by the HUD manager; never published.
inline constexpr EventName<void> CreateRadial{"CreateRadial"};
inline constexpr EventName<void> CreateTiledQuad{"CreateTiledQuad"};
inline constexpr EventName<void> CreateEnemyIcon{"CreateEnemyIcon"};
inline constexpr EventName<void> CreateStationIcon{"CreateStationIcon"};
inline constexpr EventName<void> Click{"Click"};

// Weapons and shots (the weapon is the payload and the sender).
inline constexpr EventName<Weapon> FireBullet{"FireBullet"};
inline constexpr EventName<Weapon> FireBeam{"FireBeam"};
inline constexpr EventName<Weapon> FireMissile{"FireMissile"};
inline constexpr EventName<Weapon> FireRailLaser{"FireRailLaser"};
inline constexpr EventName<MissileLaunchDesc> DeployMissile{"DeployMissile"};
inline constexpr EventName<glm::vec3> DeployFlares{"DeployFlares"};
inline constexpr EventName<Component> DeployPulse{"DeployPulse"};
inline constexpr EventName<GameObject> HitByRail{"HitByRail"};
inline constexpr EventName<glm::quat> TestMissile{"TestMissile"};
// A spent shot, on its own bus (the sender is the shot).
inline constexpr EventName<void> InActiveProjectile{"InActiveProjectile"};
// A flare was launched (the object manager to every pooled missile).
inline constexpr EventName<Flare> Chaffing{"Chaffing"};
inline constexpr EventName<void> Jamming{"Jamming"};

// Destruction, money, the player's death.
inline constexpr EventName<Object> DestroyGameObject{"DestroyGameObject"};
inline constexpr EventName<int32_t> GainMoney{"GainMoney"};
inline constexpr EventName<void> KillPlayer{"KillPlayer"};
inline constexpr EventName<void> PlayerDeath{"PlayerDeath"};
inline constexpr EventName<void> PlayerRespawn{"PlayerRespawn"};
inline constexpr EventName<void> PlayerHit{"PlayerHit"};
inline constexpr EventName<FadeTimings> FadeTransition{"FadeTransition"};

// Point lights: published on the owner (add) and on the light (remove).
inline constexpr EventName<PointLight> AddPointLight{"AddPointLight"};
inline constexpr EventName<PointLight> RemovePointLight{"RemovePointLight"};

// Missions to the world.
inline constexpr EventName<void> MissionWon{"MissionWon"};
inline constexpr EventName<void> MissionLost{"MissionLost"};
inline constexpr EventName<void> MissionBegin{"MissionBegin"};
inline constexpr EventName<void> EnemiesRemaining{"EnemiesRemaining"};
inline constexpr EventName<void> WavesInfo{"WavesInfo"};
inline constexpr EventName<void> DestroyRemainingEnemies{"DestroyRemainingEnemies"};

}  // namespace ev
