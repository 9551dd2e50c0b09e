/*
 * Feeds the ship's apparent throttle to the inherited gauge as its value.
 */
#include "ui/SpeedBar.h"

#include "ships/PlayerShip.h"

float SpeedBar::Value(const PlayerShip& ship) const { return ship.GetApparentThrottle(); }
