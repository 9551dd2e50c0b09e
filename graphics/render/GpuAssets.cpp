/*
 * Makes the renderer's GL objects and records their names, so that each is deleted once. Textures,
 * stages and linked programs enter a list when they are made, and a delete call acts only on what
 * it still finds there. ReleaseAll empties the lists, which turns later deletes into no-ops. It
 * must run while the context is current, because the destructor frees no GL objects.
 */
#include "graphics/render/GpuAssets.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/Paths.h"
#include "platform/gl/GlCheck.h"
#include "platform/gl/GlSampler.h"
#include "platform/gl/GlShader.h"

namespace {

// Removes name from the list; false when it was not there (already deleted).
bool Forget(std::vector<GLuint>& names, GLuint name) {
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return false;
  names.erase(it);
  return true;
}

}  // namespace

void GpuAssets::SetGeometry(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  // Zeroed before the early return below, so HasGeometry is false after empty input.
  vertexBuffer_ = indexBuffer_ = 0;
  // The vertex array outlives the buffers: its layout is set once and its name stays the same when
  // geometry is replaced.
  if (!vertexArray_) {
    glCreateVertexArrays(1, &vertexArray_);
    for (GLuint location = 0; location < 3; ++location) {
      glEnableVertexArrayAttrib(vertexArray_, location);
      // Three floats take 12 bytes, so locations 0, 1 and 2 read at offsets 0, 12 and 24 of a
      // Vertex, all through binding 0.
      glVertexArrayAttribFormat(vertexArray_, location, 3, GL_FLOAT, GL_FALSE, location * 12);
      glVertexArrayAttribBinding(vertexArray_, location, 0);
    }
    platform::gl::Label(GL_VERTEX_ARRAY, vertexArray_, "Vertex Layout");
  }
  // GL rejects immutable storage of size 0, so empty geometry ends here without buffers.
  if (vertices.empty() || indices.empty()) return;
  glCreateBuffers(1, &vertexBuffer_);
  glNamedBufferStorage(vertexBuffer_, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), 0);
  glCreateBuffers(1, &indexBuffer_);
  glNamedBufferStorage(indexBuffer_, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), 0);
  platform::gl::Label(GL_BUFFER, vertexBuffer_, "Vertex Buffer");
  platform::gl::Label(GL_BUFFER, indexBuffer_, "Index Buffer");
  // The vertex array refers to buffers by name, so new buffers have to be attached on every call.
  glVertexArrayVertexBuffer(vertexArray_, 0, vertexBuffer_, 0, sizeof(Vertex));
  glVertexArrayElementBuffer(vertexArray_, indexBuffer_);
}

Texture* GpuAssets::CreateTexture(int width, int height, const void* rgba8, const std::string& label) {
  if (width <= 0 || height <= 0 || !rgba8) return nullptr;
  const Level level{width, height, rgba8, static_cast<size_t>(width) * static_cast<size_t>(height) * 4};
  return CreateTextureLevels(GL_RGBA8, false, GL_RGBA, GL_UNSIGNED_BYTE, {level}, label);
}

Texture* GpuAssets::CreateTextureLevels(GLenum internalFormat, bool compressed, GLenum format, GLenum type,
                                        const std::vector<Level>& levels, const std::string& label) {
  if (levels.empty() || levels[0].width <= 0 || levels[0].height <= 0) return nullptr;
  GLuint texture = 0;
  glCreateTextures(GL_TEXTURE_2D, 1, &texture);
  // Storage for every level follows from level 0: 256x128 gives 128x64 next. The caller's levels
  // must halve the same way, since an upload larger than its level is a GL error.
  glTextureStorage2D(texture, static_cast<GLsizei>(levels.size()), internalFormat, levels[0].width, levels[0].height);
  // Rows are read without padding; GL's default alignment of 4 is restored after the uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (size_t i = 0; i < levels.size(); ++i) {
    const Level& l = levels[i];
    if (compressed)
      glCompressedTextureSubImage2D(texture, static_cast<GLint>(i), 0, 0, l.width, l.height, internalFormat,
                                    static_cast<GLsizei>(l.size), l.data);
    else
      glTextureSubImage2D(texture, static_cast<GLint>(i), 0, 0, l.width, l.height, format, type, l.data);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // A texture that fails the check is deleted before it is listed, so it is never owned here.
  if (!platform::gl::CheckError(__LINE__)) {
    glDeleteTextures(1, &texture);
    return nullptr;
  }
  platform::gl::Label(GL_TEXTURE, texture, label);
  // Each Texture has its own allocation, so the pointer returned stays valid when the vector
  // grows.
  textures_.push_back(std::make_unique<Texture>(Texture{texture, levels[0].width, levels[0].height}));
  return textures_.back().get();
}

