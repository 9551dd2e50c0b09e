#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// The shield bubble. The ship fills the impact block:
//   row 2 = (spot radius, ring width, ring speed, peak opacity in percent),
//           world units; the game sends (85, 40, 60, 75);
//   row 3 = (impact point in world space, flash), the flash running 0 at the
//           hit to 1 at the end of the flash, negative while recharging.
// A hit lights a spot at the impact point and sends a ring across the
// bubble from it, fading as the flash runs out; the hex texture and a rim
// glow make the bubble itself visible meanwhile. While the shield recharges
// (or when the impact point is the ship's centre) the bubble pulses evenly.
layout(location = 0) in vec3 vWorldPosition;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec3 vTexCoord;
layout(location = 3) flat in vec4 vShape;
layout(location = 4) flat in vec4 vImpact;

layout(binding = 0) uniform sampler2D shieldTexture;

layout(location = 0) out vec4 outColour;

void main() {
  const vec4 texel = texture(shieldTexture, vTexCoord.xy * 2.0);
  const vec3 toEye = normalize(camera.eye.xyz - vWorldPosition);
  const vec3 n = normalize(vNormal);
  const float rim = pow(clamp(1.0 - abs(dot(n, toEye)), 0.0, 1.0), 2.0);
  const float peak = clamp(vShape.w / 100.0, 0.0, 1.0);

  float glow;
  if (vImpact.w < 0.0) {
    // Recharging: an even shimmer over the whole bubble.
    glow = 0.35 + 0.65 * rim;
  } else {
    const float flash = clamp(vImpact.w, 0.0, 1.0);
    const float fade = 1.0 - flash;
    const float d = distance(vWorldPosition, vImpact.xyz);
    const float spotRadius = max(vShape.x, 1.0);
    const float ringWidth = max(vShape.y, 1.0);
    const float spot = clamp(1.0 - d / spotRadius, 0.0, 1.0);
    const float ringRadius = spotRadius + vShape.z * 10.0 * flash;
    const float ring = clamp(1.0 - abs(d - ringRadius) / ringWidth, 0.0, 1.0);
    glow = (0.25 + 0.75 * rim + 1.5 * spot + ring) * fade;
  }
  const vec3 colour = texel.rgb * (0.6 + 1.4 * glow);
  outColour = vec4(ApplyGamma(colour), clamp(texel.a * glow * peak * 1.6, 0.0, 1.0));
}
