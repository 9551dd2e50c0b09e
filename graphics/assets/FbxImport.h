#pragma once
// FBX models through Assimp: the first mesh node met depth first is the model;
// children named with "PIVOT" are pivot points (their mesh's first polygon
// vertex) and are not walked further. Node transforms are not applied.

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

// Every face vertex of the mesh in order; uv (u, -v, 0); a vertex without a
// normal or uv keeps the previous vertex's.
bool ExtractFbxMesh(const aiScene& scene, const aiNode& node, MeshData& out);
bool CollectFbxNode(const aiScene& scene, const aiNode& node, std::vector<MeshData>& meshes, std::vector<Pivot>& pivots);

// Imports the model, puts its pivots into pivotMap (later names replace
// earlier ones) and, when cachePath is not empty, rewrites the cache.
// On failure error holds the importer's message.
bool ImportFbxScene(const std::filesystem::path& path, std::vector<MeshData>& meshes,
                    std::unordered_map<std::string, glm::vec3>& pivotMap, const std::filesystem::path& cachePath,
                    std::vector<Pivot>* pivotsOut, std::string& error);
