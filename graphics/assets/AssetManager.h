#pragma once
// Owns every loaded asset and hands them out by key: meshes as ranges of one
// shared vertex and index buffer, pivot points, textures, shader sets,
// collision boxes, manoeuvres and waypoint paths. "Assets/assets.xml" names
// them; GPU objects are made through a GpuResourceFactory.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "core/EventBus.h"
#include "core/EventDispatch.h"
#include "graphics/assets/AssetTypes.h"
#include "graphics/render/GpuResourceFactory.h"
#include "graphics/assets/MeshCache.h"

// Reads a whole file; false when it cannot be opened or read.
bool LoadBinaryFile(const std::filesystem::path& path, std::vector<uint8_t>& out);

class AssetManager final : public Subscriber {
public:
  // gpu may be null: then assets are parsed and kept but no GPU objects made.
  explicit AssetManager(GpuResourceFactory* gpu = nullptr);
  ~AssetManager();
  AssetManager(const AssetManager&) = delete;
  AssetManager& operator=(const AssetManager&) = delete;

  // Content paths ("Assets/assets.xml") resolve under the content root.
  void LoadManifest(const std::string& path);

  void LoadFbxMesh(const std::string& path, const std::string& key, const std::string& cachePath = "");
  void LoadShader(const std::string& path, const std::string& key, const std::string& type, int layer);
  void LoadDds(const std::string& path, const std::string& key);
  void LoadPng(const std::string& path, const std::string& key);
  void LoadBounds(const std::string& path, const std::string& key);
  void LoadManeuver(const std::string& path, const std::string& key);

  void AddMesh(const std::string& key, const MeshData& mesh);
  void AddUnitVertMesh();
  void BuildGeometryBuffers();

  // "CreateWaypoint" (payload WaypointPlacement) appends to a waypoint path.
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;

  // Lookups; a key not present is added with the fallback and logged once.
  MeshRange* GetMesh(const std::string& key);
  glm::vec3 GetPivot(const std::string& key);
  Texture* GetTexture(const std::string& key);
  ShaderSet* GetShaderSet(const std::string& key);
  std::vector<Waypoint>* GetWaypoints(const std::string& key);
  std::vector<BoundsBox>* GetBounds(const std::string& key);
  std::vector<ManeuverStep>* GetManeuver(const std::string& key);
  Sampler* GetSampler();
  GpuHandle GetComputeShader() const { return computeShader_; }

  // Whether a key was loaded from the manifest (no fallback involved).
  bool HasMesh(const std::string& key) const;
  bool HasPivot(const std::string& key) const { return pivots_.count(key) != 0; }
  bool HasTexture(const std::string& key) const;
  bool HasBounds(const std::string& key) const { return bounds_.count(key) != 0; }
  bool HasManeuver(const std::string& key) const { return maneuvers_.count(key) != 0; }

  const std::vector<Vertex>& SharedVertices() const { return vertices_; }
  const std::vector<uint32_t>& SharedIndices() const { return indices_; }
  bool GeometryDirty() const { return geometryDirty_; }
  const std::unordered_map<std::string, glm::vec3>& Pivots() const { return pivots_; }
  const std::unordered_map<std::string, MeshRange>& Meshes() const { return meshes_; }

  // How many models came from an FBX import, how many from their cache, and
  // how many imports wrote their cache.
  int FbxImports() const { return fbxImports_; }
  int CacheLoads() const { return cacheLoads_; }
  int CachesWritten() const { return cachesWritten_; }

  void ReleaseAll();

private:
  void LogMissing(const char* kind, const std::string& key);
  void AddWaypoint(const WaypointPlacement* request);

  EventDispatch rows_;

  GpuResourceFactory* gpu_;
  std::unordered_map<std::string, MeshRange> meshes_;
  std::unordered_map<std::string, glm::vec3> pivots_;
  std::unordered_map<std::string, Texture*> textures_;  // owned by the GPU side
  std::unordered_map<std::string, std::unique_ptr<ShaderSet>> shaderSets_;
  std::unordered_map<std::string, std::vector<Waypoint>> waypoints_;
  std::unordered_map<std::string, std::vector<ManeuverStep>> maneuvers_;
  std::unordered_map<std::string, std::unique_ptr<std::vector<BoundsBox>>> bounds_;
  std::vector<uint32_t> indices_;
  std::vector<Vertex> vertices_;
  bool geometryDirty_ = false;
  GpuHandle computeShader_ = 0;
  Sampler* sampler_ = nullptr;
  std::unordered_set<std::string> loadedTextures_;  // decoded, whether or not a GPU took them
  std::unordered_set<std::string> missingLogged_;
  int fbxImports_ = 0;
  int cacheLoads_ = 0;
  int cachesWritten_ = 0;
};
