/*
 * Runs particles from a fixed pool for an emitter copied from a template. Emitter::Update ages and
 * places the emitter, spawns by rate, then advances the live particles and returns expired ones to
 * the free list; Render submits the records of those left. The live and free lists both point into
 * one array that is never resized. Start values come from params at spawn, while later particle
 * updates read the shared spawn settings, which SyncSpawnSettings fills from params.
 */
#include "graphics/effects/Emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/GameSettings.h"
#include "graphics/render/Renderer.h"

// Draws whole hundredths from min up to, but not including, max: 0.5 to 2.0 gives a span of 150
// and so 0.50 to 1.99.
float EffectRandom(float min, float max) {
  if (max == min) return max;
  const int span = static_cast<int>((max - min) * 100);
  // A range narrower than a step has nothing to draw from.
  if (span == 0) return min;
  return static_cast<float>(std::rand() % span + static_cast<int>(min * 100)) / 100.0f;
}

float EffectRandomAngle() { return static_cast<float>(std::rand() % 628) / 100.0f; }

EmitterShape EmitterShapeFromName(const std::string& name) {
  if (name == "Directional") return EmitterShape::Directional;
  if (name == "Sphere") return EmitterShape::Sphere;
  if (name == "Cone") return EmitterShape::Cone;
  if (name == "Rectangle") return EmitterShape::Rectangle;
  return EmitterShape::Point;
}

// ---- Particle ----

void Particle::Update(float dt) {
  // An expired particle returns before the division by lifetime; Emitter::Update finds it
  // afterwards by the same life <= 0 test.
  life -= dt;
  if (life <= 0.0f) return;
  const float t = 1.0f - life / lifetime;
  const EmitterSpawnSettings& s = *settings;
  color = startColor + t * (s.endColor - startColor);
  // The end size is relative to the particle's own start size: start 2 with endSizeScale 0.5 is
  // 1.5 at t = 0.5.
  size = startSize + t * (startSize * s.endSizeScale - startSize);
  scale = glm::vec3(100.0f * size, 100.0f * size, 1.0f);
  const float frames = s.spriteColumns * s.spriteRows;
  // Truncation makes t a frame index: a 4 x 4 sheet at t = 0.5 shows frame 8. The min holds the
  // last frame, 15, should t round up to 1.
  spriteFrame = std::min(static_cast<float>(static_cast<int>(t * frames)), frames - 1.0f);
  UpdateVelocity();
  rotation = startRotation + t * s.rotationOverLife;
  // GameObject::Update for a body that never spins: drag, then integration.
  previousOrientation = orientation;
  previousPosition = position;
  velocity -= math::SafeNormalize(velocity) * drag * dt;
  position += velocity * dt;
  UpdateRenderRecord();
}

// The direction uses the frame stored at spawn, so an owner that turns later does not redirect
// released particles, but the owner's velocity is read afresh on each call. With an owner the
// velocity is rebuilt from zero, so drag taken off in Update does not add up.
void Particle::UpdateVelocity() {
  const EmitterSpawnSettings& s = *settings;
  const glm::vec3 dir = math::SafeNormalize(math::Rotate(s.forceVector, frame));
  Object* owner = s.emitter ? s.emitter->GetOwner() : nullptr;
  if (owner) {
    velocity = glm::vec3(0.0f);
    if (owner->IsType(ObjectTypeId::GameObject)) {
      velocity = static_cast<GameObject*>(owner)->GetVelocity() * s.inheritFactor;
    }
  }
  // Without an owner the speed is added on every update.
  velocity += speed * dir;
}

void Particle::UpdateRenderRecord() {
  record.pixelBlock[RenderRecord::kGammaRow].x = 1.0f / GameSettings::Gamma;
  // Scale, the (unturned) orientation, translation.
  record.world = math::ScaleRotateTranslate(scale, orientation, position);
  record.geometryBlock[0][2] = rotation;
  record.geometryBlock[0][3] = settings->spriteColumns;
  record.geometryBlock[1][3] = settings->spriteRows;
  record.geometryBlock[2][3] = spriteFrame;
  record.geometryBlock[3][3] = 100.0f * size;
  record.pixelBlock[RenderRecord::kColorRow] = color;
}

// ---- Emitter ----

Emitter::Emitter() : spawnSettings(std::make_unique<EmitterSpawnSettings>()) { spawnSettings->emitter = this; }

