#pragma once
// SpeedBar: the throttle gauge of the player HUD, the ship's apparent
// throttle (which jitters at the top while boosting) on the boost gauge's
// colours. It answers the boost gauge's type.

#include "ui/BoostBar.h"

class SpeedBar : public BoostBar {
protected:
  float Value(const PlayerShip& ship) const override;
};
