// The game's textures: ship skins laid out in the shared regions of Content.h,
// world surfaces, effect sprites and the star field of the skybox.
#include <cmath>
#include <string>

#include "Content.h"

namespace gen {

namespace {

constexpr float kPi = 3.14159265358979f;

glm::vec4 Rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

// Each octave halves the weight and scales the frequency by 2.03, under its own seed. The weights
// add up to just under 1: five octaves give 0.5 + 0.25 + 0.125 + 0.0625 + 0.03125 = 0.96875.
float Fbm(glm::vec3 p, uint32_t seed, int octaves) {
  float sum = 0.0f, amp = 0.5f;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise3(p, seed + uint32_t(o) * 17u);
    p *= 2.03f;
    amp *= 0.5f;
  }
  return sum;
}

// Noise that tiles around u (for textures wrapped on spheres).
float WrappedFbm(float u, float v, float scale, uint32_t seed, int octaves) {
  // u becomes an angle on a circle in noise space, so u = 0 and u = 1 sample the same point and
  // the left and right edges join. v runs straight along the axis and does not wrap.
  const float a = u * 2.0f * kPi;
  return Fbm(glm::vec3(std::cos(a) * scale, std::sin(a) * scale, v * scale * 2.0f), seed, octaves);
}

// WriteTextures fills this by position, so the field order is part of the contract: swapping two
// colours would still compile and paint the wrong regions.
struct Skin {
  glm::vec4 hull, hull2, stripe, metal, glow;
  std::string marking;
  bool windows = false;
  uint32_t seed = 1;
};

// Paints one square atlas. Main plating takes the top half and secondary plating the next quarter;
// the bottom quarter is split into metal (left half), engine glow and glass (a quarter of the
// width each). The meshes' texture coordinates rely on this split. Each pass adds a different
// offset to the seed, so the regions do not repeat one pattern.
Canvas ShipSkin(const Skin& s, int size = 512) {
  Canvas c(size, size, s.hull);
  // At size 512 these are h1 = 256, h2 = 384, q = 256 and q3 = 384.
  const int h1 = size / 2, h2 = size * 3 / 4, q = size / 2, q3 = size * 3 / 4;
  // Main plating with livery bands running along the hull.
  c.Panels(0, 0, size, h1, 10, 0.55f, s.seed);
  // Bands are placed in whole percentages of h1 so they keep their place at any size; integer
  // division rounds down, so at size 512 this one runs from row 76 to row 92.
  c.Rect(0, h1 * 30 / 100, size, h1 * 36 / 100, s.stripe);
  c.Rect(0, h1 * 64 / 100, size, h1 * 67 / 100, s.stripe);
  c.Stripes(size * 5 / 100, h1 * 80 / 100, size * 18 / 100, h1 * 90 / 100, 14.0f, glm::vec4(glm::vec3(s.stripe), 0.9f));
  c.Stripes(size * 82 / 100, h1 * 80 / 100, size * 95 / 100, h1 * 90 / 100, 14.0f, glm::vec4(glm::vec3(s.stripe), 0.9f));
  if (!s.marking.empty()) {
    // The lettering grows with the texture: scale 2 at 256, 4 at 512 and 8 at 1024, and never
    // below 2.
    const int scale = std::max(2, size / 128);
    c.Text(size * 22 / 100, h1 * 44 / 100, scale, s.marking, Rgb(0.95f, 0.95f, 0.9f, 0.9f));
    c.Text(size * 62 / 100, h1 * 44 / 100, scale, s.marking, Rgb(0.95f, 0.95f, 0.9f, 0.9f));
  }
  if (s.windows) {
    c.Windows(size * 4 / 100, h1 * 8 / 100, size * 96 / 100, h1 * 26 / 100, std::max(6, size / 64), Rgb(1.0f, 0.85f, 0.55f), 0.55f, s.seed + 5);
    c.Windows(size * 4 / 100, h1 * 72 / 100, size * 96 / 100, h1 * 78 / 100, std::max(6, size / 64), Rgb(0.7f, 0.9f, 1.0f), 0.4f, s.seed + 6);
  }
  // Secondary plating.
  c.Rect(0, h1, size, h2, s.hull2);
  c.Panels(0, h1, size, h2, 14, 0.6f, s.seed + 1);
  c.Stripes(0, h1 + (h2 - h1) * 45 / 100, size, h1 + (h2 - h1) * 55 / 100, 20.0f, glm::vec4(glm::vec3(s.stripe), 0.5f));
  if (s.windows) c.Windows(size * 3 / 100, h1 + 8, size * 97 / 100, h1 + (h2 - h1) * 35 / 100, std::max(6, size / 64), Rgb(1.0f, 0.9f, 0.6f), 0.5f, s.seed + 7);
  // Dark metal with vents.
  c.Rect(0, h2, q, size, s.metal);
  c.Panels(0, h2, q, size, 6, 0.7f, s.seed + 2);
  // The vent spacing is in fixed pixels, not a share of the size, so larger skins get more slats:
  // 8 at 512 and 17 at 1024. The y + 6 test keeps the last slat off the bottom edge.
  for (int y = h2 + 12; y + 6 < size; y += 14) c.Rect(q / 8, y, q / 2, y + 4, Rgb(0.02f, 0.02f, 0.025f, 0.85f));
  // Engine glow: white-hot centre fading to blue.
  for (int y = h2; y < size; ++y)
    for (int x = q; x < q3; ++x) {
      // d is 0 in the middle of the region and 1 at the middle of each side. Multiplied by 1.4,
      // the blend reaches pure s.glow at about d = 0.71, so the region's rim is one flat colour,
      // whichever glow the skin names.
      const float d = glm::length(glm::vec2(float(x - q) / float(q3 - q) - 0.5f, float(y - h2) / float(size - h2) - 0.5f)) * 2.0f;
      c.At(x, y) = glm::mix(Rgb(1, 1, 1), s.glow, glm::clamp(d * 1.4f, 0.0f, 1.0f));
    }
  // Glass: deep blue with a highlight streak.
  for (int y = h2; y < size; ++y)
    for (int x = q3; x < size; ++x) {
      const float u = float(x - q3) / float(size - q3), v = float(y - h2) / float(size - h2);
      // The streak peaks along the diagonal u + v = 0.8 and falls to about 0.37 of its strength
      // when the sum is off by 1/6.
      const float streak = std::exp(-std::pow((u + v - 0.8f) * 6.0f, 2.0f));
      c.At(x, y) = Rgb(0.05f + 0.6f * streak, 0.1f + 0.6f * streak, 0.22f + 0.6f * streak);
    }
  // Grime goes last so that it covers all regions, glow and glass included. Its scale follows the
  // size, 64 at 512.
  c.Grime(0.35f, float(size) / 8.0f, s.seed + 3);
  return c;
}

Canvas RockSkin(glm::vec3 tint, uint32_t seed) {
  Canvas c(512, 256);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const float u = float(x) / float(c.width), v = float(y) / float(c.height);
      // n gives the broad shapes and fine the grain. Both wrap around u, so the base surface
      // closes on itself around a sphere.
      const float n = WrappedFbm(u, v, 3.0f, seed, 5), fine = WrappedFbm(u, v, 24.0f, seed + 9, 2);
      // v * 40 makes a little over six layers from top to bottom, and n bends them so they follow
      // the broad shapes. They darken the rock by at most a tenth.
      const float strata = 0.5f + 0.5f * std::sin(v * 40.0f + n * 6.0f);
      c.At(x, y) = glm::vec4(tint * (0.45f + 0.7f * n + 0.15f * fine) * (0.9f + 0.1f * strata), 1.0f);
    }
  for (int i = 0; i < 40; ++i) {  // craters: a dark floor and a lit rim
    // Positions come from hashes of the seed and index, so each rock is repeatable. The index
    // stays below 100, which keeps the first range of seed 31 (3100 onwards) apart from that of
    // seed 32 (3200 onwards). The 20-pixel margin keeps crater centres away from the poles, where
    // they would be pinched.
    const glm::vec2 p(Hash(seed * 100u + uint32_t(i)) * 512.0f, 20.0f + Hash(seed * 200u + uint32_t(i)) * 216.0f);
    // Squaring the hash favours small craters: 0.5 gives a radius of 6.5, and 1 gives 17.
    const float r = 3.0f + 14.0f * std::pow(Hash(seed * 300u + uint32_t(i)), 2.0f);
    // The light disc must come first: it is 8% larger and shifted up and left, so the dark floor
    // drawn over it leaves only a rim bright.
    c.Disc(p + glm::vec2(-1, -1), r * 1.08f, Rgb(1, 0.95f, 0.85f, 0.25f), 2.0f);
    c.Disc(p, r, Rgb(0, 0, 0, 0.35f), 2.0f);
  }
  return c;
}

