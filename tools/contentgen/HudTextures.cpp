// The in-flight HUD: gauges, reticles, warnings, weapon icons, the wing-order
// panel, formation diagrams, target markers and bars. Every picture is drawn
// at the pixel size the game shows it at (one texel per pixel), on a clear
// one-pixel border so that the wrapping sampler never bleeds one edge into
// the other.
//
// Gauges share the lanes of one circle around the screen centre: the health
// and speed bands run at radius 452-474 px, the shield and boost bands at
// 477-487 px, so the pairs drawn at the same place and depth never cover the
// same pixel.
#include <cmath>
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

constexpr float kInnerLane = 463.0f, kInnerWidth = 22.0f;  // health, speed
constexpr float kOuterLane = 482.0f, kOuterWidth = 10.0f;  // shield, boost

// A band of the gauge circle inside a w x h picture whose pixel (0, 0) lies
// at `corner` in screen pixels from the screen centre (x right, y up); cut
// into segments when segments > 0. Colour by the picture row.
template <typename RowColour>
Canvas Gauge(int w, int h, glm::vec2 corner, float lane, float width, int segments, RowColour colourOfRow) {
  Canvas c = Clear(w, h);
  const glm::vec2 centre(-corner.x, corner.y);  // the screen centre in picture pixels
  Mask band(w, h);
  band.Shape([&](glm::vec2 p) {
    return sdf::Intersect(sdf::Ring(p, centre, lane, width), sdf::Box(p, {w * 0.5f, h * 0.5f}, {w * 0.5f - 2, h * 0.5f - 2}));
  });
  if (segments > 0) {
    Mask gaps(w, h);
    const float top = 2.0f, bottom = float(h) - 2.0f, pitch = (bottom - top) / float(segments);
    for (int i = 1; i < segments; ++i) {
      const float y = top + pitch * float(i);
      gaps.Shape([&](glm::vec2 p) { return std::abs(p.y - y) - 1.0f; }, 0, int(y) - 3, w, int(y) + 4);
    }
    band.Cut(gaps);
  }
  // Lit along the outer edge of the band, darker inside.
  PaintWith(c, band, [&](int x, int y) {
    const float r = glm::length(glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - centre);
    const float t = glm::clamp((r - (lane - width * 0.5f)) / width, 0.0f, 1.0f);
    glm::vec4 col = colourOfRow(float(y) / float(h));
    return glm::vec4(glm::vec3(col) * (0.78f + 0.22f * t), col.a);
  });
  BleedEdges(c);
  return c;
}

// The picture-space rectangle of a gauge: x from the left edge of the
// picture in screen pixels relative to the centre, y of its top row.
glm::vec2 Corner(float centreX, float centreY, int w, int h) { return {centreX - w * 0.5f, centreY + h * 0.5f}; }

// Hull: red at the bottom (what is left when low), amber, then green.
glm::vec4 HullColour(float row) {
  const float up = 1.0f - row;
  const glm::vec3 red(1.0f, 0.26f, 0.2f), amber(1.0f, 0.74f, 0.24f), green(0.5f, 1.0f, 0.5f);
  const glm::vec3 c = up < 0.5f ? glm::mix(red, amber, up / 0.5f) : glm::mix(amber, green, (up - 0.5f) / 0.5f);
  return glm::vec4(c, 0.95f);
}

