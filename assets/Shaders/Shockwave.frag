#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// An expanding shock shell: the texture (scrolled by pixel floats 0 and 1)
// seen mostly at the silhouette, warm white unless the colour switch (pixel
// float 8) selects the colour in pix[4]. Pixel float 9, when set, scales it.
layout(location = 0) in vec3 vWorldPosition;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec3 vTexCoord;

layout(binding = 0) uniform sampler2D waveTexture;

layout(location = 0) out vec4 outColour;

void main() {
  const vec4 texel = texture(waveTexture, vTexCoord.xy + pixelBlock.pix[0].xy);
  const vec3 toEye = normalize(camera.eye.xyz - vWorldPosition);
  // Clamped: pow of a negative base is undefined (NaN alpha stalls coverage).
  const float rim = pow(clamp(1.0 - abs(dot(normalize(vNormal), toEye)), 0.0, 1.0), 3.0);
  const vec3 tint = pixelBlock.pix[2].x == 1.0 ? clamp(pixelBlock.pix[4].rgb, 0.0, 1.0) : vec3(1.0, 0.85, 0.6);
  const float strength = pixelBlock.pix[2].y != 0.0 ? pixelBlock.pix[2].y : 1.0;
  outColour = vec4(ApplyGamma(tint * texel.rgb * (0.5 + 1.5 * rim) * strength),
                   clamp(texel.a * (0.15 + 1.5 * rim), 0.0, 1.0));
}
