/*
 * Paints on a grid of float colours and converts it to bytes at the end. The shape operations work
 * out a colour and a coverage per pixel and pass them to one blend function, while the grime and
 * the panel shading scale the stored colour directly and leave alpha alone. Drawing is clipped to
 * the canvas, and later calls paint over earlier ones, so call order shows in the picture. The
 * random variation comes from hashing a counter that starts at the caller's seed, so the same
 * arguments give the same layout.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "Mesh.h"

namespace gen {

namespace {

void Blend(glm::vec4& dst, const glm::vec4& src) {
  // Alpha takes the larger value, so drawing never makes a pixel more transparent. Colour is still
  // mixed with what lies beneath, even on a clear pixel: white at alpha 0.5 over clear black gives
  // grey 0.5 at alpha 0.5.
  dst = glm::vec4(glm::mix(glm::vec3(dst), glm::vec3(src), src.a), std::max(dst.a, src.a));
}

// Columns of each glyph row, 5 bits, top row first.
const char* Glyph(char c) {
  switch (c) {
    case 'A': return "\x0E\x11\x11\x1F\x11\x11\x11";
    case 'B': return "\x1E\x11\x11\x1E\x11\x11\x1E";
    case 'C': return "\x0E\x11\x10\x10\x10\x11\x0E";
    case 'D': return "\x1E\x11\x11\x11\x11\x11\x1E";
    case 'E': return "\x1F\x10\x10\x1E\x10\x10\x1F";
    case 'F': return "\x1F\x10\x10\x1E\x10\x10\x10";
    case 'G': return "\x0E\x11\x10\x17\x11\x11\x0F";
    case 'H': return "\x11\x11\x11\x1F\x11\x11\x11";
    case 'I': return "\x0E\x04\x04\x04\x04\x04\x0E";
    case 'J': return "\x07\x02\x02\x02\x02\x12\x0C";
    case 'K': return "\x11\x12\x14\x18\x14\x12\x11";
    case 'L': return "\x10\x10\x10\x10\x10\x10\x1F";
    case 'M': return "\x11\x1B\x15\x15\x11\x11\x11";
    case 'N': return "\x11\x11\x19\x15\x13\x11\x11";
    case 'O': return "\x0E\x11\x11\x11\x11\x11\x0E";
    case 'P': return "\x1E\x11\x11\x1E\x10\x10\x10";
    case 'Q': return "\x0E\x11\x11\x11\x15\x12\x0D";
    case 'R': return "\x1E\x11\x11\x1E\x14\x12\x11";
    case 'S': return "\x0F\x10\x10\x0E\x01\x01\x1E";
    case 'T': return "\x1F\x04\x04\x04\x04\x04\x04";
    case 'U': return "\x11\x11\x11\x11\x11\x11\x0E";
    case 'V': return "\x11\x11\x11\x11\x11\x0A\x04";
    case 'W': return "\x11\x11\x11\x15\x15\x15\x0A";
    case 'X': return "\x11\x11\x0A\x04\x0A\x11\x11";
    case 'Y': return "\x11\x11\x0A\x04\x04\x04\x04";
    case 'Z': return "\x1F\x01\x02\x04\x08\x10\x1F";
    case '0': return "\x0E\x11\x13\x15\x19\x11\x0E";
    case '1': return "\x04\x0C\x04\x04\x04\x04\x0E";
    case '2': return "\x0E\x11\x01\x02\x04\x08\x1F";
    case '3': return "\x1F\x02\x04\x02\x01\x11\x0E";
    case '4': return "\x02\x06\x0A\x12\x1F\x02\x02";
    case '5': return "\x1F\x10\x1E\x01\x01\x11\x0E";
    case '6': return "\x06\x08\x10\x1E\x11\x11\x0E";
    case '7': return "\x1F\x01\x02\x04\x08\x08\x08";
    case '8': return "\x0E\x11\x11\x0E\x11\x11\x0E";
    case '9': return "\x0E\x11\x11\x0F\x01\x02\x0C";
    case '-': return "\x00\x00\x00\x1F\x00\x00\x00";
    // Lower case, spaces and other characters have no glyph; Text leaves a gap for them.
    default: return nullptr;
  }
}

}  // namespace

// The sizes are widened before multiplying so the product cannot overflow int; neither may be
// negative.
Canvas::Canvas(int w, int h, const glm::vec4& fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

void Canvas::Rect(int x0, int y0, int x1, int y1, const glm::vec4& colour) {
  // The right and bottom edges are exclusive, so x0 = 2, x1 = 5 fills columns 2 to 4. A reversed
  // or fully outside rectangle draws nothing.
  x0 = std::clamp(x0, 0, width);
  x1 = std::clamp(x1, 0, width);
  y0 = std::clamp(y0, 0, height);
  y1 = std::clamp(y1, 0, height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Blend(At(x, y), colour);
}

void Canvas::Line(glm::vec2 a, glm::vec2 b, float w, const glm::vec4& colour) {
  const glm::vec2 lo = glm::min(a, b) - w, hi = glm::max(a, b) + w;
  const glm::vec2 d = b - a;
  // The floor avoids dividing by zero when a equals b; the line then becomes a round dot.
  const float len2 = std::max(glm::dot(d, d), 1e-6f);
  for (int y = std::max(0, int(lo.y)); y < std::min(height, int(hi.y) + 1); ++y)
    for (int x = std::max(0, int(lo.x)); x < std::min(width, int(hi.x) + 1); ++x) {
      const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
      const float t = std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f);
      const float dist = glm::length(p - (a + d * t));
      // Coverage fades over one pixel around the half width. With w = 2 it is full up to 0.5 from
      // the segment, half at 1 and zero at 1.5.
      const float cover = std::clamp(w * 0.5f + 0.5f - dist, 0.0f, 1.0f);
      if (cover > 0.0f) Blend(At(x, y), glm::vec4(glm::vec3(colour), colour.a * cover));
    }
}

void Canvas::Disc(glm::vec2 c, float r, const glm::vec4& colour, float softness) {
  for (int y = std::max(0, int(c.y - r - softness)); y < std::min(height, int(c.y + r + softness) + 1); ++y)
    for (int x = std::max(0, int(c.x - r - softness)); x < std::min(width, int(c.x + r + softness) + 1); ++x) {
      const float dist = glm::length(glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - c);
      // The edge is centred on r and softness pixels wide: with r = 10 and softness 2, coverage is
      // 1 at distance 9, 0.5 at 10 and 0 at 11.
      const float cover = std::clamp((r - dist) / std::max(softness, 1e-3f) + 0.5f, 0.0f, 1.0f);
      if (cover > 0.0f) Blend(At(x, y), glm::vec4(glm::vec3(colour), colour.a * cover));
    }
}

void Canvas::Grime(float amount, float scale, uint32_t seed) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const glm::vec3 p(float(x) / scale, float(y) / scale, 0.5f);
      // The weights add up to 1, so noise between 0 and 1 stays in that range. The factor below
      // then runs from 1 - amount to 1 + amount, and 0.5 leaves the pixel unchanged.
      const float n = 0.5f * Noise3(p, seed) + 0.3f * Noise3(p * 2.7f, seed + 1) + 0.2f * Noise3(p * 9.0f, seed + 2);
      glm::vec4& px = At(x, y);
      px = glm::vec4(glm::vec3(px) * (1.0f - amount + amount * 2.0f * n), px.a);
    }
}

void Canvas::Panels(int x0, int y0, int x1, int y1, int cells, float darkness, uint32_t seed) {
  struct R {
    int x0, y0, x1, y1;
  };
  std::vector<R> work = {{x0, y0, x1, y1}}, done;
  uint32_t k = seed;
  while (!work.empty()) {
    R r = work.back();
    work.pop_back();
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    // The smallest side a cut may leave. A 200 x 100 area with 5 cells gives 100 / 5 = 20, so
    // pieces under 6 * 20 * 20 = 2400 square pixels may stop early below.
    const int minSize = std::max(4, std::min(x1 - x0, y1 - y0) / std::max(1, cells));
    const bool smallEnough = w * h < 6 * minSize * minSize;
    // The hash is drawn only for small pieces that could still be cut. Adding, removing or
    // reordering a draw shifts the counter and changes the rest of the layout for a given seed.
    if ((w < 2 * minSize && h < 2 * minSize) || (smallEnough && Hash(++k) < 0.35f)) {
      done.push_back(r);
      continue;
    }
    const bool vertical = w > h ? Hash(++k) < 0.75f : Hash(++k) < 0.25f;
    if (vertical && w >= 2 * minSize) {
      // Keeps minSize free on both sides: a width of 60 with minSize 20 puts the cut 20 to 40
      // pixels in. Both parts are smaller than the whole, so the loop ends.
      const int cut = r.x0 + minSize + int(Hash(++k) * float(w - 2 * minSize));
      work.push_back({r.x0, r.y0, cut, r.y1});
      work.push_back({cut, r.y0, r.x1, r.y1});
    } else if (h >= 2 * minSize) {
      const int cut = r.y0 + minSize + int(Hash(++k) * float(h - 2 * minSize));
      work.push_back({r.x0, r.y0, r.x1, cut});
      work.push_back({r.x0, cut, r.x1, r.y1});
    } else {
      // The chosen direction has no room for a cut, so the piece stays whole: 100 x 30 with
      // minSize 20 ends here when a horizontal cut was picked.
      done.push_back(r);
    }
  }
  for (const R& r : done) {
    const float shade = 0.9f + 0.2f * Hash(++k);
    // These loops write pixels directly, so they need their own clipping, unlike the Rect calls
    // below.
    for (int y = std::max(0, r.y0); y < std::min(height, r.y1); ++y)
      for (int x = std::max(0, r.x0); x < std::min(width, r.x1); ++x) {
        glm::vec4& px = At(x, y);
        px = glm::vec4(glm::vec3(px) * shade, px.a);
      }
    // Only the top and left edges get a seam; the neighbours below and to the right draw the
    // shared ones, which keeps seams one pixel wide.
    Rect(r.x0, r.y0, r.x1, r.y0 + 1, glm::vec4(0, 0, 0, darkness));           // seam
    Rect(r.x0, r.y0, r.x0 + 1, r.y1, glm::vec4(0, 0, 0, darkness));
    Rect(r.x0 + 1, r.y0 + 1, r.x1, r.y0 + 2, glm::vec4(1, 1, 1, darkness * 0.25f));  // lit lip
    if (Hash(++k) < 0.25f && r.x1 - r.x0 > 12 && r.y1 - r.y0 > 12) {  // rivets
      for (glm::vec2 c : {glm::vec2(r.x0 + 4, r.y0 + 4), glm::vec2(r.x1 - 4, r.y0 + 4), glm::vec2(r.x0 + 4, r.y1 - 4),
                          glm::vec2(r.x1 - 4, r.y1 - 4)})
        Disc(c, 1.2f, glm::vec4(0, 0, 0, darkness * 0.6f));
    }
  }
}

void Canvas::Stripes(int x0, int y0, int x1, int y1, float period, const glm::vec4& colour) {
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
      if (std::fmod(float(x + y), period) < period * 0.5f) Blend(At(x, y), colour);
}

void Canvas::Windows(int x0, int y0, int x1, int y1, int spacing, const glm::vec4& colour, float litShare, uint32_t seed) {
  uint32_t k = seed;
  // Spacing must be positive, or the loops do not advance. A spacing of 12 gives windows 6 wide
  // and 4 high.
  for (int y = y0; y + 2 < y1; y += spacing)
    for (int x = x0; x + 3 < x1; x += spacing) {
      const bool lit = Hash(++k) < litShare;
      // The tint reuses k instead of advancing it, so each window takes one step of the counter
      // whether lit or dark.
      Rect(x, y, x + std::max(2, spacing / 2), y + std::max(2, spacing / 3),
           lit ? colour * glm::vec4(0.8f + 0.4f * Hash(k * 7), 0.8f + 0.3f * Hash(k * 13), 1.0f, 1.0f)
               : glm::vec4(0.05f, 0.06f, 0.08f, 1.0f));
    }
}

void Canvas::Text(int x, int y, int scale, const std::string& text, const glm::vec4& colour) {
  for (char c : text) {
    if (const char* g = Glyph(c))
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g[row] & (0x10 >> col)) Rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour);
    // Five columns plus one blank, taken even without a glyph: at scale 2, the B in "A B" starts
    // 24 pixels after the A.
    x += 6 * scale;
  }
}

std::vector<uint8_t> Canvas::Rgba8() const {
  std::vector<uint8_t> out(pixels.size() * 4);
  // Values pushed past 1 by shading are clamped here, since a bare cast could not hold them.
  // Rounding turns 0.5 into 128, and no gamma curve is applied.
  for (size_t i = 0; i < pixels.size(); ++i)
    for (int c = 0; c < 4; ++c) out[i * 4 + size_t(c)] = uint8_t(std::lround(std::clamp(pixels[i][c], 0.0f, 1.0f) * 255.0f));
  return out;
}

}  // namespace gen
