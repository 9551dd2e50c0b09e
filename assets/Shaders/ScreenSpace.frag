#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Every screen quad: bars, reticles, icons, buttons, sliders, markers, the
// fade. What the pixel floats mean is written down in ScreenSpace.md.
layout(location = 2) in vec3 vTexCoord;

layout(binding = 0) uniform sampler2D quadTexture;

layout(location = 0) out vec4 outColour;

void main() {
  const vec2 uv = vTexCoord.xy;  // u 0 at the left, v 0 at the top
  // Vertical fill from the bottom edge (float 0).
  if (1.0 - uv.y > pixelBlock.pix[0].x) discard;
  // Horizontal fill from the left edge (float 4), switched on by float 5 < 0.5.
  if (pixelBlock.pix[1].y < 0.5 && uv.x > pixelBlock.pix[1].x) discard;

  vec4 colour = texture(quadTexture, uv);
  // Colour switch (float 8): tint by the colour (floats 16-19).
  if (pixelBlock.pix[2].x >= 0.5) colour *= pixelBlock.pix[4];
  // Highlight pulse: while float 1 is set, the pulse value (float 10) runs
  // 0 -> -0.5 -> 0 and the quad brightens toward white with it.
  if (pixelBlock.pix[0].y >= 0.5) colour.rgb = mix(colour.rgb, vec3(1.0), clamp(-2.0 * pixelBlock.pix[2].z, 0.0, 1.0));

  outColour = vec4(ApplyGamma(colour.rgb), colour.a);
}
