/*
 * Loads the assets an XML manifest names and keeps them in maps by key. LoadManifest sends each
 * recognised element to its loader, then appends the unit mesh and uploads the geometry once.
 * Meshes share one vertex array and one index array, and a key maps to a range in them, so
 * BuildGeometryBuffers has to run after the last AddMesh. Textures and shaders are made through
 * the optional GPU factory; without it the keys are still registered. Waypoints arrive by event,
 * not from the manifest. Looking up an absent key gives a fallback or null, and ReleaseAll hands
 * textures and shaders back.
 */
#include "graphics/assets/AssetManager.h"

#include <tinyxml2.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "core/DebugConsole.h"
#include "core/Events.h"
#include "graphics/assets/DdsReader.h"
#include "graphics/assets/FbxImport.h"
#include "graphics/assets/PngReader.h"
#include "platform/Paths.h"

namespace {

void Log(const std::string& text) { DebugConsole::GetInstance()->Log(text, "MAIN"); }

// Turns an unresolvable path into an empty one, so callers test empty() for a missing file.
std::filesystem::path Resolve(const std::string& contentPath) {
  auto p = platform::ResolveContentPath(contentPath);
  return p ? *p : std::filesystem::path();
}

// A null element reads as 0, which lets LoadBounds pass on children it did not find.
float FloatAttr(const tinyxml2::XMLElement* e, const char* name) { return e ? e->FloatAttribute(name, 0.0f) : 0.0f; }

// The file's last write time; nullopt when there is no such file.
std::optional<std::filesystem::file_time_type> WriteTime(const std::filesystem::path& path) {
  // The error_code overload reports a missing file here instead of throwing.
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return time;
}

}  // namespace

bool LoadBinaryFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
  std::error_code ec;
  // A folder opens as a stream here, of an absurd size.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  // Opening at the end makes tellg return the file size, so the buffer is sized once before the
  // read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  out.resize(size_t(size));
  in.seekg(0);
  // An empty file counts as read and leaves out empty; a short read gives false.
  return size == 0 || bool(in.read(reinterpret_cast<char*>(out.data()), size));
}

AssetManager::AssetManager(GpuResourceFactory* gpu) : gpu_(gpu) {
  rows_.On(ev::CreateWaypoint, [this](WaypointPlacement* w, Publisher*, void*) { AddWaypoint(w); });
}

AssetManager::~AssetManager() { ReleaseAll(); }

// A manifest that cannot be parsed returns before the unit mesh is added or anything is uploaded.
// A single bad entry is only logged and skipped, and an unknown element name is passed over
// silently.
void AssetManager::LoadManifest(const std::string& path) {
  tinyxml2::XMLDocument doc;
  const std::filesystem::path file = Resolve(path);
  if (file.empty() || doc.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) {
    Log("!!! Could not load " + path);
    return;
  }
  const tinyxml2::XMLElement* root = doc.FirstChildElement("Assets");
  if (!root) {
    Log("!!! Asset doc has bad format.");
    return;
  }
  // The counters run for the manager's whole life, so their starting values are kept to report
  // this manifest alone.
  const int importsBefore = fbxImports_, writtenBefore = cachesWritten_;
  for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* altPath = e->Attribute("altPath");
    const char* elementPath = e->Attribute("path");
    const char* key = e->Attribute("keyName");
    const std::string name = e->Name();
    if (!elementPath || !key) {
      Log("!!! Asset entry without path or keyName: " + name);
      continue;
    }
    if (name == "FBX") {
      LoadFbxMesh(elementPath, key, altPath ? altPath : "");
    } else if (name == "Shader") {
      const char* type = e->Attribute("type");
      LoadShader(elementPath, key, type ? type : "", e->IntAttribute("layer", 1));
    } else if (name == "DDS") {
      LoadDds(elementPath, key);
    } else if (name == "PNG") {
      LoadPng(elementPath, key);
    } else if (name == "Bounds") {
      LoadBounds(elementPath, key);
    } else if (name == "Maneuver") {
      LoadManeuver(elementPath, key);
    }
  }
  // The unit mesh has to join the arrays before the upload to end up in the same buffers as the
  // models.
  AddUnitVertMesh();
  BuildGeometryBuffers();
  // A first start imports every model: one line for all of them.
  if (const int imported = fbxImports_ - importsBefore; imported > 0) {
    Log("Imported " + std::to_string(imported) + " models, wrote " + std::to_string(cachesWritten_ - writtenBefore) +
        " mesh caches");
  }
}

