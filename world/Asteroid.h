#pragma once
// Asteroid: a rock that spins about a random axis, drifts when pushed and is
// smashed by big ships (heavies, cruisers, capital ships).

#include "core/GameObject.h"
#include "core/SoundIds.h"

class Asteroid : public GameObject {
public:
  static constexpr uint32_t kDestroyedSound = sound::kPlayAsteroidBreak;

  // Spin axis and speed from the C library's random sequence.
  Asteroid();
  ~Asteroid() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Asteroid || GameObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Asteroid; }
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;

  const glm::vec3& GetSpinAxis() const { return spinAxis; }
};
