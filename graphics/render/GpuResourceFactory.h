#pragma once
// What the asset manager needs from the GPU side. The renderer implements it;
// tests use a recording fake. Null or 0 means failure.

#include <string>
#include <vector>

#include "graphics/render/RenderTypes.h"
#include "graphics/render/TextureImage.h"

enum class ShaderStage { Vertex, Pixel, Geometry, Compute };

class GpuResourceFactory {
public:
  virtual ~GpuResourceFactory() = default;

  virtual Texture* CreateTexture(const TextureImage& image, const std::string& label) = 0;
  virtual void ReleaseTexture(Texture* texture) = 0;

  // Compiles one stage from a content path ("Assets/Shaders/Default.vert").
  // On failure returns 0 and fills infoLog.
  virtual GpuHandle CreateShader(ShaderStage stage, const std::string& contentPath, std::string& infoLog) = 0;
  virtual void ReleaseShader(GpuHandle shader) = 0;
  // Frees every stage of the set (and whatever the renderer linked from them).
  virtual void ReleaseShaderSet(ShaderSet& set) = 0;

  // Replaces the shared vertex and index buffers (and frees the old ones)
  // with these contents.
  virtual void UploadGeometry(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) = 0;

  // Point filtering, linear mips, mirrored addressing on every axis.
  virtual Sampler* CreateSampler() = 0;
};
