/*
 * Starts the platform, clears and presents the window until it is destroyed, then shuts down. A
 * failed SDL start or window creation returns 1.
 */
#include "core/ProcessEntry.h"

#include <epoxy/gl.h>

#include "core/DebugConsole.h"
#include "core/GameSettings.h"
#include "platform/CrashHandler.h"
#include "platform/Keys.h"
#include "platform/Paths.h"
#include "platform/Window.h"

int RunGame() {
  LoadSettings("Settings\\Custom_Settings.xml");
  platform::InstallCrashHandler(platform::DesktopPath() + "/dump.mdmp");
  if (!platform::InitSdl()) return 1;
  platform::GameWindow window;
  if (!window.Create({})) return 1;
  window.Show();
  bool running = true;
  while (running) {
    platform::PumpMessages([&](uint32_t msg, uintptr_t, intptr_t) {
      // The loop condition is tested only after the current pass, so one last frame is still
      // presented.
      if (msg == platform::WM_DESTROY) running = false;
    });
    glClearColor(0.02f, 0.03f, 0.08f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window.Present();
  }
  // The window is destroyed explicitly because its own destructor runs only after SDL has quit.
  window.Destroy();
  DebugConsole::DeleteInstance();
  platform::QuitSdl();
  return 0;
}