// Tries the mesh cache first and imports the model only when the cache is absent, unreadable,
// undecodable or stale. Both ways end in AddMesh, so the rest of the program sees no difference.
void AssetManager::LoadFbxMesh(const std::string& path, const std::string& key, const std::string& cachePath) {
  const std::filesystem::path model = Resolve(path);
  const std::optional<ModelSource> source = model.empty() ? std::nullopt : StatModel(model);
  std::filesystem::path cacheFile;
  std::optional<std::filesystem::file_time_type> cacheTime;
  if (!cachePath.empty()) {
    if (auto p = platform::ContentPathForWriting(cachePath)) cacheFile = *p;
    // Taken before the import, so that a changed time afterwards shows that the cache was written.
    cacheTime = cacheFile.empty() ? std::nullopt : WriteTime(cacheFile);
    // No cache yet is normal (a first start): the model is imported quietly.
    std::vector<uint8_t> bytes;
    if (cacheFile.empty() || (cacheTime && !LoadBinaryFile(cacheFile, bytes))) {
      Log("!!! File could not open: " + cachePath);
    } else if (cacheTime) {
      if (auto cache = DecodeMeshCache(bytes); cache && MeshCacheIsFresh(*cache, source)) {
        // Pivots otherwise arrive through the import, so a cached load has to restore them too, or
        // GetPivot would answer zero for them.
        for (const Pivot& p : cache->pivots) pivots_[p.name] = p.position;
        AddMesh(key, cache->mesh);
        ++cacheLoads_;
        return;
      }
    }
  }
  if (!source) return;  // no model and no usable cache: nothing is registered
  std::vector<MeshData> meshes;
  std::string error;
  ++fbxImports_;
  if (!ImportFbxScene(model, meshes, pivots_, cacheFile, nullptr, error)) {
    Log("FbxImporter::Initialize failed:  " + error);
    return;
  }
  // Only the first mesh of a scene is registered under the key.
  if (!meshes.empty()) AddMesh(key, meshes.front());
  if (!cacheFile.empty()) {
    const auto written = WriteTime(cacheFile);
    // No time before and one now counts as a write, as do two different times.
    if (written && written != cacheTime) ++cachesWritten_;
  }
}

void AssetManager::LoadShader(const std::string& path, const std::string& key, const std::string& type, int layer) {
  // The set is created before the file is looked for, so the key gets a set with zero handles even
  // when its shader is missing. A null entry left by GetShaderSet is filled here as well.
  std::unique_ptr<ShaderSet>& set = shaderSets_[key];
  if (!set) set = std::make_unique<ShaderSet>();
  if (Resolve(path).empty()) {
    Log("!!! Shader could not be loaded: " + path);
  } else if (gpu_) {
    std::string infoLog;
    // Returns 0 after logging a failure, so a stage whose old shader was just released does not
    // keep the dead handle.
    auto make = [&](ShaderStage stage) {
      const GpuHandle shader = gpu_->CreateShader(stage, path, infoLog);
      if (!shader) Log("!!! Shader could not be loaded: " + path + " " + infoLog);
      return shader;
    };
    // A later element of the same stage replaces (and frees) the earlier one.
    if (type == "Vertex") {
      if (set->vertexShader) gpu_->ReleaseShader(set->vertexShader);
      set->vertexShader = make(ShaderStage::Vertex);
    } else if (type == "Pixel") {
      if (set->pixelShader) gpu_->ReleaseShader(set->pixelShader);
      set->pixelShader = make(ShaderStage::Pixel);
    } else if (type == "Geometry") {
      if (set->geometryShader) gpu_->ReleaseShader(set->geometryShader);
      set->geometryShader = make(ShaderStage::Geometry);
    } else if (type == "Compute") {
      // The compute shader is held once for the whole manager, not in the key's set, so the last
      // one loaded wins.
      if (computeShader_) gpu_->ReleaseShader(computeShader_);
      computeShader_ = make(ShaderStage::Compute);
    }
  }
  // The stages of one key share a single layer, and the last element read decides it.
  set->layer = layer;
}

