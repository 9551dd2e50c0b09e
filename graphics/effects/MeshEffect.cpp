/*
 * Animates one mesh: while active and within its duration, Update blends the scale, scrolls the
 * texture offsets and takes over the owner's pose, then lets GameObject advance the body and fill
 * the record that Render submits.
 */
#include "graphics/effects/MeshEffect.h"

#include <algorithm>

#include "graphics/render/Renderer.h"

MeshEffect::MeshEffect() {
  elapsed = 0.0f;
  active = true;
  scale = glm::vec3(1.0f);
}

namespace {
// The fractional part in thousandths.
float Thousandths(float total) { return static_cast<float>(static_cast<int>(total * 1000.0f) % 1000) / 1000.0f; }
}  // namespace

void MeshEffect::Update(float dt) {
  elapsed += dt;
  if (elapsed <= duration && active) {
    // From start to end over the duration (not per second, which would take
    // a shrinking effect past zero when its duration exceeds one second).
    const float t = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    currentScale = startScale + (endScale - startScale) * t;
    scale = currentScale;
    spinAxis = math::SafeNormalize(effectSpinAxis);
    spinSpeed = effectSpinSpeed;
    uvTotals += uvSpeed * dt;
    if (renderRecord) {
      // Whole units are dropped, so a running total of 2.25 is written as 0.25.
      renderRecord->pixelBlock[0][0] = Thousandths(uvTotals.x);
      renderRecord->pixelBlock[0][1] = Thousandths(uvTotals.y);
    }
    if (owner) {
      if (owner->IsType(ObjectTypeId::GameObject)) velocity = static_cast<GameObject*>(owner)->GetVelocity();
      const glm::quat ownerOrientation = owner->Orientation();
      // Rewritten on each update, so movement that GameObject::Update adds on top does not build
      // up while an owner is set.
      position = owner->Position() + math::Rotate(localOffset, ownerOrientation);
      previousPosition = position;
      orientation = ownerOrientation;
    }
    GameObject::Update(dt);
    GameObject::UpdateRenderRecord();
  }
  if (elapsed >= duration && looping) {
    elapsed = 0.0f;
    // The next pass starts from the size this one was heading for: 1 to 3, then 3 to 1.
    std::swap(startScale, endScale);
  }
}

void MeshEffect::Render() {
  if (renderer && renderRecord && renderRecord->visible && renderRecord->shaderSet && renderRecord->meshRange) {
    renderer->AddToRenderList(renderRecord);
  }
}
