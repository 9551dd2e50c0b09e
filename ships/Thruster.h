#pragma once
// Thruster: an engine mounted on a ship. It adds its contribution to the
// ship's top speed while it lives and shows its engine glow while the ship
// throttles up; destroyed, it takes the contribution away and shows its
// dead effect. The ship's shield protects it; beams hurt it too.

#include <string>

#include "core/EffectDesc.h"
#include "ships/Component.h"

class PointLight;

class Thruster : public Component {
public:
  // The glow shows above this throttle.
  static constexpr float kGlowThrottle = 0.05f;

  Thruster() = default;
  ~Thruster() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Thruster || Component::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Thruster; }
  void Update(float dt) override;
  void TakeDamage(float amount) override;

  // Once, right after construction: name, parent, health, the place on the
  // parent (offset unturned), the effects (created when they have a key;
  // the glow sits at offset), and the parent's top speed raised by
  // contribution. The collision radius is the broad-phase radius.
  void Init(Ship* parent, const glm::vec3* offset, const char* name_, float contribution_, float hitPoints,
            const char* aliveKey_, const char* deadKey_, float radius);

  const std::string& Name() const { return name_; }
  float Contribution() const { return contribution_; }
  const EffectDesc& AliveEmitter() const { return aliveEmitter_; }
  const EffectDesc& DeadEmitter() const { return deadEmitter_; }
  // A light the factory gave the thruster (not held; it follows its owner).
  void SetLight(PointLight* l) { light_ = l; }
  PointLight* Light() const { return light_; }

private:
  void Switch(const EffectDesc& emitter, bool on);

  std::string name_;
  std::string aliveKey_;
  std::string deadKey_;
  std::string aliveName_;
  std::string deadName_;
  float contribution_ = 0.0f;
  EffectDesc aliveEmitter_;
  EffectDesc deadEmitter_;
  PointLight* light_ = nullptr;
};
