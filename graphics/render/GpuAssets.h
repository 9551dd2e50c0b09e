#pragma once
// The GL objects behind the asset manager's assets, owned by the renderer:
// the shared vertex and index buffers with their vertex array, textures,
// shader stages and the shared point/mirror sampler. The asset manager reads
// files and keeps the keys; it calls these to make and release GL objects.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/render/RenderTypes.h"

class GpuAssets {
public:
  GpuAssets() = default;
  GpuAssets(const GpuAssets&) = delete;
  GpuAssets& operator=(const GpuAssets&) = delete;
  ~GpuAssets() = default;  // GL objects go in ReleaseAll, while the context lives

  // Replaces the shared vertex and index buffers (indices stay relative to
  // their mesh's base vertex). Needs a current GL context.
  void SetGeometry(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices);
  uint32_t VertexArray() const { return vertexArray_; }
  bool HasGeometry() const { return vertexBuffer_ != 0 && indexBuffer_ != 0; }

  // An immutable RGBA8 texture of one level; rows top row first (v = 0 is the
  // top row). Returns null for an empty image. Owned here until DeleteTexture.
  Texture* CreateTexture(int width, int height, const void* rgba8, const std::string& label);
  // A texture from precompressed or raw levels, largest first. internalFormat
  // is a sized GL format (GL_RGBA8, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT ...);
  // uncompressed levels are uploaded with the given format/type.
  struct Level {
    int width = 0, height = 0;
    const void* data = nullptr;
    size_t size = 0;
  };
  Texture* CreateTextureLevels(uint32_t internalFormat, bool compressed, uint32_t format, uint32_t type,
                             const std::vector<Level>& levels, const std::string& label);
  void DeleteTexture(Texture* texture);

  // Compiles one stage from a content path ("Assets/Shaders/Default.vert").
  // type: "Vertex", "Pixel", "Geometry" or "Compute". Returns 0 when the file
  // is missing or does not compile, with the reason in *log.
  uint32_t LoadShaderStage(const std::string& contentPath, const std::string& type, std::string* log = nullptr);
  void DeleteShaderStage(uint32_t shader);
  // Links the set's stages on first use (the renderer calls this); 0 when
  // linking fails, after which the set is not tried again.
  uint32_t LinkShaderSet(ShaderSet& set, std::string* log = nullptr);
  // Deletes the set's stages and its linked program, leaving the set empty.
  // Safe after ReleaseAll (nothing is deleted twice).
  void ReleaseShaderSet(ShaderSet& set);

  // MIN_MAG_POINT_MIP_LINEAR with mirrored repeat, made on first request.
  Sampler* SharedSampler();

  // Deletes every object made here (textures and stages handed out included).
  void ReleaseAll();

private:
  uint32_t vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  Sampler sharedSampler_;
  std::vector<std::unique_ptr<Texture>> textures_;
  std::vector<uint32_t> shaders_;
  std::vector<uint32_t> programs_;
};
