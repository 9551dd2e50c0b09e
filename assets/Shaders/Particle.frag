#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Sprite texel tinted by the particle colour (pix[4]), then gamma; the
// renderer blends with alpha to coverage.
layout(location = 2) in vec3 gTexCoord;

layout(binding = 0) uniform sampler2D spriteTexture;

layout(location = 0) out vec4 outColour;

void main() {
  const vec4 colour = texture(spriteTexture, gTexCoord.xy) * clamp(pixelBlock.pix[4], 0.0, 1.0);
  outColour = vec4(ApplyGamma(colour.rgb), colour.a);
}
