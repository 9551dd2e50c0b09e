// The menus: the two splash pictures, the five background layers of the main
// menu, every button in its normal, hover and pressed looks, the option
// slider and the controls sheet.
//
// The background layers are drawn in front of each other at one depth, the
// front one first, with alpha to coverage and blending, so a half-clear pixel
// of a front layer shows the state's clear colour instead of the layer
// behind: the four front layers (and the buttons and sliders drawn before
// them) have no half-clear pixels; their edges are composited over dark
// space. Soft light lives in the opaque back layer.
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "Content.h"
#include "Sdf.h"
#include "Typeface.h"
#include "UiStyle.h"

namespace gen {

namespace {

using namespace ui;
constexpr float kPi = 3.14159265358979f;

// Gradient noise with a quintic fade (no lattice creases), about 0..1.
float Gradient(glm::vec2 p, uint32_t seed) {
  static const glm::vec2 kDirections[8] = {{1, 0}, {0.7071f, 0.7071f}, {0, 1}, {-0.7071f, 0.7071f},
                                          {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
  const glm::vec2 i = glm::floor(p), f = p - i;
  // The fade has zero first and second derivatives at 0 and 1, so neighbouring cells join without
  // a visible change of slope.
  const glm::vec2 u = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
  auto corner = [&](int dx, int dy) {
    // Cells go through int before uint32_t, so negative ones wrap in a defined way and the noise
    // works on both sides of the origin.
    const uint32_t h = uint32_t(int(i.x) + dx) * 73856093u ^ uint32_t(int(i.y) + dy) * 19349663u ^ seed * 2654435761u;
    const glm::vec2 g = kDirections[uint32_t(Hash(h) * 8.0f) & 7u];
    return glm::dot(g, f - glm::vec2(float(dx), float(dy)));
  };
  const float v = glm::mix(glm::mix(corner(0, 0), corner(1, 0), u.x), glm::mix(corner(0, 1), corner(1, 1), u.x), u.y);
  // At a lattice point v is 0 and the result exactly 0.5. Elsewhere it can pass 0 or 1 slightly,
  // which Smooth absorbs where it is applied.
  return 0.5f + 0.75f * v;
}

// Octaves of gradient noise, each turned against the last so no grid lines up.
float Fbm(glm::vec2 p, uint32_t seed, int octaves) {
  // Dividing by the summed weights keeps the range of a single Gradient call: three octaves add
  // 0.5 + 0.25 + 0.125 = 0.875. octaves must be at least 1, since 0 would give 0 / 0.
  float sum = 0.0f, amp = 0.5f, norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Gradient(p, seed + uint32_t(o) * 31u);
    norm += amp;
    // The 0.8 / 0.6 pair is a pure rotation of about 37 degrees, as 0.64 + 0.36 = 1. The uneven
    // scale and the offset keep the lattice points of successive octaves apart.
    p = glm::vec2(0.8f * p.x - 0.6f * p.y, 0.6f * p.x + 0.8f * p.y) * 2.03f + glm::vec2(17.3f, 9.1f);
    amp *= 0.5f;
  }
  return sum / norm;
}

// 0 up to e0, 1 from e1, level at both ends. Smooth(0.42, 0.78, 0.51) has t = 0.25 and gives
// 0.0625 * 2.5 = 0.156. e0 and e1 must differ, as their difference is the divisor.
float Smooth(float e0, float e1, float x) {
  const float t = glm::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The light of every scene: a sun above and to the right, a little in front
// (picture space: x right, y down, z towards the viewer).
const glm::vec3 kLight = glm::normalize(glm::vec3(0.42f, -0.45f, 0.79f));

// The space the front layers' edges stand on, and the buttons' backdrop.
const glm::vec3 kSpace(0.008f, 0.013f, 0.03f);
const glm::vec3 kBackdrop(0.02f, 0.04f, 0.08f);

// ---------------------------------------------------------------- space art

// Stars over an opaque canvas: many faint, a few bright ones with spikes.
void Stars(Canvas& c, int count, uint32_t seed, float brightness, int spiked) {
  // The hashes form one running sequence through both loops, so one Hash(++k) more or less, or
  // another count, changes what the later stars get.
  uint32_t k = seed;
  for (int i = 0; i < count; ++i) {
    // x is drawn in its own statement because the order in which one call's arguments are
    // evaluated is not fixed: with two ++k in one constructor, compilers could swap x and y.
    const float px = Hash(++k) * float(c.width);
    const glm::vec2 p(px, Hash(++k) * float(c.height));
    // The fifth power makes bright stars rare: a hash of 0.5 gives 0.03 and 0.9 gives 0.59. The
    // wide halo below needs b over 0.45, so a hash above about 0.85.
    const float b = std::pow(Hash(++k), 5.0f);
    const float tint = Hash(++k);
    const glm::vec3 col = tint < 0.18f ? glm::vec3(1.0f, 0.84f, 0.66f) : tint < 0.55f ? glm::vec3(0.72f, 0.84f, 1.0f) : glm::vec3(0.95f, 0.97f, 1.0f);
    c.Disc(p, 0.45f + 1.3f * b, glm::vec4(col, std::min(1.0f, brightness * (0.3f + 0.7f * std::min(1.0f, b * 3.0f + 0.25f)))), 0.9f);
    if (b > 0.45f) c.Disc(p, 3.0f + 5.0f * b, glm::vec4(col, 0.1f * brightness), 4.0f);
  }
  for (int i = 0; i < spiked; ++i) {
    const float px = Hash(++k) * float(c.width);
    const glm::vec2 p(px, Hash(++k) * float(c.height));
    const float len = 14.0f + 26.0f * Hash(++k);
    c.Disc(p, 9.0f, glm::vec4(0.7f, 0.85f, 1.0f, 0.12f * brightness), 8.0f);
    c.Line(p - glm::vec2(len, 0), p + glm::vec2(len, 0), 1.0f, glm::vec4(0.8f, 0.9f, 1.0f, 0.35f * brightness));
    c.Line(p - glm::vec2(0, len), p + glm::vec2(0, len), 1.0f, glm::vec4(0.8f, 0.9f, 1.0f, 0.35f * brightness));
    c.Disc(p, 1.8f, glm::vec4(1, 1, 1, brightness), 1.0f);
  }
}

// Deep space with drifting clouds: dark on the left where the menu's title
// and buttons stand, richer towards the right.
void Nebula(Canvas& c, uint32_t seed, float strength) {
  // Clouds are smooth: shade every other pixel and blend in between.
  const int w = c.width / 2 + 2, h = c.height / 2 + 2;
  // The spare columns and rows let the blend below read one sample to the right and below without
  // a bounds check: for a width of 1920, lx ends at 959 and reads 960 of 962.
  std::vector<glm::vec3> low(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = float(x * 2) / float(c.width), v = float(y * 2) / float(c.height);
      const glm::vec2 p(u * 3.2f, v * 1.8f);
      // Two more noise fields push the lookup point about before the cloud noise is read, which
      // bends round blobs into drifting filaments.
      const glm::vec2 warp(Fbm(p * 0.8f + 5.0f, seed + 7, 3), Fbm(p * 0.8f + 11.0f, seed + 8, 3));
      const float n1 = Fbm(p + warp * 1.4f, seed, 6), n2 = Fbm(p * 2.1f + warp, seed + 3, 5);
      const float dust = Fbm(p * 3.0f + 2.0f, seed + 5, 4);
      // Cloud strength by place: 0.25 up to u = 0.1, growing to 1 at u = 0.85 where v is within
      // 0.3 of 0.45. Clouds, wisps and dust are scaled by it.
      const float reach = 0.25f + 0.75f * Smooth(0.1f, 0.85f, u) * (0.6f + 0.4f * Smooth(0.0f, 0.7f, 1.0f - std::abs(v - 0.45f)));
      const float cloud = Smooth(0.42f, 0.78f, n1) * reach;
      const float wisps = Smooth(0.5f, 0.85f, n2) * reach;
      glm::vec3 col = glm::mix(glm::vec3(0.004f, 0.007f, 0.018f), glm::vec3(0.01f, 0.018f, 0.045f), v);
      col += cloud * glm::mix(glm::vec3(0.05f, 0.2f, 0.3f), glm::vec3(0.16f, 0.07f, 0.3f), Smooth(0.3f, 0.7f, n2)) * strength;
      col += wisps * glm::vec3(0.1f, 0.26f, 0.36f) * 0.6f * strength;
      // Dust multiplies after the light is added, so it darkens clouds and background alike, by
      // 55% at most.
      col *= 1.0f - 0.55f * Smooth(0.55f, 0.8f, dust) * reach;
      low[size_t(y) * size_t(w) + size_t(x)] = col;
    }
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const int lx = x / 2, ly = y / 2;
      const float fx = float(x % 2) * 0.5f, fy = float(y % 2) * 0.5f;
      auto at = [&](int i, int j) { return low[size_t(ly + j) * size_t(w) + size_t(lx + i)]; };
      const glm::vec3 col = glm::mix(glm::mix(at(0, 0), at(1, 0), fx), glm::mix(at(0, 1), at(1, 1), fx), fy);
      // Pixels are overwritten, not blended, so Nebula has to run before anything else is drawn.
      c.At(x, y) = glm::vec4(col, 1.0f);
    }
}

// A gas giant, opaque to its anti-aliased edge, its night side to the left.
void Planet(Canvas& c, glm::vec2 centre, float radius, uint32_t seed) {
  const int x0 = std::max(0, int(centre.x - radius - 2)), x1 = std::min(c.width, int(centre.x + radius + 2));
  const int y0 = std::max(0, int(centre.y - radius - 2)), y1 = std::min(c.height, int(centre.y + radius + 2));
  const float tilt = 0.32f;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const glm::vec2 q = (glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - centre) / radius;
      const float d = glm::length(q);
      // d is in radii, so it is turned back into pixels for a one-pixel edge: 0.25 pixels outside
      // the rim gives 0.25, and 0.5 or more gives 0.
      const float cover = std::clamp((1.0f - d) * radius + 0.5f, 0.0f, 1.0f);
      if (cover <= 0.0f) continue;
      // Height on a unit sphere, so (q.x, q.y, z) serves directly as the normal. The max guards
      // the root at edge pixels where d is just over 1.
      const float z = std::sqrt(std::max(0.0f, 1.0f - d * d));
      const glm::vec3 n(q.x, q.y, z);
      // Latitude bands on the tilted globe, stirred by turbulence.
      const float lat = q.y * std::cos(tilt) - q.x * std::sin(tilt);
      // Longitude is scaled far less than latitude in the noise lookups (1.5 against 5, then 5
      // against 26), which draws the turbulence out into streaks along the bands.
      const float lon = std::atan2(q.x * std::cos(tilt) + q.y * std::sin(tilt), z);
      const float turb = Fbm(glm::vec2(lon * 1.5f, lat * 5.0f), seed, 5);
      const float fine = Fbm(glm::vec2(lon * 5.0f, lat * 26.0f), seed + 4, 4);
      const float band = 0.5f + 0.32f * std::sin(lat * 15.0f + turb * 4.0f) + 0.35f * (fine - 0.5f);
      glm::vec3 surface = glm::mix(glm::vec3(0.1f, 0.21f, 0.4f), glm::vec3(0.2f, 0.46f, 0.58f), Smooth(0.25f, 0.7f, band));
      surface = glm::mix(surface, glm::vec3(0.62f, 0.76f, 0.8f), Smooth(0.7f, 0.95f, band) * 0.6f);
      const float ndl = glm::dot(n, kLight);
      // Daylight fades in from just behind the terminator; the 0.015 in the colour below keeps the
      // night side from going fully black.
      const float day = Smooth(-0.08f, 0.35f, ndl);
      const float limb = 0.45f + 0.55f * std::sqrt(z);
      glm::vec3 col = surface * (0.015f + 1.2f * day * (0.3f + 0.7f * std::max(0.0f, ndl)) * limb);
      // Air lit along the day side's rim.
      const float rim = std::pow(1.0f - z, 3.0f);
      // rim is 0 in the middle of the disc and 1 at its edge. The light range is wider than the
      // surface's, so the air glows a little way into the night side.
      col += glm::vec3(0.25f, 0.62f, 0.95f) * rim * Smooth(-0.25f, 0.4f, ndl) * 0.8f;
      Over(c.At(x, y), glm::vec4(col, cover));
    }
}

// A thin ring system around the planet: opaque bands with clean gaps. front
// picks the half in front of the planet (drawn over it) or the far half.
void PlanetRings(Canvas& c, glm::vec2 centre, float radius, float angle, bool front) {
  const float inner = radius * 1.42f, outer = radius * 1.78f, flat = 0.2f;
  const glm::vec2 ax(std::cos(angle), std::sin(angle)), ay(-ax.y, ax.x);
  const int reach = int(outer + 4);
  for (int y = std::max(0, int(centre.y) - reach); y < std::min(c.height, int(centre.y) + reach); ++y)
    for (int x = std::max(0, int(centre.x) - reach); x < std::min(c.width, int(centre.x) + reach); ++x) {
      const glm::vec2 d = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - centre;
      // Dividing by flat undoes the squash, so rho is a distance within the ring plane: 120 pixels
      // along ay count as 600, just past the inner edge of 596.4 for a radius of 420.
      const float rx = glm::dot(d, ax), ry = glm::dot(d, ay) / flat;
      // y points down, so ry > 0 is the lower, near half. A pixel belongs to one of the two passes
      // and not to both, so the seam is not blended twice.
      if ((ry > 0.0f) != front) continue;
      const float rho = std::sqrt(rx * rx + ry * ry);
      if (rho < inner - 8 || rho > outer + 8) continue;
      // Two bands and a narrow outer ringlet, edges measured on screen.
      const float t = (rho - inner) / (outer - inner), span = outer - inner;
      // Signed distances to the two gaps, negative inside them. The gaps cover t from 0.52 to 0.60
      // and from 0.825 to 0.895, which leaves the two bands and the ringlet.
      const float gap1 = (std::abs(t - 0.56f) - 0.04f) * span, gap2 = (std::abs(t - 0.86f) - 0.035f) * span;
      // The smallest distance decides, scaled from the ring plane to the screen: by 0.2 where rx
      // is 0 and the squash is full, by 1 at the left and right ends. Unscaled, the edges would be
      // too sharp wherever the ring is squashed.
      const float edgeDist = std::min({rho - inner, outer - rho, gap1, gap2}) * (flat + (1.0f - flat) * std::abs(rx) / rho);
      const float cover = std::clamp(edgeDist + 0.5f, 0.0f, 1.0f);
      if (cover <= 0.0f) continue;
      const float grain = 0.8f + 0.2f * std::sin(t * 120.0f) * std::sin(t * 41.0f);
      glm::vec3 col = glm::mix(glm::vec3(0.44f, 0.5f, 0.56f), glm::vec3(0.78f, 0.76f, 0.7f), Smooth(0.0f, 0.5f, t)) * grain;
      col *= 0.45f + 0.55f * Smooth(-1.0f, 1.0f, rx / outer);  // the sun's side is brighter
      // The planet's shadow lies across the far half, on the night side.
      const glm::vec2 away = -glm::normalize(glm::vec2(kLight.x, kLight.y)), across(-away.y, away.x);
      // The shadow is a strip as wide as the planet, running straight away from the sun.
      if (!front && glm::dot(d, away) > 0.0f && std::abs(glm::dot(d, across)) < radius) col *= 0.2f;
      Over(c.At(x, y), glm::vec4(col, cover));
    }
}

// The relief of a rock (q in units of its radius): lumps, ridges and craters.
float RockHeight(glm::vec2 q, uint32_t seed) {
  const float lumps = Fbm(q * 2.2f, seed + 3, 5);
  // Folding the noise about 0.5 turns its middle value into crests: 0.5 gives 1, while 0.2 and 0.8
  // both give 0.4.
  const float ridges = 1.0f - std::abs(2.0f * Fbm(q * 5.5f, seed + 4, 4) - 1.0f);
  float h = 0.6f * lumps + 0.22f * ridges;
  // The counter restarts from the seed on each call, so a rock has the same nine craters wherever
  // it is sampled. Asteroid relies on this when it subtracts the heights of neighbouring points.
  uint32_t k = seed * 131u;
  for (int i = 0; i < 9; ++i) {
    const float cx = Hash(++k) * 1.5f - 0.75f;
    const glm::vec2 cc(cx, Hash(++k) * 1.5f - 0.75f);
    const float size = Hash(++k);
    const float cr = 0.06f + 0.16f * size * size;
    const float dd = glm::length(q - cc) / cr;
    // A raised rim at dd = 1 around a parabolic bowl: 0.45 cr high on the rim, 0.9 cr deep in the
    // middle. By dd = 1.6 the rim has faded to about 0.0001 of its height, so the cut-off leaves
    // no step.
    if (dd < 1.6f) h += cr * (0.45f * std::exp(-std::pow((dd - 1.0f) / 0.2f, 2.0f)) - (dd < 1.0f ? 0.9f * (1.0f - dd * dd) : 0.0f));
  }
  return h;
}

// A rock with a ragged outline, lit by the scene's sun.
void Asteroid(Canvas& c, glm::vec2 centre, float radius, uint32_t seed, float brightness) {
  // The outline reaches about 0.8 + 0.3 + 0.07 = 1.17 radii, so a box of 1.3 holds it with some
  // room.
  const int reach = int(radius * 1.3f) + 3;
  const float e = 1.5f / radius;
  for (int y = std::max(0, int(centre.y) - reach); y < std::min(c.height, int(centre.y) + reach); ++y)
    for (int x = std::max(0, int(centre.x) - reach); x < std::min(c.width, int(centre.x) + reach); ++x) {
      const glm::vec2 d = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - centre;
      const float a = std::atan2(d.y, d.x);
      // The outline noise is read along a circle instead of by angle, so it joins up where atan2
      // jumps from pi to -pi.
      const glm::vec2 ring(std::cos(a), std::sin(a));
      const float edge = radius * (0.8f + 0.3f * Fbm(ring * 1.3f + float(seed % 97), seed, 4) + 0.07f * Fbm(ring * 5.0f, seed + 9, 3));
      const float dist = glm::length(d);
      const float cover = std::clamp(edge - dist + 0.5f, 0.0f, 1.0f);
      if (cover <= 0.0f) continue;
      // q is measured against the ragged outline, so the rock curves away at its visible edge; r
      // uses the plain radius, so the relief is not stretched by bumps in that outline.
      const glm::vec2 q = d / edge, r = d / radius;
      const float z = std::sqrt(std::max(0.03f, 1.0f - glm::dot(q, q)));
      const float h = RockHeight(r, seed), hx = RockHeight(r + glm::vec2(e, 0), seed), hy = RockHeight(r + glm::vec2(0, e), seed);
      // Forward differences over 1.5 pixels give the relief's slope. It is subtracted because
      // ground rising to the right faces left.
      const glm::vec3 n = glm::normalize(glm::vec3(q.x - (hx - h) / e * 0.45f, q.y - (hy - h) / e * 0.45f, z));
      const float ndl = std::max(0.0f, glm::dot(n, kLight));
      const float tone = Fbm(r * 3.0f + 7.0f, seed + 11, 3);
      const glm::vec3 rock = glm::mix(glm::vec3(0.26f, 0.24f, 0.23f), glm::vec3(0.46f, 0.41f, 0.36f), tone);
      glm::vec3 col = rock * (0.05f + 1.1f * std::pow(ndl, 1.3f)) * brightness + glm::vec3(0.012f, 0.02f, 0.035f);
      col += glm::vec3(0.2f, 0.45f, 0.7f) * std::pow(1.0f - z, 3.0f) * 0.2f * brightness;  // light from the blue planet
      Over(c.At(x, y), glm::vec4(col, cover));
    }
}

// The station seen from a little above: a ring on spokes around a spire.
void Station(Canvas& c, glm::vec2 o, float s) {
  // One mask per depth, painted below in the order back, spire, hub, front, so the spire covers
  // the far half of the ring and stands behind the near half.
  Mask back(c.width, c.height), front(c.width, c.height), spire(c.width, c.height), hub(c.width, c.height);
  const float rx = 150.0f * s, ry = 40.0f * s, tube = 13.0f * s;
  // An approximate distance, scaled by the smaller radius, so it comes out too small along the
  // long axis and widens the tube there: at s = 0.72 the half width is 5.2 pixels at top and
  // bottom but 19.5 at the ends.
  auto ellipse = [&](glm::vec2 p) {
    const glm::vec2 d = (p - o) / glm::vec2(rx, ry);
    return (glm::length(d) - 1.0f) * std::min(rx, ry) * 0.9f;
  };
  const int bx0 = int(o.x - rx - 20), bx1 = int(o.x + rx + 20), by0 = int(o.y - 160 * s), by1 = int(o.y + 110 * s);
  back.Shape([&](glm::vec2 p) { return sdf::Intersect(std::abs(ellipse(p)) - tube * 0.5f, p.y - o.y); }, bx0, by0, bx1, by1);
  // The half-plane term is flipped against the line above: p.y - o.y is negative above the centre
  // and gives the far half, o.y - p.y the near one.
  front.Shape([&](glm::vec2 p) { return sdf::Intersect(std::abs(ellipse(p)) - tube * 0.5f, o.y - p.y); }, bx0, by0, bx1, by1);
  // The angles lie between 0 and pi, where sin is positive, so the spokes run down to the near
  // half and share its mask.
  for (float a : {0.35f, 1.2f, 1.95f, 2.8f}) {
    const glm::vec2 e = o + glm::vec2(std::cos(a) * rx, std::sin(a) * ry);
    front.Shape([&](glm::vec2 p) { return sdf::Segment(p, o, e, 3.0f * s); }, bx0, by0, bx1, by1);
  }
  spire.Shape([&](glm::vec2 p) {
    return sdf::Polygon(p, {{o.x - 9 * s, o.y + 90 * s}, {o.x - 14 * s, o.y - 40 * s}, {o.x - 6 * s, o.y - 128 * s},
                            {o.x + 6 * s, o.y - 128 * s}, {o.x + 14 * s, o.y - 40 * s}, {o.x + 9 * s, o.y + 90 * s}});
  }, bx0, by0, bx1, by1);
  spire.Shape([&](glm::vec2 p) { return sdf::Segment(p, {o.x, o.y - 128 * s}, {o.x, o.y - 152 * s}, 1.6f * s); }, bx0, by0, bx1, by1);
  hub.Shape([&](glm::vec2 p) { return sdf::Circle(p, o, 24.0f * s); }, bx0, by0, bx1, by1);
  // Returns a shader for PaintWith. lit is captured by value because the parameter is gone once
  // metal returns; o, rx and ry belong to Station and outlive the painting.
  auto metal = [&](float lit) {
    return [&, lit](int x, int y) {
      const float side = glm::clamp(0.5f + (float(x) - o.x) / (rx * 2.0f), 0.0f, 1.0f);
      const float top = glm::clamp(0.5f - (float(y) - o.y) / (ry * 4.0f), 0.0f, 1.0f);
      const float v = (0.16f + 0.34f * side + 0.12f * top) * lit;
      return glm::vec4(v * 0.85f, v * 0.92f, v, 1.0f);
    };
  };
  PaintWith(c, back, metal(0.75f));
  PaintWith(c, spire, metal(1.0f));
  PaintWith(c, hub, metal(1.1f));
  PaintWith(c, front, metal(1.0f));
  // Lit windows along the near side of the ring and up the spire, a beacon on top.
  for (int i = 0; i < 46; ++i) {
    const float a = 0.15f + float(i) / 45.0f * (kPi - 0.3f);
    const glm::vec2 p = o + glm::vec2(std::cos(a) * rx, std::sin(a) * ry + tube * 0.1f);
    if (Hash(uint32_t(i) * 7u + 3u) < 0.7f) c.Disc(p, 1.2f * s, glm::vec4(1.0f, 0.82f, 0.5f, 1.0f), 0.8f);
  }
  // The windows alternate 3 s left and right of the axis and climb from 20 s to 108 s above the
  // centre, below the spire's top at 128 s.
  for (int i = 0; i < 9; ++i) c.Disc({o.x + (i % 2 ? 3.0f : -3.0f) * s, o.y - 20.0f * s - float(i) * 11.0f * s}, 1.1f * s, glm::vec4(0.7f, 0.9f, 1.0f, 1.0f), 0.8f);
  c.Disc({o.x, o.y - 152 * s}, 2.6f * s, glm::vec4(1.0f, 0.25f, 0.2f, 1.0f), 0.8f);
}

// ------------------------------------------------------------------- pictures

// A soft dither against banding in the smooth gradients (repeatable).
void Grain(Canvas& c, uint32_t seed) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      // With hashes in 0..1 the shift is at most half an 8-bit step either way, and it is equal in
      // red, green and blue, so it adds no tint.
      const float n = (Hash(uint32_t(y * c.width + x) * 2654435761u ^ seed) - 0.5f) / 255.0f;
      glm::vec4& p = c.At(x, y);
      p = glm::vec4(glm::vec3(p) + n, p.a);
    }
}


