#pragma once
// The sixteen object lists of the object manager. Update, collision and draw
// submission visit them in this order, each list in insertion order.

namespace ObjectLayer {
enum : int {
  Player = 0,          // the player ship (its first entry is the player everywhere)
  Hud = 1,             // HUD screen objects: bars, reticles, icons, buttons, quads
  MissionShips = 2,    // mission and AI ships, cruisers, capital ships
  Wingmen = 3,         // recruited wingmen
  PlayerShots = 4,     // projectiles fired by the player ship
  FriendlyShots = 5,   // projectiles of the player's side fired by others
  EnemyShots = 6,      // projectiles of the enemy side
  WorldItems = 7,      // asteroids, pick-ups, the station, the sun, spawn effects
  Weapons = 8,         // weapons with their barrels; parts of owners on no side
  PlayerParts = 9,     // turrets and missile defences of the player ship
  FriendlyParts = 10,  // parts of the player's side
  EnemyParts = 11,     // parts of the enemy side
  FontQuads = 12,
  WorldMarkers = 13,   // target markers and their quads, the target bar
  StationMenu = 14,
  Lights = 15,
  Count = 16,
};

// The layer of a shot of one side.
constexpr bool IsShotLayer(int layer) { return layer >= PlayerShots && layer <= EnemyShots; }
}  // namespace ObjectLayer
