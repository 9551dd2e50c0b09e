#include "platform/Cursor.h"

#include <SDL.h>

namespace platform {

SdlCursor& SdlCursor::Instance() {
  // Never destroyed: a window kept in a static closes after the other statics.
  static SdlCursor* cursor = new SdlCursor;
  return *cursor;
}

void SdlCursor::SetCursorPos(CursorPoint screen) {
  position_ = screen;
  // In relative mode the real pointer stays where SDL holds it.
  if (!relative_ && window_) SDL_WarpMouseInWindow(window_, screen.x, screen.y);
}

void SdlCursor::ShowCursor(bool show) {
  relative_ = !show;
  SDL_SetRelativeMouseMode(show ? SDL_FALSE : SDL_TRUE);
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  if (show && window_) SDL_WarpMouseInWindow(window_, position_.x, position_.y);
}

WindowRect SdlCursor::GetWindowRect() {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {0, 0, w, h};
}

void SdlCursor::OnMotion(int x, int y, int xrel, int yrel) {
  if (relative_) {
    position_.x += xrel;
    position_.y += yrel;
  } else {
    position_ = {x, y};
  }
}

}  // namespace platform