// Nebula fills the canvas with opaque colour, so Harden and BleedEdges are not called here. Grain
// comes last to dither clouds and star halos together.
Canvas MenuBack() {
  Canvas c(1920, 1080);
  Nebula(c, 3101, 1.0f);
  Stars(c, 4200, 77, 0.9f, 9);
  Grain(c, 4);
  return c;
}

// Middle distance: the station and a few far rocks (moves a little).
Canvas MenuStation() {
  Canvas c = Clear(2300, 1200);
  Station(c, {1420, 860}, 0.72f);
  const glm::vec2 rocks[] = {{1010, 880}, {1560, 930}, {1120, 700}, {760, 520}, {640, 860}};
  // Radii run from 6 to 11 pixels. Size and shape follow the index, so reordering the list changes
  // the rocks.
  for (size_t i = 0; i < std::size(rocks); ++i) Asteroid(c, rocks[i], 6.0f + 5.0f * Hash(uint32_t(i) + 40u), 60u + uint32_t(i), 0.5f);
  // Harden has to follow the last paint call: the shapes have soft edges, and anything painted
  // after it could bring half-clear pixels back.
  Harden(c, kSpace);
  BleedEdges(c);
  return c;
}

// Far away but large: the planet and its rings (moves least).
Canvas MenuPlanet() {
  Canvas c = Clear(2300, 1200);
  const glm::vec2 centre(1910, 470);
  const float radius = 420.0f, ringAngle = 0.3f;
  // Painter's order: far rings, globe, near rings. Both ring passes need the same centre, radius
  // and angle, or the halves would not meet.
  PlanetRings(c, centre, radius, ringAngle, false);
  Planet(c, centre, radius, 11);
  PlanetRings(c, centre, radius, ringAngle, true);
  Harden(c, kSpace);
  BleedEdges(c);
  return c;
}

