#pragma once
// The process entry: start-up, the main loop and the shutdown of the game.

#include <cstdint>

namespace platform {
class GameWindow;
}
class DebugConsole;

int RunGame();

// The game window (created by RunGame, destroyed at its very end).
platform::GameWindow& TheGameWindow();

// The accessibility hot keys (sticky, toggle and filter keys) are switched off
// for the run and put back at exit. The Linux desktop has no such hot keys, so
// the records are kept and nothing is written.
void SetAccessibilityShortcuts(bool restore);

// The console key (grave/tilde): disarmed while the key held at start is
// still down; armed, each new press opens or closes the console.
class ConsoleToggle {
public:
  using KeyQuery = int16_t (*)(int virtualKey);
  // Reads the key once: held at start opens the console and disarms.
  ConsoleToggle(KeyQuery keys, DebugConsole& console, bool forceOpen = false);
  void Step();  // once per frame
  bool Armed() const { return armed_; }

private:
  KeyQuery keys_;
  DebugConsole& console_;
  bool armed_ = true;
};
