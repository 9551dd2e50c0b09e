/*
 * Holds the shared client-area size, stored as floats in pixels.
 */
#include "graphics/ScreenSize.h"

float ScreenWidth = 1280.0f;
float ScreenHeight = 720.0f;
