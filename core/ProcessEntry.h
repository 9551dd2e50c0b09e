#pragma once
// The process entry: start-up, the main loop and the shutdown of the game.

int RunGame();
