#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Pixel float 8 = 1 switches to the colour in floats 16-19 (pix[4]), which
// then tints the texture.
layout(location = 2) in vec3 vTexCoord;

layout(binding = 0) uniform sampler2D quadTexture;

layout(location = 0) out vec4 outColour;

void main() {
  vec4 colour = texture(quadTexture, vTexCoord.xy);
  if (pixelBlock.pix[2].x == 1.0) colour *= pixelBlock.pix[4];
  outColour = vec4(ApplyGamma(colour.rgb), colour.a);
}
