#pragma once
// Effect: the base of the effects the effect manager owns (particle emitters
// and mesh effects). An effect is found again by its instance name and its
// owner; it holds one reference to its owner (tag "EffectManager") for as
// long as it lives, so an owner never dies under its effects.

#include <string>

#include "core/GameObject.h"

class Renderer;

class Effect : public GameObject {
public:
  static constexpr const char* kOwnerTag = "EffectManager";

  Effect() = default;
  ~Effect() override;

  bool IsType(int typeId) const override {
    return typeId == ObjectTypeId::Effect || typeId == ObjectTypeId::GameObject || typeId == ObjectTypeId::Object;
  }
  int GetType() const override { return ObjectTypeId::Effect; }
  // The caller's vector, unchanged.
  glm::vec3* GetPosition(glm::vec3* out) const override { return out; }
  void Update(float dt) override;

  virtual void Activate() { active = true; }
  virtual void Deactivate() { active = false; }
  virtual void SetLooping(bool value) { looping = value; }
  virtual void SetActive(bool value) { active = value; }
  // Submits the effect's records to its renderer.
  virtual void Render() {}

  void SetName(std::string value) { name = std::move(value); }
  const std::string& GetName() const { return name; }
  bool IsActive() const { return active; }
  bool IsLooping() const { return looping; }
  float GetElapsed() const { return elapsed; }
  float GetDuration() const { return duration; }
  void SetDuration(float d) { duration = d; }
  void SetRenderer(Renderer* r) { renderer = r; }
  Renderer* GetRenderer() const { return renderer; }

  Object* GetOwner() const { return owner; }
  // Takes a reference to the new owner and drops the one to the old.
  void SetOwner(Object* newOwner);
  // Takes over a reference the caller already holds for this effect (the
  // death explosion's holder), in place of taking a new one.
  void AdoptOwner(Object* newOwner);
  // True while the effect holds an owner nobody else holds any more: the
  // owner has left the world.
  bool OwnerAbandoned() const { return owner && !ownerAdopted && owner->RefCount() == 1; }
  // Drops the owner reference without any further action.
  void ReleaseOwner();

protected:
  bool active = false;
  float duration = 0.0f;
  Renderer* renderer = nullptr;
  float elapsed = 0.0f;
  std::string name;
  bool looping = false;
  Object* owner = nullptr;
  bool ownerAdopted = false;
};
