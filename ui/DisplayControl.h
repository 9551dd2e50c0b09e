#pragma once
// What the options screen asks of the display: the modes it offers and a
// re-creation with the mode and full-screen setting in GameSettings. The
// game's world answers with the renderer.

#include <vector>

#include "platform/gl/DisplayModes.h"

class DisplayControl {
public:
  virtual const std::vector<platform::DisplayMode>& Modes() const = 0;
  // Applies GameSettings::ResolutionMode and GameSettings::Fullscreen;
  // ScreenWidth and ScreenHeight follow the new drawable size.
  virtual void Resize() = 0;

protected:
  ~DisplayControl() = default;
};