Emitter::Emitter(const Emitter& source)
    : Effect(), params(source.params), spawnSettings(std::make_unique<EmitterSpawnSettings>(*source.spawnSettings)) {
  // The copied settings still point at the template; without this the particles would ask the
  // template for their owner.
  spawnSettings->emitter = this;
  duration = source.duration;
  looping = source.looping;
  const int count = std::max(0, static_cast<int>(params.poolSize));
  pool = std::make_unique<Particle[]>(static_cast<size_t>(count));
  live.reserve(static_cast<size_t>(count));
  freeList.reserve(static_cast<size_t>(count));
  // Filled backwards because SpawnParticles takes from the back, so pool[0] is handed out first.
  for (int i = count - 1; i >= 0; --i) freeList.push_back(&pool[static_cast<size_t>(i)]);
}

Emitter::~Emitter() = default;

// Call after changing params: particles read these copies on each update, and the copy constructor
// takes them as they stand.
void Emitter::SyncSpawnSettings() {
  EmitterSpawnSettings& s = *spawnSettings;
  s.endColor = params.endColor;
  s.burst = params.burst;
  s.spriteColumns = params.spriteColumns;
  s.spriteRows = params.spriteRows;
  s.endSizeScale = params.endSizeScale;
  s.rotationOverLife = params.rotationOverLife;
  s.forceVector = params.forceVector;
  s.inheritFactor = params.inheritFactor;
  s.emitter = this;
  duration = params.duration;
  looping = params.looping;
}

void Emitter::ScaleSizes(float factor) {
  params.sizeMin *= factor;
  params.sizeMax *= factor;
}

void Emitter::Update(float dt) {
  elapsed += dt;
  if (elapsed >= duration && !looping) Deactivate();

  if (attachMode == 1 && owner) {
    const glm::quat ownerOrientation = owner->Orientation();
    position = owner->Position() + math::Rotate(localOffset, ownerOrientation);
    orientation = ownerOrientation;
  } else {
    position = basePosition;
  }
  previousPosition = position;

  if (active) {
    const int liveCount = static_cast<int>(live.size());
    const float room = params.poolSize - static_cast<float>(liveCount);
    if (params.poolSize > static_cast<float>(liveCount) && params.poolSize > 0.0f &&
        params.emissionRate > static_cast<float>(spawnedInWindow)) {
      const float n = params.emissionRate * dt;
      if (room > n) {
        // Fractions carry over between updates: rate 6 with dt 0.25 adds 1.5, so the first update
        // spawns 1 and keeps 0.5, and the next reaches 2 and spawns 2.
        accumulator += n;
        if (accumulator >= 1.0f) {
          const int k = static_cast<int>(accumulator);
          SpawnParticles(k);
          spawnedInWindow += k;
          accumulator -= static_cast<float>(k);
        } else if (params.burst) {
          // The accumulator is below 1 here, so the max makes this one particle, released at once
          // instead of waiting for a whole one to build up.
          SpawnParticles(static_cast<int>(std::max(accumulator, 1.0f)));
          accumulator = 0.0f;
        }
      } else {
        const int k = static_cast<int>(room);
        SpawnParticles(k);
        spawnedInWindow += k;
      }
    }
    // Restarting the count after a second of active time lets an emitter that has reached
    // emissionRate spawn again.
    windowTimer += dt;
    if (windowTimer >= 1.0f) {
      windowTimer = 0.0f;
      spawnedInWindow = 0;
    }
  }

  // Outside the active test, so particles already released finish their lives. Those spawned above
  // are included and age by this dt too.
  for (Particle* p : live) p->Update(dt);
  // Recycle the expired ones, keeping the order of the rest.
  size_t kept = 0;
  for (size_t i = 0; i < live.size(); ++i) {
    Particle* p = live[i];
    if (p->life <= 0.0f) {
      freeList.push_back(p);
    } else {
      live[kept++] = p;
    }
  }
  live.resize(kept);
}

void Emitter::SpawnParticles(int count) {
  for (int i = 0; i < count && !freeList.empty(); ++i) {
    Particle* p = freeList.back();
    freeList.pop_back();
    InitParticle(p);
    live.push_back(p);
  }
}

