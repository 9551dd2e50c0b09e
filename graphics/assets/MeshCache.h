#pragma once
// The binary mesh cache written beside a model (version 4, little-endian):
//   int32 version; uint64 FILETIME stamp (low word first); uint32 P;
//   P x (int32 L; L name bytes; float x, y, z); uint32 V; V x 36-byte Vertex;
//   uint32 I; I x uint32 index;
// optionally followed by a 16-byte source record (uint64 model FILETIME,
// uint64 model size) so a replaced model is noticed even when it is older.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "graphics/assets/AssetTypes.h"

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // relative to the mesh's first vertex
  // Byte for byte, as the cache stores them.
  bool operator==(const MeshData& other) const;
};

struct Pivot {
  std::string name;
  glm::vec3 position{0.0f};
  bool operator==(const Pivot&) const = default;
};

struct ModelSource {
  uint64_t modelTime = 0;  // FILETIME ticks of the model's last write
  uint64_t modelSize = 0;
  bool operator==(const ModelSource&) const = default;
};

struct MeshCacheFile {
  static constexpr int32_t kVersion = 4;
  static constexpr size_t kMaxPivotName = 99;
  int32_t version = kVersion;
  uint64_t stamp = 0;
  std::vector<Pivot> pivots;
  MeshData mesh;
  std::optional<ModelSource> source;
};

// 100-ns ticks since 1601-01-01 UTC.
uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds);
uint64_t FileTimeNow();
// The model's last-write time and size; nothing when it cannot be read.
std::optional<ModelSource> StatModel(const std::filesystem::path& model);

std::vector<uint8_t> EncodeMeshCache(const MeshCacheFile& cache);
// Every count must fit the bytes that follow and nothing but an optional
// source record may trail the indices; otherwise nothing is returned.
std::optional<MeshCacheFile> DecodeMeshCache(const std::vector<uint8_t>& bytes);

// Writes to a temporary file beside the target and renames it over the target.
bool WriteMeshCacheAtomic(const std::filesystem::path& path, const MeshCacheFile& cache);

// A cache may stand in for the model when it is version 4, not older than the
// model and (when it records one) made from a model of this time and size.
bool MeshCacheIsFresh(const MeshCacheFile& cache, const std::optional<ModelSource>& model);
