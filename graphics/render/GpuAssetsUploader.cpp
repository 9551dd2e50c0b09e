/*
 * Translates the asset manager's images and shader stages into GpuAssets calls. Each pixel format
 * picks a sized GL format and an upload path, and each stage picks the type name that
 * LoadShaderStage expects.
 */
#include "graphics/render/GpuAssetsUploader.h"

#include <epoxy/gl.h>

Texture* GpuAssetsUploader::CreateTexture(const TextureImage& image, const std::string& label) {
  // Cube maps are not drawn by the renderer: their first face is used.
  std::vector<GpuAssets::Level> levels;
  for (uint32_t mip = 0; mip < image.mipCount; ++mip) {
    const TextureLevel& l = image.Level(0, mip);
    // Levels point into the image's own bytes, which must stay in place until the upload returns.
    levels.push_back({int(l.width), int(l.height), image.data.data() + l.offset, l.size});
  }
  switch (image.format) {
    case TextureFormat::RGBA8:
      return gpu_.CreateTextureLevels(image.srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, false, GL_RGBA, GL_UNSIGNED_BYTE, levels, label);
    // Storage is the same as for RGBA8; only the source order differs, and GL swaps red and blue
    // on upload.
    case TextureFormat::BGRA8:
      return gpu_.CreateTextureLevels(image.srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, false, GL_BGRA, GL_UNSIGNED_BYTE, levels, label);
    // Block-compressed data is described by its internal format alone, so format and type are
    // passed as 0.
    case TextureFormat::BC1:
      return gpu_.CreateTextureLevels(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, true, 0, 0, levels, label);
    case TextureFormat::BC2:
      return gpu_.CreateTextureLevels(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, true, 0, 0, levels, label);
    case TextureFormat::BC3:
      return gpu_.CreateTextureLevels(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, true, 0, 0, levels, label);
  }
  return nullptr;
}

GpuHandle GpuAssetsUploader::CreateShader(ShaderStage stage, const std::string& contentPath, std::string& infoLog) {
  // Indexed by the enum's value, so the order must follow ShaderStage.
  static const char* const kTypes[] = {"Vertex", "Pixel", "Geometry", "Compute"};
  return gpu_.LoadShaderStage(contentPath, kTypes[int(stage)], &infoLog);
}
