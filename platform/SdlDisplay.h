#pragma once
// The display of an SDL window with a GL context: its modes, full screen,
// drawable size and buffer swap.

#include "platform/DisplayBackend.h"

struct SDL_Window;

namespace platform {

class SdlDisplay final : public DisplayBackend {
public:
  explicit SdlDisplay(SDL_Window* window) : window_(window) {}
  std::vector<DisplayMode> Modes() const override;
  bool IsFullscreen() const override;
  bool SetFullscreen(bool fullscreen) override;
  bool ApplyMode(const DisplayMode& mode, bool fullscreen) override;
  void DrawableSize(int& width, int& height) const override;
  void Swap() override;

private:
  SDL_Window* window_;
};

}  // namespace platform
