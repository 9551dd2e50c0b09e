#include "graphics/assets/FbxImport.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

bool SameVertex(const Vertex& a, const Vertex& b) {
  for (int i = 0; i < 3; ++i)
    if (a.position[i] != b.position[i] || a.normal[i] != b.normal[i]) return false;
  return a.texCoord[0] == b.texCoord[0] && a.texCoord[1] == b.texCoord[1];
}

// The compared fields with -0 folded into 0, so equal vertices hash alike.
size_t HashVertex(const Vertex& v) {
  const float fields[8] = {v.position[0], v.position[1], v.position[2], v.normal[0],
                           v.normal[1],   v.normal[2],   v.texCoord[0], v.texCoord[1]};
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (float f : fields) {
    h ^= f == 0.0f ? 0u : std::bit_cast<uint32_t>(f);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  return size_t(h);
}

bool HasNaN(const Vertex& v) {
  for (int i = 0; i < 3; ++i)
    if (std::isnan(v.position[i]) || std::isnan(v.normal[i])) return true;
  return std::isnan(v.texCoord[0]) || std::isnan(v.texCoord[1]);
}

void Set(float out[3], float x, float y, float z) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

bool IsPivotName(const aiString& name) { return std::strstr(name.C_Str(), "PIVOT") != nullptr; }

}  // namespace

void AppendPolygonVertices(MeshData& data, std::span<const Vertex> corners) {
  // Open addressing over indices into data.vertices, at most half full. Equal
  // vertices are never both in the output, so the one found is the first.
  // A vertex holding NaN equals nothing and stays out of the table.
  constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  const size_t mask = std::bit_ceil(2 * (data.vertices.size() + corners.size()) + 1) - 1;
  std::vector<uint32_t> slots(mask + 1, kEmpty);
  auto find = [&](const Vertex& v) -> uint32_t& {
    size_t at = HashVertex(v) & mask;
    while (slots[at] != kEmpty && !SameVertex(data.vertices[slots[at]], v)) at = (at + 1) & mask;
    return slots[at];
  };
  for (uint32_t i = 0; i < data.vertices.size(); ++i)
    if (!HasNaN(data.vertices[i])) {
      uint32_t& slot = find(data.vertices[i]);
      if (slot == kEmpty) slot = i;
    }
  data.indices.reserve(data.indices.size() + corners.size());
  for (const Vertex& v : corners) {
    const uint32_t next = uint32_t(data.vertices.size());
    if (HasNaN(v)) {
      data.indices.push_back(next);
      data.vertices.push_back(v);
      continue;
    }
    uint32_t& slot = find(v);
    if (slot == kEmpty) {
      slot = next;
      data.vertices.push_back(v);
    }
    data.indices.push_back(slot);
  }
}

bool ExtractFbxMesh(const aiScene& scene, const aiNode& node, MeshData& out) {
  // Assimp splits an FBX mesh per material; the node's meshes together are the model.
  Vertex current{};
  std::vector<Vertex> corners;
  for (unsigned m = 0; m < node.mNumMeshes; ++m) {
    const aiMesh* mesh = scene.mMeshes[node.mMeshes[m]];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      for (unsigned k = 0; k < face.mNumIndices; ++k) {
        const unsigned idx = face.mIndices[k];
        if (idx >= mesh->mNumVertices) continue;
        const aiVector3D& p = mesh->mVertices[idx];
        Set(current.position, p.x, p.y, p.z);
        if (mesh->mNormals) Set(current.normal, mesh->mNormals[idx].x, mesh->mNormals[idx].y, mesh->mNormals[idx].z);
        if (mesh->mTextureCoords[0])
          Set(current.texCoord, mesh->mTextureCoords[0][idx].x, -mesh->mTextureCoords[0][idx].y, 0.0f);
        corners.push_back(current);
      }
    }
  }
  AppendPolygonVertices(out, corners);
  return true;
}

bool CollectFbxNode(const aiScene& scene, const aiNode& node, std::vector<MeshData>& meshes, std::vector<Pivot>& pivots) {
  if (node.mNumMeshes > 0) {
    meshes.emplace_back();
    ExtractFbxMesh(scene, node, meshes.back());
  }
  for (unsigned c = 0; c < node.mNumChildren; ++c) {
    const aiNode& child = *node.mChildren[c];
    if (!IsPivotName(child.mName)) {
      CollectFbxNode(scene, child, meshes, pivots);
      continue;
    }
    // A pivot without a mesh or polygons is skipped.
    if (child.mNumMeshes == 0) continue;
    const aiMesh* mesh = scene.mMeshes[child.mMeshes[0]];
    if (mesh->mNumFaces == 0 || mesh->mFaces[0].mNumIndices == 0) continue;
    const unsigned idx = mesh->mFaces[0].mIndices[0];
    if (idx >= mesh->mNumVertices) continue;
    std::string name = child.mName.C_Str();
    if (name.size() > MeshCacheFile::kMaxPivotName) continue;  // the cache could not hold it
    const aiVector3D& p = mesh->mVertices[idx];
    pivots.push_back({std::move(name), {p.x, p.y, p.z}});
  }
  return true;
}

bool ImportFbxScene(const std::filesystem::path& path, std::vector<MeshData>& meshes,
                    std::unordered_map<std::string, glm::vec3>& pivotMap, const std::filesystem::path& cachePath,
                    std::vector<Pivot>* pivotsOut, std::string& error) {
  Assimp::Importer importer;
  importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
  const aiScene* scene = importer.ReadFile(path.string(), 0);
  if (!scene || !scene->mRootNode) {
    error = importer.GetErrorString();
    return false;
  }
  std::vector<Pivot> pivots;
  CollectFbxNode(*scene, *scene->mRootNode, meshes, pivots);
  for (const Pivot& p : pivots) pivotMap[p.name] = p.position;
  if (!cachePath.empty() && !meshes.empty()) {
    MeshCacheFile cache;
    cache.stamp = FileTimeNow();
    cache.pivots = pivots;
    cache.mesh = meshes.front();
    cache.source = StatModel(path);
    WriteMeshCacheAtomic(cachePath, cache);  // a cache that cannot be written is skipped
  }
  if (pivotsOut) *pivotsOut = std::move(pivots);
  return true;
}