// The foreground: big dark rocks at the corners (moves most).
Canvas MenuRocks() {
  Canvas c = Clear(2300, 1200);
  Asteroid(c, {400, 1180}, 360.0f, 5, 0.8f);
  Asteroid(c, {2090, 120}, 250.0f, 6, 0.9f);
  Asteroid(c, {1930, 1110}, 150.0f, 7, 0.85f);
  const glm::vec3 debris[] = {{1560, 290, 26}, {1720, 980, 34}, {760, 1010, 30}, {300, 740, 22}, {1420, 1060, 18}, {2000, 560, 20}};
  for (size_t i = 0; i < std::size(debris); ++i)
    Asteroid(c, {debris[i].x, debris[i].y}, debris[i].z, 20u + uint32_t(i), 0.85f);
  Harden(c, kSpace);
  BleedEdges(c);
  return c;
}

// In front of everything: the title and a thin frame, clear in between.
Canvas MenuFrame(const UiFonts& f) {
  const int w = 1920, h = 1080;
  Canvas c = Clear(w, h);
  Mask title(w, h), frame(w, h), studio(w, h), rule(w, h);
  const float size = 150.0f, tracking = 16.0f, left = 150.0f, baseline = 300.0f;
  // Measured with the same size and tracking as the drawing below, so the rule under the title
  // follows the lettering's width.
  const float titleWidth = f.bold.Measure("KESTROVA", size, tracking);
  f.bold.Draw(title, "KESTROVA", size, {left, baseline}, tracking);
  rule.Shape([&](glm::vec2 p) { return sdf::Bar(p, {left + 4, baseline + 36}, {left + titleWidth, baseline + 36}, 4.0f); });
  for (int q = 0; q < 4; ++q) {
    // The low bit of q picks right, the high bit bottom, and the signs point both arms inward: q =
    // 3 gives the corner (1892, 1052) with arms to x = 1822 and y = 982.
    const float sx = q % 2 ? -1.0f : 1.0f, sy = q / 2 ? -1.0f : 1.0f;
    const glm::vec2 corner(q % 2 ? w - 28.0f : 28.0f, q / 2 ? h - 28.0f : 28.0f);
    frame.Shape([&](glm::vec2 p) { return sdf::Bar(p, corner, corner + glm::vec2(sx * 70, 0), 3.0f); });
    frame.Shape([&](glm::vec2 p) { return sdf::Bar(p, corner, corner + glm::vec2(0, sy * 70), 3.0f); });
  }
  // The measured text ends at x = 1920 - 28 - 86 = 1806, which leaves 16 pixels to the bottom
  // right arm at 1822.
  f.semibold.DrawLeft(studio, "TEAM HALVARK", 16.0f, {w - 28.0f - 86.0f - f.semibold.Measure("TEAM HALVARK", 16.0f, 5.0f), h - 28.0f}, 5.0f);
  // An opaque drop shadow under the letters, then the letters in brushed steel.
  Paint(c, title, glm::vec4(0.01f, 0.03f, 0.07f, 1.0f), 0, 6);
  PaintWith(c, title, [&](int, int y) {
    const float t = glm::clamp((float(y) - (baseline - 110.0f)) / 110.0f, 0.0f, 1.0f);
    glm::vec3 col = glm::mix(glm::vec3(0.95f, 0.99f, 1.0f), glm::vec3(0.45f, 0.74f, 0.92f), t);
    if (std::abs(t - 0.52f) < 0.03f) col = glm::mix(col, glm::vec3(1.0f), 0.6f);
    return glm::vec4(col, 1.0f);
  });
  PaintWith(c, rule, [&](int x, int) {
    // The rule fades in colour, not in alpha, so the fade itself makes no half-clear pixels.
    return glm::vec4(glm::mix(glm::vec3(kCyan), glm::vec3(0.03f, 0.09f, 0.16f), glm::clamp((float(x) - left) / titleWidth, 0.0f, 1.0f)), 1.0f);
  });
  Paint(c, frame, glm::vec4(glm::vec3(kCyan), 1.0f));
  Paint(c, studio, glm::vec4(glm::vec3(kCyanDim) * 1.3f, 1.0f));
  Harden(c, kSpace);
  BleedEdges(c);
  return c;
}

