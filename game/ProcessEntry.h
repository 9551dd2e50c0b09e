#pragma once
// The process entry: start-up, the main loop and the shutdown of the game.

namespace platform {
class GameWindow;
}

int RunGame();

// The game window (created by RunGame, destroyed at its very end).
platform::GameWindow& TheGameWindow();

// The accessibility hot keys (sticky, toggle and filter keys) are switched off
// for the run and put back at exit. The Linux desktop has no such hot keys, so
// the records are kept and nothing is written.
void SetAccessibilityShortcuts(bool restore);
