#include "game/ProcessEntry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/AudioSystemWwise.h"
#include "core/ConsoleToggle.h"
#include "core/DebugConsole.h"
#include "core/Events.h"
#include "core/GameSettings.h"
#include "core/InputManager.h"
#include "core/Screen.h"
#include "core/StateMachine.h"
#include "game/GameWorld.h"
#include "platform/CrashHandler.h"
#include "platform/Keys.h"
#include "platform/Paths.h"
#include "platform/Window.h"
#include "platform/gl/DisplayModes.h"

namespace {

// What the three records would hold; kept so restore has its shape.
struct AccessibilityRecords {
  uint32_t stickyKeys[2];
  uint32_t toggleKeys[2];
  uint32_t filterKeys[6];
} g_savedAccessibility{};

// Prints the input events the game receives (KESTROVA_TRACE_INPUT=1): lets
// tests that drive the real window see what arrived.
class InputTrace final : public Subscriber {
public:
  void HandleEvent(const char* eventName, Publisher*, void* data, void*) override {
    if (std::string_view(eventName) == ev::MouseMove.name) {
      const auto* m = static_cast<const MouseMoveEvent*>(data);
      std::printf("input: MouseMove %d %d %d %d\n", m->x, m->y, m->prevX, m->prevY);
    } else if (data) {
      const auto* e = static_cast<const InputEvent*>(data);
      std::printf("input: %s %d state %d count %d\n", eventName, e->code, static_cast<int>(e->state), e->pressCount);
    } else {
      std::printf("input: %s\n", eventName);
    }
    std::fflush(stdout);
  }
};

// Prints every sound event posted and every sound object let go
// (KESTROVA_TRACE_SOUND=1): lets tests of the real game hear what happened.
void SoundTrace(const char* what, uint32_t event, const std::string* objectName) {
  if (std::string_view(what) == "unregister") {
    std::printf("sound: unregister %s\n", objectName ? objectName->c_str() : "-");
  } else {
    std::printf("sound: %s %u %s\n", what, event, objectName ? objectName->c_str() : "-");
  }
  std::fflush(stdout);
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace

platform::GameWindow& TheGameWindow() {
  static platform::GameWindow window;
  return window;
}

void SetAccessibilityShortcuts(bool restore) {
  // Nothing to switch on this desktop; the saved records stay as read.
  (void)restore;
  (void)g_savedAccessibility;
}

int RunGame() {
  SetAccessibilityShortcuts(false);
  LoadSettings("Settings\\Custom_Settings.xml");
  platform::InstallCrashHandler(platform::DesktopPath() + "/dump.mdmp");

  // Game controllers must be up before the input manager first polls.
  if (!platform::InitSdl()) return 1;
  platform::GameWindow& window = TheGameWindow();
  platform::WindowDesc desc;
  desc.width = static_cast<int>(ScreenWidth);
  desc.height = static_cast<int>(ScreenHeight);
  // Opened at the chosen mode's size: a window resized under a GL context
  // keeps drawing at its first size on some drivers (Mesa on Xvfb).
  const std::vector<platform::DisplayMode> modes = platform::ListDisplayModes(nullptr);
  if (GameSettings::ResolutionMode >= 0 && static_cast<size_t>(GameSettings::ResolutionMode) < modes.size()) {
    desc.width = modes[static_cast<size_t>(GameSettings::ResolutionMode)].width;
    desc.height = modes[static_cast<size_t>(GameSettings::ResolutionMode)].height;
  }
#ifndef NDEBUG
  desc.debugContext = true;
#endif
  if (!window.Create(desc)) {
    std::fprintf(stderr, "Kestrova: the window could not be created (%s)\n", platform::LastSdlError().c_str());
    platform::QuitSdl();
    return 1;
  }

  // A key held at launch shows once the window exists.
  if (platform::KeyHeldNow(platform::VK_OEM_3)) platform::NoteKeyDown(platform::VK_OEM_3);
  DebugConsole* console = DebugConsole::GetInstance();
  ConsoleToggle toggle(&platform::GetAsyncKeyState, *console, EnvSet("KESTROVA_CONSOLE"));

  InputManager* input = InputManager::GetInstance();
  InputTrace trace;
  const char* const traced[] = {ev::KeyDown, ev::KeyUp, ev::ButtonDown, ev::ButtonUp, ev::MouseMove, ev::Close};
  const bool tracing = EnvSet("KESTROVA_TRACE_INPUT");
  if (tracing) {
    for (const char* name : traced) input->Subscribe(&trace, name);
  }

  if (EnvSet("KESTROVA_TRACE_SOUND")) AudioSystemWwise::SetTrace(&SoundTrace);

  int exitCode = 0;
  {
    // The world and its states outlive the machine that runs them.
    GameWorld world(window);
    StateMachine machine;
    if (machine.Initialize(input, world.States(), &world)) {
      // KESTROVA_START=game (a test hook): the splash is passed over and the
      // main menu's "Play" is pressed; play starts at the first frame.
      if (const char* start = std::getenv("KESTROVA_START"); start && std::string_view(start) == "game") {
        world.MainMenu().SkipSplash();
        world.MainMenu().Play();
      }
      window.Show();
      const auto handler = [input](uint32_t msg, uintptr_t w, intptr_t l) { input->HandleWindowMessage(msg, w, l); };
      for (;;) {
        platform::PumpMessages(handler);
        if (!machine.Update()) break;
        console->Update();
        toggle.Step();
      }
    } else {
      exitCode = 1;
    }
    SetAccessibilityShortcuts(true);
    machine.Shutdown();
  }
  if (tracing) {
    for (const char* name : traced) input->Unsubscribe(&trace, name);
  }
  DebugConsole::DeleteInstance();
  window.Destroy();
  platform::QuitSdl();
  return exitCode;
}