void GpuAssets::DeleteTexture(Texture* texture) {
  // Compares addresses without reading through the argument, so null simply matches nothing.
  auto it = std::find_if(textures_.begin(), textures_.end(), [&](const auto& t) { return t.get() == texture; });
  if (it == textures_.end()) return;
  glDeleteTextures(1, &(*it)->name);
  textures_.erase(it);
}

GLuint GpuAssets::LoadShaderStage(const std::string& contentPath, const std::string& type, std::string* log) {
  const GLenum stage = platform::gl::ShaderStageFromType(type);
  if (stage == 0) {
    if (log) *log = "unknown shader type " + type;
    return 0;
  }
  const auto file = platform::ResolveContentPath(contentPath);
  if (!file) {
    if (log) *log = "no such file";
    return 0;
  }
  const auto source = platform::gl::LoadShaderSource(*file, log);
  if (!source) return 0;
  const GLuint shader = platform::gl::CompileShader(stage, *source, contentPath, log);
  if (shader) shaders_.push_back(shader);
  return shader;
}

void GpuAssets::DeleteShaderStage(GLuint shader) {
  if (shader && Forget(shaders_, shader)) glDeleteShader(shader);
}

GLuint GpuAssets::LinkShaderSet(ShaderSet& set, std::string* log) {
  // Both outcomes are kept in the set, so a later call returns the same program, or 0, without
  // linking again or touching the log.
  if (set.program || set.linkFailed) return set.program;
  // Only the vertex stage is required; the geometry and pixel names may be 0.
  if (set.vertexShader)
    set.program = platform::gl::LinkProgram({set.vertexShader, set.geometryShader, set.pixelShader}, "Shader Set", log);
  else if (log)
    *log = "no vertex stage";
  if (set.program) programs_.push_back(set.program);
  set.linkFailed = set.program == 0;
  return set.program;
}

void GpuAssets::ReleaseShaderSet(ShaderSet& set) {
  DeleteShaderStage(set.vertexShader);
  DeleteShaderStage(set.pixelShader);
  DeleteShaderStage(set.geometryShader);
  if (set.program && Forget(programs_, set.program)) glDeleteProgram(set.program);
  // The reset also clears linkFailed and the layer, so the set can be filled and linked anew.
  set = ShaderSet{};
}

Sampler* GpuAssets::SharedSampler() {
  // ReleaseAll sets the name to 0, so a later request makes a new sampler at the same address.
  if (!sharedSampler_.name)
    sharedSampler_.name =
        platform::gl::CreateSampler(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, GL_MIRRORED_REPEAT, "Shared Sampler");
  return &sharedSampler_;
}

void GpuAssets::ReleaseAll() {
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
  if (sharedSampler_.name) glDeleteSamplers(1, &sharedSampler_.name);
  vertexBuffer_ = indexBuffer_ = vertexArray_ = sharedSampler_.name = 0;
  for (const auto& t : textures_) glDeleteTextures(1, &t->name);
  for (GLuint s : shaders_) glDeleteShader(s);
  for (GLuint p : programs_) glDeleteProgram(p);
  // This frees the Texture records too, so pointers handed out earlier end here.
  textures_.clear();
  shaders_.clear();
  programs_.clear();
}
