#version 450
#extension GL_GOOGLE_include_directive : require
#include "Common.glsl"

// Sorts the point lights into 16 x 16-pixel tiles, one work group per tile.
// object.world holds the inverse projection, camera.view moves lights into
// view space. A light is kept when its sphere touches the tile's frustum:
// the four side planes through the eye and the depth range of the tile's
// samples. tests/graphics/LightCullingTest.cpp mirrors this test on the CPU.

layout(local_size_x = 16, local_size_y = 16) in;

layout(std430, binding = 0) readonly buffer LightPositions {
  vec4 lightPositionRange[];
};
layout(std430, binding = 2) writeonly buffer TileLights {
  uint tileLights[];
};

layout(binding = 1) uniform sampler2DMS depthTexture;

shared uint tileMinDepth;
shared uint tileMaxDepth;
shared uint tileCount;

vec3 Unproject(vec2 ndc, float depth) {
  vec4 p = object.world * vec4(ndc, depth, 1.0);
  return p.xyz / p.w;
}

void main() {
  ivec2 size = lightInfo.xy;
  uint lightCount = uint(max(lightInfo.z, 0));
  uint maxPerTile = uint(max(lightInfo.w, 1));

  if (gl_LocalInvocationIndex == 0u) {
    tileMinDepth = floatBitsToUint(1.0);
    tileMaxDepth = 0u;
    tileCount = 0u;
  }
  barrier();

  ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
  if (pixel.x < size.x && pixel.y < size.y) {
    int samples = textureSamples(depthTexture);
    float lo = 1.0;
    float hi = 0.0;
    for (int s = 0; s < samples; ++s) {
      float d = texelFetch(depthTexture, pixel, s).r;
      lo = min(lo, d);
      hi = max(hi, d);
    }
    // Depths are non-negative, so their bit patterns order like the values.
    atomicMin(tileMinDepth, floatBitsToUint(lo));
    atomicMax(tileMaxDepth, floatBitsToUint(hi));
  }
  barrier();

  float minDepth = uintBitsToFloat(tileMinDepth);
  float maxDepth = max(uintBitsToFloat(tileMaxDepth), minDepth);

  // Tile corners in normalised device coordinates, origin bottom-left.
  vec2 scale = 2.0 / vec2(size);
  vec2 lo = vec2(gl_WorkGroupID.xy * uint(kTileSize)) * scale - 1.0;
  vec2 hi = vec2((gl_WorkGroupID.xy + 1u) * uint(kTileSize)) * scale - 1.0;
  vec3 c00 = Unproject(vec2(lo.x, lo.y), 0.0);
  vec3 c10 = Unproject(vec2(hi.x, lo.y), 0.0);
  vec3 c11 = Unproject(vec2(hi.x, hi.y), 0.0);
  vec3 c01 = Unproject(vec2(lo.x, hi.y), 0.0);
  vec3 centre = Unproject((lo + hi) * 0.5, 0.0);

  // Side planes through the eye (the view-space origin), normals inward.
  vec3 planes[4];
  planes[0] = normalize(cross(c00, c01));
  planes[1] = normalize(cross(c01, c11));
  planes[2] = normalize(cross(c11, c10));
  planes[3] = normalize(cross(c10, c00));
  for (int i = 0; i < 4; ++i)
    if (dot(planes[i], centre) < 0.0) planes[i] = -planes[i];

  float nearZ = Unproject(vec2(0.0), minDepth).z;
  float farZ = Unproject(vec2(0.0), maxDepth).z;

  for (uint i = gl_LocalInvocationIndex; i < lightCount; i += 256u) {
    vec4 light = lightPositionRange[i];
    vec3 c = (camera.view * vec4(light.xyz, 1.0)).xyz;
    float r = light.w;
    bool inside = c.z + r >= nearZ && c.z - r <= farZ;
    for (int p = 0; p < 4 && inside; ++p) inside = dot(planes[p], c) >= -r;
    if (inside) {
      uint slot = atomicAdd(tileCount, 1u);
      if (slot + 1u < maxPerTile) {
        uint tilesX = uint((size.x + kTileSize - 1) / kTileSize);
        tileLights[(gl_WorkGroupID.y * tilesX + gl_WorkGroupID.x) * maxPerTile + slot + 1u] = i;
      }
    }
  }
  barrier();

  // Entry 0: the count, capped to the entries that follow.
  if (gl_LocalInvocationIndex == 0u) {
    uint tilesX = uint((size.x + kTileSize - 1) / kTileSize);
    tileLights[(gl_WorkGroupID.y * tilesX + gl_WorkGroupID.x) * maxPerTile] = min(tileCount, maxPerTile - 1u);
  }
}
