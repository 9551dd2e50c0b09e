// Shading of lit surfaces: a directional light plus point lights.

layout(std430, binding = 0) readonly buffer LightPositions {
  vec4 lightPositionRange[];
};
layout(std430, binding = 1) readonly buffer LightColours {
  vec4 lightColour[];
};
layout(std430, binding = 2) readonly buffer TileLights {
  uint tileLights[];
};

const float kAmbient = 0.15;

// Contribution of one point light at a surface point: linear-squared falloff
// to zero at the light's range, Lambert term.
vec3 PointLightTerm(uint index, vec3 position, vec3 normal) {
  vec4 light = lightPositionRange[index];
  vec3 toLight = light.xyz - position;
  float distance = length(toLight);
  if (distance >= light.w || distance <= 0.0) return vec3(0.0);
  float falloff = 1.0 - distance / light.w;
  return lightColour[index].rgb * (falloff * falloff * max(dot(normal, toLight / distance), 0.0));
}

vec3 DirectionalTerm(vec3 normal) {
  return vec3(kAmbient + max(dot(normal, -dirLight.xyz), 0.0));
}

// The point lights of this fragment's tile.
vec3 TiledPointLights(vec3 position, vec3 normal) {
  vec3 sum = vec3(0.0);
  if (lightInfo.z <= 0) return sum;
  int tilesX = (lightInfo.x + kTileSize - 1) / kTileSize;
  ivec2 tile = ivec2(gl_FragCoord.xy) / kTileSize;
  int base = (tile.y * tilesX + tile.x) * lightInfo.w;
  // A counted loop: llvmpipe leaves loops early on their condition, not on break.
  int count = int(tileLights[base]);
  for (int i = 1; i <= count; ++i) sum += PointLightTerm(tileLights[base + i], position, normal);
  return sum;
}

// Every point light, for comparison with the tiled path.
vec3 AllPointLights(vec3 position, vec3 normal) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < lightInfo.z; ++i) sum += PointLightTerm(uint(i), position, normal);
  return sum;
}
