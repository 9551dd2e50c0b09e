/*
 * Projects the direction to show onto the screen and moves the reticle there; behind the camera it
 * keeps its last position and is hidden by its fill.
 */
#include "ui/MouseReticle.h"

#include "graphics/render/Camera.h"
#include "ships/PlayerShip.h"
#include "ui/ScreenProjection.h"

MouseReticle::~MouseReticle() { SetShip(nullptr); }

void MouseReticle::SetShip(PlayerShip* ship) {
  // Held before the old one is released, so passing the current ship again keeps it alive.
  if (ship) ship->AddRef("default");
  if (ship_) ship_->Release("default");
  ship_ = ship;
}

glm::vec3 MouseReticle::Direction(const PlayerShip& ship) const { return glm::vec3(ship.LookFrame()[2]); }

void MouseReticle::Update(float dt) {
  if (ship_ && ActiveCamera) {
    const hud::ScreenPoint p = hud::ProjectDirection(ship_->Position(), Direction(*ship_), *ActiveCamera);
    if (renderRecord) renderRecord->pixelBlock[0][0] = p.inFront ? 1.0f : 0.0f;
    if (p.inFront) {
      const glm::ivec2 corner = hud::CornerPixels(p.pixels);
      SetPositionPixelsFromCorner(corner.x, corner.y);
    }
  }
  ScreenObject::Update(dt);
}
