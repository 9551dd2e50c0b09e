#pragma once
// The glyph quads a ScreenText hands out ("CreateFontQuad" and
// "ReleaseFontQuad"), kept and drawn as the object manager would.

#include <vector>

#include "core/EventBus.h"
#include "core/RenderRecord.h"
#include "graphics/text/Font.h"

namespace testsupport {

class FontQuadCollector : public Subscriber {
public:
  void HandleEvent(const char* eventName, Publisher*, void* data, void*) override;
  // The shown quads' records, brought up to date.
  std::vector<RenderRecord*> Records();
  std::vector<FontQuad*> quads;
};

}  // namespace testsupport
