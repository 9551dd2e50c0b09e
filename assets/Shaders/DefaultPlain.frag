#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"
#include "Lighting.glsl"

layout(location = 0) in vec3 vWorldPosition;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec3 vTexCoord;

layout(binding = 0) uniform sampler2D albedoTexture;

// Plain forward: every light in every pixel (the reference for the tiled path).
layout(location = 0) out vec4 outColour;

void main() {
  vec3 normal = normalize(vNormal);
  vec3 albedo = texture(albedoTexture, vTexCoord.xy).rgb;
  vec3 light = DirectionalTerm(normal) + AllPointLights(vWorldPosition, normal);
  outColour = vec4(ApplyGamma(albedo * light), 1.0);
}
