/*
 * Draws frames from lists of records that callers fill again for each frame. Initialize has to
 * succeed first. AddToRenderList sorts records by layer, and RenderFrame takes the lists, packs
 * every record's blocks into one buffer, then draws the sky, two layers with depth pre-pass and
 * light culling, a plain layer and a wireframe layer. Point lights instead stay registered between
 * frames, in arrays without gaps. Resize rebuilds what depends on the drawable size, and Shutdown
 * releases the GL objects and allows a new Initialize.
 */
#include "graphics/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "core/DebugConsole.h"
#include "core/GameSettings.h"
#include "core/PointLight.h"
#include "graphics/render/GpuBindings.h"
#include "core/Screen.h"
#include "platform/gl/GlCheck.h"
#include "platform/gl/GlSampler.h"
#include "platform/gl/GlShader.h"
#include "platform/math/Math.h"

namespace {

struct CameraBlock {
  // Five 64-byte matrices and one 16-byte vector make 336 bytes, which std140 lays out without
  // padding.
  glm::mat4 world, view, projection, worldView, worldViewProj;
  glm::vec4 eye;
};
static_assert(sizeof(CameraBlock) == 336);

// The frame-wide uniform blocks: binding, byte size, name.
struct SharedBlock {
  uint32_t binding;
  size_t size;
  const char* name;
};
// Entry i describes sharedBlocks_[i]; Initialize and UploadShared both rely on the shared index.
constexpr std::array<SharedBlock, 3> kSharedBlocks{{{gpu::kCameraBlock, 336, "Camera Const Buffer"},
                                                    {gpu::kDirectionalLightBlock, 64, "Directional Light Buffer"},
                                                    {gpu::kLightBlock, 80, "Light Const Buffer"}}};
constexpr size_t kLightBufferBytes = Renderer::kMaxPointLights * sizeof(glm::vec4);

void Log(const std::string& text, const char* channel = "RENDERER") { DebugConsole::GetInstance()->Log(text, channel); }

}  // namespace

// GL state of one pass: the depth, blend and raster state objects of the
// original design, set explicitly since GL has no state objects.
struct Renderer::Pass {
  GLenum depthFunc = GL_LESS;  // "device default" and "Greater Depth State": LESS with writes
  bool depthWrite = true;
  bool wireframe = false;
};

Renderer::Renderer()
    : positionStaging_(new glm::vec4[kMaxPointLights]), colourStaging_(new glm::vec4[kMaxPointLights]) {
  lightInfo_.x = static_cast<int>(ScreenWidth);
  lightInfo_.y = static_cast<int>(ScreenHeight);
}

Renderer::~Renderer() {
  // Clears the global only when it points to this renderer's camera, so another camera made active
  // stays active.
  if (ActiveCamera == camera_) ActiveCamera = nullptr;
  delete camera_;
}

glm::vec4 PointLightPositionRange(const PointLight& light) { return {light.worldPosition, light.GetRange()}; }
glm::vec4 PointLightColour(const PointLight& light) { return light.colour; }

// Returns 1 when anisotropic filtering should stay off, otherwise 16; a null renderer name counts
// as hardware.
float SamplerAnisotropy(const char* rendererName, bool extension) {
  if (!extension) return 1.0f;
  // The software rasterisers filter anisotropically in their shader code: a
  // far, minified model can then take seconds a frame. Trilinear there.
  const std::string name = rendererName ? rendererName : "";
  if (name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos) return 1.0f;
  return 16.0f;
}