// The radial frame the gauges sit in: thin arcs, graduations and labels.
Canvas RadialHud(const UiFonts& f) {
  const int w = 1000, h = 500;
  Canvas c = Clear(w, h);
  const glm::vec2 centre(500, 250);
  const glm::vec4 line = Alpha(kCyan, 0.5f);
  Mask arcs(w, h), ticks(w, h), labels(w, h);
  auto inside = [&](glm::vec2 p) { return sdf::Box(p, {w * 0.5f, h * 0.5f}, {w * 0.5f - 2, h * 0.5f - 2}); };
  arcs.Shape([&](glm::vec2 p) { return sdf::Intersect(sdf::Ring(p, centre, 496.0f, 1.6f), inside(p)); });
  // The inner rails with ten graduations along each gauge's height.
  auto rail = [&](float side, float yTop, float yBottom) {
    arcs.Shape([&](glm::vec2 p) {
      const float dy = std::max(yTop - 8.0f - p.y, p.y - yBottom - 8.0f);
      return sdf::Intersect(sdf::Intersect(sdf::Ring(p, centre, 440.0f, 1.3f), dy), side * (p.x - centre.x));
    });
    for (int k = 0; k <= 10; ++k) {
      const float y = yBottom + (yTop - yBottom) * float(k) / 10.0f;
      const float dy = y - centre.y;
      const float inner = k % 5 == 0 ? 426.0f : 432.0f;
      const float x0 = centre.x - side * std::sqrt(inner * inner - dy * dy);
      const float x1 = centre.x - side * std::sqrt(440.0f * 440.0f - dy * dy);
      ticks.Shape([&](glm::vec2 p) { return sdf::Segment(p, {x0, y}, {x1, y}, 1.3f); });
    }
  };
  rail(1.0f, 250.0f - 116.5f, 250.0f + 116.5f);   // hull and shield: 237 px tall around the centre
  rail(-1.0f, 250.0f - 135.0f, 250.0f + 111.0f);  // speed: 250 px tall, 12 px above it
  // Heading arcs above and below the reticle, with a notch at the top.
  arcs.Shape([&](glm::vec2 p) { return sdf::Arc(p, centre, 236.0f, -kPi / 2 - 0.32f, -kPi / 2 + 0.32f, 1.6f); });
  arcs.Shape([&](glm::vec2 p) { return sdf::Arc(p, centre, 236.0f, kPi / 2 - 0.32f, kPi / 2 + 0.32f, 1.6f); });
  ticks.Shape([&](glm::vec2 p) { return sdf::Polygon(p, {{500, 22}, {506, 12}, {494, 12}}); });
  for (int k = -3; k <= 3; ++k) {
    const float a = -kPi / 2 + float(k) * 0.1f;
    const glm::vec2 d(std::cos(a), std::sin(a));
    ticks.Shape([&](glm::vec2 p) { return sdf::Segment(p, centre + d * 236.0f, centre + d * (k == 0 ? 228.0f : 231.0f), 1.3f); });
  }
  f.semibold.DrawCentred(labels, "HULL  /  SHIELD", 11.0f, {94.0f, 250.0f - 152.0f}, 1.5f);
  f.semibold.DrawCentred(labels, "SPEED  /  BOOST", 11.0f, {906.0f, 250.0f - 152.0f}, 1.5f);
  Paint(c, arcs, line);
  Paint(c, ticks, Alpha(kCyan, 0.65f));
  Outlined(c, labels, Alpha(kCyanBright, 0.9f), 0.35f, 1.0f);
  BleedEdges(c);
  return c;
}

Canvas MouseReticle() {
  Canvas c = Clear(100, 100);
  const glm::vec2 o(50, 50);
  Mask m(100, 100);
  for (int q = 0; q < 4; ++q) {
    const float mid = kPi / 4 + float(q) * kPi / 2;
    m.Shape([&](glm::vec2 p) { return sdf::Arc(p, o, 36.0f, mid - 0.5f, mid + 0.5f, 2.6f); });
    const glm::vec2 d(std::cos(mid - kPi / 4), std::sin(mid - kPi / 4));
    m.Shape([&](glm::vec2 p) { return sdf::Bar(p, o + d * 29.0f, o + d * 42.0f, 2.6f); });
  }
  Outlined(c, m, Alpha(kCyan, 0.92f), 0.45f);
  BleedEdges(c);
  return c;
}

Canvas AimCross() {
  Canvas c = Clear(41, 41);
  const glm::vec2 o(20.5f, 20.5f);
  Mask m(41, 41);
  for (int q = 0; q < 4; ++q) {
    const glm::vec2 d(std::cos(float(q) * kPi / 2), std::sin(float(q) * kPi / 2));
    m.Shape([&](glm::vec2 p) { return sdf::Bar(p, o + d * 6.0f, o + d * 16.5f, 2.4f); });
  }
  m.Shape([&](glm::vec2 p) { return sdf::Circle(p, o, 1.7f); });
  Outlined(c, m, glm::vec4(1.0f, 0.86f, 0.5f, 0.95f), 0.5f);
  BleedEdges(c);
  return c;
}

// The hit confirmation: four short diagonal strokes around the point the
// player's shots converge on, shown for a tenth of a second per hit.
Canvas HitMarker() {
  Canvas c = Clear(100, 100);
  const glm::vec2 o(50, 50);
  Mask m(100, 100);
  for (int q = 0; q < 4; ++q) {
    const float a = kPi / 4 + float(q) * kPi / 2;
    const glm::vec2 d(std::cos(a), std::sin(a));
    m.Shape([&](glm::vec2 p) { return sdf::Bar(p, o + d * 12.0f, o + d * 27.0f, 3.0f); });
  }
  Outlined(c, m, glm::vec4(1.0f, 1.0f, 1.0f, 0.95f), 0.5f);
  BleedEdges(c);
  return c;
}

// Drawn on "UnitQuadCenterX" from the mouse reticle (bottom) towards the
// ship's reticle (top); the shader shows the part from the bottom that the
// steering angle asks for.
Canvas MouseDrag() {
  Canvas c = Clear(300, 300);
  Mask m(300, 300);
  for (float y = 300.0f - 50.0f; y > 14.0f; y -= 16.0f) {
    const float y1 = std::max(14.0f, y - 9.0f);
    m.Shape([&](glm::vec2 p) { return sdf::Segment(p, {150.0f, y}, {150.0f, y1}, 2.4f); }, 140, int(y1) - 3, 160, int(y) + 3);
  }
  PaintWith(c, m, [](int, int y) { return Alpha(kCyan, 0.25f + 0.65f * float(y) / 300.0f); });
  BleedEdges(c);
  return c;
}

