#pragma once
// Shared pieces of the asset tests: a GPU factory that records what it is
// asked, a private content folder, and a look at the "MAIN" log channel.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/render/GpuResourceFactory.h"

class RecordingGpu : public GpuResourceFactory {
public:
  struct ShaderCall {
    ShaderStage stage;
    std::string path;
  };

  Texture* CreateTexture(const TextureImage& image, const std::string& label) override;
  void ReleaseTexture(Texture* texture) override;
  GpuHandle CreateShader(ShaderStage stage, const std::string& contentPath, std::string& infoLog) override;
  void ReleaseShader(GpuHandle shader) override;
  void ReleaseShaderSet(ShaderSet& set) override;
  void UploadGeometry(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) override;
  Sampler* CreateSampler() override;

  std::vector<std::unique_ptr<Texture>> textures;
  std::vector<std::string> textureLabels;
  std::vector<TextureImage> images;
  std::vector<ShaderCall> shaders;
  int texturesReleased = 0, shadersReleased = 0, setsReleased = 0;
  int uploads = 0, samplersCreated = 0;
  size_t uploadedVertices = 0, uploadedIndices = 0;
  Sampler sampler;
  GpuHandle nextShader = 1;
};

// A fresh content root under the temp folder for one test; removed after.
class TempContent {
public:
  TempContent();
  ~TempContent();
  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
  // Copies a file of the build's generated content into this root.
  std::filesystem::path CopyFromBuild(const std::string& relative) const;

private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

// The build's content folder (where the generated content is).
std::filesystem::path BuildContent();

// True when a line of channel "MAIN" starts with text.
bool MainLogHas(const std::string& text);
int MainLogCount(const std::string& text);
void ClearLog();

inline bool operator==(const MeshRange& a, const MeshRange& b) {
  return a.vertexCount == b.vertexCount && a.baseVertex == b.baseVertex && a.indexCount == b.indexCount &&
         a.startIndex == b.startIndex;
}
