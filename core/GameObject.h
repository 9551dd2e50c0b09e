#pragma once
// GameObject: the base of everything that moves, collides and is drawn in 3D.
// Also the records it carries: Collider (narrow phase) and CollisionProxy
// (broad phase, see core/CollisionManager.h).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Object.h"
#include "core/RenderRecord.h"
#include "platform/math/Bounding.h"

class PointLight;

// One narrow-phase volume, in the owner's local space.
struct Collider {
  enum : uint8_t { Sphere = 0, Box = 1 };

  uint8_t kind = Sphere;
  BoundingOrientedBox box;
  BoundingSphere sphere;
  bool isSensor = false;           // reports overlaps, never solid
  std::vector<Object*> hits;       // objects whose solid colliders touched this one
  RenderRecord* renderRecord = nullptr;  // the volume's draw record, owned by the GameObject

  // The centre of the volume of this kind.
  const glm::vec3& Center() const { return kind == Sphere ? sphere.center : box.center; }
};

// The owner's entry in the spatial hash.
struct CollisionProxy {
  float radius = 0.0f;
  int32_t level = -1;   // -1: not inserted
  int32_t bucket = -1;  // -1: not inserted
  GameObject* owner = nullptr;
};

class GameObject : public Object {
public:
  static constexpr float kPushOutSpeed = 200.0f;

  GameObject();
  ~GameObject() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::GameObject || Object::IsType(typeId); }
  // Spin, drag and move; nothing for a dead object unless it is a dying ship.
  void Update(float dt) override;
  // Gamma entry and world matrix of the record.
  void UpdateRenderRecord() override;
  // Projectile and rail-gun damage, else the push-out.
  void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) override;
  int GetType() const override { return ObjectTypeId::GameObject; }
  RenderRecord* GetRenderRecord() override { return renderRecord; }
  ColliderList* GetColliders() override { return &colliders; }
  virtual void TakeDamage(float amount);
  virtual int GetTeam() const { return team; }
  virtual void SetTeam(int t) { team = t; }

  // Hooks the subclasses answer (the ship's dying flag and component list,
  // the damage a projectile or rail gun deals).
  virtual bool IsDying() const { return false; }
  virtual void SetDying(bool) {}
  virtual bool HasComponent(const GameObject* part) const { (void)part; return false; }
  virtual float GetDamage() const { return 0.0f; }

  // Health is -1 (invulnerable) or above 0.
  bool IsAlive() const { return health == -1.0f || health > 0.0f; }
  float GetSpeed() const { return glm::length(velocity); }
  const glm::vec3& GetVelocity() const { return velocity; }
  void SetVelocity(const glm::vec3* v) { velocity = *v; }
  float GetHealth() const { return health; }
  void SetHealth(float h) { health = h; }
  void SetMaxHealth(float h) { maxHealth = h; }
  float GetMaxHealth() const { return maxHealth; }
  // Takes ownership; the old record is deleted.
  void SetRenderRecord(RenderRecord* record);
  Object* GetTargetMarker() const { return targetMarker; }
  // Releases the old marker, holds a reference to the new one; null clears.
  void SetTargetMarker(Object* marker);
  bool IsTargetable() const { return targetable; }
  void SetTargetable(bool value) { targetable = value; }
  int32_t GetReward() const { return reward; }
  int32_t* GetRewardAddress() { return &reward; }
  void SetReward(int32_t value) { reward = value; }
  CollisionProxy* GetProxy() const { return proxy; }

  // Appends a collider and returns it; the pointer stays valid for the
  // object's life.
  Collider* AddBoxCollider(const BoundingOrientedBox* box, bool isSensor);
  Collider* AddSphereCollider(const BoundingSphere* sphere, bool isSensor);
  // collider must be one of this object's own.
  void AddSensorCollider(Collider* collider) { sensorColliders.push_back(collider); }
  const std::vector<Collider*>& GetSensorColliders() const { return sensorColliders; }

  // Holds a reference; a name in use gets "(clone)" appended, to the key and
  // to the light's name, until it is free. The destructor detaches the
  // lights still held.
  void AttachPointLight(PointLight* light, std::string name);
  // Clears the light's owner, publishes "RemovePointLight" on the light,
  // forgets it and releases it. A light this object does not hold is left alone.
  void DetachPointLight(PointLight* light);
  void DetachAllPointLights();
  const std::unordered_map<std::string, PointLight*>& GetPointLights() const { return pointLights; }

  bool IsMovementLocked() const { return movementLocked; }
  void LockMovement(float endTime) {
    movementLocked = true;
    lockEndTime = endTime;
  }
  void UnlockMovement() { movementLocked = false; }
  float GetLockEndTime() const { return lockEndTime; }
  float GetClock() const { return clock; }

  float GetDrag() const { return drag; }
  void SetDrag(float d) { drag = d; }
  bool IsStatic() const { return isStatic; }
  void SetStatic(bool value) { isStatic = value; }
  void SetSpin(const glm::vec3* axis, float speed) {
    spinAxis = *axis;
    spinSpeed = speed;
  }
  float GetSpinSpeed() const { return spinSpeed; }
  void SetSpinDecay(float decay) { spinDecay = decay; }
  float GetMass() const { return mass; }
  void SetMass(float m) { mass = m; }
  float GetEffectScale() const { return effectScale; }
  void SetEffectScale(float s) { effectScale = s; }

protected:
  // A new collider of kind with a default draw record.
  Collider& AppendCollider(uint8_t kind, bool isSensor);

  float maxHealth = -1.0f;
  float health = -1.0f;
  glm::vec3 velocity{0.0f};
  float drag = 0.5f;
  bool isStatic = false;
  glm::vec3 spinAxis{1.0f, 0.0f, 0.0f};
  float spinSpeed = 0.0f;
  float spinDecay = 5.0f;
  ColliderList colliders;
  float mass = 0.0f;  // -1: immovable
  std::vector<Collider*> sensorColliders;
  RenderRecord* renderRecord = nullptr;
  int32_t reward = 0;
  CollisionProxy* proxy = nullptr;
  bool targetable = false;
  Object* targetMarker = nullptr;
  int32_t team = Team::Enemy;
  float effectScale = 1.0f;
  std::unordered_map<std::string, PointLight*> pointLights;
  bool movementLocked = false;
  float lockEndTime = 0.0f;
  float clock = 0.0f;
};