// A warning plate: tinted panel, border, a hazard band and lines of text.
struct TextLine {
  const Typeface* face;
  std::string text;
  float size, y, tracking;
  glm::vec4 colour;
};

Canvas WarningPlate(int w, int h, const glm::vec4& tint, const std::vector<TextLine>& lines, float bandTop, float bandBottom) {
  Canvas c = Clear(w, h);
  const glm::vec2 mid(w * 0.5f, h * 0.5f), half(w * 0.5f - 1.5f, h * 0.5f - 1.5f);
  Mask panel(w, h), border(w, h), band(w, h), text(w, h);
  panel.Shape([&](glm::vec2 p) { return sdf::RoundBox(p, mid, half, 5.0f); });
  border.Shape([&](glm::vec2 p) { return sdf::Stroke(sdf::RoundBox(p, mid, half - 0.75f, 4.5f), 1.5f); });
  if (bandBottom > bandTop) {
    band.Shape([&](glm::vec2 p) {
      const float stripe = std::abs(std::fmod(p.x + p.y + 200.0f, 10.0f) - 5.0f) - 2.5f;
      return sdf::Intersect(sdf::Intersect(stripe, sdf::Box(p, {mid.x, (bandTop + bandBottom) * 0.5f}, {half.x - 4, (bandBottom - bandTop) * 0.5f})),
                            sdf::RoundBox(p, mid, half - 2.0f, 3.0f));
    });
  }
  Paint(c, panel, glm::vec4(glm::vec3(tint) * 0.22f, 0.78f));
  Paint(c, band, Alpha(tint, 0.85f));
  Paint(c, border, tint);
  for (const TextLine& l : lines) {
    Mask m(w, h);
    l.face->DrawCentred(m, l.text, l.size, {mid.x, l.y}, l.tracking);
    Outlined(c, m, l.colour, 0.5f, 1.0f);
  }
  BleedEdges(c);
  return c;
}

// A rounded tile behind an icon, lit along its top edge.
void Tile(Canvas& c, const glm::vec4& border, float fillAlpha) {
  const glm::vec2 mid(c.width * 0.5f, c.height * 0.5f), half(c.width * 0.5f - 1.5f, c.height * 0.5f - 1.5f);
  Mask fill(c.width, c.height), edge(c.width, c.height), top(c.width, c.height);
  fill.Shape([&](glm::vec2 p) { return sdf::RoundBox(p, mid, half, 6.0f); });
  edge.Shape([&](glm::vec2 p) { return sdf::Stroke(sdf::RoundBox(p, mid, half - 0.75f, 5.25f), 1.5f); });
  top.Shape([&](glm::vec2 p) { return sdf::Segment(p, {9.0f, 4.5f}, {float(c.width) - 9.0f, 4.5f}, 2.0f); });
  PaintWith(c, fill, [&](int, int y) { return Vertical(y, 0, c.height, Alpha(kNavyLight, fillAlpha), Alpha(kNavy, fillAlpha)); });
  Paint(c, edge, border);
  Paint(c, top, Alpha(kCyanBright, 0.85f));
}

Canvas WingIcon(int kind) {
  Canvas c = Clear(60, 60);
  Tile(c, Alpha(kCyan, 0.8f), 0.72f);
  Mask m(60, 60);
  const glm::vec2 o(30, 33);
  switch (kind) {
    case 0:  // break off: the wing fans out to attack
      m.Shape([&](glm::vec2 p) { return sdf::Chevron(p, {30, 42}, 6.0f); });
      for (float a : {-0.75f, 0.0f, 0.75f}) {
        const glm::vec2 d(std::sin(a), -std::cos(a));
        m.Shape([&](glm::vec2 p) { return sdf::Arrow(p, glm::vec2(30, 33) + d * 4.0f, glm::vec2(30, 33) + d * 20.0f, 2.2f, 6.0f); });
      }
      break;
    case 1:  // form up: allies close in on the leader
      m.Shape([&](glm::vec2 p) { return sdf::Chevron(p, o, 6.5f); });
      for (glm::vec2 from : {glm::vec2(10, 48), glm::vec2(50, 48), glm::vec2(30, 12)}) {
        const glm::vec2 d = glm::normalize(o - from);
        m.Shape([&](glm::vec2 p) { return sdf::Arrow(p, from, o - d * 10.0f, 2.2f, 5.5f); });
      }
      break;
    case 2:  // focus fire: one target for everyone
      m.Shape([&](glm::vec2 p) { return sdf::Ring(p, o, 12.0f, 2.4f); });
      m.Shape([&](glm::vec2 p) { return sdf::Circle(p, o, 2.6f); });
      for (int q = 0; q < 4; ++q) {
        const glm::vec2 d(std::cos(float(q) * kPi / 2), std::sin(float(q) * kPi / 2));
        m.Shape([&](glm::vec2 p) { return sdf::Bar(p, o + d * 7.0f, o + d * 19.0f, 2.2f); });
      }
      break;
    default:  // formation: the wing in a delta, with a cycle arrow
      m.Shape([&](glm::vec2 p) { return sdf::Chevron(p, {26, 24}, 5.5f); });
      m.Shape([&](glm::vec2 p) { return sdf::Chevron(p, {14, 38}, 4.5f); });
      m.Shape([&](glm::vec2 p) { return sdf::Chevron(p, {38, 38}, 4.5f); });
      m.Shape([&](glm::vec2 p) { return sdf::Arc(p, {44, 44}, 7.0f, -kPi * 0.9f, kPi * 0.5f, 2.0f); });
      m.Shape([&](glm::vec2 p) { return sdf::Polygon(p, {{44, 55}, {38, 51}, {44, 47}}); });
      break;
  }
  Outlined(c, m, kCyanBright, 0.5f, 1.0f);
  BleedEdges(c);
  return c;
}

