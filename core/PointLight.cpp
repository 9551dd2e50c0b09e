/*
 * Keeps a light in step with its owner and detaches it once an owner other than the player ship is
 * dead.
 */
#include "core/PointLight.h"

#include <cmath>

void PointLight::Update(float dt) {
  if (!owner) return;
  if (!owner->IsAlive() && owner->GetType() != ObjectTypeId::PlayerShip) {
    owner->DetachPointLight(this);  // clears owner; this light may be gone now
    return;
  }
  worldPosition = owner->Position() + math::Rotate(offset, owner->Orientation());
  position = worldPosition;
  orientation = owner->Orientation();
  if (pulsing) {
    pulseClock += dt;
    const float c = std::cos(pulseClock * pulseRate);
    // The square keeps range between 0 and baseRange: with a base of 10, a cosine of -0.5 gives
    // 2.5.
    range = baseRange * c * c;
  }
}
