/*
 * Defines the shared size, 1280 by 720 at start, which RunGame falls back on when the saved
 * resolution mode is not in the list.
 */
#include "core/Screen.h"

float ScreenWidth = 1280.0f;
float ScreenHeight = 720.0f;