// The radio panel frame: the portrait stands on its upper edge (137-271 px
// from its left end) and the text runs from 175 px in.
Canvas CommBackground(const UiFonts& f) {
  const int w = 663, h = 141;
  Canvas c = Clear(w, h);
  const std::vector<glm::vec2> outline = {{2, 26}, {26, 2}, {661, 2}, {661, 139}, {2, 139}};
  Mask panel(w, h), border(w, h), header(w, h), lines(w, h), bars(w, h), label(w, h);
  panel.Shape([&](glm::vec2 p) { return sdf::Polygon(p, outline); });
  border.Shape([&](glm::vec2 p) { return sdf::Stroke(sdf::Polygon(p, outline), 1.6f); });
  header.Shape([&](glm::vec2 p) { return sdf::Bar(p, {286, 6.5f}, {648, 6.5f}, 3.0f); });
  header.Shape([&](glm::vec2 p) { return sdf::Bar(p, {30, 6.5f}, {128, 6.5f}, 3.0f); });
  for (int y = 14; y < 136; y += 4) lines.Shape([&](glm::vec2 p) { return std::abs(p.y - float(y)) - 0.5f; }, 0, y - 2, w, y + 2);
  lines.Keep(panel);
  for (int i = 0; i < 4; ++i) {
    const float x = 22.0f + float(i) * 9.0f, top = 104.0f - float(i) * 8.0f;
    bars.Shape([&](glm::vec2 p) { return sdf::Box(p, {x, (top + 110.0f) * 0.5f}, {3.0f, (110.0f - top) * 0.5f}); });
  }
  f.semibold.DrawLeft(label, "COMMS", 13.0f, {18.0f, 124.0f}, 3.0f);
  PaintWith(c, panel, [&](int, int y) { return Vertical(y, 0, h, Alpha(kNavyLight, 0.82f), Alpha(kNavy, 0.86f)); });
  Paint(c, lines, Alpha(kCyan, 0.05f));
  Paint(c, border, Alpha(kCyan, 0.85f));
  Paint(c, header, kCyanBright);
  Paint(c, bars, Alpha(kCyan, 0.8f));
  Paint(c, label, Alpha(kInk, 0.9f));
  BleedEdges(c);
  return c;
}

// The wing's formation seen from behind the player: R across, U up; one
// formation unit (150 m) is 32 px.
Canvas FormationDiagram(const UiFonts& f, const std::string& name, const std::vector<glm::vec2>& slots, bool ahead) {
  const int size = 200;
  Canvas c = Clear(size, size);
  const glm::vec2 o(100, 88);
  Mask disc(size, size), ring(size, size), leader(size, size), wing(size, size), label(size, size);
  disc.Shape([&](glm::vec2 p) { return sdf::Circle(p, o, 74.0f); });
  ring.Shape([&](glm::vec2 p) { return sdf::Ring(p, o, 74.0f, 1.6f); });
  for (int k = 0; k < 24; ++k) {
    const float a = float(k) * kPi / 12.0f;
    const glm::vec2 d(std::cos(a), std::sin(a));
    ring.Shape([&](glm::vec2 p) { return sdf::Segment(p, o + d * 70.0f, o + d * 74.0f, 1.2f); });
  }
  leader.Shape([&](glm::vec2 p) { return sdf::Chevron(p, o, 11.0f); });
  for (glm::vec2 s : slots) {
    const glm::vec2 at = o + glm::vec2(s.x, -s.y) * 32.0f;
    wing.Shape([&](glm::vec2 p) { return sdf::Chevron(p, at, ahead ? 7.0f : 8.5f); });
  }
  if (ahead) ring.Shape([&](glm::vec2 p) { return sdf::Arc(p, o, 54.0f, -kPi / 2 - 0.75f, -kPi / 2 + 0.75f, 3.0f); });
  f.bold.DrawCentred(label, name, 16.0f, {100.0f, 181.0f}, 4.0f);
  Paint(c, disc, Alpha(kNavy, 0.55f));
  Paint(c, ring, Alpha(kCyan, 0.6f));
  Outlined(c, wing, kGreen, 0.5f, 1.0f);
  Outlined(c, leader, kCyanBright, 0.5f, 1.0f);
  Outlined(c, label, kInk, 0.55f, 1.0f);
  BleedEdges(c);
  return c;
}

