#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Text: one point per character at the glyph box's top-left corner (NDC,
// the translation of the quad's world matrix).
layout(location = 0) in vec3 inPosition;

layout(location = 0) out vec3 vCorner;

void main() {
  vCorner = object.world[3].xyz;
  gl_Position = vec4(vCorner + inPosition, 1.0);
}
