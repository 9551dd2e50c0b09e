/*
 * Supplies the ship's +Z axis, turned by its orientation, as the reticle's direction.
 */
#include "ui/ShipReticle.h"

#include "ships/PlayerShip.h"

glm::vec3 ShipReticle::Direction(const PlayerShip& ship) const {
  return math::Rotate(glm::vec3(0.0f, 0.0f, 1.0f), ship.Orientation());
}