// Ready icons of the secondary weapon (missiles) and the countermeasures.
Canvas ReadyIcon(const UiFonts& f, bool missile, bool ready) {
  Canvas c = Clear(50, 50);
  Tile(c, ready ? glm::vec4(0.4f, 1.0f, 0.72f, 0.95f) : glm::vec4(0.5f, 0.56f, 0.62f, 0.8f), 0.62f);
  Mask icon(50, 50), key(50, 50), slash(50, 50);
  if (missile) {  // a missile climbing, fins at its tail
    icon.Shape([](glm::vec2 p) { return sdf::RoundBox(p, {25, 20}, {3.2f, 10.0f}, 2.5f); });
    icon.Shape([](glm::vec2 p) { return sdf::Polygon(p, {{25, 5}, {28.2f, 12}, {21.8f, 12}}); });
    icon.Shape([](glm::vec2 p) { return sdf::Polygon(p, {{21.8f, 22}, {16.5f, 30}, {21.8f, 29}}); });
    icon.Shape([](glm::vec2 p) { return sdf::Polygon(p, {{28.2f, 22}, {33.5f, 30}, {28.2f, 29}}); });
    icon.Shape([](glm::vec2 p) { return sdf::Polygon(p, {{23, 31}, {27, 31}, {25, 35}}); });
  } else {
    const glm::vec2 o(25, 19);
    icon.Shape([&](glm::vec2 p) { return sdf::Circle(p, o, 4.0f); });
    for (int k = 0; k < 8; ++k) {
      const float a = float(k) * kPi / 4 + kPi / 8;
      const glm::vec2 d(std::cos(a), std::sin(a));
      icon.Shape([&](glm::vec2 p) { return sdf::Segment(p, o + d * 7.0f, o + d * (k % 2 ? 11.0f : 14.0f), 2.0f); });
    }
  }
  f.bold.DrawCentred(key, missile ? "RMB" : "SPACE", 9.0f, {25.0f, 41.5f}, 1.0f);
  const glm::vec4 ink = ready ? glm::vec4(0.6f, 1.0f, 0.82f, 1.0f) : glm::vec4(0.55f, 0.6f, 0.66f, 0.85f);
  Outlined(c, icon, ink, 0.5f, 1.0f);
  Paint(c, key, ready ? kInk : Alpha(kInk, 0.55f));
  if (!ready) {
    slash.Shape([&](glm::vec2 p) { return sdf::Segment(p, {12, 33}, {38, 7}, 2.6f); });
    Outlined(c, slash, kRed, 0.5f, 1.0f);
  }
  BleedEdges(c);
  return c;
}

// The heat bar's frame: rails above and below the fill with corner stubs,
// clear across the fill's rows so the two never cover the same pixel.
Canvas HeatFrame() {
  Canvas c = Clear(120, 20);
  Mask m(120, 20);
  for (float y : {3.0f, 17.0f}) m.Shape([&](glm::vec2 p) { return sdf::Bar(p, {3.0f, y}, {117.0f, y}, 2.0f); });
  for (float x : {3.5f, 116.5f}) {
    m.Shape([&](glm::vec2 p) { return sdf::Bar(p, {x, 2.0f}, {x, 4.5f}, 1.5f); });
    m.Shape([&](glm::vec2 p) { return sdf::Bar(p, {x, 15.5f}, {x, 18.0f}, 1.5f); });
  }
  for (float x : {31.5f, 60.0f, 88.5f}) m.Shape([&](glm::vec2 p) { return sdf::Bar(p, {x, 15.0f}, {x, 17.0f}, 1.5f); });
  Outlined(c, m, glm::vec4(0.72f, 0.92f, 1.0f, 0.95f), 0.45f, 1.0f);
  BleedEdges(c);
  return c;
}

// Filled from the left by the shader: cool at the start, hot at the end.
Canvas HeatFill() {
  Canvas c = Clear(120, 20);
  Mask m(120, 20);
  m.Shape([](glm::vec2 p) { return sdf::RoundBox(p, {60, 10}, {57.5f, 3.5f}, 2.0f); });
  PaintWith(c, m, [](int x, int) {
    const float t = glm::clamp((float(x) - 3.0f) / 114.0f, 0.0f, 1.0f);
    const glm::vec3 cool(0.35f, 0.85f, 1.0f), warm(1.0f, 0.85f, 0.3f), hot(1.0f, 0.28f, 0.18f);
    return glm::vec4(t < 0.6f ? glm::mix(cool, warm, t / 0.6f) : glm::mix(warm, hot, (t - 0.6f) / 0.4f), 0.95f);
  });
  BleedEdges(c);
  return c;
}

