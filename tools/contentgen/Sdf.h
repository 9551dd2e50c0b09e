#pragma once
// Signed distances in pixels (negative inside) of the flat shapes the
// interface pictures are drawn from; Mask turns them into anti-aliased
// coverage.

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace gen::sdf {

inline float Circle(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

// A ring of the given radius (to the middle of its stroke) and stroke width.
inline float Ring(glm::vec2 p, glm::vec2 centre, float radius, float width) {
  return std::abs(glm::length(p - centre) - radius) - width * 0.5f;
}

inline float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half) {
  const glm::vec2 d = glm::abs(p - centre) - half;
  return glm::length(glm::max(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f);
}

inline float RoundBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
  return Box(p, centre, half - radius) - radius;
}

// The outline of a shape: a stroke of the given width centred on its edge.
inline float Stroke(float distance, float width) { return std::abs(distance) - width * 0.5f; }

// A round-capped segment of the given width.
inline float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float width) {
  const glm::vec2 pa = p - a, ba = b - a;
  const float t = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
  return glm::length(pa - ba * t) - width * 0.5f;
}

// A butt-capped segment (square ends flush with a and b).
inline float Bar(glm::vec2 p, glm::vec2 a, glm::vec2 b, float width) {
  const glm::vec2 d = b - a;
  const float len = std::max(glm::length(d), 1e-6f);
  const glm::vec2 u = d / len, n(-u.y, u.x);
  const glm::vec2 q = p - (a + b) * 0.5f;
  return Box({glm::dot(q, u), glm::dot(q, n)}, {0, 0}, {len * 0.5f, width * 0.5f});
}

// A closed polygon (either winding).
inline float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const glm::vec2 e = v[j] - v[i], w = p - v[i];
    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-9f), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// A stretch of ring between two angles (radians, measured from +x towards +y
// in picture space, where +y points down), with round ends.
inline float Arc(glm::vec2 p, glm::vec2 centre, float radius, float from, float to, float width) {
  const glm::vec2 q = p - centre;
  float a = std::atan2(q.y, q.x);
  const float twoPi = 6.28318530718f;
  while (a < from) a += twoPi;
  while (a > from + twoPi) a -= twoPi;
  if (a <= to) return std::abs(glm::length(q) - radius) - width * 0.5f;
  const glm::vec2 e0 = centre + radius * glm::vec2(std::cos(from), std::sin(from));
  const glm::vec2 e1 = centre + radius * glm::vec2(std::cos(to), std::sin(to));
  return std::min(glm::length(p - e0), glm::length(p - e1)) - width * 0.5f;
}

// An arrow from a to b with its head at b.
inline float Arrow(glm::vec2 p, glm::vec2 a, glm::vec2 b, float width, float head) {
  const glm::vec2 d = glm::normalize(b - a), n(-d.y, d.x);
  const float shaft = Bar(p, a, b - d * head * 0.8f, width);
  const float tip = Polygon(p, {b, b - d * head + n * head * 0.6f, b - d * head - n * head * 0.6f});
  return std::min(shaft, tip);
}

// A small ship seen from behind: an arrowhead of half size s pointing up
// (turned clockwise by turn radians).
inline float Chevron(glm::vec2 p, glm::vec2 at, float s, float turn = 0.0f) {
  const glm::vec2 u(std::sin(turn), -std::cos(turn)), r(-u.y, u.x);
  auto pt = [&](float x, float y) { return at + r * (x * s) - u * (y * s); };
  return Polygon(p, {pt(0, -1), pt(0.85f, 0.75f), pt(0, 0.3f), pt(-0.85f, 0.75f)});
}

inline float Union(float a, float b) { return std::min(a, b); }
inline float Intersect(float a, float b) { return std::max(a, b); }

}  // namespace gen::sdf