bool Renderer::Initialize(std::unique_ptr<platform::DisplayBackend> display) {
  display_ = std::move(display);
  if (epoxy_gl_version() < 45) {
    Log("!!! OpenGL 4.5 is needed, the context has " + std::to_string(epoxy_gl_version()));
    return false;
  }
#ifndef NDEBUG
  platform::gl::InstallDebugOutput();
#endif
  // The projection yields depth 0 to 1. Under GL's default range of -1 to 1, those values would
  // land in the upper half of the depth buffer only.
  glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  clearColour = {0.0f, 1.0f, 0.4f, 1.0f};

  // "Default Sampler": trilinear, anisotropic 16 where the driver does it in
  // hardware.
  defaultSampler_.name = platform::gl::CreateSampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, "Default Sampler");
  maxAnisotropy_ = SamplerAnisotropy(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                     epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                         epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"));
  if (maxAnisotropy_ > 1.0f) glSamplerParameterf(defaultSampler_.name, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAnisotropy_);

  delete camera_;
  camera_ = new Camera();
  camera_->fieldOfView = 55.0f;
  SetCameraLookTo(camera_, {0, 50, -200, 1}, {0, 0, 200, 0}, {0, 1, 0, 0});
  camera_->projection = CameraProjection(55.0f, ScreenWidth / ScreenHeight);
  ActiveCamera = camera_;

  glCreateBuffers(static_cast<GLsizei>(sharedBlocks_.size()), sharedBlocks_.data());
  for (size_t i = 0; i < sharedBlocks_.size(); ++i) {
    glNamedBufferData(sharedBlocks_[i], static_cast<GLsizeiptr>(kSharedBlocks[i].size), nullptr, GL_STREAM_DRAW);
    platform::gl::Label(GL_BUFFER, sharedBlocks_[i], kSharedBlocks[i].name);
  }
  glCreateBuffers(1, &recordBlocks_);
  platform::gl::Label(GL_BUFFER, recordBlocks_, "Object Vertex Geometry Pixel Const Buffers");
  // Offsets given to glBindBufferRange must be multiples of this driver value; 16 is used as the
  // floor.
  GLint align = 16;
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
  blockAlign_ = static_cast<size_t>(std::max(align, 16));
  glCreateBuffers(1, &lightPositions_);
  glNamedBufferData(lightPositions_, kLightBufferBytes, nullptr, GL_STREAM_DRAW);
  platform::gl::CheckError(1078);
  glCreateBuffers(1, &lightColours_);
  glNamedBufferData(lightColours_, kLightBufferBytes, nullptr, GL_STREAM_DRAW);
  platform::gl::CheckError(1108);
  platform::gl::Label(GL_BUFFER, lightPositions_, "Light Positions");
  platform::gl::Label(GL_BUFFER, lightColours_, "Light Colours");

  // The w component carries the light count. Lights may be registered before Initialize, so it is
  // not assumed to be 0.
  dirLight_ = {0.0f, -1.0f, 0.0f, static_cast<float>(lights_.size())};
  displayModes = display_->Modes();
  // Resize returns at once while this is false, so it has to be set before the call.
  initialized_ = true;
  Resize();
  return true;
}