void AssetManager::LoadDds(const std::string& path, const std::string& key) {
  Texture*& slot = textures_[key];
  std::vector<uint8_t> bytes;
  std::string why;
  std::optional<TextureImage> image;
  if (LoadBinaryFile(Resolve(path), bytes)) image = ReadDds(bytes, &why);
  if (!image) {
    Log("!!! DDS could not be loaded: " + path);
    return;  // the key stays registered but empty: lookups fall back to "UVTest"
  }
  if (gpu_) {
    if (slot) gpu_->ReleaseTexture(slot);
    slot = gpu_->CreateTexture(*image, key);
  }
  // Recorded without a GPU too, so HasTexture can say yes while the texture slot is still null.
  loadedTextures_.insert(key);
}

void AssetManager::LoadPng(const std::string& path, const std::string& key) {
  std::optional<TextureImage> image = ReadPngFile(Resolve(path));
  if (!image) {
    Log("!!! PNG could not be opened: " + path);
    return;
  }
  // The slot is made only after decoding succeeds, so a failed PNG leaves a new key absent and the
  // first GetTexture logs it, unlike a failed DDS.
  Texture*& slot = textures_[key];
  if (gpu_) {
    if (slot) gpu_->ReleaseTexture(slot);
    slot = gpu_->CreateTexture(*image, key);
  }
  loadedTextures_.insert(key);
}

void AssetManager::LoadBounds(const std::string& path, const std::string& key) {
  auto boxes = std::make_unique<std::vector<BoundsBox>>();
  tinyxml2::XMLDocument doc;
  const std::filesystem::path file = Resolve(path);
  if (file.empty() || doc.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) {
    Log("!!! Could not load " + path);
  } else if (const tinyxml2::XMLElement* root = doc.FirstChildElement("Bounds")) {
    for (const tinyxml2::XMLElement* obb = root->FirstChildElement("OBB"); obb; obb = obb->NextSiblingElement("OBB")) {
      // Position, Scale and Orientation are taken by position, not by name.
      const tinyxml2::XMLElement* position = obb->FirstChildElement();
      const tinyxml2::XMLElement* scale = position ? position->NextSiblingElement() : nullptr;
      const tinyxml2::XMLElement* orientation = scale ? scale->NextSiblingElement() : nullptr;
      BoundsBox box{};
      box.center = {FloatAttr(position, "X"), FloatAttr(position, "Y"), FloatAttr(position, "Z")};
      // The file gives full sizes and the box wants half sizes: a Scale X of -4 becomes an extent
      // of 2. The absolute value keeps mirrored boxes from getting negative extents.
      box.extents = glm::abs(glm::vec3(FloatAttr(scale, "X"), FloatAttr(scale, "Y"), FloatAttr(scale, "Z"))) * 0.5f;
      box.orientation = glm::quat(FloatAttr(orientation, "W"), FloatAttr(orientation, "X"), FloatAttr(orientation, "Y"),
                                  FloatAttr(orientation, "Z"));
      boxes->push_back(box);
    }
  } else {
    Log("!!! Asset doc has bad format.");
  }
  // Stored even after a failure, as an empty list, so GetBounds then returns a list rather than
  // null. Loading a key again frees the old list and invalidates pointers to it.
  bounds_[key] = std::move(boxes);
}