// The studio's mark: a hexagon around an H whose bar is a raised chevron.
Canvas StudioSplash(const UiFonts& f) {
  const int w = 1920, h = 1080;
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = glm::length((glm::vec2(float(x), float(y)) - glm::vec2(960, 470)) / glm::vec2(1100, 800));
      c.At(x, y) = glm::vec4(glm::mix(glm::vec3(0.04f, 0.075f, 0.12f), glm::vec3(0.004f, 0.007f, 0.014f), Smooth(0.0f, 1.0f, d)), 1.0f);
    }
  const glm::vec2 o(960, 420);
  std::vector<glm::vec2> hex;
  // i = 0 gives the top corner, since y points down; the rest follow clockwise, 60 degrees apart.
  for (int i = 0; i < 6; ++i) hex.push_back(o + 160.0f * glm::vec2(std::sin(float(i) * kPi / 3), -std::cos(float(i) * kPi / 3)));
  Mask ring(w, h), mark(w, h), name(w, h), presents(w, h), lines(w, h);
  // The hexagon reaches 160 pixels from (960, 420) plus half the stroke, so this box holds it and
  // spares Shape a visit to the rest of the picture.
  ring.Shape([&](glm::vec2 p) { return sdf::Stroke(sdf::Polygon(p, hex), 12.0f); }, 760, 220, 1160, 620);
  mark.Shape([&](glm::vec2 p) { return sdf::Bar(p, o + glm::vec2(-52, -78), o + glm::vec2(-52, 82), 26.0f); }, 760, 220, 1160, 620);
  mark.Shape([&](glm::vec2 p) { return sdf::Bar(p, o + glm::vec2(52, -78), o + glm::vec2(52, 82), 26.0f); }, 760, 220, 1160, 620);
  mark.Shape([&](glm::vec2 p) {
    return sdf::Union(sdf::Bar(p, o + glm::vec2(-52, 22), o + glm::vec2(0, -14), 22.0f), sdf::Bar(p, o + glm::vec2(52, 22), o + glm::vec2(0, -14), 22.0f));
  }, 760, 220, 1160, 620);
  f.bold.DrawCentred(name, "TEAM HALVARK", 66.0f, {960.0f, 700.0f}, 22.0f);
  f.medium.DrawCentred(presents, "PRESENTS", 24.0f, {960.0f, 780.0f}, 14.0f);
  // Half the word's width plus a gap of 30, so the side lines move with the text.
  const float half = f.medium.Measure("PRESENTS", 24.0f, 14.0f) * 0.5f + 30.0f;
  lines.Shape([&](glm::vec2 p) { return sdf::Bar(p, {960 - half - 120, 780}, {960 - half, 780}, 2.0f); });
  lines.Shape([&](glm::vec2 p) { return sdf::Bar(p, {960 + half, 780}, {960 + half + 120, 780}, 2.0f); });
  // A copy, because ring is still painted by itself below. One glow from the union avoids the
  // doubled light of two overlapping glows.
  Mask glowSource = ring;
  glowSource.Add(mark);
  Glow(c, glowSource, 24.0f, Alpha(kCyan, 0.35f));
  // The inner lambda copies y0 and y1, since they are gone once steel returns. The range lets a
  // part run through the gradient over its own height.
  auto steel = [&](float y0, float y1) {
    return [=](int, int y) {
      const float t = glm::clamp((float(y) - y0) / (y1 - y0), 0.0f, 1.0f);
      return glm::vec4(glm::mix(glm::vec3(0.9f, 0.97f, 1.0f), glm::vec3(0.32f, 0.68f, 0.88f), t), 1.0f);
    };
  };
  PaintWith(c, ring, steel(250.0f, 600.0f));
  PaintWith(c, mark, steel(330.0f, 510.0f));
  Glow(c, name, 10.0f, Alpha(kCyan, 0.25f));
  PaintWith(c, name, steel(660.0f, 730.0f));
  Paint(c, presents, glm::vec4(0.55f, 0.68f, 0.76f, 1.0f));
  Paint(c, lines, glm::vec4(0.3f, 0.5f, 0.6f, 1.0f));
  Grain(c, 5);
  return c;
}