// Target markers: white, tinted by the marker's colour.
Canvas EnemyOutline() {
  Canvas c = Clear(100, 100);
  Mask m(100, 100);
  for (int q = 0; q < 4; ++q) {
    const float sx = q % 2 ? -1.0f : 1.0f, sy = q / 2 ? -1.0f : 1.0f;
    const glm::vec2 corner(50 - sx * 43, 50 - sy * 43);
    m.Shape([&](glm::vec2 p) { return sdf::Bar(p, corner, corner + glm::vec2(sx * 24, 0), 5.0f); });
    m.Shape([&](glm::vec2 p) { return sdf::Bar(p, corner, corner + glm::vec2(0, sy * 24), 5.0f); });
    m.Shape([&](glm::vec2 p) { return sdf::Box(p, corner, {2.5f, 2.5f}); });
  }
  Outlined(c, m, glm::vec4(1, 1, 1, 0.95f), 0.45f, 1.5f);
  BleedEdges(c);
  return c;
}

Canvas ObjectiveRing() {
  Canvas c = Clear(100, 100);
  const glm::vec2 o(50, 50);
  Mask m(100, 100);
  m.Shape([&](glm::vec2 p) { return sdf::Ring(p, o, 33.0f, 5.0f); });
  for (int q = 0; q < 4; ++q) {
    const glm::vec2 d(std::cos(float(q) * kPi / 2), std::sin(float(q) * kPi / 2));
    m.Shape([&](glm::vec2 p) { return sdf::Bar(p, o + d * 36.0f, o + d * 46.0f, 5.0f); });
  }
  m.Shape([&](glm::vec2 p) { return sdf::Circle(p, o, 4.5f); });
  Outlined(c, m, glm::vec4(1, 1, 1, 0.95f), 0.45f, 1.5f);
  BleedEdges(c);
  return c;
}

Canvas StationDiamond() {
  Canvas c = Clear(100, 100);
  Mask m(100, 100);
  const std::vector<glm::vec2> d = {{50, 7}, {93, 50}, {50, 93}, {7, 50}};
  m.Shape([&](glm::vec2 p) { return sdf::Stroke(sdf::Polygon(p, d), 6.0f); });
  m.Shape([&](glm::vec2 p) { return sdf::Polygon(p, {{50, 38}, {62, 50}, {50, 62}, {38, 50}}); });
  Outlined(c, m, glm::vec4(1, 1, 1, 0.95f), 0.45f, 1.5f);
  BleedEdges(c);
  return c;
}

// Edge arrows point up; the marker turns them towards what they track.
Canvas EdgeArrow(bool objective) {
  Canvas c = Clear(50, 40);
  Mask m(50, 40);
  if (objective) {
    m.Shape([](glm::vec2 p) { return sdf::Polygon(p, {{25, 3}, {40, 22}, {25, 17}, {10, 22}}); });
    m.Shape([](glm::vec2 p) { return sdf::Ring(p, {25, 30}, 5.0f, 2.5f); });
  } else {
    m.Shape([](glm::vec2 p) { return sdf::Polygon(p, {{25, 4}, {44, 34}, {25, 25}, {6, 34}}); });
  }
  Outlined(c, m, glm::vec4(1, 1, 1, 0.95f), 0.5f, 1.5f);
  BleedEdges(c);
  return c;
}

// The warp point's edge arrow: three chevrons; lit shows which burn bright
// (0 bottom, 1 middle, 2 top, 3 all, -1 none).
Canvas WarpArrow(int lit) {
  const int w = 192, h = 108;
  Canvas c = Clear(w, h);
  const glm::vec4 violet(0.78f, 0.55f, 1.0f, 1.0f);
  for (int k = 0; k < 3; ++k) {
    const bool on = lit == 3 || lit == k;
    const float y = 76.0f - float(k) * 22.0f;
    Mask m(w, h);
    m.Shape([&](glm::vec2 p) {
      return std::min(sdf::Segment(p, {96 - 32, y + 12}, {96, y - 12}, 8.0f), sdf::Segment(p, {96 + 32, y + 12}, {96, y - 12}, 8.0f));
    });
    if (on) Glow(c, m, 4.0f, Alpha(violet, 0.8f));
    Outlined(c, m, on ? glm::vec4(0.96f, 0.9f, 1.0f, 1.0f) : Alpha(violet, 0.45f), on ? 0.4f : 0.25f, 1.5f);
  }
  BleedEdges(c);
  return c;
}