void Renderer::Resize() {
  if (!initialized_) return;
  Log("ResizeBuffers called");

  const bool fullscreen = GameSettings::Fullscreen;
  // A mode index from another display (or an empty list) must not index past
  // the list: fall back to the mode of the current size, then to mode 0.
  int drawableW = 0, drawableH = 0;
  display_->DrawableSize(drawableW, drawableH);
  const platform::DisplayMode* mode = nullptr;
  const int index = GameSettings::ResolutionMode;
  if (index >= 0 && static_cast<size_t>(index) < displayModes.size()) {
    mode = &displayModes[static_cast<size_t>(index)];
  } else if (!displayModes.empty()) {
    auto same = std::find_if(displayModes.begin(), displayModes.end(), [&](const platform::DisplayMode& m) {
      return m.width == drawableW && m.height == drawableH;
    });
    mode = same != displayModes.end() ? &*same : &displayModes.front();
  }

  // Going fullscreen applies the mode first and switches only if that did not already do it. Going
  // windowed leaves fullscreen first, so the mode is then applied to a window.
  if (fullscreen) {
    if (mode && !display_->ApplyMode(*mode, true)) Log("Error: 947");
    if (!display_->IsFullscreen() && !display_->SetFullscreen(true)) Log("Error: 939");
  } else {
    if (display_->IsFullscreen() && !display_->SetFullscreen(false)) Log("Error: 939");
    if (mode && !display_->ApplyMode(*mode, false)) Log("Error: 947");
  }

  // The real drawable size decides, whatever the mode asked for.
  display_->DrawableSize(drawableW, drawableH);
  // A drawable of size 0 would give empty targets and a division by zero in the aspect ratio.
  drawableW = std::max(drawableW, 1);
  drawableH = std::max(drawableH, 1);
  ScreenWidth = static_cast<float>(drawableW);
  ScreenHeight = static_cast<float>(drawableH);

  if (!frame_.Create(drawableW, drawableH, platform::gl::ChooseSampleCount(kWantedSamples))) Log("Error: 989");
  platform::gl::CheckError(999);

  tiles_ = ComputeTileLayout(drawableW, drawableH);
  // Width, height and list length change with the size; z keeps the number of registered lights.
  lightInfo_ = {drawableW, drawableH, lightInfo_.z, tiles_.maxPerTile};
  // The tile buffer has immutable storage and cannot grow, so a new size needs a new buffer.
  if (tileBuffer_) glDeleteBuffers(1, &tileBuffer_);
  glCreateBuffers(1, &tileBuffer_);
  glNamedBufferStorage(tileBuffer_, static_cast<GLsizeiptr>(tiles_.entries * sizeof(uint32_t)), nullptr, 0);
  // Empty lists (count 0) until the first culling pass, and for ever without one.
  const uint32_t empty = 0;
  glClearNamedBufferData(tileBuffer_, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, &empty);
  platform::gl::Label(GL_BUFFER, tileBuffer_, "Tile Light Indices");
  platform::gl::CheckError(__LINE__);

  // Uses the camera's current field of view, so a value changed since Initialize survives a
  // resize.
  camera_->projection = CameraProjection(camera_->fieldOfView, ScreenWidth / ScreenHeight);
  glViewport(0, 0, drawableW, drawableH);
  glDepthRangef(0.0f, 1.0f);
}

// Needs the GL context still current. A second call does nothing, because the first one clears
// initialized_.
void Renderer::Shutdown() {
  if (!initialized_) return;
  if (display_ && display_->IsFullscreen()) display_->SetFullscreen(false);
  displayModes.clear();
  for (auto& list : lists_) list.clear();
  lights_.clear();
  lightSlots_.clear();
  loggedLightsFull_ = false;
  skybox_ = RenderRecord{};
  frame_.Destroy();
  glDeleteBuffers(static_cast<GLsizei>(sharedBlocks_.size()), sharedBlocks_.data());
  for (GLuint* b : {&recordBlocks_, &lightPositions_, &lightColours_, &tileBuffer_})
    if (*b) glDeleteBuffers(1, b);
  if (defaultSampler_.name) glDeleteSamplers(1, &defaultSampler_.name);
  if (depthProgram_) glDeleteProgram(depthProgram_);
  if (cullProgram_) glDeleteProgram(cullProgram_);
  gpu_.ReleaseAll();
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFlush();
  // Names are zeroed after deletion so that a later Initialize, Resize or SetLightCullingShaders
  // does not delete them again.
  lightPositions_ = lightColours_ = tileBuffer_ = 0;
  depthProgram_ = cullProgram_ = 0;
  sharedBlocks_.fill(0);
  recordBlocks_ = 0;
  defaultSampler_.name = 0;
  computeSet_ = nullptr;
  cullingReady_ = false;
  fallbackTexture_ = nullptr;
  initialized_ = false;
}

// The flag stays set until other code clears it: CreateSkybox, SetLightCullingShaders and
// RemovePointLight each re-arm their own message.
void Renderer::LogOnce(bool& flag, const std::string& text, const char* channel) {
  if (!flag) Log(text, channel);
  flag = true;
}