// The file is a 32-bit step count followed by 16 bytes per step. An unreadable file leaves the key
// untouched, while one of bad length leaves it with no steps.
void AssetManager::LoadManeuver(const std::string& path, const std::string& key) {
  std::vector<uint8_t> bytes;
  if (!LoadBinaryFile(Resolve(path), bytes)) {
    Log("!!! Could not open " + path);
    return;
  }
  std::vector<ManeuverStep>& steps = maneuvers_[key];
  steps.clear();
  uint32_t count = 0;
  if (bytes.size() >= 4) std::memcpy(&count, bytes.data(), 4);
  // Three steps need exactly 4 + 3 * 16 = 52 bytes. Dividing the size, rather than multiplying the
  // count, keeps a huge count from overflowing the test, and it bounds the reserve below.
  if (bytes.size() < 4 || (bytes.size() - 4) / 16 != count || (bytes.size() - 4) % 16 != 0) {
    Log("!!! Manoeuvre file has a bad length: " + path);
    return;
  }
  steps.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    float q[4];
    std::memcpy(q, bytes.data() + 4 + size_t(i) * 16, 16);
    // The file stores x, y, z, w, but the glm constructor takes w first.
    steps.push_back(glm::quat(q[3], q[0], q[1], q[2]));
  }
}

// Appends a mesh to the shared arrays. With 100 vertices and 300 indices already there, a mesh of
// 24 vertices and 36 indices gets the range {24, 100, 36, 300}. The range has to be taken before
// the inserts, because the old sizes are its offsets. Indices stay relative to the mesh, and
// baseVertex shifts them at draw time. Reusing a key redirects it to the new range and leaves the
// old data in the arrays.
void AssetManager::AddMesh(const std::string& key, const MeshData& mesh) {
  meshes_[key] = MeshRange{int32_t(mesh.vertices.size()), int32_t(vertices_.size()), int32_t(mesh.indices.size()),
                           int32_t(indices_.size())};
  indices_.insert(indices_.end(), mesh.indices.begin(), mesh.indices.end());
  vertices_.insert(vertices_.end(), mesh.vertices.begin(), mesh.vertices.end());
  geometryDirty_ = true;
}

void AssetManager::AddUnitVertMesh() {
  MeshData unit;
  unit.vertices.push_back(Vertex{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 5.0f}});
  unit.indices.push_back(0);
  AddMesh("unitVert", unit);
}

// Uploads both arrays whole, and only if a mesh was added since the last call. The flag is cleared
// without a GPU as well.
void AssetManager::BuildGeometryBuffers() {
  if (!geometryDirty_) return;
  if (gpu_) gpu_->UploadGeometry(vertices_, indices_);
  geometryDirty_ = false;
}

void AssetManager::HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) {
  rows_.Dispatch(eventName, sender, data, out);
}

void AssetManager::AddWaypoint(const WaypointPlacement* request) {
  if (!request) return;
  if (request->name.size() <= 12) {
    Log("!!! Waypoint name too short: " + request->name);
    return;
  }
  // The path name runs from the 13th character to the next underscore: "abcdefghijklPathA_03" goes
  // to "PathA". With no underscore left, the whole remainder is the name. Waypoints keep their
  // order of arrival within a path.
  const std::string rest = request->name.substr(12);
  const std::string path = rest.substr(0, rest.find('_'));
  const glm::mat4& m = request->placement;
  // quat_cast needs unit axes, so scale is divided out: an axis (0, 2, 0) becomes (0, 1, 0). A
  // zero axis is left alone to avoid dividing by zero.
  glm::mat3 rotation(m);
  for (int axis = 0; axis < 3; ++axis) {
    const float length = glm::length(rotation[axis]);
    if (length > 0.0f) rotation[axis] /= length;  // a scaled placement still gives a unit rotation
  }
  waypoints_[path].push_back({glm::vec3(m[3]), glm::normalize(glm::quat_cast(rotation))});
}

