#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Glyph coverage tinted by the text colour (pix[4]) when the colour switch
// (pixel float 8) is on. Text ignores the gamma setting.
layout(location = 2) in vec3 gTexCoord;

layout(binding = 0) uniform sampler2D pageTexture;

layout(location = 0) out vec4 outColour;

void main() {
  vec4 colour = texture(pageTexture, gTexCoord.xy);
  if (pixelBlock.pix[2].x == 1.0) colour *= clamp(pixelBlock.pix[4], 0.0, 1.0);
  outColour = colour;
}
