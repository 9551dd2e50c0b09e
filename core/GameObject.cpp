#include "core/GameObject.h"

#include <algorithm>

#include "core/EffectDesc.h"
#include "core/Events.h"
#include "core/GameSettings.h"
#include "core/PointLight.h"

GameObject::GameObject() {
  proxy = new CollisionProxy;
  proxy->owner = this;
}

GameObject::~GameObject() {
  for (Collider& c : colliders) delete c.renderRecord;
  delete renderRecord;
  delete proxy;
  if (targetMarker) targetMarker->Release("default");
  // Whoever removes the object detaches its lights first; any left are
  // detached here, so none keeps a link to a deleted owner or leaks.
  DetachAllPointLights();
}

void GameObject::Update(float dt) {
  if (!IsAlive() && !(IsType(ObjectTypeId::Ship) && IsDying())) return;
  previousOrientation = orientation;
  previousPosition = position;
  if (isStatic) return;

  const glm::vec3 worldSpinAxis = math::Rotate(spinAxis, orientation);
  orientation = glm::normalize(math::QuaternionThen(orientation, math::AxisAngle(worldSpinAxis, spinSpeed * dt)));
  spinSpeed = std::max(0.0f, spinSpeed - spinDecay * dt);

  // No clamp at zero: a slow object jitters about rest by drag * dt.
  velocity -= math::SafeNormalize(velocity) * drag * dt;
  position += velocity * dt;
}

void GameObject::UpdateRenderRecord() {
  if (!renderRecord) return;
  renderRecord->pixelBlock[RenderRecord::kGammaRow].x = 1.0f / GameSettings::Gamma;
  GetWorldMatrix(&renderRecord->world);
}

void GameObject::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  if (other->IsType(ObjectTypeId::Projectile) || other->IsType(ObjectTypeId::RailGun)) {
    TakeDamage(other->GetDamage());
    return;
  }
  if (mass == -1.0f) return;
  const glm::vec3 ownCentre = ownCollider ? ownCollider->Center() : glm::vec3(0.0f);
  const glm::vec3 otherCentre = otherCollider ? otherCollider->Center() : glm::vec3(0.0f);
  const glm::vec3 ownContact = math::Rotate(ownCentre, orientation) + position;
  const glm::vec3 otherContact = math::Rotate(otherCentre, other->orientation) + other->position;
  // Coincident contacts give a zero direction: the other's velocity alone.
  velocity = other->velocity + math::SafeNormalize(ownContact - otherContact) * kPushOutSpeed;
}

void GameObject::TakeDamage(float amount) {
  if (health == -1.0f) return;
  health = std::max(0.0f, health - amount);
  if (health <= 0.0f && GetType() != ObjectTypeId::PlayerShip) {
    EffectDesc explosion;
    explosion.key = "KV_Particle_Explosion";
    explosion.name = "DeathExplosion";
    explosion.owner = nullptr;
    explosion.position = position;
    explosion.attachMode = 0;
    explosion.scale = effectScale;
    Publish(ev::Event_CreateEmitter, &explosion);
    Publish(ev::Event_ActivateEmitter, &explosion);
    if (IsType(ObjectTypeId::Ship)) {
      SetDying(true);  // the ship's own death sequence takes over
    } else {
      Publish(ev::DestroyGameObject, this);
    }
    SetTargetMarker(nullptr);
  }
  if (IsType(ObjectTypeId::PlayerShip) && health <= 0.0f) SetDying(true);
}

void GameObject::SetRenderRecord(RenderRecord* record) {
  if (record == renderRecord) return;
  delete renderRecord;
  renderRecord = record;
}

void GameObject::SetTargetMarker(Object* marker) {
  if (marker) marker->AddRef("default");
  if (targetMarker) targetMarker->Release("default");
  targetMarker = marker;
}

Collider& GameObject::AppendCollider(uint8_t kind, bool isSensor) {
  Collider& c = colliders.emplace_back();
  c.kind = kind;
  c.isSensor = isSensor;
  c.renderRecord = new RenderRecord;
  return c;
}

Collider* GameObject::AddBoxCollider(const BoundingOrientedBox* box, bool isSensor) {
  Collider& c = AppendCollider(Collider::Box, isSensor);
  c.box = *box;
  return &c;
}

Collider* GameObject::AddSphereCollider(const BoundingSphere* sphere, bool isSensor) {
  Collider& c = AppendCollider(Collider::Sphere, isSensor);
  c.sphere = *sphere;
  GetWorldMatrix(&c.renderRecord->world);
  return &c;
}

void GameObject::AttachPointLight(PointLight* light, std::string name) {
  light->AddRef("default");
  while (pointLights.count(name)) {
    name += "(clone)";
    light->name += "(clone)";
  }
  pointLights[name] = light;
}

void GameObject::DetachPointLight(PointLight* light) {
  if (pointLights.empty() || !light) return;
  // Find the light's own entry; a light renamed since it was attached is
  // found by value, a foreign light not at all (releasing it would drop a
  // reference this object never took).
  auto it = pointLights.find(light->name);
  if (it == pointLights.end() || it->second != light)
    it = std::find_if(pointLights.begin(), pointLights.end(), [light](const auto& e) { return e.second == light; });
  if (it == pointLights.end()) return;
  light->SetOwner(nullptr);
  light->Publish(ev::RemovePointLight, light);
  // The handlers may have changed the map: look the entry up again.
  it = std::find_if(pointLights.begin(), pointLights.end(), [light](const auto& e) { return e.second == light; });
  if (it != pointLights.end()) pointLights.erase(it);
  light->Release("default");
}

void GameObject::DetachAllPointLights() {
  while (!pointLights.empty()) DetachPointLight(pointLights.begin()->second);
}
