#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Particles: one "unitVert" point each, at the translation of the particle's
// world matrix; the geometry stage builds the sprite around it.
layout(location = 0) in vec3 inPosition;

layout(location = 0) out vec3 vCentre;

void main() {
  vCentre = object.world[3].xyz;
  gl_Position = vec4(vCentre + inPosition, 1.0);
}
