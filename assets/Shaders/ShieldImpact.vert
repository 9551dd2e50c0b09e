#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// The shield bubble: drawn with its ship's world matrix. The fragment stage
// reads the impact block (vertex-block rows 2 and 3), passed on flat.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec3 inTexCoord;

layout(location = 0) out vec3 vWorldPosition;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec3 vTexCoord;
layout(location = 3) flat out vec4 vShape;   // row 2: spot radius, ring width, ring speed, peak opacity %
layout(location = 4) flat out vec4 vImpact;  // row 3: impact point (world), flash

void main() {
  gl_Position = ClipPosition(inPosition);
  vWorldPosition = (object.world * vec4(inPosition, 1.0)).xyz;
  vNormal = mat3(object.world) * inNormal;
  vTexCoord = inTexCoord;
  vShape = vertexBlock.vtx[2];
  vImpact = vertexBlock.vtx[3];
}
