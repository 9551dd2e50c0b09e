#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Depth pre-pass: position only.
layout(location = 0) in vec3 inPosition;

invariant gl_Position;

void main() {
  gl_Position = ClipPosition(inPosition);
}