Canvas HexShield(glm::vec3 colour, int size = 512) {
  Canvas c(size, size, glm::vec4(colour * 0.2f, 0.25f));
  // Exactly 16 cells fit across the width, so the pattern repeats from left to right.
  const float cell = float(size) / 16.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance to the nearest hexagon edge.
      glm::vec2 p(float(x) / cell, float(y) / cell * 1.1547f);
      // Hexagon centres form two interleaved rectangular grids with repeat r, offset by half of
      // it. a and b are the offsets from the nearest centre in each grid, and the shorter one says
      // which hexagon holds the pixel. glm::mod rounds down, so a negative p - h still lands in
      // range.
      const glm::vec2 r(1.0f, 1.7320508f), h = r * 0.5f;
      const glm::vec2 a = glm::mod(p, r) - h, b = glm::mod(p - h, r) - h;
      const glm::vec2 g = glm::dot(a, a) < glm::dot(b, b) ? a : b;
      const glm::vec2 ag = glm::abs(g);
      // The larger projection onto the hexagon's side normals is the distance from its centre, so
      // edge runs from 0.5 at the centre to 0 on the border.
      const float edge = 0.5f - std::max(glm::dot(ag, glm::normalize(glm::vec2(1.0f, 1.7320508f))), ag.x);
      // The line is full on the border and gone once edge reaches 1/14, about 0.07 of a cell.
      const float line = glm::clamp(1.0f - edge * 14.0f, 0.0f, 1.0f);
      const float shimmer = 0.6f + 0.4f * Noise3(glm::vec3(float(x), float(y), 0) / 40.0f, 77);
      c.At(x, y) = glm::vec4(glm::mix(colour * 0.35f, colour * 1.2f + 0.2f, line) * shimmer, 0.2f + 0.75f * line);
    }
  return c;
}

