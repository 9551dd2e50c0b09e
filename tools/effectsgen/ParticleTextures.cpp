// Particle sprite sheets: white-to-coloured shapes whose alpha carries the
// form; the particle colour tints them. Cell (frame mod columns, frame div
// columns), frame 0 at the top left.

#include <cmath>
#include <functional>

#include "Image.h"

namespace fxgen {

namespace {

// p: -1..1 across the cell, y up; t: 0 for the first frame, 1 for the last.
using CellShader = std::function<glm::vec4(glm::vec2 p, float t, int frame)>;

void WriteSheet(const std::string& folder, const std::string& name, int cell, int columns, int rows,
                const CellShader& shade) {
  Image image(cell * columns, cell * rows);
  const int frames = columns * rows;
  for (int f = 0; f < frames; ++f) {
    const float t = frames > 1 ? float(f) / float(frames - 1) : 0.0f;
    const int cx = (f % columns) * cell, cy = (f / columns) * cell;
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        const glm::vec2 p((x + 0.5f) / cell * 2.0f - 1.0f, 1.0f - (y + 0.5f) / cell * 2.0f);
        image.Set(cx + x, cy + y, shade(p, t, f));
      }
    }
  }
  WritePng(folder + "/Textures/Particles/" + name + ".png", image);
}

