#pragma once
// ShipReticle: where the hull points (its own forward axis), projected onto
// the screen like the mouse reticle, whose type it answers.

#include "ui/MouseReticle.h"

class ShipReticle : public MouseReticle {
protected:
  glm::vec3 Direction(const PlayerShip& ship) const override;
};
