#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Unlit texture (skybox, bullets, sun).
layout(location = 0) in vec3 vWorldPosition;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec3 vTexCoord;

layout(binding = 0) uniform sampler2D albedoTexture;

layout(location = 0) out vec4 outColour;

void main() {
  vec4 colour = texture(albedoTexture, vTexCoord.xy);
  outColour = vec4(ApplyGamma(colour.rgb), colour.a);
}
