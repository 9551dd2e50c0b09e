/*
 * Walks an Assimp scene for mesh nodes and pivots, then turns each mesh node into an indexed
 * vertex list. ImportFbxScene drives it: CollectFbxNode fills an FbxNodes with node pointers,
 * pivots and losses, the scene is triangulated, and ExtractFbxMesh gathers corners for
 * AppendPolygonVertices to merge. The node pointers lead into the scene the importer owns, so they
 * are good only while that importer lives. Losses are collected as text during the walk and logged
 * once at the end, and the first mesh goes to the cache with the pivots.
 */
#include "graphics/assets/FbxImport.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/DebugConsole.h"

namespace {

// The third texCoord component is not compared; ExtractFbxMesh writes 0 there. HashVertex must
// cover no field that is left out here, or two equal vertices could land in different slots and
// both be stored.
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
    // Brings high bits down, because the table index is taken from the low bits of the hash.
    h ^= h >> 29;
  }
  return size_t(h);
}

// Tests the same eight fields that SameVertex compares. A vertex with NaN in one of them would not
// even match itself, so the table could not find it again.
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

// The match is case-sensitive and may lie anywhere in the name: DOOR_PIVOT_1 is a pivot,
// Door_Pivot is not.
bool IsPivotName(const aiString& name) { return std::strstr(name.C_Str(), "PIVOT") != nullptr; }

// "pivot" in any case but not in capitals: meant as a pivot, walked as a node.
bool LooksLikePivot(const aiString& name) {
  std::string lower = name.C_Str();
  // The cast matters for names with bytes above 127: std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("pivot") != std::string::npos && !IsPivotName(name);
}

// A name short enough for a log line.
std::string Shown(const std::string& name) { return name.size() <= 40 ? name : name.substr(0, 37) + "..."; }

// Lists at most six items and counts the rest, so eight names give the first six followed by "and
// 2 more".
std::string List(const std::vector<std::string>& items) {
  constexpr size_t kShown = 6;
  std::string out;
  for (size_t i = 0; i < items.size() && i < kShown; ++i) out += (i ? ", " : "") + items[i];
  if (items.size() > kShown) out += " and " + std::to_string(items.size() - kShown) + " more";
  return out;
}

// Everything below a pivot is never walked: its mesh nodes and pivots are lost.
void CollectBelowPivot(const aiNode& node, const std::string& pivot, FbxNodes& out) {
  for (unsigned c = 0; c < node.mNumChildren; ++c) {
    const aiNode& child = *node.mChildren[c];
    // The pivot name is passed down unchanged, so a deeply nested node is reported under the pivot
    // where the walk stopped, not under its direct parent.
    const std::string where = Shown(child.mName.C_Str()) + " (inside " + Shown(pivot) + ")";
    if (child.mNumMeshes > 0) out.lostMeshNodes.push_back(where);
    // A child with both a mesh and a pivot name goes into both lists, as it is lost in both roles.
    if (IsPivotName(child.mName) || LooksLikePivot(child.mName)) out.lostPivots.push_back(where);
    CollectBelowPivot(child, pivot, out);
  }
}

// What the model loses, in one line; empty when nothing is lost.
std::string DescribeLosses(const FbxNodes& nodes, size_t looseFaces) {
  std::vector<std::string> dropped;
  // Starts at 1 because entry 0 is the model itself; the others were walked but are not used as
  // the model.
  for (size_t i = 1; i < nodes.meshNodes.size(); ++i) dropped.push_back(Shown(nodes.meshNodes[i]->mName.C_Str()));
  dropped.insert(dropped.end(), nodes.lostMeshNodes.begin(), nodes.lostMeshNodes.end());
  std::vector<std::string> parts;
  if (!dropped.empty()) {
    // meshNodes can be empty while something was dropped, namely when the mesh nodes all lie below
    // pivots.
    const std::string kept = nodes.meshNodes.empty() ? std::string("none is used")
                                                     : "only " + Shown(nodes.meshNodes[0]->mName.C_Str()) + " is used";
    parts.push_back("mesh nodes dropped (" + kept + "): " + List(dropped));
  }
  if (!nodes.lostPivots.empty()) parts.push_back("pivots skipped: " + List(nodes.lostPivots));
  if (looseFaces) parts.push_back("point or line faces dropped: " + std::to_string(looseFaces));
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : "; ") + part;
  return line;
}

}  // namespace

