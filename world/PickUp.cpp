#include "world/PickUp.h"

#include "core/Events.h"

void PickUp::Update(float dt) {
  GameObject::Update(dt);
  // A positive component decays; a negative one is zeroed at once.
  for (int i = 0; i < 3; ++i) {
    velocity[i] -= kDecay * dt;
    if (velocity[i] < 0.0f) velocity[i] = 0.0f;
  }
  if (colliders.size() > 1) {
    const Collider& sensor = colliders[1];
    for (Object* seen : sensor.hits) {
      if (!seen->IsType(ObjectTypeId::PlayerShip)) continue;
      const glm::vec3 from = position + sensor.Center();
      // The player exactly at the sphere's centre gives no direction.
      velocity = math::SafeNormalize(seen->Position() - from) * kAttractionSpeed;
    }
  }
  for (Collider* c : sensorColliders) c->hits.clear();
}

void PickUp::OnCollision(GameObject* other, Collider*, Collider*) {
  if (other->IsType(ObjectTypeId::Ship)) Publish(ev::DestroyGameObject, this);
}
