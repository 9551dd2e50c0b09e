#pragma once
// The roots of everything in the world or on screen: IObject (the interface,
// its own event source), Object (reference count, position, scale,
// orientation). GameObject (core/GameObject.h) adds motion, health and
// collision.

#include <cstdint>
#include <deque>
#include <string_view>

#include "core/EventBus.h"
#include "core/ObjectTypeId.h"
#include "platform/math/Math.h"

class GameObject;
struct Collider;
struct RenderRecord;

// Colliders live in storage that never moves, so pointers to them (sensor
// lists, contact pairs) stay valid while more are appended.
using ColliderList = std::deque<Collider>;

class IObject : public Publisher {
public:
  // Virtual operations in slot order.
  virtual ~IObject() = default;
  virtual bool IsType(int typeId) const { (void)typeId; return false; }
  virtual void Update(float dt) = 0;
  virtual void UpdateRenderRecord() = 0;
  virtual void OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) = 0;
  virtual int GetType() const = 0;
  virtual RenderRecord* GetRenderRecord() = 0;
  // Copies the position into out and returns out.
  virtual glm::vec3* GetPosition(glm::vec3* out) const = 0;
  // The object's colliders, or null.
  virtual ColliderList* GetColliders() = 0;
};

class Object : public IObject {
public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Reference counting. The tag names the holder ("default", "ObjectManager",
  // "CollisionManager", ...); it documents the call and is not stored. The
  // release that reaches zero deletes the object through its virtual
  // destructor. Release returns the count left.
  void AddRef(std::string_view ownerTag);
  int Release(std::string_view ownerTag);
  int RefCount() const { return refCount; }

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Object; }
  void Update(float) override {}
  void UpdateRenderRecord() override {}
  void OnCollision(GameObject*, Collider*, Collider*) override {}
  int GetType() const override { return ObjectTypeId::Object; }
  RenderRecord* GetRenderRecord() override { return nullptr; }
  glm::vec3* GetPosition(glm::vec3* out) const override;
  ColliderList* GetColliders() override { return nullptr; }

  // Scaling, then rotation, then translation.
  glm::mat4* GetWorldMatrix(glm::mat4* out) const;
  glm::mat4 GetWorldXMMatrix() const;
  // Splits m into scale, orientation and position; the previous values
  // become the new ones, so nothing interpolates across the jump.
  void SetTransform(const glm::mat4* m);
  // Position and previous position.
  void SetPosition(const glm::vec3* p);
  void SetOrientation(const glm::quat* q) { orientation = *q; }
  glm::quat* GetOrientation(glm::quat* out) const;
  // The local +Z axis in world space.
  glm::vec3* GetForward(glm::vec3* out) const;
  // Turns by angle about a world axis after the current orientation; a zero
  // axis does nothing.
  void Rotate(const glm::vec3* axis, float angle);
  // Turns the forward axis toward direction by at most maxAngle; nothing for
  // parallel directions or an angle under 0.01 rad.
  void RotateTowards(const glm::vec3* direction, float maxAngle);
  // Also writes s into the diagonal of the render record's world matrix.
  void SetScale(const glm::vec3* s);

  const glm::vec3& Position() const { return position; }
  const glm::vec3& PreviousPosition() const { return previousPosition; }
  const glm::quat& Orientation() const { return orientation; }
  const glm::quat& PreviousOrientation() const { return previousOrientation; }
  const glm::vec3& Scale() const { return scale; }

protected:
  int32_t refCount = 1;
  glm::vec3 position{0.0f};
  glm::vec3 scale{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 previousPosition{0.0f};
  glm::quat previousOrientation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The object whose own bus is the sender of an event. Valid only where the
// sender is known to be an object's bus.
inline Object* ObjectOf(Publisher* bus) { return static_cast<Object*>(static_cast<IObject*>(bus)); }
