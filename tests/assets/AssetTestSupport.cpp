#include "AssetTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "core/DebugConsole.h"
#include "platform/Paths.h"

Texture* RecordingGpu::CreateTexture(const TextureImage& image, const std::string& label) {
  textures.push_back(std::make_unique<Texture>());
  textures.back()->width = int(image.width);
  textures.back()->height = int(image.height);
  textureLabels.push_back(label);
  images.push_back(image);
  return textures.back().get();
}

void RecordingGpu::ReleaseTexture(Texture*) { ++texturesReleased; }

GpuHandle RecordingGpu::CreateShader(ShaderStage stage, const std::string& contentPath, std::string&) {
  shaders.push_back({stage, contentPath});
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

TempContent::TempContent() : previous_(platform::ContentRoot()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-assets-XXXXXX").string();
  root_ = ::mkdtemp(pattern.data());
  platform::SetContentRoot(root_);
}

TempContent::~TempContent() {
  platform::SetContentRoot(previous_);
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::filesystem::path TempContent::Write(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::filesystem::path TempContent::CopyFromBuild(const std::string& relative) const {
  const std::filesystem::path path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::copy_file(BuildContent() / relative, path, std::filesystem::copy_options::overwrite_existing);
  return path;
}

std::filesystem::path BuildContent() {
  const char* env = std::getenv("KESTROVA_CONTENT");
  return env ? std::filesystem::path(env) : std::filesystem::path("content");
}

int MainLogCount(const std::string& text) {
  const auto* lines = DebugConsole::GetInstance()->Channel("MAIN");
  int count = 0;
  if (lines)
    for (const LogLine& line : *lines)
      if (line.View().rfind(text, 0) == 0) ++count;
  return count;
}

bool MainLogHas(const std::string& text) { return MainLogCount(text) > 0; }

void ClearLog() { DebugConsole::DeleteInstance(); }
