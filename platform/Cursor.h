#pragma once
// The mouse cursor as the input code sees it.
//
// Under SDL the captured mouse runs in relative mode: the layer keeps a
// virtual cursor that motion moves by the relative amounts and that
// SetCursorPos puts back, so "delta against the centre, then re-centre" works
// unchanged. Screen and client coordinates coincide (the window rectangle is
// the client area at the origin).

#include <cstdint>

struct SDL_Window;

namespace platform {

struct CursorPoint {
  int x = 0;
  int y = 0;
  bool operator==(const CursorPoint&) const = default;
};

struct WindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class CursorControl {
public:
  virtual ~CursorControl() = default;
  virtual CursorPoint GetCursorPos() = 0;  // screen coordinates
  virtual CursorPoint ScreenToClient(CursorPoint p) = 0;
  virtual CursorPoint ClientToScreen(CursorPoint p) = 0;
  virtual void SetCursorPos(CursorPoint screen) = 0;
  // Hiding the cursor captures the mouse (relative mode); showing frees it.
  virtual void ShowCursor(bool show) = 0;
  virtual WindowRect GetWindowRect() = 0;
};

// The SDL cursor of the game window.
class SdlCursor final : public CursorControl {
public:
  static SdlCursor& Instance();
  void SetWindow(SDL_Window* window) { window_ = window; }

  CursorPoint GetCursorPos() override { return position_; }
  CursorPoint ScreenToClient(CursorPoint p) override { return p; }
  CursorPoint ClientToScreen(CursorPoint p) override { return p; }
  void SetCursorPos(CursorPoint screen) override;
  void ShowCursor(bool show) override;
  WindowRect GetWindowRect() override;

  bool Relative() const { return relative_; }
  // Fed by the message pump.
  void OnMotion(int x, int y, int xrel, int yrel);

private:
  SDL_Window* window_ = nullptr;
  CursorPoint position_;
  bool relative_ = false;
};

}  // namespace platform