Canvas SunSkin() {
  Canvas c(1024, 512);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const float u = float(x) / float(c.width), v = float(y) / float(c.height);
      const float turbulence = WrappedFbm(u, v, 4.0f, 5, 5);
      // Shifting u by the turbulence makes the fine grains follow the broad flow. The shift itself
      // wraps around u, so the seam stays closed.
      const float granules = WrappedFbm(u + turbulence * 0.05f, v, 30.0f, 9, 3);
      const float t = glm::clamp(turbulence * 0.9f + granules * 0.6f, 0.0f, 1.0f);
      glm::vec3 col = glm::mix(glm::vec3(0.85f, 0.25f, 0.02f), glm::vec3(1.0f, 0.75f, 0.2f), t);
      // A second ramp starts at t = 0.7 and pulls the hottest spots towards white: t = 0.85 is
      // mixed 45%, and t = 1 is mixed 90%.
      col = glm::mix(col, glm::vec3(1.0f, 0.97f, 0.8f), glm::clamp((t - 0.7f) * 3.0f, 0.0f, 1.0f));
      c.At(x, y) = glm::vec4(col, 1.0f);
    }
  return c;
}

Canvas StarField() {
  const int w = 2048, h = 1024;
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = float(x) / float(w), v = float(y) / float(h);
      // Direction on the sphere, so the clouds have no seam or pole pinch.
      const float theta = u * 2.0f * kPi, phi = v * kPi;
      const glm::vec3 d(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      // The band follows the great circle at right angles to this axis: 1 on the circle, and down
      // to about 0.37 some 17 degrees to either side.
      const float band = std::exp(-std::pow(glm::dot(d, glm::normalize(glm::vec3(0.3f, 0.5f, 0.8f))) * 3.5f, 2.0f));
      const float n1 = Fbm(d * 2.2f, 101, 6), n2 = Fbm(d * 3.1f + 7.0f, 202, 5), n3 = Fbm(d * 5.0f, 303, 4);
      const float cloud = glm::clamp((n1 - 0.42f) * 2.4f, 0.0f, 1.0f) * (0.35f + band);
      const float cloud2 = glm::clamp((n2 - 0.5f) * 2.8f, 0.0f, 1.0f);
      glm::vec3 col = glm::vec3(0.006f, 0.008f, 0.02f);
      col += cloud * glm::mix(glm::vec3(0.32f, 0.08f, 0.42f), glm::vec3(0.1f, 0.25f, 0.5f), n3) * 0.8f;
      // Multiplying by cloud as well keeps the reddish tint inside clouds that are already there.
      col += cloud2 * cloud * glm::vec3(0.5f, 0.18f, 0.12f) * 0.6f;
      col += band * glm::vec3(0.05f, 0.05f, 0.07f) * (0.5f + n3);
      c.At(x, y) = glm::vec4(col, 1.0f);
    }
  // Stars: many faint, some bright with a halo; denser in the band.
  uint32_t k = 4242;
  for (int i = 0; i < 14000; ++i) {
    // Rows crowd together towards the poles, so the arc cosine spreads stars evenly by area on the
    // sphere: a hash of 0.5 gives v = 0.5, but 0.25 gives v = 1/3.
    const float u = Hash(++k), v = std::acos(1.0f - 2.0f * Hash(++k)) / kPi;
    // The sixth power makes most stars faint: 0.5 becomes about 0.016, and only hashes above about
    // 0.84 pass the 0.35 test for a halo.
    const float b = std::pow(Hash(++k), 6.0f);
    const float tint = Hash(++k);
    const glm::vec3 col = tint < 0.2f ? glm::vec3(1.0f, 0.8f, 0.6f) : tint < 0.5f ? glm::vec3(0.75f, 0.85f, 1.0f) : glm::vec3(1.0f);
    const glm::vec2 p(u * float(w), v * float(h));
    // Limited to about 6.7, as the sine goes to 0 at the poles.
    const float stretch = 1.0f / std::max(0.15f, std::sin(v * kPi));  // equirectangular widening near the poles
    c.Disc(p, 0.6f + 1.4f * b, glm::vec4(col, 0.35f + 0.65f * std::min(1.0f, b * 4.0f + 0.2f)), 0.8f * stretch);
    if (b > 0.35f) c.Disc(p, 6.0f * b, glm::vec4(col, 0.18f), 5.0f);
  }
  return c;
}

