#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Collider outlines: the texture's colour, unlit.
layout(location = 0) in vec3 vWorldPosition;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec3 vTexCoord;

layout(binding = 0) uniform sampler2D albedoTexture;

layout(location = 0) out vec4 outColour;

void main() {
  outColour = vec4(ApplyGamma(texture(albedoTexture, vTexCoord.xy).rgb), 1.0);
}
