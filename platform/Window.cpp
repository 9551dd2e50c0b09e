#include "platform/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include "platform/Cursor.h"
#include "platform/Keys.h"
#include "platform/Log.h"
#include "platform/Sanitizer.h"

namespace platform {
namespace {
bool g_closeRequested = false;

#if KESTROVA_ASAN
// The leak checker reports at exit. Allocations of libraries unloaded by then
// (the GL driver goes with the context) have no names to match the
// suppressions against, so every library loaded now stays loaded.
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
#else
void PinLoadedLibraries() {}
#endif
}  // namespace

bool InitSdl() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER) != 0) {
    Log(std::string("!!! SDL could not start: ") + SDL_GetError(), "MAIN");
    return false;
  }
  return true;
}

void QuitSdl() { SDL_Quit(); }

std::string LastSdlError() { return SDL_GetError(); }

GameWindow::~GameWindow() { Destroy(); }

bool GameWindow::Create(const WindowDesc& desc) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, desc.debugContext ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Multisampling lives in the renderer's own framebuffer: a multisampled
  // default framebuffer makes window creation fail on some drivers.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

  window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, desc.width,
                             desc.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    Log(std::string("!!! Window could not be created: ") + SDL_GetError(), "MAIN");
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    Log(std::string("!!! OpenGL 4.5 core context could not be created: ") + SDL_GetError(), "MAIN");
    Destroy();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(0);  // fails without vsync (Xvfb): harmless
  glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  PinLoadedLibraries();
  // No text events: they are not used, and text input must not eat keys.
  SDL_StopTextInput();
  SdlCursor::Instance().SetWindow(window_);
  return true;
}

void GameWindow::Show() {
  if (window_) SDL_ShowWindow(window_);
}

void GameWindow::Destroy() {
  if (context_) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SdlCursor::Instance().SetWindow(nullptr);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
}

void GameWindow::Present() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void GameWindow::ClientSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GetWindowSize(window_, &width, &height);
}

void ResetCloseRequest() { g_closeRequested = false; }

void TranslateEvent(const SDL_Event& e, const MessageHandler& handler, bool& mouseMoved) {
  // The close box and a quit request both end in one WM_DESTROY per run.
  const auto close = [&handler] {
    if (g_closeRequested) return;
    g_closeRequested = true;
    handler(WM_DESTROY, 0, 0);
  };
  switch (e.type) {
    case SDL_QUIT:
      close();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          close();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          handler(WM_NCMOUSELEAVE, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // SDL sends key-ups for held keys; the buttons are ours to release.
          handler(WM_LBUTTONUP, 0, 0);
          handler(WM_RBUTTONUP, 0, 0);
          ReleaseAllAsyncKeys();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      const int vk = VirtualKeyFromScancode(e.key.keysym.scancode);
      // Alt, F10 and Alt combinations are system keys: no key messages.
      if (vk == 0 || vk == VK_MENU || vk == VK_F10 || (e.key.keysym.mod & KMOD_ALT)) break;
      if (!e.key.repeat) NoteKeyDown(vk);
      handler(WM_KEYDOWN, static_cast<uintptr_t>(vk), 0);
      break;
    }
    case SDL_KEYUP: {
      const int vk = VirtualKeyFromScancode(e.key.keysym.scancode);
      if (vk == 0) break;
      NoteKeyUp(vk);
      if (vk == VK_MENU || vk == VK_F10) break;
      handler(WM_KEYUP, static_cast<uintptr_t>(vk), 0);
      break;
    }
    case SDL_MOUSEMOTION:
      SdlCursor::Instance().OnMotion(e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel);
      mouseMoved = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      uint32_t msg = 0;
      if (e.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      else if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      if (msg) handler(msg, 0, MakePointParam(e.button.x, e.button.y));
      break;
    }
    default:
      break;
  }
}

void PumpMessages(const MessageHandler& handler) {
  SDL_Event e;
  bool mouseMoved = false;
  while (SDL_PollEvent(&e)) TranslateEvent(e, handler, mouseMoved);
  if (mouseMoved) {
    const CursorPoint p = SdlCursor::Instance().GetCursorPos();
    handler(WM_MOUSEMOVE, 0, MakePointParam(p.x, p.y));
  }
}

}  // namespace platform