Canvas UvTest() {
  const int size = 512, cells = 8;
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int cx = x * cells / size, cy = y * cells / size;
      // Red rises with the column and green with the row, so a colour alone shows which way a
      // mapped surface is turned. Alternate cells are darkened to show the squares.
      const glm::vec3 base(float(cx) / float(cells - 1), float(cy) / float(cells - 1), 0.5f);
      c.At(x, y) = glm::vec4((cx + cy) % 2 ? base : base * 0.45f + 0.1f, 1.0f);
    }
  for (int cy = 0; cy < cells; ++cy)
    for (int cx = 0; cx < cells; ++cx)
      c.Text(cx * size / cells + 10, cy * size / cells + 10, 3, std::string(1, char('A' + cx)) + char('1' + cy), Rgb(1, 1, 1));
  for (int i = 0; i <= cells; ++i) {
    c.Rect(i * size / cells - 1, 0, i * size / cells + 1, size, Rgb(1, 1, 1, 0.8f));
    c.Rect(0, i * size / cells - 1, size, i * size / cells + 1, Rgb(1, 1, 1, 0.8f));
  }
  return c;
}

Canvas Solid(int size, glm::vec3 colour, float glow) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Sampling at pixel centres keeps the spot symmetrical. The centre is colour mixed with
      // white by glow, and the plain colour is reached at the middle of each side and held into
      // the corners.
      const float d = glm::length(glm::vec2(float(x) + 0.5f, float(y) + 0.5f) / float(size) - 0.5f) * 2.0f;
      c.At(x, y) = glm::vec4(glm::mix(glm::mix(colour, glm::vec3(1.0f), glow), colour, glm::clamp(d, 0.0f, 1.0f)), 1.0f);
    }
  return c;
}