float Smooth(float e0, float e1, float x) {
  const float t = glm::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// A round glow: bright core, soft halo.
glm::vec4 Flare(glm::vec2 p, float, int) {
  const float r = glm::length(p);
  const float core = std::exp(-r * r * 18.0f);
  const float halo = std::exp(-r * r * 4.0f) * 0.55f;
  const float a = glm::clamp(core + halo, 0.0f, 1.0f) * Smooth(1.0f, 0.85f, r);
  return {1.0f, 1.0f - 0.1f * (1.0f - core), 1.0f - 0.25f * (1.0f - core), a};
}

// A fireball over 16 frames: a hot turbulent core that swells, breaks up and
// turns to dark smoke.
glm::vec4 Fire(glm::vec2 p, float t, int frame) {
  const float r = glm::length(p);
  const float n = Fbm(p * 3.2f + glm::vec2(float(frame) * 0.37f, t * 2.0f), 11u);
  const float radius = 0.55f + 0.35f * t;
  const float edge = radius + (n - 0.5f) * (0.35f + 0.3f * t);
  const float body = Smooth(edge, edge - 0.25f, r);
  const float heat = glm::clamp((1.0f - r / (radius + 0.1f)) * (1.3f - t) + (n - 0.5f) * 0.6f, 0.0f, 1.0f);
  glm::vec3 c = glm::mix(glm::vec3(0.55f, 0.12f, 0.03f), glm::vec3(1.0f, 0.6f, 0.15f), Smooth(0.1f, 0.5f, heat));
  c = glm::mix(c, glm::vec3(1.0f, 0.97f, 0.85f), Smooth(0.55f, 0.95f, heat));
  // Late frames cool to soot.
  c = glm::mix(c, glm::vec3(0.22f, 0.2f, 0.19f) * (0.6f + n), Smooth(0.55f, 1.0f, t) * (1.0f - heat));
  const float holes = Smooth(0.25f + 0.4f * t, 0.6f + 0.3f * t, n + 0.35f);
  return {c, body * glm::mix(1.0f, holes, t) * (1.0f - 0.35f * t)};
}

// Smoke puffs over 4 frames, denser first, wispy last.
glm::vec4 Smoke(glm::vec2 p, float t, int frame) {
  const float r = glm::length(p);
  const float n = Fbm(p * 2.4f + glm::vec2(float(frame) * 1.7f, 3.1f), 23u);
  const float edge = 0.75f + (n - 0.5f) * 0.5f;
  const float body = Smooth(edge, edge - 0.45f, r);
  const float density = glm::mix(0.9f, 0.55f, t) * (0.55f + 0.65f * n);
  const float shade = 0.7f + 0.3f * glm::clamp(p.y * 0.5f + 0.5f, 0.0f, 1.0f);
  return {glm::vec3(shade * (0.85f + 0.15f * n)), glm::clamp(body * density, 0.0f, 1.0f)};
}

// A thin hot streak with a glow, along y.
glm::vec4 Spark(glm::vec2 p, float, int) {
  const float along = Smooth(1.0f, 0.2f, std::abs(p.y));
  const float core = std::exp(-p.x * p.x * 220.0f) * along;
  const float glow = std::exp(-p.x * p.x * 20.0f) * along * 0.4f;
  return {1.0f, 1.0f, 0.9f, glm::clamp(core + glow, 0.0f, 1.0f)};
}

// A shock ring.
glm::vec4 Ring(glm::vec2 p, float, int) {
  const float r = glm::length(p);
  const float d = r - 0.78f;
  const float band = std::exp(-d * d * 300.0f) + std::exp(-d * d * 40.0f) * 0.35f * Smooth(0.98f, 0.6f, r);
  const float n = Fbm(glm::vec2(std::atan2(p.y, p.x) * 3.0f, r * 4.0f), 31u);
  return {1.0f, 1.0f, 1.0f, glm::clamp(band * (0.75f + 0.5f * n), 0.0f, 1.0f) * Smooth(1.0f, 0.95f, r)};
}

// A small soft mote.
glm::vec4 Dust(glm::vec2 p, float, int) {
  const float r = glm::length(p);
  return {1.0f, 1.0f, 1.0f, std::exp(-r * r * 6.0f) * Smooth(1.0f, 0.8f, r)};
}

// A faint nebula cloud.
glm::vec4 Cloud(glm::vec2 p, float, int) {
  const float r = glm::length(p);
  const float n = Fbm(p * 1.8f + glm::vec2(5.3f, 1.1f), 41u, 6);
  const float wisps = Smooth(0.35f, 0.85f, n + 0.3f * (1.0f - r));
  const float a = wisps * Smooth(1.0f, 0.3f, r);
  return {glm::vec3(0.8f + 0.2f * n), a};
}

// A four-point sparkle.
glm::vec4 Star(glm::vec2 p, float, int) {
  const float r = glm::length(p);
  const float rays = std::exp(-std::abs(p.x) * 28.0f) + std::exp(-std::abs(p.y) * 28.0f);
  const float diagonal = (std::exp(-std::abs(p.x - p.y) * 40.0f) + std::exp(-std::abs(p.x + p.y) * 40.0f)) * 0.35f;
  const float a = (rays + diagonal) * Smooth(1.0f, 0.1f, r) + std::exp(-r * r * 30.0f);
  return {1.0f, 1.0f, 1.0f, glm::clamp(a, 0.0f, 1.0f)};
}

// A spiral swirl of light.
glm::vec4 Warp(glm::vec2 p, float, int) {
  const float r = glm::length(p);
  const float angle = std::atan2(p.y, p.x);
  const float arms = 0.5f + 0.5f * std::cos(3.0f * angle + 9.0f * r);
  const float n = Fbm(p * 3.0f, 53u);
  const float a = (std::pow(arms, 3.0f) * 0.8f + std::exp(-r * r * 12.0f)) * Smooth(1.0f, 0.35f, r) * (0.7f + 0.6f * n);
  return {1.0f, 1.0f, 1.0f, glm::clamp(a, 0.0f, 1.0f)};
}

}  // namespace

void WriteParticleTextures(const std::string& folder) {
  WriteSheet(folder, "PartFlareTex", 64, 1, 1, Flare);
  WriteSheet(folder, "PartFireTex", 64, 4, 4, Fire);
  WriteSheet(folder, "PartSmokeTex", 64, 2, 2, Smoke);
  WriteSheet(folder, "PartSparkTex", 64, 1, 1, Spark);
  WriteSheet(folder, "PartRingTex", 128, 1, 1, Ring);
  WriteSheet(folder, "PartDustTex", 32, 1, 1, Dust);
  WriteSheet(folder, "PartCloudTex", 128, 1, 1, Cloud);
  WriteSheet(folder, "PartStarTex", 64, 1, 1, Star);
  WriteSheet(folder, "PartWarpTex", 128, 1, 1, Warp);
}

}  // namespace fxgen