// The title card: the game's name over a planet's rim at sunrise.
Canvas TitleSplash(const UiFonts& f) {
  const int w = 1920, h = 1080;
  Canvas c(w, h);
  Nebula(c, 4242, 0.55f);
  Stars(c, 3000, 99, 0.8f, 4);
  // The rim's highest point is y = 2650 - 1850 = 800, where the sun below is drawn; moving one
  // means moving the other.
  const glm::vec2 centre(960, 2650);
  const float radius = 1850.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const glm::vec2 d = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - centre;
      const float r = glm::length(d), above = r - radius;
      glm::vec4& px = c.At(x, y);
      const float sunrise = std::exp(-std::pow((float(x) - 960.0f) / 520.0f, 2.0f));
      if (above > 0.0f) {  // the air glowing above the rim
        // Two layers of air: a thin one fading over 26 pixels along the rim, and a deep one fading
        // over 160 that sunrise gathers around the middle.
        const float glow = std::exp(-above / 26.0f) * (0.35f + 0.65f * sunrise) + std::exp(-above / 160.0f) * 0.25f * sunrise;
        px = glm::vec4(glm::vec3(px) + glm::vec3(0.25f, 0.65f, 1.0f) * glow, 1.0f);
      } else {  // the night side, lit thinly along its edge
        const float depth = -above;
        const glm::vec3 edge = glm::vec3(0.2f, 0.5f, 0.8f) * std::exp(-depth / 14.0f) * (0.4f + 0.6f * sunrise);
        // Coverage is 0.5 on the rim and full from half a pixel inside, so the blend lies on the
        // inner side of the edge.
        const float cover = std::clamp(depth + 0.5f, 0.0f, 1.0f);
        px = glm::vec4(glm::mix(glm::vec3(px), glm::vec3(0.005f, 0.012f, 0.025f) + edge, cover), 1.0f);
      }
    }
  // Drawn after the rim, so that the sun's light lies over sky and planet alike.
  c.Disc({960, 800}, 60.0f, glm::vec4(0.8f, 0.95f, 1.0f, 0.35f), 60.0f);
  c.Disc({960, 800}, 8.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), 6.0f);
  c.Line({960 - 420, 800}, {960 + 420, 800}, 1.5f, glm::vec4(0.75f, 0.92f, 1.0f, 0.45f));
  Mask title(w, h), tag(w, h);
  f.bold.DrawCentred(title, "KESTROVA", 200.0f, {960.0f, 450.0f}, 34.0f);
  f.semibold.DrawCentred(tag, "A TEAM HALVARK GAME", 26.0f, {960.0f, 590.0f}, 12.0f);
  Glow(c, title, 30.0f, Alpha(kCyan, 0.3f));
  PaintWith(c, title, [](int, int y) {
    const float t = glm::clamp((float(y) - 375.0f) / 150.0f, 0.0f, 1.0f);
    glm::vec3 col = glm::mix(glm::vec3(0.96f, 0.99f, 1.0f), glm::vec3(0.42f, 0.72f, 0.93f), t);
    if (std::abs(t - 0.52f) < 0.025f) col = glm::mix(col, glm::vec3(1.0f), 0.6f);
    return glm::vec4(col, 1.0f);
  });
  Paint(c, tag, glm::vec4(0.6f, 0.78f, 0.88f, 1.0f));
  Grain(c, 6);
  return c;
}