// Replaces both light culling programs. They belong to the renderer and not to GpuAssets, so they
// are deleted here and in Shutdown.
void Renderer::SetLightCullingShaders(const ShaderSet* computeSet, GLuint computeShader) {
  if (depthProgram_) glDeleteProgram(depthProgram_);
  if (cullProgram_) glDeleteProgram(cullProgram_);
  depthProgram_ = cullProgram_ = 0;
  computeSet_ = computeSet;
  computeShader_ = computeShader;
  std::string log;
  // The pre-pass links the vertex stage alone: with colour masked, only the depth it produces
  // matters.
  if (computeSet && computeSet->vertexShader) {
    depthProgram_ = platform::gl::LinkProgram({computeSet->vertexShader}, "Depth Pre-pass", &log);
    if (!depthProgram_) Log("!!! Depth pre-pass could not be linked: " + log);
  }
  if (computeShader) {
    cullProgram_ = platform::gl::LinkProgram({computeShader}, "Light Culling", &log);
    if (!cullProgram_) Log("!!! Light culling could not be linked: " + log);
  }
  // Both programs are needed. With one missing, layers 1 and 2 are drawn with the ordinary depth
  // test and no culling pass.
  cullingReady_ = depthProgram_ && cullProgram_;
  loggedNoCulling_ = false;
}

// Links on first use. A failure is logged once, since linkFailed ends later calls at the first
// line.
GLuint Renderer::ProgramOf(ShaderSet& set) {
  if (set.program || set.linkFailed) return set.program;
  std::string log;
  if (!gpu_.LinkShaderSet(set, &log)) Log("!!! Shader set could not be linked: " + log);
  return set.program;
}

// Starts from an empty record, so no block values of an earlier sky remain. RenderFrame fills in
// the position each frame.
void Renderer::CreateSkybox(ShaderSet* shaderSet, MeshRange* mesh, Texture* texture) {
  skybox_ = RenderRecord{};
  skybox_.shaderSet = shaderSet;
  skybox_.meshRange = mesh;
  skybox_.texture = texture;
  skybox_.world = glm::scale(glm::mat4(1.0f), glm::vec3(100.0f));
  loggedNoSky_ = false;
}

// Keeps the pointer only, until the next RenderFrame. The record, its set and its mesh must live
// that long, and a record added twice is drawn twice.
void Renderer::AddToRenderList(RenderRecord* record) {
  if (!record || !record->shaderSet || !record->meshRange) return;
  const int layer = record->shaderSet->layer;
  if (layer < 1 || layer > 4) return;
  // Layers 1 to 4 map to lists 0 to 3.
  lists_[static_cast<size_t>(layer - 1)].push_back(record);
}

// Registers a light in the next free slot. lights_, colourStaging_ and lightSlots_ must agree on
// that slot, and a light already present is refused.
bool Renderer::AddPointLight(PointLight* light) {
  if (!light || lightSlots_.count(light)) return false;
  if (lights_.size() >= kMaxPointLights) {
    // Once per time the registry fills up, not once per refused light.
    LogOnce(loggedLightsFull_, "!!! Point light refused: " + std::to_string(kMaxPointLights) + " are registered", "LIGHT");
    return false;
  }
  const size_t slot = lights_.size();
  colourStaging_[slot] = PointLightColour(*light);  // taken once, here
  lights_.push_back(light);
  lightSlots_.emplace(light, static_cast<uint32_t>(slot));
  coloursDirty_ = true;
  lightInfo_.z = static_cast<int>(lights_.size());
  dirLight_.w = static_cast<float>(lights_.size());
  return true;
}

