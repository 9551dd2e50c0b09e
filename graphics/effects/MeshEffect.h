#pragma once
// MeshEffect: one textured mesh that scales from a start to an end size over
// its duration, scrolls its texture, spins and may ride on an owner; a
// looping one swings back and forth between the two sizes.

#include "graphics/effects/Effect.h"

class MeshEffect : public Effect {
public:
  MeshEffect();

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::MeshEffect || Effect::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::MeshEffect; }
  void Update(float dt) override;
  void Render() override;

  int32_t meshKind = 2;
  glm::vec3 startScale{0.0f};
  glm::vec3 endScale{0.0f};
  glm::vec3 currentScale{0.0f};
  glm::vec2 uvSpeed{0.0f};
  glm::vec2 uvTotals{0.0f};
  glm::vec3 effectSpinAxis{1.0f, 1.0f, 1.0f};
  float effectSpinSpeed = 0.0f;
  glm::vec3 localOffset{0.0f};

  void SetLocalOffset(const glm::vec3& offset) { localOffset = offset; }
};