Canvas Swirl(glm::vec3 a, glm::vec3 b, uint32_t seed, bool streaks) {
  Canvas c(512, 512);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const float u = float(x) / float(c.width), v = float(y) / float(c.height);
      float t;
      if (streaks) {
        // Squeezing v to 0.15 makes the noise change slowly down the picture, which draws it out
        // into long streaks. The next step adds contrast: 0.5 becomes 0.25, and anything below
        // about 0.19 becomes 0.
        t = WrappedFbm(u, v * 0.15f, 6.0f, seed, 4);
        t = std::pow(glm::clamp(t * 1.6f - 0.3f, 0.0f, 1.0f), 2.0f);
      } else {
        // u passes through exactly three sine periods, so the left and right edges meet; another
        // factor must also be whole. The noise shifts the phase to bend the bands.
        t = 0.5f + 0.5f * std::sin((u + WrappedFbm(u, v, 3.0f, seed, 4)) * 2.0f * kPi * 3.0f + v * 10.0f);
      }
      c.At(x, y) = glm::vec4(glm::mix(a, b, t) * (0.4f + 0.9f * t), 0.3f + 0.7f * t);
    }
  return c;
}

}  // namespace

// Each skin has its own seed, so no two ships share a plating pattern by using the same number.
// Sizes follow the use: 1024 for several large hulls, 256 for small parts and the default 512
// elsewhere. Asset paths must match what the game loads.
void WriteTextures(Output& out) {
  const glm::vec4 gunmetal = Rgb(0.16f, 0.17f, 0.19f), blue = Rgb(0.2f, 0.55f, 1.0f), red = Rgb(1.0f, 0.35f, 0.15f);
  out.Png("Textures/PlayerShipDiffuseOrange.png",
          ShipSkin({Rgb(0.92f, 0.46f, 0.1f), Rgb(0.3f, 0.3f, 0.32f), Rgb(0.95f, 0.95f, 0.92f), gunmetal, blue, "KV-07", false, 1}));
  out.Png("Textures/PlayerShipDiffuseBlack.png",
          ShipSkin({Rgb(0.13f, 0.14f, 0.16f), Rgb(0.22f, 0.24f, 0.27f), Rgb(0.1f, 0.75f, 0.7f), gunmetal, blue, "WING", false, 2}));
  out.Png("Textures/PlayerShipDiffuseRed.png",
          ShipSkin({Rgb(0.62f, 0.08f, 0.07f), Rgb(0.15f, 0.13f, 0.13f), Rgb(0.05f, 0.05f, 0.05f), gunmetal, red, "HX-3", false, 3}));
  out.Png("Textures/ScoutShipDiffuse.png",
          ShipSkin({Rgb(0.78f, 0.74f, 0.58f), Rgb(0.45f, 0.12f, 0.1f), Rgb(0.75f, 0.1f, 0.08f), gunmetal, red, "SC", false, 4}));
  out.Png("Textures/HeavyShipTex.png",
          ShipSkin({Rgb(0.32f, 0.34f, 0.24f), Rgb(0.4f, 0.16f, 0.1f), Rgb(0.9f, 0.7f, 0.1f), gunmetal, red, "HV-9", false, 5}));
  out.Png("Textures/CapitalShipTex.png",
          ShipSkin({Rgb(0.5f, 0.53f, 0.58f), Rgb(0.3f, 0.33f, 0.38f), Rgb(0.85f, 0.65f, 0.1f), gunmetal, blue, "MC-01", true, 6}, 1024));
  out.Png("Textures/BlackCapitalShipTex.png",
          ShipSkin({Rgb(0.1f, 0.1f, 0.11f), Rgb(0.18f, 0.18f, 0.2f), Rgb(0.7f, 0.1f, 0.1f), gunmetal, red, "MC-02", true, 7}, 1024));
  out.Png("Textures/Cruiser_Enemy.png",
          ShipSkin({Rgb(0.36f, 0.33f, 0.34f), Rgb(0.5f, 0.1f, 0.09f), Rgb(0.8f, 0.12f, 0.1f), gunmetal, red, "HXC-4", true, 8}, 1024));
  out.Png("Textures/Cruiser_Ally.png",
          ShipSkin({Rgb(0.75f, 0.78f, 0.82f), Rgb(0.15f, 0.3f, 0.55f), Rgb(0.2f, 0.45f, 0.9f), gunmetal, blue, "KVC-2", true, 9}, 1024));
  out.Png("Textures/FrigateTex.png",
          ShipSkin({Rgb(0.85f, 0.86f, 0.88f), Rgb(0.2f, 0.35f, 0.6f), Rgb(0.95f, 0.5f, 0.1f), gunmetal, blue, "FR-12", true, 10}));
  out.Png("Textures/StationTexture.png",
          ShipSkin({Rgb(0.7f, 0.71f, 0.72f), Rgb(0.45f, 0.47f, 0.5f), Rgb(0.8f, 0.15f, 0.12f), gunmetal, Rgb(1, 0.8f, 0.4f), "KESTROVA", true, 11}, 1024));
  out.Png("Textures/CommsArrayDiffuse.png",
          ShipSkin({Rgb(0.8f, 0.8f, 0.78f), Rgb(0.7f, 0.15f, 0.12f), Rgb(0.95f, 0.95f, 0.95f), gunmetal, Rgb(1, 0.3f, 0.2f), "", false, 12}));
  out.Png("Textures/LifeSupportDiffuse.png",
          ShipSkin({Rgb(0.88f, 0.88f, 0.85f), Rgb(0.3f, 0.5f, 0.3f), Rgb(0.2f, 0.7f, 0.3f), gunmetal, Rgb(0.4f, 1, 0.5f), "O2", false, 13}));
  out.Png("Textures/VulcanDiffuse.png",
          ShipSkin({Rgb(0.3f, 0.31f, 0.33f), Rgb(0.2f, 0.2f, 0.22f), Rgb(0.95f, 0.75f, 0.1f), gunmetal, red, "", false, 14}, 256));
  out.Png("Textures/CannonDiffuse.png",
          ShipSkin({Rgb(0.85f, 0.87f, 0.9f), Rgb(0.3f, 0.35f, 0.45f), Rgb(0.2f, 0.5f, 1.0f), gunmetal, blue, "", false, 15}, 256));
  out.Png("Textures/LauncherDiffuse.png",
          ShipSkin({Rgb(0.35f, 0.38f, 0.26f), Rgb(0.22f, 0.23f, 0.2f), Rgb(0.8f, 0.12f, 0.1f), gunmetal, red, "", false, 16}, 256));
  out.Png("Textures/MissileTex.png",
          ShipSkin({Rgb(0.9f, 0.9f, 0.88f), Rgb(0.75f, 0.1f, 0.08f), Rgb(0.75f, 0.1f, 0.08f), gunmetal, Rgb(1, 0.6f, 0.2f), "", false, 17}, 256));
  out.Png("Textures/PickUpTex.png",
          ShipSkin({Rgb(0.9f, 0.62f, 0.1f), Rgb(0.2f, 0.2f, 0.2f), Rgb(0.08f, 0.08f, 0.08f), gunmetal, Rgb(0.3f, 1.0f, 0.5f), "", false, 18}, 256));
  out.Png("Textures/Rock01Tex.png", RockSkin({0.55f, 0.5f, 0.45f}, 31));
  out.Png("Textures/Rock02Tex.png", RockSkin({0.5f, 0.45f, 0.42f}, 32));
  out.Png("Textures/Rock04Tex.png", RockSkin({0.42f, 0.4f, 0.42f}, 33));
  out.Png("Textures/EnergyShield.png", HexShield({0.2f, 0.7f, 1.0f}));
  out.Png("Textures/CruiserEnergyShield.png", HexShield({1.0f, 0.45f, 0.15f}));
  out.Png("Textures/SunTex.png", SunSkin());
  out.Png("Textures/WarpEffectTexture.png", Swirl({0.2f, 0.3f, 1.0f}, {0.8f, 0.5f, 1.0f}, 51, false));
  out.Png("Textures/ShockwaveTex.png", Swirl({0.3f, 0.1f, 0.8f}, {0.7f, 0.9f, 1.0f}, 52, true));
  out.Png("Textures/red.png", Solid(64, {1.0f, 0.12f, 0.08f}, 0.45f));
  out.Png("Textures/green.png", Solid(64, {0.15f, 1.0f, 0.25f}, 0.45f));
  out.Png("Textures/BlackTexture.png", Canvas(16, 16, Rgb(0, 0, 0, 1)));
  out.Png("Textures/UVTest.png", UvTest());
  // The sky alone is written as block-compressed DDS with mip levels; at 2048 by 1024 it is the
  // largest picture here.
  out.DdsBc1("Textures/SkyboxTex.dds", StarField());
}

}  // namespace gen