// Fills the gap with the last light, so slots stay dense but order changes: removing A from A, B,
// C leaves C in slot 0 and B in slot 1.
bool Renderer::RemovePointLight(PointLight* light) {
  auto it = lightSlots_.find(light);
  if (it == lightSlots_.end()) return false;
  // The last light moves into the freed slot, its colour with it.
  const size_t slot = it->second, last = lights_.size() - 1;
  // The slot was copied out above because erasing invalidates the iterator.
  lightSlots_.erase(it);
  if (slot != last) {
    lights_[slot] = lights_[last];
    colourStaging_[slot] = colourStaging_[last];
    lightSlots_[lights_[slot]] = static_cast<uint32_t>(slot);
  }
  lights_.pop_back();
  if (lights_.size() < kMaxPointLights) loggedLightsFull_ = false;
  // Set even when the last light is removed and no colour moves; the cost is one extra upload.
  coloursDirty_ = true;
  lightInfo_.z = static_cast<int>(lights_.size());
  dirLight_.w = static_cast<float>(lights_.size());
  return true;
}

// Positions are read from the lights every frame, so a registered light must stay alive until it
// is removed. Colours go up only after the registry has changed.
void Renderer::UploadLights() {
  // No lights: the old buffers stay bound and the count of 0 tells the
  // shaders to ignore them.
  const size_t count = lights_.size();
  if (count > 0) {
    // Fresh storage each time (orphaning): no wait for the frame still reading the old one.
    for (size_t i = 0; i < count; ++i) positionStaging_[i] = PointLightPositionRange(*lights_[i]);
    glNamedBufferData(lightPositions_, kLightBufferBytes, nullptr, GL_STREAM_DRAW);
    glNamedBufferSubData(lightPositions_, 0, static_cast<GLsizeiptr>(count * sizeof(glm::vec4)), positionStaging_.get());
    platform::gl::CheckError(1091);
    if (coloursDirty_) {
      glNamedBufferData(lightColours_, kLightBufferBytes, nullptr, GL_STREAM_DRAW);
      glNamedBufferSubData(lightColours_, 0, static_cast<GLsizeiptr>(count * sizeof(glm::vec4)), colourStaging_.get());
      platform::gl::CheckError(1116);
    }
  }
  // Clearing this with no lights loses nothing, since the next AddPointLight sets it again.
  coloursDirty_ = false;
  glBindBufferBase(GL_SHADER_STORAGE_BUFFER, gpu::kLightPositions, lightPositions_);
  glBindBufferBase(GL_SHADER_STORAGE_BUFFER, gpu::kLightColours, lightColours_);
}

// Allocates the block's full size even when less is written, such as 16 of 80 bytes, because the
// bound buffer must cover the whole block the shader declares.
void Renderer::UploadShared(uint32_t binding, const void* data, size_t size) {
  for (size_t i = 0; i < kSharedBlocks.size(); ++i) {
    if (kSharedBlocks[i].binding != binding) continue;
    glNamedBufferData(sharedBlocks_[i], static_cast<GLsizeiptr>(kSharedBlocks[i].size), nullptr, GL_STREAM_DRAW);
    glNamedBufferSubData(sharedBlocks_[i], 0, static_cast<GLsizeiptr>(size), data);
    glBindBufferBase(GL_UNIFORM_BUFFER, binding, sharedBlocks_[i]);
  }
}

void Renderer::UploadCamera() {
  CameraBlock c;
  c.world = glm::mat4(1.0f);
  c.view = camera_->view;
  c.projection = camera_->projection;
  c.worldView = c.view * c.world;
  c.worldViewProj = c.projection * c.worldView;
  // The fourth column of the inverse view is the camera's position in world space.
  c.eye = glm::vec4(glm::vec3(glm::inverse(c.view)[3]), 1.0f);
  UploadShared(gpu::kCameraBlock, &c, sizeof(c));
}

