#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Screen quads: the world matrix places them in normalised device coordinates.
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec3 inTexCoord;

layout(location = 2) out vec3 vTexCoord;

void main() {
  gl_Position = object.world * vec4(inPosition, 1.0);
  vTexCoord = inTexCoord;
}
