#pragma once
// ScreenText: one string on screen, drawn as font quads taken from a Font and
// handed to the object manager through "CreateFontQuad" and
// "ReleaseFontQuad" (payload the quad). Setting a new text reuses the quads of
// unchanged characters.
//
// Anchors (TextAnchor) give the origin of x and y (fractions of the screen):
// 0 left/bottom, 1 left/centre, 2 left/top, 3 centre/top, 4 centre/centre,
// 5 centre/bottom, 6 right/bottom, 7 right/centre, 8 right/top.

#include <climits>
#include <cstdint>
#include <vector>

#include "core/EventBus.h"
#include "platform/math/Math.h"

class Font;
class FontQuad;

enum class TextAnchor : int32_t {
  BottomLeft = 0,
  CentreLeft = 1,
  TopLeft = 2,
  TopCentre = 3,
  Centre = 4,
  BottomCentre = 5,
  BottomRight = 6,
  CentreRight = 7,
  TopRight = 8,
};

class ScreenText : public Publisher {
public:
  enum Alignment : int32_t { Left = 0, Right = 1, Centred = 2 };

  // subscriber (the object manager) receives the quad events.
  ScreenText(Font* font, Subscriber* subscriber);
  ~ScreenText();
  ScreenText(const ScreenText&) = delete;
  ScreenText& operator=(const ScreenText&) = delete;

  void SetAlignment(int32_t value) { alignment = value; }
  // x, y: fractions of the screen from the anchor's origin; offsets in pixels.
  // An anchor outside the nine leaves the quads where they are.
  void SetText(const char* text, TextAnchor anchor, float x, float y, int32_t offsetX, int32_t offsetY,
               const glm::vec4& colour);
  // Gives every shown quad back ("ReleaseFontQuad" for each).
  void Clear();
  const std::vector<FontQuad*>& Quads() const { return shown; }

  int32_t wrapWidth = INT_MAX;  // pixels; set directly by the owner

  // The player HUD's visible flag that every placed character copies (the
  // HUD manager points it at its own flag); true when unset.
  static void SetPlayerHudVisibleFlag(const bool* flag);

private:
  void Release(size_t index);

  int32_t alignment = Left;
  Font* font;
  std::vector<FontQuad*> shown;
};