// Appends one slot of four equal strides: object, vertex, geometry and pixel block. With a
// BlockStride of 256, slot 2 starts at byte 2048 and its pixel block at 2816.
size_t Renderer::AddSlot(const glm::mat4& world, const RenderRecord* record) {
  const size_t slot = slotCount_++;
  const size_t stride = 4 * BlockStride();
  // Growing to twice the need keeps reallocations rare. It may move the storage, so base is taken
  // only afterwards.
  if (slotData_.size() < slotCount_ * stride) slotData_.resize(slotCount_ * stride * 2);
  uint8_t* base = slotData_.data() + slot * stride;
  std::memcpy(base, &world, 64);
  // Without a record only the matrix is written, which suits the culling slot.
  if (record) {
    std::memcpy(base + BlockStride(), &record->vertexBlock, 64);
    std::memcpy(base + 2 * BlockStride(), &record->geometryBlock, 64);
    std::memcpy(base + 3 * BlockStride(), record->pixelBlock.data(), 80);
  }
  return slot;
}

// Offsets mirror AddSlot's layout, so the two must change together. The frame's slots must already
// be in recordBlocks_.
void Renderer::BindSlot(size_t slot) {
  const GLintptr base = static_cast<GLintptr>(slot * 4 * BlockStride());
  const GLintptr a = static_cast<GLintptr>(BlockStride());
  glBindBufferRange(GL_UNIFORM_BUFFER, gpu::kObjectBlock, recordBlocks_, base, 64);
  glBindBufferRange(GL_UNIFORM_BUFFER, gpu::kVertexBlock, recordBlocks_, base + a, 64);
  glBindBufferRange(GL_UNIFORM_BUFFER, gpu::kGeometryBlock, recordBlocks_, base + 2 * a, 64);
  glBindBufferRange(GL_UNIFORM_BUFFER, gpu::kPixelBlock, recordBlocks_, base + 3 * a, 80);
}

// GL state persists between passes, so both branches set the same items; one left out would leak
// from the previous pass.
void Renderer::SetState(const Pass& pass) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(pass.depthFunc);
  glDepthMask(pass.depthWrite ? GL_TRUE : GL_FALSE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (pass.wireframe) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_CLAMP);
  } else {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Clockwise triangles face the viewer; the opposite setting would cull the visible sides.
    glFrontFace(GL_CW);
    glDisable(GL_DEPTH_CLAMP);
  }
}

// Draws one record with its own program. List 0 is the sky and 1 to 4 are the layers.
void Renderer::DrawRecord(const RenderRecord& record, int list, size_t slot) {
  ShaderSet& set = *record.shaderSet;
  const MeshRange& mesh = *record.meshRange;
  const GLuint program = ProgramOf(set);
  // Skipped records do not appear in lastFrameDraws_.
  if (!program || mesh.indexCount <= 0) return;
  // With a geometry stage, each index is submitted as one point for that stage to work on.
  const bool points = set.geometryShader != 0;
  const bool blended = list != 0;  // the sky uses the default blend state
  BindSlot(slot);
  glUseProgram(program);
  if (blended) {
    // "Particle" and "Screen" blend states: alpha to coverage plus alpha blending.
    glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
  } else {
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_BLEND);
  }
  glBindSampler(gpu::kAlbedoUnit, record.sampler ? record.sampler->name : defaultSampler_.name);
  const Texture* texture = record.texture ? record.texture : fallbackTexture_;
  glBindTextureUnit(gpu::kAlbedoUnit, texture ? texture->name : 0);
  // GL wants a byte offset here: startIndex 300 becomes 1200. baseVertex is then added to each
  // index.
  glDrawElementsBaseVertex(points ? GL_POINTS : GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(mesh.startIndex) * sizeof(uint32_t)),
                           mesh.baseVertex);
  // Keeps the record's address, not a copy, until the next RenderFrame clears the list.
  lastFrameDraws_.push_back({list, static_cast<GLenum>(points ? GL_POINTS : GL_TRIANGLES), points && blended, &record});
}

