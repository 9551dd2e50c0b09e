/*
 * Runs a timed swell and shrink on the object's own scale, split in two by a wait. Update drives
 * Grow with elapsed until half the duration; there phaseTime stands still until the spawner is
 * done, then carries the second half to the end. References taken by the setters go back on
 * replacement, at the end or in the destructor.
 */
#include "graphics/effects/SpawnEffect.h"

#include <cmath>

#include "core/EffectDesc.h"
#include "core/Events.h"

namespace {
EffectDesc EmitterRequest(Object* self) {
  EffectDesc desc;
  desc.key = SpawnEffect::kEmitterKey;
  desc.name = SpawnEffect::kEmitterName;
  desc.owner = self;
  desc.attachMode = 1;
  return desc;
}
}  // namespace

SpawnEffect::~SpawnEffect() {
  if (targetMarker) Publish(ev::DestroyGameObject, targetMarker);
  if (anchor) anchor->Release("default");
  if (spawner) spawner->Release("default");
}

void SpawnEffect::SetPlayer(Object* newAnchor) {
  // Taking the new reference first keeps the object alive when it is already the anchor and this
  // is its last reference.
  if (newAnchor) newAnchor->AddRef("default");
  if (anchor) anchor->Release("default");
  anchor = newAnchor;
}

void SpawnEffect::SetSpawner(Object* newSpawner, std::function<bool()> finishedQuery) {
  if (newSpawner) newSpawner->AddRef("default");
  if (spawner) spawner->Release("default");
  spawner = newSpawner;
  spawnerFinished = std::move(finishedQuery);
}

void SpawnEffect::WriteWarpParameters() {
  if (!renderRecord) return;
  renderRecord->pixelBlock[2][1] = 1.0f;
  renderRecord->pixelBlock[2][2] = -elapsed;
  renderRecord->pixelBlock[2][3] = std::sin(elapsed);
  renderRecord->pixelBlock[1][2] = 0.3f;
  renderRecord->pixelBlock[1][3] = -0.05f;
}

void SpawnEffect::TurnAway(float spin) {
  if (!anchor) return;
  const glm::vec3 away = position - anchor->Position();
  RotateTowards(&away, 2.0f);
  Rotate(&away, spin);
}

void SpawnEffect::Grow(float x) {
  if (renderRecord) renderRecord->visible = false;
  // With duration 4 and growth 5, x = 2 gives 1 * 2 * 5 = 10 times baseScale and x = 4 gives about
  // 0. The test avoids a division by zero.
  const float f = duration > 0.0f ? std::sin(x * math::kPi / duration) * x * growth : 0.0f;
  const glm::vec3 s = baseScale * f;
  SetScale(&s);
  const float half = duration * 0.5f - x;
  TurnAway(0.1f * half * half * half);
  WriteWarpParameters();
}

void SpawnEffect::Update(float dt) {
  if (finished) return;
  if (firstUpdate) {
    // Taken here and not at construction, so a scale set before the first update counts. Grow
    // starts from it each time, so factors do not compound.
    baseScale = scale;
    firstUpdate = false;
  }
  elapsed += dt;
  if (elapsed < duration * 0.5f) {
    EffectDesc request = EmitterRequest(this);
    Publish(ev::Event_ActivateEmitter, &request);
    Grow(elapsed);
    phaseTime = elapsed;
  } else {
    if (!released) {
      if (!spawner || !spawnerFinished || spawnerFinished()) released = true;
      WriteWarpParameters();
      TurnAway(0.01f);
    }
    if (released) {
      phaseTime += dt;
      Grow(phaseTime);
    }
  }
  if (phaseTime > duration) {
    finished = true;
    if (renderRecord) renderRecord->visible = false;
    if (spawner) spawner->Release("default");
    spawner = nullptr;
    if (targetMarker) Publish(ev::DestroyGameObject, targetMarker);
    Publish(ev::DestroyGameObject, this);
    EffectDesc request = EmitterRequest(this);
    Publish(ev::Event_DestroyEmitter, &request);
  }
}
