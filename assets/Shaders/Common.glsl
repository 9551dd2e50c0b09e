// Shared by every shader: the binding table (graphics/GpuBindings.h holds the
// same numbers for the C++ side) and the conventions.
//
// Matrices: the C++ side uploads GLM matrices as they are. Blocks keep the
// default column_major layout and shaders write M * v, so products read in
// reverse order: clip = camera.worldViewProj * object.world * position.
// Depth runs 0 (near) to 1 (far) (glClipControl ZERO_TO_ONE); view space is
// left-handed, +z into the screen.
// Winding: a front face is clockwise as seen on screen (glFrontFace(GL_CW)),
// back faces are culled; the skybox faces inward, screen quads face -z.

layout(std140, binding = 0) uniform ObjectBlock {
  mat4 world;  // the light-culling pass: the inverse projection
} object;

layout(std140, binding = 1) uniform CameraBlock {
  mat4 world;
  mat4 view;
  mat4 proj;
  mat4 worldView;
  mat4 worldViewProj;
  vec4 eye;  // (x, y, z, 1)
} camera;

layout(std140, binding = 2) uniform VertexBlock {
  vec4 vtx[4];
} vertexBlock;

layout(std140, binding = 3) uniform GeometryBlock {
  vec4 geo[4];
} geometryBlock;

// "pixel float n" is pix[n / 4][n % 4]; float 12 (pix[3].x) is 1 / gamma.
layout(std140, binding = 4) uniform PixelBlock {
  vec4 pix[5];
} pixelBlock;

// xyz: direction of the light's travel; w: number of point lights.
layout(std140, binding = 5) uniform DirectionalLightBlock {
  vec4 dirLight;
  vec4 dirLightPad[3];
};

// (width px, height px, point-light count, maximum lights per tile).
layout(std140, binding = 6) uniform LightBlock {
  ivec4 lightInfo;
  ivec4 lightInfoPad[4];
};

// Point lights: SSBO 0 positions (xyz) and ranges (w), SSBO 1 colours,
// SSBO 2 the tile light lists. A tile owns maxPerTile entries: the count,
// then that many light indices (at most maxPerTile - 1). Tile (x, y) counts
// from the bottom-left corner like gl_FragCoord; its list starts at
// (y * tilesX + x) * maxPerTile, tilesX = (width + 15) / 16.
const int kTileSize = 16;

// The one position rule of every lit vertex shader and the depth pre-pass;
// their gl_Position is invariant so the shading pass matches the pre-pass.
vec4 ClipPosition(vec3 position) {
  return camera.worldViewProj * (object.world * vec4(position, 1.0));
}

vec3 ApplyGamma(vec3 colour) {
  return pow(max(colour, vec3(0.0)), vec3(pixelBlock.pix[3].x));
}
