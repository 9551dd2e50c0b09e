#pragma once
// The asset manager's GPU side over the renderer's GpuAssets (needs a current
// GL context for every call).

#include "graphics/render/GpuAssets.h"
#include "graphics/render/GpuResourceFactory.h"

class GpuAssetsUploader : public GpuResourceFactory {
public:
  explicit GpuAssetsUploader(GpuAssets& gpu) : gpu_(gpu) {}

  Texture* CreateTexture(const TextureImage& image, const std::string& label) override;
  void ReleaseTexture(Texture* texture) override { gpu_.DeleteTexture(texture); }

  GpuHandle CreateShader(ShaderStage stage, const std::string& contentPath, std::string& infoLog) override;
  void ReleaseShader(GpuHandle shader) override { gpu_.DeleteShaderStage(shader); }
  void ReleaseShaderSet(ShaderSet& set) override { gpu_.ReleaseShaderSet(set); }

  void UploadGeometry(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) override {
    gpu_.SetGeometry(vertices, indices);
  }

  Sampler* CreateSampler() override { return gpu_.SharedSampler(); }  // owned by GpuAssets

private:
  GpuAssets& gpu_;
};
