/*
 * Forwards the renderer's display requests to SDL for a window it does not own. The window must
 * outlive this object.
 */
#include "platform/SdlDisplay.h"

#include <SDL.h>

namespace platform {

std::vector<DisplayMode> SdlDisplay::Modes() const { return ListDisplayModes(window_); }

// SDL's desktop full-screen flag includes this bit too, so both kinds count.
bool SdlDisplay::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool SdlDisplay::SetFullscreen(bool fullscreen) {
  return SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) == 0;
}

bool SdlDisplay::ApplyMode(const DisplayMode& mode, bool fullscreen) {
  if (!fullscreen) {
    SDL_SetWindowSize(window_, mode.width, mode.height);
    // Grown in place it would reach past the display: centred again.
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // SDL_SetWindowSize reports no result, so the windowed path has no failure to return.
    return true;
  }
  // This only stores the mode SDL uses in full screen; SetFullscreen does the switching.
  SDL_DisplayMode m{};
  m.w = mode.width;
  m.h = mode.height;
  m.refresh_rate = mode.refreshRate;
  m.format = mode.format;
  return SDL_SetWindowDisplayMode(window_, &m) == 0;
}

void SdlDisplay::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlDisplay::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace platform