void AssetManager::LogMissing(const char* kind, const std::string& key) {
  // The kind is part of the remembered text, so a mesh and a texture with the same key are each
  // reported once.
  if (missingLogged_.insert(std::string(kind) + ":" + key).second) Log(std::string("!!! Missing ") + kind + ": " + key);
}

MeshRange* AssetManager::GetMesh(const std::string& key) {
  auto it = meshes_.find(key);
  if (it == meshes_.end()) {
    LogMissing("mesh", key);
    // The placeholder has zero counts, so drawing it draws nothing. Map entries do not move on
    // rehashing, so the returned pointer survives later additions.
    it = meshes_.emplace(key, MeshRange{}).first;
  }
  return &it->second;
}

glm::vec3 AssetManager::GetPivot(const std::string& key) {
  auto it = pivots_.find(key);
  if (it == pivots_.end()) {
    LogMissing("pivot", key);
    it = pivots_.emplace(key, glm::vec3(0.0f)).first;
  }
  return it->second;
}

// A key with a null slot, whether it failed to load or was added here, falls back to "UVTest". The
// result is still null if that texture is absent or empty too.
Texture* AssetManager::GetTexture(const std::string& key) {
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    LogMissing("texture", key);
    it = textures_.emplace(key, nullptr).first;
  }
  if (it->second) return it->second;
  auto uv = textures_.find("UVTest");
  return uv == textures_.end() ? nullptr : uv->second;
}

ShaderSet* AssetManager::GetShaderSet(const std::string& key) {
  auto it = shaderSets_.find(key);
  if (it == shaderSets_.end()) {
    LogMissing("shader set", key);
    // A null placeholder, so callers have to check the result; LoadShader can still fill the entry
    // later.
    it = shaderSets_.emplace(key, nullptr).first;
  }
  return it->second.get();
}

// Creates an empty path without logging, so it can be asked for before its waypoints arrive; the
// pointer sees those added later.
std::vector<Waypoint>* AssetManager::GetWaypoints(const std::string& key) { return &waypoints_[key]; }

std::vector<BoundsBox>* AssetManager::GetBounds(const std::string& key) {
  auto it = bounds_.find(key);
  if (it == bounds_.end()) {
    LogMissing("bounds", key);
    // Nothing is inserted here, so HasBounds stays false for the key.
    return nullptr;
  }
  return it->second.get();
}

std::vector<ManeuverStep>* AssetManager::GetManeuver(const std::string& key) {
  auto it = maneuvers_.find(key);
  if (it == maneuvers_.end()) {
    LogMissing("manoeuvre", key);
    it = maneuvers_.emplace(key, std::vector<ManeuverStep>{}).first;
  }
  return &it->second;
}

Sampler* AssetManager::GetSampler() {
  // Created on first use and tried again on later calls for as long as it is null.
  if (!sampler_ && gpu_) sampler_ = gpu_->CreateSampler();
  return sampler_;
}

bool AssetManager::HasMesh(const std::string& key) const {
  auto it = meshes_.find(key);
  // The count is checked because GetMesh leaves empty placeholders under missing keys.
  return it != meshes_.end() && it->second.vertexCount > 0;
}

bool AssetManager::HasTexture(const std::string& key) const { return loadedTextures_.count(key) != 0; }

// GPU objects go back before the maps are cleared, since the maps hold their handles. The factory
// therefore has to outlive the manager. Emptied maps and zeroed handles let the destructor run
// this again after an explicit call without releasing anything twice.
void AssetManager::ReleaseAll() {
  if (gpu_) {
    for (auto& [key, texture] : textures_)
      if (texture) gpu_->ReleaseTexture(texture);
    for (auto& [key, set] : shaderSets_) {
      if (set) gpu_->ReleaseShaderSet(*set);
    }
    if (computeShader_) gpu_->ReleaseShader(computeShader_);
  }
  textures_.clear();
  loadedTextures_.clear();
  shaderSets_.clear();
  bounds_.clear();
  maneuvers_.clear();
  waypoints_.clear();
  sampler_ = nullptr;
  computeShader_ = 0;
}