Canvas LeadPip() {
  Canvas c = Clear(20, 20);
  Mask m(20, 20);
  m.Shape([](glm::vec2 p) { return sdf::Ring(p, {10, 10}, 6.0f, 2.0f); });
  m.Shape([](glm::vec2 p) { return sdf::Circle(p, {10, 10}, 1.6f); });
  Outlined(c, m, glm::vec4(1, 1, 1, 0.95f), 0.5f, 1.0f);
  BleedEdges(c);
  return c;
}

// The missile-lock bracket around a locked target (not tinted).
Canvas LockBracket() {
  Canvas c = Clear(64, 64);
  const glm::vec2 o(32, 32);
  Mask m(64, 64);
  m.Shape([&](glm::vec2 p) { return sdf::Stroke(sdf::Polygon(p, {{32, 13}, {51, 32}, {32, 51}, {13, 32}}), 3.5f); });
  for (int q = 0; q < 4; ++q) {
    const glm::vec2 d(std::cos(float(q) * kPi / 2), std::sin(float(q) * kPi / 2)), n(-d.y, d.x);
    const glm::vec2 tip = o + d * 9.0f, back = o + d * 17.0f;
    m.Shape([&](glm::vec2 p) { return sdf::Polygon(p, {tip, back + n * 5.0f, back - n * 5.0f}); });
  }
  Glow(c, m, 3.0f, glm::vec4(1.0f, 0.25f, 0.15f, 0.6f));
  Outlined(c, m, glm::vec4(1.0f, 0.36f, 0.22f, 1.0f), 0.4f, 1.0f);
  BleedEdges(c);
  return c;
}

// Status bars of the target and the allies, tinted by hull colour, and the
// frame around them tinted by the shield colour.
Canvas StatusBar() {
  Canvas c = Clear(400, 125);
  Mask m(400, 125), notches(400, 125);
  m.Shape([](glm::vec2 p) { return sdf::RoundBox(p, {200, 62.5f}, {186.0f, 40.0f}, 14.0f); });
  for (int k = 1; k < 10; ++k) {
    const float x = 14.0f + 37.2f * float(k);
    notches.Shape([&](glm::vec2 p) { return std::abs(p.x - x) - 2.0f; }, int(x) - 4, 0, int(x) + 5, 125);
  }
  m.Cut(notches);
  PaintWith(c, m, [](int, int y) { return Vertical(y, 22, 103, glm::vec4(1, 1, 1, 0.95f), glm::vec4(0.7f, 0.7f, 0.7f, 0.95f)); });
  BleedEdges(c);
  return c;
}

Canvas StatusFrame() {
  Canvas c = Clear(400, 125);
  Mask m(400, 125);
  m.Shape([](glm::vec2 p) { return sdf::Stroke(sdf::RoundBox(p, {200, 62.5f}, {195.0f, 57.5f}, 20.0f), 7.0f); });
  Paint(c, m, glm::vec4(1, 1, 1, 0.95f));
  BleedEdges(c);
  return c;
}

// The placeholder of the comms portrait and the formation indicator ("Red"):
// a channel with no picture yet, a silhouette behind red static.
Canvas NoSignal(const UiFonts& f) {
  const int s = 128;
  Canvas c(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float t = float(y) / float(s), grain = Hash(uint32_t(y * s + x) * 2246822519u) * 0.05f;
      const float line = (y % 3 == 0) ? 0.75f : 1.0f;
      c.At(x, y) = glm::vec4(glm::vec3(0.3f - 0.2f * t + grain, 0.03f + grain * 0.3f, 0.035f + grain * 0.3f) * line, 1.0f);
    }
  Mask figure(s, s), frame(s, s), label(s, s);
  figure.Shape([](glm::vec2 p) { return sdf::Circle(p, {64, 46}, 19.0f); });
  figure.Shape([](glm::vec2 p) { return sdf::RoundBox(p, {64, 100}, {36.0f, 28.0f}, 18.0f); });
  frame.Shape([](glm::vec2 p) { return sdf::Stroke(sdf::Box(p, {64, 64}, {62.0f, 62.0f}), 3.0f); });
  f.semibold.DrawCentred(label, "NO SIGNAL", 11.0f, {64.0f, 114.0f}, 2.0f);
  Paint(c, figure, glm::vec4(0.06f, 0.0f, 0.01f, 0.85f));
  Paint(c, frame, glm::vec4(0.9f, 0.22f, 0.18f, 1.0f));
  Paint(c, label, glm::vec4(1.0f, 0.62f, 0.55f, 1.0f));
  return c;
}

}  // namespace