// Lays down the list's depth, then lets the compute program build the tile light lists from it.
// The lit draw of the same list has to follow.
void Renderer::RenderDepthAndCullLights(const std::vector<RenderRecord*>& list, size_t firstSlot, size_t cullSlot) {
  // Depth only: LESS with writes, colour masked.
  SetState(Pass{});
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glUseProgram(depthProgram_);
  for (size_t i = 0; i < list.size(); ++i) {
    const MeshRange& mesh = *list[i]->meshRange;
    if (mesh.indexCount <= 0) continue;
    // Slots were added in list order, so record i owns slot firstSlot + i.
    BindSlot(firstSlot + i);
    glDrawElementsBaseVertex(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(mesh.startIndex) * 4),
                             mesh.baseVertex);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // Object block: the inverse projection.
  BindSlot(cullSlot);
  glUseProgram(cullProgram_);
  glBindTextureUnit(gpu::kDepthUnit, frame_.DepthTexture());
  // Sampler 0 makes the texture's own parameters apply.
  glBindSampler(gpu::kDepthUnit, 0);
  glBindBufferBase(GL_SHADER_STORAGE_BUFFER, gpu::kTileLights, tileBuffer_);
  // The previous lit pass read the tile lists this dispatch rewrites.
  glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
  glDispatchCompute(static_cast<GLuint>(tiles_.tilesX), static_cast<GLuint>(tiles_.tilesY), 1);
  // Makes the new lists visible to the shaders of the lit draw that follows.
  glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
  // The next pass renders with depth again, so the depth texture does not stay bound for sampling.
  glBindTextureUnit(gpu::kDepthUnit, 0);
}

void Renderer::DrawPrepassedList(const std::vector<RenderRecord*>& list, int index, bool prepassed,
                                 size_t firstSlot) {
  if (list.empty()) return;
  Pass pass;
  // Depth was already written by the pre-pass, so under LESS the same surfaces would compare equal
  // and fail.
  if (prepassed) {
    pass.depthFunc = GL_LEQUAL;  // "Depth Stencil State": only what won the pre-pass
    pass.depthWrite = false;
  }
  SetState(pass);
  glBindBufferBase(GL_SHADER_STORAGE_BUFFER, gpu::kTileLights, tileBuffer_);
  for (size_t i = 0; i < list.size(); ++i) DrawRecord(*list[i], index, firstSlot + i);
}

void Renderer::DrawWireframeList(const std::vector<RenderRecord*>& list, size_t firstSlot) {
  if (list.empty()) return;
  Pass pass;
  pass.wireframe = true;
  SetState(pass);
  for (size_t i = 0; i < list.size(); ++i) DrawRecord(*list[i], 4, firstSlot + i);
  // Restores filled, culled drawing, so line mode does not outlast this list.
  SetState(Pass{});
}

