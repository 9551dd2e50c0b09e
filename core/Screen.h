#pragma once
// The client-area size; the renderer rewrites it when the display mode changes.

extern float ScreenWidth;
extern float ScreenHeight;
