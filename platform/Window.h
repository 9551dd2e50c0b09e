#pragma once
// The game window with its OpenGL 4.5 core context, and the message pump
// that turns SDL events into the Windows-style messages the input code reads.

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;
union SDL_Event;
typedef void* SDL_GLContext;

namespace platform {

struct WindowDesc {
  std::string title = "Kestrova";
  int width = 1280;
  int height = 720;
  bool debugContext = false;
};

class GameWindow {
public:
  GameWindow() = default;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow();

  // Creates the window hidden, with its GL context current. Logs and returns
  // false when SDL or GL cannot do it.
  bool Create(const WindowDesc& desc);
  void Show();
  void Destroy();
  void Present();

  SDL_Window* Handle() const { return window_; }
  SDL_GLContext Context() const { return context_; }
  void ClientSize(int& width, int& height) const;

private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

// Starts the SDL subsystems the game uses (video, game controllers, timer).
bool InitSdl();
void QuitSdl();
// SDL's message for the last failed call.
std::string LastSdlError();

using MessageHandler = std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

// Removes every waiting SDL event and hands each one to the handler as the
// matching window message. Motion is folded into one WM_MOUSEMOVE per pump,
// carrying the cursor position (see Cursor.h) after all moves.
void PumpMessages(const MessageHandler& handler);

// Handles one event (the pump's body; tests feed events directly).
void TranslateEvent(const SDL_Event& event, const MessageHandler& handler, bool& mouseMoved);

// Packs client coordinates the way WM_MOUSEMOVE carries them.
inline intptr_t MakePointParam(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
inline int PointParamX(intptr_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int PointParamY(intptr_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

// Lets the next close request become WM_DESTROY again (tests).
void ResetCloseRequest();

}  // namespace platform
