#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// A camera-facing square of side geo[3].w (100 x the particle size), turned
// by geo[0].z on screen, showing cell geo[2].w of a geo[0].w x geo[1].w
// sprite sheet (cells row by row from the top left; v = 0 at the top).
// Corners go top-left, top-right, bottom-left, bottom-right: clockwise on
// screen, the front face.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

layout(location = 0) in vec3 vCentre[];

layout(location = 2) out vec3 gTexCoord;

void main() {
  const float size = geometryBlock.geo[3].w;
  if (size <= 0.0) return;
  const float angle = geometryBlock.geo[0].z;
  const float columns = max(geometryBlock.geo[0].w, 1.0);
  const float rows = max(geometryBlock.geo[1].w, 1.0);
  const float frame = max(geometryBlock.geo[2].w, 0.0);
  const vec2 cell = vec2(mod(frame, columns), floor(frame / columns));
  const vec2 cellSize = vec2(1.0 / columns, 1.0 / rows);
  const vec4 centre = camera.view * vec4(vCentre[0], 1.0);
  const float c = cos(angle), s = sin(angle);
  const vec2 corners[4] = vec2[](vec2(-1.0, 1.0), vec2(1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, -1.0));
  for (int i = 0; i < 4; ++i) {
    const vec2 k = corners[i] * (0.5 * size);
    const vec2 turned = vec2(c * k.x - s * k.y, s * k.x + c * k.y);
    gl_Position = camera.proj * (centre + vec4(turned, 0.0, 0.0));
    const vec2 uv = vec2(0.5 + 0.5 * corners[i].x, 0.5 - 0.5 * corners[i].y);
    gTexCoord = vec3((cell + uv) * cellSize, 0.0);
    EmitVertex();
  }
  EndPrimitive();
}
