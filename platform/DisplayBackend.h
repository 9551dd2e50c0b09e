#pragma once
// What the renderer asks of the window when the display changes; SdlDisplay
// drives the real window, tests count the calls.

#include <vector>

#include "platform/gl/DisplayModes.h"

namespace platform {

class DisplayBackend {
public:
  virtual ~DisplayBackend() = default;
  virtual std::vector<DisplayMode> Modes() const = 0;
  virtual bool IsFullscreen() const = 0;
  virtual bool SetFullscreen(bool fullscreen) = 0;
  // Full screen: the display mode; windowed: the client size.
  virtual bool ApplyMode(const DisplayMode& mode, bool fullscreen) = 0;
  virtual void DrawableSize(int& width, int& height) const = 0;
  virtual void Swap() = 0;
};

}  // namespace platform
