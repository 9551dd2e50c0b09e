#pragma once
// What the renderer asks of the window when the display changes; the SDL
// implementation drives the real window, tests count the calls.

#include <SDL.h>

#include <vector>

#include "platform/gl/DisplayModes.h"

class DisplayBackend {
public:
  virtual ~DisplayBackend() = default;
  virtual std::vector<platform::DisplayMode> Modes() const = 0;
  virtual bool IsFullscreen() const = 0;
  virtual bool SetFullscreen(bool fullscreen) = 0;
  // Full screen: the display mode; windowed: the client size.
  virtual bool ApplyMode(const platform::DisplayMode& mode, bool fullscreen) = 0;
  virtual void DrawableSize(int& width, int& height) const = 0;
  virtual void Swap() = 0;
};

class SdlDisplay : public DisplayBackend {
public:
  explicit SdlDisplay(SDL_Window* window) : window_(window) {}
  std::vector<platform::DisplayMode> Modes() const override;
  bool IsFullscreen() const override;
  bool SetFullscreen(bool fullscreen) override;
  bool ApplyMode(const platform::DisplayMode& mode, bool fullscreen) override;
  void DrawableSize(int& width, int& height) const override;
  void Swap() override;

private:
  SDL_Window* window_;
};
