/*
 * Stands in for the GPU by counting calls and keeping arguments, which the tests read back
 * afterwards.
 */
#include "AssetTestSupport.h"

// Each texture has its own allocation, so returned pointers stay valid as the vector grows.
Texture* RecordingGpu::CreateTexture(const TextureImage& image, const std::string& label) {
  textures.push_back(std::make_unique<Texture>());
  textures.back()->width = int(image.width);
  textures.back()->height = int(image.height);
  textureLabels.push_back(label);
  images.push_back(image);
  return textures.back().get();
}

// Only counted; the texture lives as long as the recorder.
void RecordingGpu::ReleaseTexture(Texture*) { ++texturesReleased; }

GpuHandle RecordingGpu::CreateShader(ShaderStage stage, const std::string& contentPath, std::string&) {
  shaders.push_back({stage, contentPath});
  // Handles start at 1, leaving 0 for "no shader".
  return nextShader++;
}

void RecordingGpu::ReleaseShader(GpuHandle) { ++shadersReleased; }
void RecordingGpu::ReleaseShaderSet(ShaderSet&) { ++setsReleased; }

void RecordingGpu::UploadGeometry(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
  ++uploads;
  uploadedVertices = vertices.size();
  uploadedIndices = indices.size();
}

Sampler* RecordingGpu::CreateSampler() {
  ++samplersCreated;
  return &sampler;
}
