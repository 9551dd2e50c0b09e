#pragma once
// Every sound id the game uses, by name: the events it posts and the real-time
// parameters it sets, with the numbers the sound banks know them by
// (Resources/SoundBanks/*.bnk). One row an id, grouped by use; the code posts
// the named constants and the tests walk the same tables, so neither can drift
// from the other. A new id is one new row: X(constant, number, bank name).

#include <cstdint>
#include <string_view>

#define KESTROVA_SOUND_EVENTS(X) \
  /* Buttons, menus and the station (on the listener). */ \
  X(kPlayUiHover, 3760497799u, "Play_UI_Hover") \
  X(kPlayUiClick, 2853981325u, "Play_UI_Click") \
  X(kPlayUiRefuse, 3342609907u, "Play_UI_Refuse") \
  X(kPlayStationPurchase, 2102138691u, "Play_Station_Purchase") \
  X(kPlayStationEquip, 2444723398u, "Play_Station_Equip") \
  X(kPlayStationUnequip, 3616322253u, "Play_Station_Unequip") \
  X(kPlayStationMenuOpen, 2181519369u, "Play_Station_MenuOpen") \
  X(kPlayStationMenuClose, 3771212478u, "Play_Station_MenuClose") \
  /* Music, ambience and stingers (on the listener). */ \
  X(kPlayMusicMenu, 3890162007u, "Play_Music_Menu") \
  X(kPlayMusicCredits, 3664258282u, "Play_Music_Credits") \
  X(kPlayMusicExplore, 1632924935u, "Play_Music_Explore") \
  X(kPlayMusicMission, 1720724273u, "Play_Music_Mission") \
  X(kPlayMusicBattle, 2683136488u, "Play_Music_Battle") \
  X(kPlayAmbienceSpace, 368551784u, "Play_Ambience_Space") \
  X(kStopMusicGame, 3165009754u, "Stop_Music_Game") \
  X(kStopMusicCredits, 4079527392u, "Stop_Music_Credits") \
  X(kStopMusicAll, 452547817u, "Stop_Music_All") \
  X(kPlayStingerPlayerDeath, 3530925994u, "Play_Stinger_PlayerDeath") \
  X(kPlayStingerMissionSuccess, 463296540u, "Play_Stinger_MissionSuccess") \
  X(kPlayStingerMissionFailure, 303709251u, "Play_Stinger_MissionFailure") \
  /* The player's ship (on the listener). */ \
  X(kPlayEngineLoop, 3596953577u, "Play_Engine_Loop") \
  X(kPlayThrusterPuff, 1472100942u, "Play_Thruster_Puff") \
  X(kPlayBoost, 833546521u, "Play_Boost") \
  X(kStopBoost, 607998072u, "Stop_Boost") \
  X(kPlayHullRepair, 2481001912u, "Play_Hull_Repair") \
  X(kPlayWarpJump, 3557675503u, "Play_Warp_Jump") \
  X(kPlayWarningLowHull, 3814924469u, "Play_Warning_LowHull") \
  X(kPlayWarningMissileFar, 281811332u, "Play_Warning_Missile_Far") \
  X(kStopWarningMissileNear, 3967029101u, "Stop_Warning_Missile_Near") \
  X(kPlayWarningMissileNear, 4084926927u, "Play_Warning_Missile_Near") \
  X(kStopWarningMissile, 2714751663u, "Stop_Warning_Missile") \
  /* Shields. */ \
  X(kPlayShieldRecharge, 904085641u, "Play_Shield_Recharge") \
  X(kStopShieldRecharge, 78205711u, "Stop_Shield_Recharge") \
  X(kPlayShieldFull, 3290173368u, "Play_Shield_Full") \
  X(kPlayShieldBreak, 4185036469u, "Play_Shield_Break") \
  /* Weapons. */ \
  X(kPlayLaserPlayer, 1088212778u, "Play_Laser_Player") \
  X(kPlayLaserEnemy, 3555674453u, "Play_Laser_Enemy") \
  X(kPlayLaserOverheat, 890346886u, "Play_Laser_Overheat") \
  X(kPlayCharge, 417878903u, "Play_Charge") \
  X(kStopCharge, 3973699849u, "Stop_Charge") \
  X(kPlayChargeFire, 2417161398u, "Play_Charge_Fire") \
  X(kPlayRailBeam, 321811743u, "Play_RailBeam") \
  X(kStopRailBeam, 3273999565u, "Stop_RailBeam") \
  X(kPlayMissileLaunch, 3897093092u, "Play_Missile_Launch") \
  X(kPlayLockSeek, 2848942518u, "Play_Lock_Seek") \
  X(kStopLockSeek, 4278836136u, "Stop_Lock_Seek") \
  X(kPlayLockOn, 2903284821u, "Play_Lock_On") \
  X(kPlayFlareLaunch, 4179129254u, "Play_Flare_Launch") \
  X(kPlayFlareBurnout, 566847556u, "Play_Flare_Burnout") \
  /* Hits and explosions (in the world). */ \
  X(kPlayHitShield, 310722461u, "Play_Hit_Shield") \
  X(kPlayHitHull, 2681111161u, "Play_Hit_Hull") \
  X(kPlayShipBump, 4185512261u, "Play_Ship_Bump") \
  X(kPlayPickup, 271418988u, "Play_Pickup") \
  X(kPlayAsteroidImpact, 1540323495u, "Play_Asteroid_Impact") \
  X(kPlayAsteroidBreak, 1971650237u, "Play_Asteroid_Break") \
  X(kPlayExplosionMedium, 4079628843u, "Play_Explosion_Medium") \
  X(kPlayExplosionLarge, 3882021984u, "Play_Explosion_Large") \
  X(kPlayExplosionMissile, 3932181902u, "Play_Explosion_Missile") \
  X(kPlayCruiserWarpIn, 2593121825u, "Play_Cruiser_WarpIn")

#define KESTROVA_SOUND_PARAMETERS(X) \
  /* The four volume settings, 0-100. */ \
  X(kMasterVolume, 2918011349u, "MasterVolume") \
  X(kSfxVolume, 988953028u, "SFXVolume") \
  X(kBackgroundVolume, 2346531308u, "BackgroundVolume") \
  X(kDialogueVolume, 1866264637u, "DLGVolume") \
  /* The player ship's speed, 0-100 % of its maximum. */ \
  X(kPlayerEngineSpeed, 1939102282u, "PlayerEngineSpeed")

namespace sound {

#define KESTROVA_SOUND_CONSTANT(constant, number, bankName) inline constexpr uint32_t constant = number;
KESTROVA_SOUND_EVENTS(KESTROVA_SOUND_CONSTANT)
KESTROVA_SOUND_PARAMETERS(KESTROVA_SOUND_CONSTANT)
#undef KESTROVA_SOUND_CONSTANT

struct SoundId {
  uint32_t id;
  std::string_view bankName;  // the name the bank gives it
};

#define KESTROVA_SOUND_ROW(constant, number, bankName) SoundId{number, bankName},
inline constexpr SoundId kEvents[] = {KESTROVA_SOUND_EVENTS(KESTROVA_SOUND_ROW)};
inline constexpr SoundId kParameters[] = {KESTROVA_SOUND_PARAMETERS(KESTROVA_SOUND_ROW)};
#undef KESTROVA_SOUND_ROW

}  // namespace sound
