/*
 * Tracks live glyph quads from create and release events, without owning them, and refreshes each
 * before handing out its record.
 */
#include "tests/support/FontQuads.h"

#include <algorithm>
#include <string>

namespace testsupport {

void FontQuadCollector::HandleEvent(const char* eventName, Publisher*, void* data, void*) {
  auto* quad = static_cast<FontQuad*>(data);
  if (std::string(eventName) == "CreateFontQuad") {
    quads.push_back(quad);
  } else {
    // Any other event name removes the quad; an unknown one changes nothing.
    quads.erase(std::remove(quads.begin(), quads.end(), quad), quads.end());
  }
}

std::vector<RenderRecord*> FontQuadCollector::Records() {
  std::vector<RenderRecord*> out;
  for (FontQuad* q : quads) {
    q->UpdateRenderRecord();
    out.push_back(q->GetRenderRecord());
  }
  return out;
}

}  // namespace testsupport