// ------------------------------------------------------------------- buttons

enum class Look { Normal, Hover, Pressed };

// A plate with two cut corners; label empty for the shared pressed plate.
Canvas Button(const UiFonts& f, int w, int h, const std::string& label, Look look, float fontSize, float tracking) {
  Canvas c = Clear(w, h);
  // The cut corner scales with the height: 9 pixels for 40 and 22 for 100. e keeps the plate a
  // pixel inside the canvas for its soft edge.
  const float cut = std::round(float(h) * 0.22f), e = 1.0f;
  const std::vector<glm::vec2> plate = {{e + cut, e}, {w - e, e}, {w - e, h - e - cut}, {w - e - cut, h - e}, {e, h - e}, {e, e + cut}};
  // The shapes are built ahead of the switch, so the looks share one geometry apart from the
  // border's width, and nothing shifts when one picture replaces another.
  Mask fill(w, h), border(w, h), accent(w, h), text(w, h), chevron(w, h);
  fill.Shape([&](glm::vec2 p) { return sdf::Polygon(p, plate); });
  border.Shape([&](glm::vec2 p) { return sdf::Intersect(std::abs(sdf::Polygon(p, plate) + 1.0f) - (look == Look::Normal ? 0.75f : 1.0f), sdf::Polygon(p, plate)); });
  accent.Shape([&](glm::vec2 p) { return sdf::Bar(p, {float(h) * 0.18f + 2.0f, float(h) * 0.3f}, {float(h) * 0.18f + 2.0f, float(h) * 0.7f}, std::max(2.0f, float(h) * 0.06f)); });
  const float mid = float(h) * 0.5f;
  if (!label.empty()) f.bold.DrawCentred(text, label, fontSize, {float(w) * 0.5f, mid}, tracking);
  const float cx = float(w) - float(h) * 0.42f, ch = float(h) * 0.14f;
  // Painted by the hover look alone, and there only from a height of 60, so the 40-pixel buttons
  // have none.
  chevron.Shape([&](glm::vec2 p) {
    return std::min(sdf::Segment(p, {cx - ch * 0.6f, mid - ch}, {cx + ch * 0.4f, mid}, std::max(2.0f, ch * 0.35f)),
                    sdf::Segment(p, {cx - ch * 0.6f, mid + ch}, {cx + ch * 0.4f, mid}, std::max(2.0f, ch * 0.35f)));
  });
  switch (look) {
    case Look::Normal:
      PaintWith(c, fill, [&](int, int y) { return Vertical(y, 0, h, glm::vec4(0.055f, 0.12f, 0.2f, 1.0f), glm::vec4(0.02f, 0.05f, 0.1f, 1.0f)); });
      Paint(c, border, glm::vec4(0.25f, 0.6f, 0.78f, 1.0f));
      Paint(c, accent, glm::vec4(0.22f, 0.52f, 0.68f, 1.0f));
      Paint(c, text, glm::vec4(0.8f, 0.9f, 0.98f, 1.0f));
      break;
    case Look::Hover: {
      PaintWith(c, fill, [&](int, int y) { return Vertical(y, 0, h, glm::vec4(0.1f, 0.3f, 0.44f, 1.0f), glm::vec4(0.035f, 0.12f, 0.21f, 1.0f)); });
      // Blurring spreads the border to both sides; Keep removes the outer part, which would leave
      // a half-clear fringe around the plate.
      Mask inner = border.Blurred(float(h) * 0.12f);
      inner.Keep(fill);
      Paint(c, inner, glm::vec4(0.45f, 0.9f, 1.0f, 0.45f));
      Paint(c, border, kCyanBright);
      Paint(c, accent, kCyanBright);
      if (h >= 60) Paint(c, chevron, kCyanBright);
      Mask halo = text.Blurred(3.0f);
      halo.Keep(fill);
      Paint(c, halo, glm::vec4(0.4f, 0.85f, 1.0f, 0.55f));
      Paint(c, text, kWhite);
      break;
    }
    case Look::Pressed:
      PaintWith(c, fill, [&](int, int y) { return Vertical(y, 0, h, glm::vec4(0.35f, 0.82f, 0.98f, 1.0f), glm::vec4(0.16f, 0.52f, 0.74f, 1.0f)); });
      Paint(c, border, kWhite);
      Paint(c, accent, glm::vec4(0.02f, 0.08f, 0.14f, 1.0f));
      Paint(c, text, glm::vec4(0.02f, 0.07f, 0.13f, 1.0f));
      break;
  }
  Harden(c, kBackdrop);
  BleedEdges(c);
  return c;
}

// "+" and "-" steppers of the options screen.
Canvas Stepper(bool plus, Look look) {
  const int s = 30;
  Canvas c = Clear(s, s);
  const std::vector<glm::vec2> plate = {{6, 1}, {29, 1}, {29, 24}, {24, 29}, {1, 29}, {1, 6}};
  Mask fill(s, s), border(s, s), glyph(s, s);
  fill.Shape([&](glm::vec2 p) { return sdf::Polygon(p, plate); });
  border.Shape([&](glm::vec2 p) { return sdf::Intersect(std::abs(sdf::Polygon(p, plate) + 1.0f) - 0.8f, sdf::Polygon(p, plate)); });
  glyph.Shape([](glm::vec2 p) { return sdf::Box(p, {15, 15}, {7.0f, 1.6f}); });
  if (plus) glyph.Shape([](glm::vec2 p) { return sdf::Box(p, {15, 15}, {1.6f, 7.0f}); });
  // The fill, border and sign colours repeat those of Button's three looks by hand, so a change
  // there has to be made here too.
  const glm::vec4 top = look == Look::Pressed ? glm::vec4(0.35f, 0.82f, 0.98f, 1) : look == Look::Hover ? glm::vec4(0.1f, 0.3f, 0.44f, 1) : glm::vec4(0.055f, 0.12f, 0.2f, 1);
  const glm::vec4 bottom = look == Look::Pressed ? glm::vec4(0.16f, 0.52f, 0.74f, 1) : look == Look::Hover ? glm::vec4(0.035f, 0.12f, 0.21f, 1) : glm::vec4(0.02f, 0.05f, 0.1f, 1);
  PaintWith(c, fill, [&](int, int y) { return Vertical(y, 0, s, top, bottom); });
  Paint(c, border, look == Look::Normal ? glm::vec4(0.25f, 0.6f, 0.78f, 1) : look == Look::Hover ? kCyanBright : kWhite);
  Paint(c, glyph, look == Look::Pressed ? glm::vec4(0.02f, 0.07f, 0.13f, 1) : look == Look::Hover ? kWhite : glm::vec4(0.8f, 0.9f, 0.98f, 1));
  Harden(c, kBackdrop);
  BleedEdges(c);
  return c;
}

