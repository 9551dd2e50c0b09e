#pragma once
// The client-area size in pixels (1280 x 720 at start); the renderer rewrites
// it on every resize from the real drawable size.

extern float ScreenWidth;
extern float ScreenHeight;