void WriteHudTextures(Output& out, const UiFonts& f) {
  const std::string dir = "Textures/HUD/";
  // Gauges: hull inside the shield on the left, speed inside boost on the right.
  out.Png(dir + "HealthBar.png", Gauge(56, 237, Corner(-460, 0, 56, 237), kInnerLane, kInnerWidth, 24, HullColour));
  out.Png(dir + "ShieldBar.png", Gauge(80, 266, Corner(-460, 0, 80, 266), kOuterLane, kOuterWidth, 0, [](float) { return glm::vec4(1, 1, 1, 0.95f); }));
  out.Png(dir + "SpeedBar.png", Gauge(70, 250, Corner(450, 12, 70, 250), kInnerLane, kInnerWidth, 24, [](float) { return glm::vec4(1, 1, 1, 0.95f); }));
  out.Png(dir + "BoostBar.png", Gauge(80, 266, Corner(460, 0, 80, 266), kOuterLane, kOuterWidth, 0, [](float) { return glm::vec4(1, 1, 1, 0.95f); }));
  out.Png(dir + "RadialHUD.png", RadialHud(f));
  out.Png(dir + "MouseReticle.png", MouseReticle());
  out.Png(dir + "AimCross.png", AimCross());
  out.Png(dir + "HitMarker.png", HitMarker());
  out.Png(dir + "MouseDrag.png", MouseDrag());
  out.Png(dir + "LowHealthText.png",
          WarningPlate(100, 60, kRed,
                       {{&f.semibold, "WARNING", 9.0f, 13.0f, 2.5f, glm::vec4(1.0f, 0.62f, 0.55f, 1.0f)},
                        {&f.bold, "LOW HULL", 15.0f, 30.5f, 0.8f, kWhite}},
                       44.0f, 53.0f));
  out.Png(dir + "RepairText.png",
          WarningPlate(100, 20, kGreen, {{&f.bold, "HULL REPAIR", 10.0f, 10.0f, 1.0f, kWhite}}, 0.0f, 0.0f));
  out.Png(dir + "LeavingArea.png",
          WarningPlate(110, 70, kAmber,
                       {{&f.semibold, "WARNING", 9.0f, 13.0f, 2.5f, glm::vec4(1.0f, 0.85f, 0.55f, 1.0f)},
                        {&f.bold, "LEAVING AREA", 12.0f, 29.5f, 0.6f, kWhite},
                        {&f.semibold, "TURN BACK", 9.0f, 45.0f, 2.0f, glm::vec4(1.0f, 0.85f, 0.55f, 1.0f)}},
                       55.0f, 64.0f));
  out.Png(dir + "OverHeatBar.png", HeatFrame());
  out.Png(dir + "OverHeatFill.png", HeatFill());
  out.Png(dir + "MissileReady.png", ReadyIcon(f, true, true));
  out.Png(dir + "MissileNOTReady.png", ReadyIcon(f, true, false));
  out.Png(dir + "FlareReady.png", ReadyIcon(f, false, true));
  out.Png(dir + "FlareNOTReady.png", ReadyIcon(f, false, false));
  // Drawn on "UnitQuad" with negative sizes (a half turn): authored turned.
  out.Png(dir + "IconAlliesSplitOff.png", Turned(WingIcon(0)));
  out.Png(dir + "IconAlliesFormUp.png", Turned(WingIcon(1)));
  out.Png(dir + "IconAlliesFocusFire.png", Turned(WingIcon(2)));
  out.Png(dir + "IconAlliesFormation.png", Turned(WingIcon(3)));
  out.Png(dir + "CommBackground.png", Turned(CommBackground(f)));
  out.Png(dir + "FormationDelta.png", FormationDiagram(f, "DELTA", {{1, 0}, {-1, 0}, {2, 0}, {-2, 0}}, false));
  out.Png(dir + "FormationX.png", FormationDiagram(f, "X", {{0.75f, -0.5f}, {-0.75f, -0.5f}, {0.75f, 0.5f}, {-0.75f, 0.5f}}, false));
  out.Png(dir + "FormationStar.png", FormationDiagram(f, "STAR", {{0, -0.7f}, {-1.2f, 0}, {1.2f, 0}, {0, 0.7f}}, false));
  out.Png(dir + "FormationShield.png", FormationDiagram(f, "SHIELD", {{0, -0.6f}, {-0.75f, 0}, {0.75f, 0}, {0, 0.6f}}, true));
  out.Png(dir + "EnemyOutline.png", EnemyOutline());
  out.Png(dir + "TargetObjective.png", ObjectiveRing());
  out.Png(dir + "TargetStation.png", StationDiamond());
  out.Png(dir + "BlankTracker.png", EdgeArrow(false));
  out.Png(dir + "TrackObjective.png", EdgeArrow(true));
  out.Png(dir + "TrackWarp.png", WarpArrow(-1));
  for (int i = 0; i < 4; ++i) out.Png(dir + "TrackWarp_Step_" + std::to_string(i) + ".png", WarpArrow(i));
  out.Png(dir + "LeadIndicator.png", LeadPip());
  out.Png(dir + "missileLockTex.png", LockBracket());
  out.Png(dir + "targetBar.png", StatusBar());
  out.Png(dir + "ShieldBarOutline.png", StatusFrame());
  out.Png("Textures/Red.png", NoSignal(f));
}

}  // namespace gen