// The option slider, filled from the left by the shader: ten cells that
// brighten along the bar.
Canvas OptionsBar() {
  Canvas c = Clear(160, 20);
  Mask bar(160, 20), gaps(160, 20), shine(160, 20);
  bar.Shape([](glm::vec2 p) { return sdf::Box(p, {80, 10}, {78.0f, 6.0f}); });
  for (int k = 1; k < 10; ++k) {
    // The bar runs from x = 2 to 158, so ten cells are 15.6 wide and the nine gaps sit at 17.6,
    // 33.2 and so on to 142.4. The narrow box holds a 2-pixel gap with its soft edges.
    const float x = 2.0f + 15.6f * float(k);
    gaps.Shape([&](glm::vec2 p) { return std::abs(p.x - x) - 1.0f; }, int(x) - 3, 0, int(x) + 4, 20);
  }
  bar.Cut(gaps);
  shine.Shape([](glm::vec2 p) { return sdf::Box(p, {80, 5.5f}, {78.0f, 1.0f}); });
  // Keep runs after the bar has been cut, so the highlight breaks at the same gaps.
  shine.Keep(bar);
  PaintWith(c, bar, [](int x, int) {
    const float t = float(x) / 160.0f;
    return glm::vec4(glm::mix(glm::vec3(0.1f, 0.38f, 0.55f), glm::vec3(0.5f, 0.94f, 1.0f), t), 1.0f);
  });
  Paint(c, shine, glm::vec4(0.85f, 0.97f, 1.0f, 0.6f));
  Harden(c, kBackdrop);
  BleedEdges(c);
  return c;
}

// ------------------------------------------------------------- controls sheet

struct Row {
  std::vector<std::string> keys;  // "LMB"/"RMB"/"MOUSE" draw a mouse
  // An empty note makes a one-line row; otherwise the note goes under the action in smaller type
  // and the row is taller.
  std::string action, note;
};

// A key cap (or a mouse with the pressed button lit); returns its width.
float KeyCap(Canvas& c, const UiFonts& f, const std::string& key, glm::vec2 leftMiddle) {
  if (key == "MOUSE" || key == "LMB" || key == "RMB") {
    const glm::vec2 o(leftMiddle.x + 11.0f, leftMiddle.y);
    Mask body(c.width, c.height), lit(c.width, c.height), lines(c.width, c.height);
    body.Shape([&](glm::vec2 p) { return sdf::RoundBox(p, o, {9.5f, 13.0f}, 8.0f); });
    lines.Shape([&](glm::vec2 p) { return sdf::Stroke(sdf::RoundBox(p, o, {9.5f, 13.0f}, 8.0f), 1.6f); });
    lines.Shape([&](glm::vec2 p) { return sdf::Bar(p, {o.x - 9.5f, o.y - 3.0f}, {o.x + 9.5f, o.y - 3.0f}, 1.4f); });
    lines.Shape([&](glm::vec2 p) { return sdf::Bar(p, {o.x, o.y - 13.0f}, {o.x, o.y - 3.0f}, 1.4f); });
    if (key != "MOUSE") {
      const float side = key == "LMB" ? -1.0f : 1.0f;
      lit.Shape([&](glm::vec2 p) {
        // The button's rectangle is cut to a body one pixel smaller, so the lit area follows the
        // rounded shoulder and stays inside the outline.
        return sdf::Intersect(sdf::RoundBox(p, o, {8.5f, 12.0f}, 7.0f), sdf::Box(p, {o.x + side * 4.75f, o.y - 8.0f}, {4.0f, 4.3f}));
      });
    } else {
      // The arrows run from 11.9 to 17 pixels either side of the centre. The right tip lies 28
      // pixels from leftMiddle.x, hence the larger width returned for MOUSE.
      for (float dx : {-17.0f, 17.0f})
        lines.Shape([&](glm::vec2 p) { return sdf::Arrow(p, {o.x + dx * 0.7f, o.y}, {o.x + dx, o.y}, 1.6f, 4.5f); });
    }
    Paint(c, body, glm::vec4(0.05f, 0.12f, 0.2f, 1.0f));
    Paint(c, lit, kCyan);
    Paint(c, lines, glm::vec4(0.62f, 0.86f, 0.98f, 1.0f));
    return key == "MOUSE" ? 34.0f : 22.0f;
  }
  const float size = key.size() > 1 ? 11.0f : 13.0f;
  const float textWidth = f.bold.Measure(key, size, 0.5f);
  // Text up to 10 pixels wide gets the minimum of 26, so narrow letters share one cap size; wider
  // names get 8 pixels on either side.
  const float width = std::max(26.0f, textWidth + 16.0f);
  const glm::vec2 mid(leftMiddle.x + width * 0.5f, leftMiddle.y), half(width * 0.5f, 12.5f);
  Mask cap(c.width, c.height), edge(c.width, c.height), lip(c.width, c.height), text(c.width, c.height);
  cap.Shape([&](glm::vec2 p) { return sdf::RoundBox(p, mid, half, 4.0f); });
  // Inset by half the stroke's 1.5 pixels, so its outer side falls on the cap's edge.
  edge.Shape([&](glm::vec2 p) { return sdf::Stroke(sdf::RoundBox(p, mid, half - 0.75f, 3.5f), 1.5f); });
  lip.Shape([&](glm::vec2 p) { return sdf::Bar(p, {mid.x - half.x + 4, mid.y + 9.5f}, {mid.x + half.x - 4, mid.y + 9.5f}, 2.0f); });
  // One pixel above the middle, since the lip takes up the bottom of the cap.
  f.bold.DrawCentred(text, key, size, {mid.x, mid.y - 1.0f}, 0.5f);
  PaintWith(c, cap, [&](int, int y) { return Vertical(y, int(mid.y - 12), int(mid.y + 12), glm::vec4(0.1f, 0.2f, 0.3f, 1), glm::vec4(0.05f, 0.11f, 0.18f, 1)); });
  Paint(c, lip, glm::vec4(0.02f, 0.05f, 0.09f, 1.0f));
  Paint(c, edge, glm::vec4(0.5f, 0.78f, 0.92f, 1.0f));
  Paint(c, text, kWhite);
  return width;
}