void AppendPolygonVertices(MeshData& data, std::span<const Vertex> corners) {
  // Open addressing over indices into data.vertices, at most half full. Equal
  // vertices are never both in the output, so the one found is the first.
  // A vertex holding NaN equals nothing and stays out of the table.
  constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  // The power-of-two size lets the mask replace a modulo. Three corners on an empty mesh give 2 *
  // 3 + 1 = 7, rounded up to 8 slots and mask 7. At least one slot stays empty, which is what ends
  // the probe loop; with no vertices at all there is still one slot.
  const size_t mask = std::bit_ceil(2 * (data.vertices.size() + corners.size()) + 1) - 1;
  std::vector<uint32_t> slots(mask + 1, kEmpty);
  // Returns the slot that holds an equal vertex, or the empty slot where v belongs, by reference
  // so that the caller can fill it. The references stay good because slots is not resized after
  // this.
  auto find = [&](const Vertex& v) -> uint32_t& {
    size_t at = HashVertex(v) & mask;
    while (slots[at] != kEmpty && !SameVertex(data.vertices[slots[at]], v)) at = (at + 1) & mask;
    return slots[at];
  };
  for (uint32_t i = 0; i < data.vertices.size(); ++i)
    if (!HasNaN(data.vertices[i])) {
      uint32_t& slot = find(data.vertices[i]);
      // Vertices already in data may contain duplicates; filling only empty slots keeps the lowest
      // index.
      if (slot == kEmpty) slot = i;
    }
  data.indices.reserve(data.indices.size() + corners.size());
  for (const Vertex& v : corners) {
    // Taken before the push, so it is the index the new vertex will have.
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

bool ExtractFbxMesh(const aiScene& scene, const aiNode& node, MeshData& out, size_t* looseFaces) {
  // Assimp splits an FBX mesh per material; the node's meshes together are the model.
  Vertex current{};
  std::vector<Vertex> corners;
  for (unsigned m = 0; m < node.mNumMeshes; ++m) {
    const aiMesh* mesh = scene.mMeshes[node.mMeshes[m]];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices < 3) {
        if (looseFaces) ++*looseFaces;
        continue;
      }
      // The corner values are written into one Vertex that lives across faces and meshes, which is
      // how a missing normal or uv carries over. Before the first one is seen these fields are
      // zero.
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
  // The corners of all the node's meshes are merged in one call, so the table is built once and
  // equal vertices are shared across material borders.
  AppendPolygonVertices(out, corners);
  return true;
}

// Only children are tested for a pivot name, so the node passed in first is walked whatever it is
// called.
bool CollectFbxNode(const aiScene& scene, const aiNode& node, FbxNodes& out) {
  // Added before the children are visited, which puts the first mesh node in depth-first order at
  // the front.
  if (node.mNumMeshes > 0) out.meshNodes.push_back(&node);
  for (unsigned c = 0; c < node.mNumChildren; ++c) {
    const aiNode& child = *node.mChildren[c];
    std::string name = child.mName.C_Str();
    if (!IsPivotName(child.mName)) {
      if (LooksLikePivot(child.mName)) out.lostPivots.push_back(Shown(name) + " (PIVOT not in capitals)");
      CollectFbxNode(scene, child, out);
      continue;
    }
    // Runs before the pivot itself is checked, so what lies below is reported even when the pivot
    // is then rejected.
    CollectBelowPivot(child, name, out);
    const aiMesh* mesh = child.mNumMeshes > 0 ? scene.mMeshes[child.mMeshes[0]] : nullptr;
    if (!mesh) {
      out.lostPivots.push_back(Shown(name) + " (no mesh)");
      continue;
    }
    // Each test guards the next, and together they guard the vertex read further down: a face
    // exists, it has a corner, and its index is within the mesh.
    if (mesh->mNumFaces == 0 || mesh->mFaces[0].mNumIndices == 0 || mesh->mFaces[0].mIndices[0] >= mesh->mNumVertices) {
      out.lostPivots.push_back(Shown(name) + " (no polygon)");
      continue;
    }
    if (name.size() > MeshCacheFile::kMaxPivotName) {  // the cache could not hold it
      out.lostPivots.push_back(Shown(name) + " (name over " + std::to_string(MeshCacheFile::kMaxPivotName) + " bytes)");
      continue;
    }
    const aiVector3D& p = mesh->mVertices[mesh->mFaces[0].mIndices[0]];
    out.pivots.push_back({std::move(name), {p.x, p.y, p.z}});
  }
  return true;
}

bool ImportFbxScene(const std::filesystem::path& path, std::vector<MeshData>& meshes,
                    std::unordered_map<std::string, glm::vec3>& pivotMap, const std::filesystem::path& cachePath,
                    std::vector<Pivot>* pivotsOut, std::string& error) {
  Assimp::Importer importer;
  // With this on, Assimp represents FBX pivot transforms as extra helper nodes, which the walk
  // would meet among the model's own nodes.
  importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
  // No post-processing flags yet, so the pivot walk sees the faces untriangulated. A failure here
  // returns before meshes or pivotMap is touched.
  const aiScene* scene = importer.ReadFile(path.string(), 0);
  if (!scene || !scene->mRootNode) {
    error = importer.GetErrorString();
    return false;
  }
  // Pivots are read from the polygons as written; triangulation then changes
  // only faces, leaving nodes and vertices where the walk found them.
  FbxNodes nodes;
  CollectFbxNode(*scene, *scene->mRootNode, nodes);
  scene = importer.ApplyPostProcessing(aiProcess_Triangulate);
  if (!scene) {
    error = importer.GetErrorString();
    return false;
  }
  size_t looseFaces = 0;
  for (const aiNode* node : nodes.meshNodes) {
    meshes.emplace_back();
    // Loose faces are counted just for the mesh that becomes element 0, the one treated as the
    // model; the other nodes are already reported as dropped.
    ExtractFbxMesh(*scene, *node, meshes.back(), meshes.size() == 1 ? &looseFaces : nullptr);
  }

  if (const std::string losses = DescribeLosses(nodes, looseFaces); !losses.empty())
    LogLineTo("MAIN", path.filename().string() + ": " + losses);

  // The map keeps one position per name, while the vector given to the cache and to pivotsOut
  // keeps duplicates in walk order.
  for (const Pivot& p : nodes.pivots) pivotMap[p.name] = p.position;
  if (!cachePath.empty() && !meshes.empty()) {
    MeshCacheFile cache;
    cache.stamp = FileTimeNow();
    cache.pivots = nodes.pivots;
    cache.mesh = meshes.front();
    cache.source = StatModel(path);
    WriteMeshCacheAtomic(cachePath, cache);  // a cache that cannot be written is skipped
  }
  // Moved out last, because the map and the cache above still read the pivots.
  if (pivotsOut) *pivotsOut = std::move(nodes.pivots);
  return true;
}
