#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// The jump's tunnel: the texture scrolled by the mesh effect's UV offset
// (pixel floats 0 and 1), brightest where the surface turns away from the
// eye. Pixel float 9, when set, scales the brightness.
layout(location = 0) in vec3 vWorldPosition;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec3 vTexCoord;

layout(binding = 0) uniform sampler2D tunnelTexture;

layout(location = 0) out vec4 outColour;

void main() {
  const vec4 texel = texture(tunnelTexture, vTexCoord.xy + pixelBlock.pix[0].xy);
  const vec3 toEye = normalize(camera.eye.xyz - vWorldPosition);
  const vec3 n = normalize(vNormal);
  // Clamped: pow of a negative base is undefined (NaN alpha stalls coverage).
  const float rim = pow(clamp(1.0 - abs(dot(n, toEye)), 0.0, 1.0), 2.0);
  const float strength = pixelBlock.pix[2].y != 0.0 ? pixelBlock.pix[2].y : 1.0;
  const vec3 colour = texel.rgb * vec3(0.75, 0.85, 1.0) * (0.6 + 1.4 * rim) * strength;
  outColour = vec4(ApplyGamma(colour), clamp(texel.a * (0.35 + 0.65 * rim), 0.0, 1.0));
}