// Paints the panel, header and title, then lets column lay out the two lists from top to bottom.
// Unlike the buttons it skips Harden, so the panel stays slightly see-through at 0.96.
Canvas HowTo(const UiFonts& f) {
  const int w = 800, h = 600;
  Canvas c = Clear(w, h);
  const glm::vec2 mid(400, 300), half(398, 298);
  Mask panel(w, h), border(w, h), header(w, h), title(w, h), hint(w, h);
  panel.Shape([&](glm::vec2 p) { return sdf::RoundBox(p, mid, half, 14.0f); });
  border.Shape([&](glm::vec2 p) { return sdf::Stroke(sdf::RoundBox(p, mid, half - 1.0f, 13.0f), 2.0f); });
  header.Shape([&](glm::vec2 p) { return sdf::Intersect(sdf::RoundBox(p, mid, half - 2.0f, 12.0f), p.y - 66.0f); });
  f.bold.DrawLeft(title, "HOW TO PLAY", 30.0f, {34.0f, 35.0f}, 6.0f);
  // Draw gets a left starting point, so the measured width is taken off to end the hint 34 pixels
  // from the right edge.
  f.medium.Draw(hint, "F1 shows this screen at any time", 14.0f, {w - 34.0f - f.medium.Measure("F1 shows this screen at any time", 14.0f), 40.0f});
  PaintWith(c, panel, [&](int, int y) { return Vertical(y, 0, h, glm::vec4(0.035f, 0.075f, 0.13f, 0.96f), glm::vec4(0.015f, 0.035f, 0.07f, 0.96f)); });
  PaintWith(c, header, [&](int, int y) { return Vertical(y, 0, 66, glm::vec4(0.08f, 0.2f, 0.3f, 1.0f), glm::vec4(0.04f, 0.11f, 0.18f, 1.0f)); });
  Mask rule(w, h);
  rule.Shape([&](glm::vec2 p) { return sdf::Bar(p, {2, 66}, {w - 2.0f, 66}, 2.0f); });
  Paint(c, rule, kCyan);
  Paint(c, border, Alpha(kCyan, 0.9f));
  Paint(c, title, kWhite);
  Paint(c, hint, glm::vec4(0.6f, 0.76f, 0.86f, 1.0f));

  struct Section {
    std::string heading;
    std::vector<Row> rows;
  };
  // Heights add up from the rows: the column starts at 96, FLIGHT takes 274 and WING ORDERS 155,
  // ending at 525 of 600. New rows have to fit in what is left.
  const std::vector<Section> left = {
      {"FLIGHT",
       {{{"MOUSE"}, "Steer", ""},
        {{"W", "S"}, "Throttle up / down", ""},
        {{"A", "D"}, "Roll left / right", ""},
        {{"Q", "E"}, "Strafe left / right", ""},
        {{"R", "F"}, "Strafe up / down", ""},
        {{"X"}, "Full stop", ""},
        {{"SHIFT"}, "Boost", "Jumps to the station when offered"},
        {{"C"}, "Hold to look around", ""}}},
      {"WING ORDERS",
       {{{"1"}, "Break off and attack", ""},
        {{"2"}, "Nearest ally joins the wing", ""},
        {{"3"}, "Focus fire on my target", ""},
        {{"4"}, "Change formation", ""}}}};
  const std::vector<Section> right = {
      {"COMBAT",
       {{{"LMB"}, "Fire primary weapon", "Charge gun: hold, release to fire"},
        {{"RMB"}, "Fire secondary weapon", "Missiles, swarm missiles, rail gun"},
        {{"SPACE"}, "Countermeasures", "Flares or pulse"},
        {{"TAB", "T"}, "Target the enemy", "nearest the centre of the screen"}}},
      {"STATION AND GAME",
       {{{"G"}, "Dock at the station", "When close to it"},
        {{"ESC"}, "Pause", ""},
        {{"F1"}, "Controls", ""},
        {{"START"}, "Pause", "On a game pad"},
        {{"BACK"}, "Controls", "On a game pad"}}}};
  // y is the middle line of the current row and moves down by 29 after a heading, 28 or 35 after a
  // row and 14 after a section.
  auto column = [&](const std::vector<Section>& sections, float x) {
    float y = 96.0f;
    for (const Section& s : sections) {
      Mask heading(w, h), underline(w, h);
      f.semibold.DrawLeft(heading, s.heading, 15.0f, {x, y}, 3.0f);
      const float hw = f.semibold.Measure(s.heading, 15.0f, 3.0f);
      underline.Shape([&](glm::vec2 p) { return sdf::Bar(p, {x + hw + 12.0f, y}, {x + 350.0f, y}, 1.0f); });
      Paint(c, heading, kCyan);
      Paint(c, underline, Alpha(kCyan, 0.35f));
      y += 29.0f;
      for (const Row& r : s.rows) {
        float kx = x;
        for (size_t i = 0; i < r.keys.size(); ++i) {
          kx += KeyCap(c, f, r.keys[i], {kx, y}) + 5.0f;
        }
        // A fixed offset lines the actions up down the column, so a row's caps and their gaps have
        // to fit into 106 pixels.
        const float tx = x + 106.0f;
        Mask action(w, h), note(w, h);
        if (r.note.empty()) {
          f.medium.DrawLeft(action, r.action, 15.0f, {tx, y}, 0.3f);
        } else {
          f.medium.DrawLeft(action, r.action, 15.0f, {tx, y - 6.5f}, 0.3f);
          f.medium.DrawLeft(note, r.note, 11.5f, {tx, y + 8.5f}, 0.2f);
        }
        Paint(c, action, kInk);
        Paint(c, note, glm::vec4(0.55f, 0.7f, 0.8f, 1.0f));
        y += r.note.empty() ? 28.0f : 35.0f;
      }
      y += 14.0f;
    }
  };
  column(left, 34.0f);
  column(right, 420.0f);
  BleedEdges(c);
  return c;
}

}  // namespace

// Starts the seven full-screen pictures as parallel jobs, collects them in order, then draws the
// small ones on the calling thread. That thread alone uses the out object, so it needs no lock.
void WriteMenuTextures(Output& out, const UiFonts& f) {
  const std::string dir = "Textures/Menu/";
  // The full-screen pictures take most of the time: paint and encode them
  // side by side, then write them in a fixed order.
  struct Job {
    std::string file;
    std::future<std::string> png;
  };
  std::vector<Job> jobs;
  const std::string folder = f.folder;
  // picture is a plain function pointer, so the lambdas passed to paint must not capture anything.
  auto paint = [&](const std::string& file, Canvas (*picture)(const UiFonts*)) {
    jobs.push_back({dir + file, std::async(std::launch::async, [picture, folder] {
                      // Each job builds its own fonts from a copied folder name, so no font object
                      // is shared between threads.
                      const UiFonts own(folder);
                      return Output::EncodePng(picture(&own));
                    })});
  };
  paint("ZDLogo.png", [](const UiFonts* own) { return StudioSplash(*own); });
  paint("TeamLogoSplash.png", [](const UiFonts* own) { return TitleSplash(*own); });
  paint("MenuLayer1.png", [](const UiFonts*) { return MenuBack(); });
  paint("MenuLayer2.png", [](const UiFonts*) { return MenuStation(); });
  paint("MenuLayer3.png", [](const UiFonts*) { return MenuPlanet(); });
  paint("MenuLayer4.png", [](const UiFonts*) { return MenuRocks(); });
  paint("MenuLayer5.png", [](const UiFonts* own) { return MenuFrame(*own); });
  // get waits for its job and rethrows what the job threw, which reaches the caller. Walking the
  // list in order keeps the writes independent of which job finishes first.
  for (Job& j : jobs) out.Encoded(j.file, j.png.get());
  struct Labelled {
    const char* key;
    const char* label;
  };
  // 150 x 40: the main menu, the options and the credits.
  const Labelled small[] = {{"MenuButtonPlay", "PLAY"},       {"MenuButtonOptions", "OPTIONS"}, {"MenuButtonCredits", "CREDITS"},
                            {"MenuButtonQuit", "EXIT"},       {"MenuButtonBack", "BACK"},       {"MenuButtonApply", "APPLY"},
                            {"MenuButtonDefault", "DEFAULT"}};
  // These buttons have no pressed picture of their own; the blank MenuButtonDown plate below is
  // shared.
  for (const Labelled& b : small) {
    out.Png(dir + b.key + ".png", Button(f, 150, 40, b.label, Look::Normal, 16.0f, 3.0f));
    out.Png(dir + b.key + "Hover.png", Button(f, 150, 40, b.label, Look::Hover, 16.0f, 3.0f));
  }
  out.Png(dir + "MenuButtonDown.png", Button(f, 150, 40, "", Look::Pressed, 16.0f, 3.0f));
  // 300 x 100: the pause and how-to screens.
  for (const Labelled& b : {Labelled{"BackButton", "BACK"}, Labelled{"ExitButton", "EXIT"}}) {
    out.Png(dir + b.key + ".png", Button(f, 300, 100, b.label, Look::Normal, 34.0f, 8.0f));
    out.Png(dir + b.key + "Hover.png", Button(f, 300, 100, b.label, Look::Hover, 34.0f, 8.0f));
    out.Png(dir + b.key + "Click.png", Button(f, 300, 100, b.label, Look::Pressed, 34.0f, 8.0f));
  }
  // plus picks both the file name and the drawn sign, so the two stay in step.
  for (bool plus : {true, false}) {
    const std::string base = plus ? "PlusButton" : "MinusButton";
    out.Png(dir + base + ".png", Stepper(plus, Look::Normal));
    out.Png(dir + base + "Hover.png", Stepper(plus, Look::Hover));
    out.Png(dir + base + "Click.png", Stepper(plus, Look::Pressed));
  }
  out.Png(dir + "OptionsBar.png", OptionsBar());
  out.Png(dir + "HowTo.png", HowTo(f));
}

}  // namespace gen