// Slots are packed and uploaded first, because every draw binds ranges of that one buffer.
void Renderer::RenderFrame() {
  if (!initialized_) return;
  lastFrameDraws_.clear();
  std::array<std::vector<RenderRecord*>, 4> lists;
  // The swap leaves lists_ empty, so records must be added again for the next frame.
  lists.swap(lists_);

  // Every record's blocks go into one buffer per frame, bound by range per draw.
  slotCount_ = 0;
  const bool sky = gpu_.HasGeometry() && skybox_.shaderSet && skybox_.meshRange;
  if (sky) {
    skybox_.pixelBlock[RenderRecord::kGammaRow].x = 1.0f / GameSettings::Gamma;
    // Only the translation is replaced: the sky keeps its scale of 100 and stays centred on the
    // eye.
    skybox_.world[3] = glm::vec4(glm::vec3(glm::inverse(camera_->view)[3]), 1.0f);
    // As the first slot added after the reset, the sky gets slot 0, which its draw call below
    // passes as a constant.
    AddSlot(skybox_.world, &skybox_);
  } else if (gpu_.HasGeometry()) {
    LogOnce(loggedNoSky_, "!!! Skybox is missing its shader set or mesh: no sky");
  }
  // This slot exists even without culling, so the layer slots start at 2 with a sky and at 1
  // without one.
  const size_t cullSlot = AddSlot(glm::inverse(camera_->projection), nullptr);
  std::array<size_t, 4> firstSlot{};
  for (size_t l = 0; l < lists.size(); ++l) {
    // With a sky and lists of 3, 2, 0 and 4 records, the first slots are 2, 5, 7 and 7.
    firstSlot[l] = slotCount_;
    for (const RenderRecord* r : lists[l]) AddSlot(r->world, r);
  }
  glNamedBufferData(recordBlocks_, static_cast<GLsizeiptr>(slotCount_ * 4 * BlockStride()), slotData_.data(),
                    GL_STREAM_DRAW);

  glBindFramebuffer(GL_FRAMEBUFFER, frame_.Framebuffer());
  glViewport(0, 0, frame_.Width(), frame_.Height());
  // Clears obey the scissor test too, so it is turned off to reach the whole target.
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the write masks (Direct3D's clears do not): open them first.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  const float one = 1.0f;
  glClearNamedFramebufferfv(frame_.Framebuffer(), GL_COLOR, 0, &clearColour.x);
  glClearNamedFramebufferfv(frame_.Framebuffer(), GL_DEPTH, 0, &one);
  glBindVertexArray(gpu_.VertexArray());

  UploadCamera();
  UploadLights();
  lightInfo_.z = static_cast<int>(lights_.size());
  UploadShared(gpu::kDirectionalLightBlock, &dirLight_, 16);
  UploadShared(gpu::kLightBlock, &lightInfo_, 16);

  if (sky) {
    SetState(Pass{});  // device default depth, default raster and blend
    DrawRecord(skybox_, 0, 0);
    // The sky never hides anything.
    glDepthMask(GL_TRUE);
    glClearNamedFramebufferfv(frame_.Framebuffer(), GL_DEPTH, 0, &one);
  }

  if (gpu_.HasGeometry()) {
    // Depth is not cleared between the two layers, so layer 2 is hidden by layer 1 and its tile
    // lists are built from the depth of both.
    for (size_t i = 0; i < 2; ++i) {
      const bool culled = cullingReady_ && !lists[i].empty();
      if (!cullingReady_ && !lists[i].empty())
        LogOnce(loggedNoCulling_, "!!! Shader set Compute is missing: no depth pre-pass and no point lights");
      if (culled) RenderDepthAndCullLights(lists[i], firstSlot[i], cullSlot);
      DrawPrepassedList(lists[i], static_cast<int>(i) + 1, culled, firstSlot[i]);
    }
    // Layer 3 has no pre-pass: it tests against the depth of layers 1 and 2 and writes its own.
    DrawPrepassedList(lists[2], 3, false, firstSlot[2]);
    DrawWireframeList(lists[3], firstSlot[3]);
  }

  glDepthMask(GL_TRUE);
  glClearNamedFramebufferfv(frame_.Framebuffer(), GL_DEPTH, 0, &one);
  Present();
}

void Renderer::Present() {
  frame_.Resolve();
  int w = 0, h = 0;
  // Asked again each frame, so the output size follows the window even when Resize has not run.
  display_->DrawableSize(w, h);
  frame_.PresentTo(0, w, h);
  display_->Swap();
  glBindFramebuffer(GL_FRAMEBUFFER, frame_.Framebuffer());
}

// Returns the resolved image as RGBA bytes, four per pixel, starting with GL's row 0 at the
// bottom. Without a resolved framebuffer the bytes are all zero.
std::vector<uint8_t> Renderer::ReadLastFrame() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(frame_.Width()) * static_cast<size_t>(frame_.Height()) * 4);
  if (!frame_.ResolvedFramebuffer()) return pixels;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.ResolvedFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frame_.Width(), frame_.Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return pixels;
}
