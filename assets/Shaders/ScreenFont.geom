#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// The glyph box: right by geo[1].x and down by geo[1].y from the corner (NDC),
// texels geo[0].xy to geo[0].xy + geo[0].zw of the page (v down). Corners go
// top-left, top-right, bottom-left, bottom-right: clockwise on screen.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

layout(location = 0) in vec3 vCorner[];

layout(location = 2) out vec3 gTexCoord;

void main() {
  const vec2 size = geometryBlock.geo[1].xy;
  if (size.x <= 0.0 || size.y <= 0.0) return;
  const vec4 rect = geometryBlock.geo[0];
  const vec2 corners[4] = vec2[](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 1.0));
  for (int i = 0; i < 4; ++i) {
    gl_Position = vec4(vCorner[0].x + corners[i].x * size.x, vCorner[0].y - corners[i].y * size.y, vCorner[0].z, 1.0);
    gTexCoord = vec3(rect.xy + corners[i] * rect.zw, 0.0);
    EmitVertex();
  }
  EndPrimitive();
}
