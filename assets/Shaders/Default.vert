#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec3 inTexCoord;

layout(location = 0) out vec3 vWorldPosition;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec3 vTexCoord;

invariant gl_Position;

void main() {
  gl_Position = ClipPosition(inPosition);
  vWorldPosition = (object.world * vec4(inPosition, 1.0)).xyz;
  vNormal = mat3(object.world) * inNormal;
  vTexCoord = inTexCoord;
}
