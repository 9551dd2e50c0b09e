/*
 * Turns a string into positioned glyph quads and keeps them in shown between calls. SetText
 * matches the characters against shown by index, swaps the quads that differ, drops the surplus
 * and then places the whole row from anchor, alignment and wrap width. A quad is announced to the
 * subscriber once it is in shown, and withdrawn from the subscriber before it goes back to the
 * font.
 */
#include "graphics/text/ScreenText.h"

#include <cstring>

#include "core/Events.h"
#include "graphics/text/Font.h"
#include "core/Screen.h"

namespace {
const bool kAlwaysVisible = true;
const bool* gPlayerHudVisible = &kAlwaysVisible;
}  // namespace

// The pointer is kept, not the value, so the flag must outlive its use by SetText. Null goes back
// to the constant, which keeps the dereference there valid.
void ScreenText::SetPlayerHudVisibleFlag(const bool* flag) { gPlayerHudVisible = flag ? flag : &kAlwaysVisible; }

ScreenText::ScreenText(Font* f, Subscriber* subscriber) : font(f) {
  if (subscriber) {
    Subscribe(subscriber, ev::CreateFontQuad);
    Subscribe(subscriber, ev::ReleaseFontQuad);
  }
}

// Clear hands the quads back through font, so the font must outlive the text.
ScreenText::~ScreenText() { Clear(); }

void ScreenText::Release(size_t index) {
  FontQuad* quad = shown[index];
  Publish(ev::ReleaseFontQuad, quad);
  if (font) font->ReturnQuad(quad);
}

void ScreenText::Clear() {
  for (size_t i = 0; i < shown.size(); ++i) Release(i);
  shown.clear();
}

void ScreenText::SetText(const char* text, TextAnchor anchor, float x, float y, int32_t offsetX, int32_t offsetY,
                         const glm::vec4& colour) {
  if (!font) return;
  if (!text) text = "";
  // 1. Reconcile: characters without a glyph, or whose quads are all in use,
  // are skipped.
  size_t index = 0;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (!font->GetGlyph(c)) continue;
    if (index < shown.size() && shown[index]->GetCharacter() == c) {
      ++index;
      continue;
    }
    // Taken before the old quad is released: if none is free, the old one stays and is compared
    // with the next character.
    FontQuad* quad = font->TakeQuad(c);
    if (!quad) continue;
    if (index < shown.size()) {
      Release(index);
      shown[index] = quad;
    } else {
      shown.push_back(quad);
    }
    Publish(ev::CreateFontQuad, quad);
    ++index;
  }
  // 2. Drop the surplus.
  while (shown.size() > index) {
    Release(index);
    shown.erase(shown.begin() + static_cast<long>(index));
  }

  // 3. Alignment over the whole text.
  int32_t advances = 0;
  for (FontQuad* q : shown) advances += font->GetGlyph(q->GetCharacter())->xadvance;
  // The sum runs over all lines, not the widest one. Integer division: 101 pixels centred shift by
  // 50.
  const int32_t shift = alignment == Right ? advances : alignment == Centred ? advances / 2 : 0;

  // Origin of the anchor.
  using enum TextAnchor;
  bool knownAnchor = true;
  float originX = 0.0f, originY = 0.0f;
  switch (anchor) {
    case BottomLeft: case CentreLeft: case TopLeft: originX = -1.0f + 2.0f * x; break;
    case TopCentre: case Centre: case BottomCentre: originX = 2.0f * x; break;
    case BottomRight: case CentreRight: case TopRight: originX = 1.0f + 2.0f * x; break;
    default: knownAnchor = false; break;
  }
  switch (anchor) {
    case BottomLeft: case BottomCentre: case BottomRight: originY = -1.0f + 2.0f * y; break;
    case CentreLeft: case Centre: case CentreRight: originY = 2.0f * y; break;
    case TopLeft: case TopCentre: case TopRight: originY = 1.0f + 2.0f * y; break;
    default: break;
  }

  // 4. Lay out. A wrap goes back to the last space of the line; a line
  // without one breaks where it overflows.
  int32_t penX = 0, penY = 0;
  long lastSpace = -1, lineStart = 0;
  const long count = static_cast<long>(shown.size());
  for (long i = 0; i < count; ++i) {
    FontQuad* quad = shown[static_cast<size_t>(i)];
    const Glyph& g = *font->GetGlyph(quad->GetCharacter());
    if (quad->GetCharacter() == ' ') lastSpace = i;
    quad->SetColor(colour);
    quad->GetRenderRecord()->visible = *gPlayerHudVisible;
    const int32_t px = penX + g.xoffset - shift + offsetX;
    const int32_t py = penY - g.yoffset + offsetY;
    if (knownAnchor) {
      const glm::vec3 at(2.0f * px / ScreenWidth + originX, 2.0f * py / ScreenHeight + originY, 0.0f);
      quad->SetPosition(&at);
    }
    penX += g.xadvance;
    // With advances of 10 and wrapWidth 40, "AB CD" overflows at D; i returns to the space and the
    // loop places C and D again on the next line. The test i > lineStart leaves at least one
    // character on each line, so a glyph wider than wrapWidth cannot loop forever.
    if (penX > wrapWidth && i > lineStart) {
      penX = 0;
      penY -= font->Base();
      if (lastSpace >= lineStart) {
        i = lastSpace;
      } else {
        i = i - 1;
      }
      lineStart = i + 1;
      lastSpace = -1;
    }
  }
}