void Emitter::InitParticle(Particle* p) {
  // Set first, since UpdateRenderRecord at the end reads the sprite sheet layout through it.
  p->settings = spawnSettings.get();
  p->color = p->startColor = params.startColor;
  p->life = p->lifetime = EffectRandom(params.lifetimeMin, params.lifetimeMax);
  p->rotation = p->startRotation = EffectRandom(params.rotationMin, params.rotationMax);
  p->speed = EffectRandom(params.speedMin, params.speedMax);
  p->size = p->startSize = EffectRandom(params.sizeMin, params.sizeMax);
  p->spriteFrame = 0.0f;
  ApplyShape(p);
  p->frame = owner ? owner->Orientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  p->record = RenderRecord{};
  p->record.meshRange = mesh;
  p->record.texture = texture;
  p->record.shaderSet = shaderSet;
  GetWorldMatrix(&p->record.world);
  // Without an owner UpdateVelocity adds to the old value, so speed left from an earlier life has
  // to be cleared.
  p->velocity = glm::vec3(0.0f);
  if (params.inheritFactor != 0.0f && owner && owner->IsType(ObjectTypeId::GameObject)) {
    p->velocity = static_cast<GameObject*>(owner)->GetVelocity() * params.inheritFactor;
  }
  p->scale = glm::vec3(100.0f * p->size, 100.0f * p->size, 1.0f);
  p->UpdateRenderRecord();
}

void Emitter::ApplyShape(Particle* p) {
  glm::vec3 at = position;
  switch (params.shape) {
    case EmitterShape::Sphere: {
      const float a1 = EffectRandomAngle();
      const float a2 = EffectRandomAngle();
      const float a3 = EffectRandomAngle();
      const glm::vec3 d = math::Rotate(glm::vec3(0, 0, 1), math::RollPitchYaw(a3, a1, a2));
      at = position + params.shapeRadius * d;
      break;
    }
    case EmitterShape::Cone: {
      // Apex at the emitter, opening along its up axis to the radius at the
      // height atan(slope) x radius; spread over the whole circle.
      const float h = std::atan(params.coneSlope) * params.shapeRadius;
      // r scales both the height and the distance from the axis, which puts points on the cone's
      // side: radius 2 and slope 1 give h of about 1.57, so r = 0.5 lands 1 out and about 0.79 up.
      const float r = static_cast<float>(std::rand() % 1000) * 0.001f;
      const glm::vec3 up = math::Rotate(glm::vec3(0, 1, 0), orientation);
      const float a = EffectRandomAngle();
      const glm::vec3 right = math::Rotate(glm::vec3(1, 0, 0), orientation);
      // The vector part of q * right: right turned about up by a / 2.
      const glm::quat q = math::AxisAngle(up, a);
      const glm::quat product = q * glm::quat(0.0f, right.x, right.y, right.z);
      const glm::vec3 radial(product.x, product.y, product.z);
      // The half angle sweeps only half a circle; the random sign mirrors it onto the other half.
      const float side = (std::rand() % 2) == 0 ? -1.0f : 1.0f;
      at = position + side * params.shapeRadius * r * radial + r * h * up;
      break;
    }
    case EmitterShape::Rectangle: {
      // An extent below one unit places nothing off the centre on that axis.
      auto offset = [](float extent) {
        // Truncated, then drawn in steps of 2 from -b: an extent of 3.7 gives b = 3 and offsets of
        // -3, -1 or 1.
        const int b = static_cast<int>(extent);
        return b >= 1 ? static_cast<float>((std::rand() % b) * 2 - b) : 0.0f;
      };
      const float x = offset(params.box.x);
      const float y = offset(params.box.y);
      const float z = offset(params.box.z);
      at = position + glm::vec3(x, y, z);
      break;
    }
    default:
      break;
  }
  p->position = at;
  p->previousPosition = at;
}

// A particle that is not live is ignored, so a repeated call cannot put it on the free list twice.
// The erase shifts live, so do not call this from a loop over that list.
void Emitter::RecycleParticle(Particle* p) {
  auto it = std::find(live.begin(), live.end(), p);
  if (it == live.end()) return;
  live.erase(it);
  freeList.push_back(p);
}

void Emitter::KillAllParticles() {
  for (Particle* p : live) freeList.push_back(p);
  live.clear();
}

void Emitter::Render() {
  if (!renderer) return;
  for (Particle* p : live) renderer->AddToRenderList(&p->record);
}
