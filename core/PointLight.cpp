#include "core/PointLight.h"

#include <cmath>

PointLight::~PointLight() {
  // Normally cleared on detach; a light destroyed while still following must
  // not leak its owner.
  if (owner) owner->Release("default");
}

void PointLight::SetOwner(Object* newOwner) {
  if (newOwner) newOwner->AddRef("default");
  if (owner) owner->Release("default");
  owner = newOwner;
}

void PointLight::Update(float dt) {
  if (!owner) return;
  if (owner->IsType(ObjectTypeId::GameObject)) {
    auto* holder = static_cast<GameObject*>(owner);
    if (!holder->IsAlive() && holder->GetType() != ObjectTypeId::PlayerShip) {
      holder->DetachPointLight(this);  // clears owner; this light may be gone now
      return;
    }
  }
  worldPosition = owner->Position() + math::Rotate(offset, owner->Orientation());
  position = worldPosition;
  orientation = owner->Orientation();
  if (pulsing) {
    pulseClock += dt;
    const float c = std::cos(pulseClock * pulseRate);
    range = baseRange * c * c;
  }
}
