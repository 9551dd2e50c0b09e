/*
 * Each update compares where the ship's look frame points with where its hull points, then places,
 * turns and fills the line between the two on screen.
 */
#include "ui/MouseDrag.h"

#include <algorithm>
#include <cmath>

#include "graphics/render/Camera.h"
#include "ships/PlayerShip.h"
#include "ui/ScreenProjection.h"

MouseDrag::~MouseDrag() { SetShip(nullptr); }

void MouseDrag::SetShip(PlayerShip* ship) {
  // The new ship is held before the old one is let go, so setting the same ship again cannot drop
  // its last reference.
  if (ship) ship->AddRef("default");
  if (ship_) ship_->Release("default");
  ship_ = ship;
}

void MouseDrag::Update(float dt) {
  if (ship_ && ActiveCamera) {
    const glm::vec3 f = math::SafeNormalize(math::Rotate(glm::vec3(0.0f, 0.0f, 1.0f), ship_->Orientation()));
    const glm::vec3 l = math::SafeNormalize(glm::vec3(ship_->LookFrame()[2]));
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(glm::dot(f, l), -1.0f, 1.0f));
    const hud::ScreenPoint look = hud::ProjectDirection(ship_->Position(), l, *ActiveCamera);
    const hud::ScreenPoint hull = hud::ProjectDirection(ship_->Position(), f, *ActiveCamera);
    const bool inFront = look.inFront && hull.inFront;
    // An angle of 0.22 rad gives (0.22 - 0.02) * 2.5 = 0.5, half the line.
    if (renderRecord) renderRecord->pixelBlock[0][0] = inFront ? (angle - kDeadAngle) * kFillPerRadian : 0.0f;
    if (inFront) {
      const glm::vec2 delta = look.pixels - hull.pixels;  // y downwards
      const glm::vec2 n = math::SafeNormalize(glm::vec3(delta, 0.0f));
      const float turn = std::acos(std::clamp(glm::dot(n, glm::vec2(0.0f, 1.0f)), -1.0f, 1.0f));
      // acos gives 0 to pi without a side, so the axis carries the sign.
      const glm::vec3 axis = delta.x > 0.0f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 0.0f, -1.0f);
      const glm::quat q = math::AxisAngle(axis, turn);
      SetOrientation(&q);
      const glm::ivec2 corner = hud::CornerPixels(look.pixels);
      SetPositionPixelsFromCorner(corner.x, corner.y);
    }
  }
  ScreenObject::Update(dt);
}
