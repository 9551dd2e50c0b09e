#pragma once
// FBX models through Assimp: the first mesh node met depth first is the model;
// children named with "PIVOT" are pivot points (their mesh's first polygon
// vertex) and are not walked further. Node transforms are not applied.
// Polygons of more than three corners are triangulated; what a model loses
// (further mesh nodes, skipped pivot candidates, point and line faces) is
// named in one line on "MAIN".

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "graphics/assets/MeshCache.h"

struct aiNode;
struct aiMesh;
struct aiScene;

// Appends polygon vertices in order, each reusing the first exactly equal
// vertex already in data (position, normal, u and v compared with float
// equality: -0 equals 0, NaN equals nothing); a new one is appended. A hashed
// lookup gives the same indices and vertex order as a scan from the front.
void AppendPolygonVertices(MeshData& data, std::span<const Vertex> corners);

// Every triangle corner of the node's meshes in order; uv (u, -v, 0); a
// vertex without a normal or uv keeps the previous vertex's. Faces of fewer
// than three corners are left out and counted in looseFaces.
bool ExtractFbxMesh(const aiScene& scene, const aiNode& node, MeshData& out, size_t* looseFaces = nullptr);

// The node walk: mesh nodes depth first (a node before its children, children
// in index order) and the pivots, with what is skipped on the way.
struct FbxNodes {
  std::vector<const aiNode*> meshNodes;  // the first is the model
  std::vector<Pivot> pivots;
  std::vector<std::string> lostMeshNodes;  // below a pivot, so never walked
  std::vector<std::string> lostPivots;     // name and reason
};
bool CollectFbxNode(const aiScene& scene, const aiNode& node, FbxNodes& out);

// Imports the model, puts its pivots into pivotMap (later names replace
// earlier ones) and, when cachePath is not empty, rewrites the cache.
// On failure error holds the importer's message.
bool ImportFbxScene(const std::filesystem::path& path, std::vector<MeshData>& meshes,
                    std::unordered_map<std::string, glm::vec3>& pivotMap, const std::filesystem::path& cachePath,
                    std::vector<Pivot>* pivotsOut, std::string& error);
