#pragma once
// Shared pieces of the asset tests: a GPU factory that records what it is
// asked, and the support library's content folders and log probe under the
// names these tests use.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/render/GpuResourceFactory.h"
#include "tests/support/LogProbe.h"
#include "tests/support/TempDir.h"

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

using testsupport::BuildContent;
using testsupport::ClearLog;
using testsupport::TempContent;

// Lines of channel "MAIN" that start with text.
inline int MainLogCount(const std::string& text) { return testsupport::LogCount("MAIN", text, testsupport::Match::AtStart); }
inline bool MainLogHas(const std::string& text) { return MainLogCount(text) > 0; }

inline bool operator==(const MeshRange& a, const MeshRange& b) {
  return a.vertexCount == b.vertexCount && a.baseVertex == b.baseVertex && a.indexCount == b.indexCount &&
         a.startIndex == b.startIndex;
}
