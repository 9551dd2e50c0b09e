#pragma once
// Particle effects: an Emitter owns a fixed pool of Particles and releases
// them at a rate from a shape; each particle flies, ages, fades from a start
// to an end colour, grows or shrinks, turns and steps through a sprite sheet,
// then goes back to the pool. Particles are drawn as one "unitVert" point
// each, expanded by the "Geometry" shader set.

#include <memory>
#include <string>
#include <vector>

#include "graphics/effects/Effect.h"

class Emitter;
struct MeshRange;
struct ShaderSet;
struct Texture;

// random(min, max) in steps of 0.01 over the C library's rand(): max when
// both are equal; min when the range is narrower than 0.01.
float EffectRandom(float min, float max);
// A random angle in radians, 0 to 6.27.
float EffectRandomAngle();

enum class EmitterShape : int32_t { Point = 0, Directional = 1, Sphere = 2, Cone = 3, Rectangle = 4 };
// "Point", "Directional", "Sphere", "Cone" or "Rectangle"; anything else is Point.
EmitterShape EmitterShapeFromName(const std::string& name);

// The part of the template the particles read.
struct EmitterSpawnSettings {
  glm::vec4 endColor{0.0f};
  bool burst = false;
  float spriteColumns = 0.0f;
  float spriteRows = 0.0f;
  float endSizeScale = 0.0f;
  Emitter* emitter = nullptr;  // back pointer
  float rotationOverLife = 0.0f;
  glm::vec3 forceVector{0.0f};
  float inheritFactor = 0.0f;
};

// Everything a particle-effect file sets.
struct EmitterParameters {
  std::string textureKey;
  glm::vec3 forceVector{0.0f};
  bool looping = false;
  bool burst = false;
  bool updateWhileInactive = false;
  float duration = 0.0f;
  float emissionRate = 0.0f;
  EmitterShape shape = EmitterShape::Point;
  float shapeRadius = 0.0f;
  glm::vec3 box{0.0f};  // rectangle half extents, used as integers
  float coneSlope = 0.0f;
  float poolSize = 0.0f;
  float inheritFactor = 0.0f;
  glm::vec4 startColor{0.0f};
  glm::vec4 endColor{0.0f};
  float rotationMin = 0.0f, rotationMax = 0.0f;
  float speedMin = 0.0f, speedMax = 0.0f;
  float lifetimeMin = 0.0f, lifetimeMax = 0.0f;
  float sizeMin = 0.0f, sizeMax = 0.0f;
  float rotationOverLife = 0.0f;
  float endSizeScale = 0.0f;
  float spriteColumns = 0.0f, spriteRows = 0.0f;
};

class Particle : public GameObject {
public:
  Particle() = default;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Particle || GameObject::IsType(typeId); }
  void Update(float dt) override;
  void UpdateRenderRecord() override;
  void UpdateVelocity();
  RenderRecord* GetRenderRecord() override { return &record; }

  float Life() const { return life; }
  float Lifetime() const { return lifetime; }
  float Size() const { return size; }
  float Rotation() const { return rotation; }
  float SpriteFrame() const { return spriteFrame; }
  const glm::vec4& Color() const { return color; }

private:
  friend class Emitter;
  EmitterSpawnSettings* settings = nullptr;
  glm::vec4 color{0.0f};
  float speed = 0.0f;
  float size = 0.0f;
  float rotation = 0.0f;
  float spriteFrame = 0.0f;
  float life = 0.0f;
  glm::vec4 startColor{0.0f};
  float startSize = 0.0f;
  float startRotation = 0.0f;
  float lifetime = 0.0f;
  glm::quat frame{1.0f, 0.0f, 0.0f, 0.0f};  // the force vector is turned by it
  RenderRecord record;  // the particle's draw record, reset at every spawn
};

class Emitter : public Effect {
public:
  // A template: all zero, shape Point, no pool.
  Emitter();
  // An instance copied from a template: its parameters and a fresh copy of
  // the spawn settings; a pool of pool-size particles, all free.
  explicit Emitter(const Emitter& source);
  ~Emitter() override;
  Emitter& operator=(const Emitter&) = delete;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Emitter || Effect::IsType(typeId); }
  void Update(float dt) override;
  void Render() override;

  void KillAllParticles();
  void SpawnParticles(int count);
  void InitParticle(Particle* p);
  void RecycleParticle(Particle* p);
  void ApplyShape(Particle* p);

  // The template side.
  EmitterParameters& Parameters() { return params; }
  const EmitterParameters& Parameters() const { return params; }
  // Copies the particle-facing values of the parameters into the spawn settings.
  void SyncSpawnSettings();
  const EmitterSpawnSettings& SpawnSettings() const { return *spawnSettings; }
  // Multiplies the size range (the request's scale).
  void ScaleSizes(float factor);

  // The instance side.
  void SetDrawResources(MeshRange* m, Texture* t, ShaderSet* s) {
    mesh = m;
    texture = t;
    shaderSet = s;
  }
  void SetTexture(Texture* t) { texture = t; }
  void SetPlacement(const glm::vec3& pos, uint8_t attach, const glm::vec3& offset) {
    basePosition = pos;
    attachMode = attach;
    localOffset = offset;
  }
  const std::string& TextureKey() const { return params.textureKey; }
  bool UpdatesWhileInactive() const { return params.updateWhileInactive; }
  size_t LiveCount() const { return live.size(); }
  size_t FreeCount() const { return freeList.size(); }
  const std::vector<Particle*>& LiveParticles() const { return live; }
  int SpawnedInWindow() const { return spawnedInWindow; }
  float Accumulator() const { return accumulator; }

private:
  float windowTimer = 0.0f;
  int32_t spawnedInWindow = 0;
  float accumulator = 0.0f;
  std::vector<Particle*> live;
  std::vector<Particle*> freeList;  // taken from the back
  std::unique_ptr<Particle[]> pool;
  EmitterParameters params;
  std::unique_ptr<EmitterSpawnSettings> spawnSettings;
  MeshRange* mesh = nullptr;
  Texture* texture = nullptr;
  ShaderSet* shaderSet = nullptr;
  glm::vec3 basePosition{0.0f};
  uint8_t attachMode = 0;
  glm::vec3 localOffset{0.0f};
};
