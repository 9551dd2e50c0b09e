/*
 * Gives each asteroid a random spin at construction and decides what a collision does to it. The
 * destroyed sound is posted on the audio entity that the constructor registers and the destructor
 * removes.
 */
#include "world/Asteroid.h"

#include <cstdlib>

#include "core/AudioSystemWwise.h"

namespace {
// (rand() mod 100) / 100 + 0.2 - (rand() and 2): 0.2 .. 1.19 or -1.8 .. -0.81.
float AxisComponent() {
  const int spread = std::rand();
  // A second draw is needed: 100 is a multiple of 4, so bit 1 of a single draw would tie the sign
  // to the spread.
  const int sign = std::rand();
  // A spread of 50 gives 0.7, or -1.3 when bit 1 of the other draw is set.
  return static_cast<float>(spread % 100) / 100.0f + 0.2f - static_cast<float>(sign & 2);
}
}  // namespace

Asteroid::Asteroid() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "Asteroid");
  proxy->radius = 100.0f;
  spinDecay = 0.0f;
  spinAxis.x = AxisComponent();
  spinAxis.y = AxisComponent();
  spinAxis.z = AxisComponent();
  // Ranges from 0.01 to 0.25, so no asteroid starts without spin.
  spinSpeed = static_cast<float>(std::rand() % 25) / 100.0f + 0.01f;
}

Asteroid::~Asteroid() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
}

void Asteroid::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  // The impact sound the design leaves open is not played: its condition
  // asks for an object no class is.
  if (other->IsType(ObjectTypeId::Heavy) || other->IsType(ObjectTypeId::Cruiser) ||
      other->IsType(ObjectTypeId::CapitalShip))
    TakeDamage(2147483648.0f);
  GameObject::OnCollision(other, ownCollider, otherCollider);
  // Checked after both the damage above and the base handling, so a death in either step is heard.
  if (!IsAlive()) {
    if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance())
      audio->PostEvent(kDestroyedSound, AudioSystemWwise::IdOf(this));
  }
}
