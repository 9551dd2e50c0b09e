// FBX import through Assimp and the mesh cache around it, on fixtures this
// test exports itself, on a model as a modelling tool writes it and on the
// game's generated models.
#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <span>

#include "AssetTestSupport.h"
#include "core/DebugConsole.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/assets/FbxImport.h"

// Pivots read in failure messages.
void PrintTo(const Pivot& p, std::ostream* os) {
  *os << p.name << " (" << p.position.x << ", " << p.position.y << ", " << p.position.z << ")";
}

namespace {

// A triangle corner as the file holds it.
struct Corner {
  glm::vec3 position;
  glm::vec3 normal{0, 0, -1};
  glm::vec2 uv{0, 0.75f};
};

// One node of a scene to export, with its subtree. MakeNode takes the corners first and appends
// the triangles after them, so a node that fills both lists gets a single mesh holding both.
struct FixtureNode {
  std::string name;
  std::vector<glm::vec3> triangles;  // three corners per triangle; empty: no mesh
  std::vector<FixtureNode> children;
  std::vector<Corner> corners = {};  // instead of triangles: corners with their own normal and uv
};

// Builds an unindexed triangle mesh: a corner shared by two triangles is stored twice, so that
// merging equal corners is left to the import under test. The corner count should be a multiple of
// three, since the face count is rounded down and left-over corners would belong to no face. The
// arrays pass to the mesh, whose destructor frees them.
aiMesh* MakeMesh(const std::vector<Corner>& corners) {
  auto* m = new aiMesh;
  m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  m->mNumVertices = unsigned(corners.size());
  m->mVertices = new aiVector3D[corners.size()];
  m->mNormals = new aiVector3D[corners.size()];
  m->mTextureCoords[0] = new aiVector3D[corners.size()];
  m->mNumUVComponents[0] = 2;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Corner& c = corners[i];
    m->mVertices[i] = aiVector3D(c.position.x, c.position.y, c.position.z);
    m->mNormals[i] = aiVector3D(c.normal.x, c.normal.y, c.normal.z);
    m->mTextureCoords[0][i] = aiVector3D(c.uv.x, c.uv.y, 0);
  }
  m->mNumFaces = unsigned(corners.size() / 3);
  m->mFaces = new aiFace[m->mNumFaces];
  for (unsigned f = 0; f < m->mNumFaces; ++f) {
    m->mFaces[f].mNumIndices = 3;
    // Corners are taken three at a time in file order: face 2 gets the indices 6, 7 and 8.
    m->mFaces[f].mIndices = new unsigned[3]{f * 3, f * 3 + 1, f * 3 + 2};
  }
  return m;
}

// Builds the node tree depth first and adds meshes to the shared list on the way. A parent's mesh
// is added before its children's: in ShipFixture Hull gets mesh 0, PIVOT_SCOUTSHIP_THRUSTER 1,
// InsidePivot 2, my_pivot 3, PIVOT_DEEP 4 and SecondModel 5, while PIVOT_EMPTY gets none.
aiNode* MakeNode(const FixtureNode& n, std::vector<aiMesh*>& meshes) {
  auto* node = new aiNode(n.name);
  std::vector<Corner> corners = n.corners;
  // u follows from x alone, so corners at the same position also agree in uv and can still merge.
  // The corner (1, 1, 0) gets u = 0.25.
  for (const glm::vec3& p : n.triangles) corners.push_back({p, {0, 0, -1}, {p.x * 0.25f, 0.75f}});
  if (!corners.empty()) {
    meshes.push_back(MakeMesh(corners));
    node->mNumMeshes = 1;
    node->mMeshes = new unsigned[1]{unsigned(meshes.size() - 1)};
  }
  std::vector<aiNode*> children;
  for (const FixtureNode& c : n.children) children.push_back(MakeNode(c, meshes));
  // Assimp copies the pointers and sets this node as the parent, so the local list may go out of
  // scope. The tree owns the child nodes from here on.
  if (!children.empty()) node->addChildren(unsigned(children.size()), children.data());
  return node;
}

// Exports a scene whose top nodes hang below a common root. The scene takes ownership of the
// nodes, meshes and material and frees them when it goes out of scope.
void WriteFbx(const std::filesystem::path& path, const std::vector<FixtureNode>& top) {
  aiScene scene;
  // The meshes keep Assimp's default material index 0, so one material has to exist for them to
  // refer to.
  scene.mNumMaterials = 1;
  scene.mMaterials = new aiMaterial*[1]{new aiMaterial};
  std::vector<aiMesh*> meshes;
  scene.mRootNode = new aiNode("RootNode");
  std::vector<aiNode*> nodes;
  for (const FixtureNode& n : top) nodes.push_back(MakeNode(n, meshes));
  scene.mRootNode->addChildren(unsigned(nodes.size()), nodes.data());
  scene.mNumMeshes = unsigned(meshes.size());
  scene.mMeshes = new aiMesh*[meshes.size()];
  std::copy(meshes.begin(), meshes.end(), scene.mMeshes);
  std::filesystem::create_directories(path.parent_path());
  Assimp::Exporter exporter;
  // "fbxa" is Assimp's id for ASCII FBX. A failed assertion returns from this helper but does not
  // stop the test that called it.
  ASSERT_EQ(exporter.Export(&scene, "fbxa", path.string()), AI_SUCCESS) << exporter.GetErrorString();
}

// Two triangles sharing an edge: four distinct corners.
const std::vector<glm::vec3> kQuad = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}};

// Each node below Hull is a case for the node walk: a pivot with a mesh node inside it, a
// lower-case name with a real pivot below it, and a pivot without geometry. SecondModel adds
// another mesh beside Hull at the top level.
std::vector<FixtureNode> ShipFixture() {
  return {{"Hull",
           kQuad,
           {{"PIVOT_SCOUTSHIP_THRUSTER", {{0, 0, -5}, {0, 1, -5}, {1, 0, -5}}, {{"InsidePivot", {{9, 9, 9}, {9, 8, 9}, {8, 9, 9}}, {}}}},
            {"my_pivot", {{3, 3, 3}, {3, 4, 3}, {4, 3, 3}}, {{"PIVOT_DEEP", {{7, 0, 0}, {7, 1, 0}, {8, 0, 0}}, {}}}},
            {"PIVOT_EMPTY", {}, {}}}},
          {"SecondModel", {{5, 5, 5}, {5, 6, 5}, {6, 5, 5}}, {}}};
}

// Sets access and modification time alike, to a whole second. Writing to the file afterwards would
// move the modification time again, so call this last.
void SetModelTime(const std::filesystem::path& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// UTIME_NOW in the nanosecond field makes the system use the current time and ignore the seconds
// given beside it.
void TouchNow(const std::filesystem::path& path) {
  const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The "MAIN" channel as one text: a long line is split over several.
std::string MainLogText() { return testsupport::LogText("MAIN"); }

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  LoadBinaryFile(path, bytes);
  return bytes;
}

// The de-duplication as it always was: each corner compared with every vertex
// kept so far, the first equal one reused.
MeshData ScanFromTheFront(std::span<const Vertex> corners, MeshData data = {}) {
  // Compares by value, not by bytes: -0 equals 0, and a corner holding NaN equals nothing, not
  // even itself, so it is added again whenever it comes up. The third texture coordinate is left
  // out.
  auto same = [](const Vertex& a, const Vertex& b) {
    return a.position[0] == b.position[0] && a.position[1] == b.position[1] && a.position[2] == b.position[2] &&
           a.normal[0] == b.normal[0] && a.normal[1] == b.normal[1] && a.normal[2] == b.normal[2] &&
           a.texCoord[0] == b.texCoord[0] && a.texCoord[1] == b.texCoord[1];
  };
  for (const Vertex& v : corners) {
    size_t i = 0;
    while (i < data.vertices.size() && !same(data.vertices[i], v)) ++i;
    if (i == data.vertices.size()) data.vertices.push_back(v);
    // i is right in both cases: the position of the equal vertex, or the old size, which is where
    // the new vertex has just gone. The six corners of kQuad give 0, 1, 2, 0, 2, 3.
    data.indices.push_back(uint32_t(i));
  }
  return data;
}

// Vertex bytes, so -0 and 0 differ.
bool SameBytes(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  // The sizes are compared first so that memcmp stays within both arrays. Empty lists skip it, as
  // their data pointers may be null. Unlike a comparison by value, this accepts a NaN that has the
  // same bits on both sides.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}

// What a stream of corners holds that the de-duplication must get right.
struct StreamTraits {
  bool signedZeros = false;  // two corners equal by value, not by bytes (-0 and 0)
  bool nearEqual = false;    // two corners apart by a few float steps only
};

// Works in two passes: the first groups corners by value and looks for differing bytes within a
// group, the second searches the distinct values for close neighbours. It uses the same eight
// fields as ScanFromTheFront.
StreamTraits TraitsOf(std::span<const Vertex> corners) {
  StreamTraits t;
  auto fields = [](const Vertex& v) {
    return std::array<float, 8>{v.position[0], v.position[1], v.position[2], v.normal[0],
                                v.normal[1],   v.normal[2],   v.texCoord[0], v.texCoord[1]};
  };
  std::map<std::array<float, 8>, std::array<float, 8>> firstByValue;  // std::less: -0 and 0 are one key
  for (const Vertex& v : corners) {
    const auto f = fields(v);
    // NaN has no place in the ordering that the map and the later sort rely on, so such corners
    // are left out.
    if (std::any_of(f.begin(), f.end(), [](float x) { return std::isnan(x); })) continue;
    auto [it, fresh] = firstByValue.emplace(f, f);
    // emplace keeps the earlier entry when the key is already there, so a corner equal by value is
    // checked against the bytes of the first one seen.
    if (!fresh && std::memcmp(it->second.data(), f.data(), sizeof f) != 0) t.signedZeros = true;
  }
  // Near-equal: sorted with one field last, neighbours that differ in that field only, and by little.
  for (size_t k = 0; k < 8 && !t.nearEqual; ++k) {
    std::vector<std::array<float, 8>> keys;
    for (const auto& [key, first] : firstByValue) {
      std::array<float, 8> moved = key;
      // Moves field k to the end and keeps the others in order: for k = 2, a b c d e f g h becomes
      // a b d e f g h c. After sorting, keys that agree in the other seven fields stand together,
      // ordered by field k.
      std::rotate(moved.begin() + std::ptrdiff_t(k), moved.begin() + std::ptrdiff_t(k) + 1, moved.end());
      keys.push_back(moved);
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < keys.size(); ++i) {
      const float a = keys[i - 1][7], b = keys[i][7];
      // The tolerance is relative above 1 and absolute below it. 1 and 1.000001 are about 0.000001
      // apart, well within the limit of 0.00001; 0 and 1e-30 count as near too.
      if (std::equal(keys[i].begin(), keys[i].end() - 1, keys[i - 1].begin()) && a != b &&
          std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)))
        t.nearEqual = true;
    }
  }
  return t;
}

TEST(FbxImport, HashedLookupGivesTheIndicesOfTheScanFromTheFront) {
  // Few distinct values, so corners repeat; -0 beside 0, 1 beside the next float, and NaN, which equals nothing.
  const float values[] = {0.0f, -0.0f, 1.0f, std::nextafter(1.0f, 2.0f), 0.5f, -0.5f, 1e-30f, std::nanf("")};
  std::vector<Vertex> corners;
  for (uint32_t i = 0; i < 6000; ++i) {
    // The integer division makes a field hold its value for a few corners, and different factors
    // let the fields change out of step. span limits the choice to the first values: 2 gives 0 and
    // -0 alone, and 8 is needed to reach NaN, which position[0] does. For i = 7, a = 3, b = 0 the
    // index is 3, the float after 1.
    auto pick = [&](uint32_t a, uint32_t b, uint32_t span) { return values[(i * a / 7 + b) % span]; };
    Vertex v{};
    v.position[0] = pick(3, 0, 8);
    v.position[1] = pick(5, 1, 7);
    v.position[2] = pick(1, 2, 4);
    v.normal[1] = pick(2, 3, 2);
    v.texCoord[0] = pick(11, 4, 4);
    v.texCoord[1] = pick(13, 5, 7);
    // SameBytes covers this field as well, so keeping a later corner in place of the first would
    // show up in the comparison.
    v.texCoord[2] = float(i % 3);  // not compared: the first corner's value stays
    corners.push_back(v);
  }
  const StreamTraits traits = TraitsOf(corners);
  ASSERT_TRUE(traits.signedZeros && traits.nearEqual) << "the stream holds the cases that matter";

  const MeshData expected = ScanFromTheFront(corners);
  // The limit is 1500 vertices for 6000 corners. About 750 corners have NaN in position[0] and
  // stay unmerged, so the others must repeat often for this to hold.
  ASSERT_LT(expected.vertices.size(), corners.size() / 4) << "most corners repeat";
  MeshData whole;
  AppendPolygonVertices(whole, corners);
  EXPECT_EQ(whole.indices, expected.indices);
  EXPECT_TRUE(SameBytes(whole.vertices, expected.vertices)) << "the first of equal corners is the one kept";

  // Appending to a mesh that already holds vertices finds those first.
  const std::span<const Vertex> all(corners);
  MeshData split;
  AppendPolygonVertices(split, all.first(1000));
  // The indices of the second part must count from the front of the whole vertex list, not from
  // the start of this call, to match the result of appending everything at once.
  AppendPolygonVertices(split, all.subspan(1000));
  EXPECT_EQ(split.indices, expected.indices);
  EXPECT_TRUE(SameBytes(split.vertices, expected.vertices));
}

TEST(FbxImport, PolygonVerticesAreDeduplicatedExactly) {
  MeshData data;
  std::vector<Vertex> corners;
  for (const glm::vec3& p : kQuad) corners.push_back(Vertex{{p.x, p.y, p.z}, {0, 0, -1}, {0, 0, 0}});
  AppendPolygonVertices(data, corners);
  EXPECT_EQ(data.vertices.size(), 4u);
  EXPECT_EQ(data.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // Same position and normal as corner 0, with v apart by 0.0000001. Any tolerance in the
  // comparison would merge the two and leave four vertices.
  const Vertex nearUv{{0, 0, 0}, {0, 0, -1}, {0, 1e-7f, 0}};
  AppendPolygonVertices(data, std::span(&nearUv, 1));
  EXPECT_EQ(data.vertices.size(), 5u) << "a different uv is a different vertex";
  const Vertex otherW{{0, 0, 0}, {0, 0, -1}, {0, 0, 9}};
  AppendPolygonVertices(data, std::span(&otherW, 1));
  EXPECT_EQ(data.indices.back(), 0u) << "the third texture coordinate is not compared";
}

TEST(FbxImport, NodeWalkFindsTheFirstMeshAndItsPivots) {
  TempContent content;
  ClearLog();
  WriteFbx(content.Root() / "Ship.fbx", ShipFixture());
  std::vector<MeshData> meshes;
  // The map starts with another position under a name that the model also uses, so the check
  // further down can tell replacing from keeping.
  std::unordered_map<std::string, glm::vec3> pivotMap{{"PIVOT_SCOUTSHIP_THRUSTER", {1, 1, 1}}};
  std::vector<Pivot> pivots;
  std::string error;
  ASSERT_TRUE(ImportFbxScene(content.Root() / "Ship.fbx", meshes, pivotMap, {}, &pivots, error)) << error;

  // Hull, then my_pivot (lower case: an ordinary node), then SecondModel.
  ASSERT_EQ(meshes.size(), 3u);
  EXPECT_EQ(meshes[0].vertices.size(), 4u);
  EXPECT_EQ(meshes[0].indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(meshes[1].vertices.at(0).position[0], 3.0f);
  // Vertex 2 is the corner (1, 1, 0) of kQuad. WriteFbx gave it u = 1 * 0.25 and v = 0.75, and the
  // import flips the sign of v.
  const Vertex& v = meshes[0].vertices[2];
  EXPECT_EQ(std::vector<float>(v.texCoord, v.texCoord + 3), (std::vector<float>{0.25f, -0.75f, 0.0f})) << "uv stored as (u, -v, 0)";
  EXPECT_EQ(v.normal[2], -1.0f);

  ASSERT_EQ(pivots.size(), 2u);
  EXPECT_EQ(pivots[0].name, "PIVOT_SCOUTSHIP_THRUSTER");
  EXPECT_EQ(pivots[0].position, glm::vec3(0, 0, -5));
  EXPECT_EQ(pivots[1].name, "PIVOT_DEEP") << "found below an ordinary node";
  EXPECT_EQ(pivotMap.at("PIVOT_SCOUTSHIP_THRUSTER"), glm::vec3(0, 0, -5)) << "a later pivot replaces the earlier";
  EXPECT_EQ(pivotMap.count("InsidePivot"), 0u) << "a pivot's children are not walked";
  EXPECT_EQ(pivotMap.count("PIVOT_EMPTY"), 0u) << "a pivot without a mesh is skipped";
  // InsidePivot is expected in both lists: its mesh is dropped, and it is also named as a skipped
  // pivot because it lies inside another one.
  EXPECT_NE(MainLogText().find("Ship.fbx: mesh nodes dropped (only Hull is used): my_pivot, SecondModel, InsidePivot "
                               "(inside PIVOT_SCOUTSHIP_THRUSTER); pivots skipped: InsidePivot (inside PIVOT_SCOUTSHIP_THRUSTER), "
                               "my_pivot (PIVOT not in capitals), "
                               "PIVOT_EMPTY (no mesh) "),
            std::string::npos)
      << MainLogText();
}

TEST(FbxImport, UnreadableModelReportsTheImporterError) {
  TempContent content;
  content.Write("Broken.fbx", "; FBX 7.5.0 project file\nthis is not fbx {{{");
  std::vector<MeshData> meshes;
  std::unordered_map<std::string, glm::vec3> pivotMap;
  std::string error;
  EXPECT_FALSE(ImportFbxScene(content.Root() / "Broken.fbx", meshes, pivotMap, {}, nullptr, error));
  EXPECT_FALSE(error.empty());

  ClearLog();
  AssetManager assets;
  // LoadFbxMesh returns nothing that is looked at here; a failed import shows in the log and in
  // the mesh not being registered.
  assets.LoadFbxMesh("Broken.fbx", "Broken", "Broken.bin");
  EXPECT_TRUE(MainLogHas("FbxImporter::Initialize failed:  "));
  EXPECT_FALSE(assets.HasMesh("Broken"));
  assets.LoadFbxMesh("Absent.fbx", "Absent", "Absent.bin");
  EXPECT_FALSE(assets.HasMesh("Absent")) << "no model and no cache: nothing registered";
}

// The first mesh node met depth first (pivots not walked), read with no
// processing, its corners as the importer always took them: the stream the
// caches were made from before polygons were triangulated.
std::vector<Vertex> OldRuleCorners(const std::filesystem::path& model) {
  Assimp::Importer importer;
  // With this setting on, Assimp may split a node's transform into extra helper nodes, and the
  // walk below would meet a different tree.
  importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
  // Flags of 0 ask for no post-processing, so vertices are neither joined nor reordered. The
  // importer owns the scene, which is why the corners are copied out before returning.
  const aiScene* scene = importer.ReadFile(model.string(), 0);
  if (!scene) return {};
  // Checks a node for a mesh before going into its children. Children with PIVOT in their name are
  // passed over together with their subtree. It is a std::function so that it can call itself.
  std::function<const aiNode*(const aiNode&)> first = [&](const aiNode& node) -> const aiNode* {
    if (node.mNumMeshes > 0) return &node;
    for (unsigned c = 0; c < node.mNumChildren; ++c)
      if (!std::strstr(node.mChildren[c]->mName.C_Str(), "PIVOT"))
        if (const aiNode* found = first(*node.mChildren[c])) return found;
    return nullptr;
  };
  const aiNode* node = first(*scene->mRootNode);
  std::vector<Vertex> corners;
  // One vertex is reused for the whole stream: a mesh without normals or uv keeps the values of
  // the corner before it, or zeros at the start. The third texture coordinate stays 0.
  Vertex v{};
  for (unsigned m = 0; node && m < node->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[node->mMeshes[m]];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      // A fatal assertion needs a function returning void, so this one records the failure and
      // goes on.
      EXPECT_EQ(mesh->mFaces[f].mNumIndices, 3u) << "a triangle model";
      for (unsigned k = 0; k < mesh->mFaces[f].mNumIndices; ++k) {
        const unsigned i = mesh->mFaces[f].mIndices[k];
        v.position[0] = mesh->mVertices[i].x, v.position[1] = mesh->mVertices[i].y, v.position[2] = mesh->mVertices[i].z;
        if (mesh->mNormals)
          v.normal[0] = mesh->mNormals[i].x, v.normal[1] = mesh->mNormals[i].y, v.normal[2] = mesh->mNormals[i].z;
        // Negating v turns 0 into -0, which the comparison by value still treats as 0.
        if (mesh->mTextureCoords[0]) v.texCoord[0] = mesh->mTextureCoords[0][i].x, v.texCoord[1] = -mesh->mTextureCoords[0][i].y;
        corners.push_back(v);
      }
    }
  }
  return corners;
}

// The vertex and index sections of a cache, as they follow the pivots.
std::vector<uint8_t> MeshSection(const MeshData& mesh) {
  std::vector<uint8_t> out;
  auto put = [&](const void* data, size_t size) {
    out.insert(out.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  };
  const uint32_t vertexCount = uint32_t(mesh.vertices.size()), indexCount = uint32_t(mesh.indices.size());
  put(&vertexCount, 4);
  put(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vertex));
  put(&indexCount, 4);
  put(mesh.indices.data(), mesh.indices.size() * 4);
  return out;
}

// A grid of triangles whose corners meet, with -0 beside 0 along one edge,
// 1 beside 1.000001 along another and a crease of normals down the middle.
FixtureNode SeamFixture() {
  FixtureNode node{"Seams", {}, {}};
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 6; ++col) {
      // The normal depends on the cell's column, not the corner's. Corners on the line c = 3
      // therefore come with both normals, one from each side, and must not merge across the
      // crease.
      const glm::vec3 normal = col < 3 ? glm::vec3(0, 0, -1) : glm::vec3(0, 0.6f, -0.8f);
      auto corner = [&](int r, int c, bool upper) {
        float x = float(c) * 0.2f, u = float(c) / 6;
        // Corners on the left edge have x and u of 0 from one triangle and -0 from the other. They
        // are equal by value and have to merge, with the first one's bytes kept.
        if (c == 0 && upper) x = u = -0.0f;
        if (c == 5) x = upper ? 1.000001f : 1.0f;
        return Corner{{x, float(r) * 0.2f, 0}, normal, {u, float(r) / 6}};
      };
      // Two triangles per cell give 6 * 6 * 6 = 216 corners. By value 63 are distinct: 49 grid
      // points, 7 more for the crease and 7 more for the two x values at c = 5.
      for (const Corner& c : {corner(row, col, false), corner(row + 1, col, false), corner(row + 1, col + 1, false),
                              corner(row, col, true), corner(row + 1, col + 1, true), corner(row, col + 1, true)})
        node.corners.push_back(c);
    }
  return node;
}

TEST(FbxImport, CachesMatchTheScanFromTheFrontByteForByte) {
  TempContent content;
  WriteFbx(content.Root() / "Seams.fbx", {SeamFixture()});
  std::vector<std::filesystem::path> models = {content.Root() / "Seams.fbx"};
  for (const char* name : {"PlayerShip", "ScoutShip", "HeavyShip", "Skybox", "UnitCube", "Rock01", "CommsStandScaled", "ME_Torus"})
    models.push_back(BuildContent() / "Assets/Models" / (std::string(name) + ".fbx"));
  bool gameSignedZeros = false;
  for (const std::filesystem::path& model : models) {
    SCOPED_TRACE(model.filename().string());
    const std::vector<Vertex> corners = OldRuleCorners(model);
    ASSERT_FALSE(corners.empty());
    const StreamTraits traits = TraitsOf(corners);
    const MeshData expected = ScanFromTheFront(corners);
    if (model == models.front()) {
      EXPECT_TRUE(traits.signedZeros) << "-0 and 0 reach the importer";
      EXPECT_TRUE(traits.nearEqual) << "near-equal values reach the importer";
      EXPECT_LT(expected.vertices.size(), corners.size() / 2) << "corners meet";
    } else {
      // A single game model may lack such zeros, so the result is gathered over the loop and
      // checked once after it.
      gameSignedZeros = gameSignedZeros || traits.signedZeros;
    }

    std::vector<MeshData> meshes;
    std::unordered_map<std::string, glm::vec3> pivotMap;
    std::string error;
    // The caches go to the temporary folder under the model's own name, which keeps the game's
    // content folder unchanged.
    const std::filesystem::path cache = content.Root() / model.filename().replace_extension(".bin");
    ASSERT_TRUE(ImportFbxScene(model, meshes, pivotMap, cache, nullptr, error)) << error;
    ASSERT_FALSE(meshes.empty());
    EXPECT_EQ(meshes[0].indices, expected.indices);
    EXPECT_TRUE(SameBytes(meshes[0].vertices, expected.vertices));
    const std::vector<uint8_t> bytes = ReadAll(cache), section = MeshSection(expected);
    ASSERT_GE(bytes.size(), section.size() + 16);  // the source record ends the cache
    // The section is located from the end of the file, because the pivots before it vary in
    // length. The size check above keeps this start position inside the buffer.
    EXPECT_TRUE(std::equal(section.begin(), section.end(), bytes.end() - 16 - std::ptrdiff_t(section.size())));
  }
  EXPECT_TRUE(gameSignedZeros) << "the game's models hold -0 beside 0 too";
}

TEST(FbxImport, TheGameModelsLoseNothing) {
  int models = 0;
  for (const auto& entry : std::filesystem::directory_iterator(BuildContent() / "Assets/Models")) {
    if (entry.path().extension() != ".fbx") continue;
    ++models;
    ClearLog();
    std::vector<MeshData> meshes;
    std::unordered_map<std::string, glm::vec3> pivotMap;
    std::string error;
    ASSERT_TRUE(ImportFbxScene(entry.path(), meshes, pivotMap, {}, nullptr, error)) << entry.path() << error;
    EXPECT_EQ(meshes.size(), 1u) << entry.path();
    // Reports of dropped nodes and skipped pivots begin with the model's file name and a colon, so
    // finding none means that nothing was reported lost.
    EXPECT_EQ(MainLogText().find(".fbx:"), std::string::npos) << MainLogText();
  }
  // Keeps the test from passing on a folder with few or no models, where the loop would have
  // little to check.
  EXPECT_GT(models, 40);
}

// As a modelling tool writes a model: quads and n-gons, a second mesh object,
// pivots done right and wrong.
TEST(FbxImport, AModellersExportIsTriangulatedAndItsLossesNamedOnce) {
  TempContent content;
  std::filesystem::create_directories(content.Root() / "Models");
  std::filesystem::copy_file(std::filesystem::path(ASSET_FIXTURES) / "ModellerShip.fbx",
                             content.Root() / "Models/ModellerShip.fbx");
  ClearLog();
  std::vector<MeshData> meshes;
  std::unordered_map<std::string, glm::vec3> pivotMap;
  std::vector<Pivot> pivots;
  std::string error;
  ASSERT_TRUE(ImportFbxScene(content.Root() / "Models/ModellerShip.fbx", meshes, pivotMap, {}, &pivots, error)) << error;
  ASSERT_EQ(meshes.size(), 3u) << "Hull, pivot_thruster (an ordinary node), Wing";

  // Hull: a 2 x 2 quad at z = 0, an L-shaped hexagon of area 3 at z = 1, a
  // dart of area 1.5 at z = 2, a triangle at z = 3 and a stray edge at z = 4.
  const MeshData& hull = meshes[0];
  // A polygon of n corners gives n - 2 triangles: the quad 2, the hexagon 4, the dart 2 and the
  // triangle 1, so 9 * 3 = 27 indices. The stray edge adds none.
  ASSERT_EQ(hull.indices.size(), 27u) << "2 + 4 + 2 + 1 triangles";
  std::map<float, float> areaByPlane;
  for (size_t t = 0; t < hull.indices.size(); t += 3) {
    glm::vec3 p[3];
    for (int k = 0; k < 3; ++k) {
      const float* q = hull.vertices.at(hull.indices[t + size_t(k)]).position;
      p[k] = {q[0], q[1], q[2]};
    }
    EXPECT_TRUE(p[0].z == p[1].z && p[1].z == p[2].z) << "a triangle stays in its polygon";
    // The cross product points along the triangle's facing and is twice its area long, so it
    // serves both the winding check and the area sum. A plain fan across a concave outline could
    // turn a triangle over and make the sum too large.
    const glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    EXPECT_LT(n.z, 0.0f) << "triangle " << t / 3 << " keeps the polygon's winding (normal -z)";
    areaByPlane[p[0].z] += 0.5f * glm::length(n);
  }
  EXPECT_EQ(areaByPlane, (std::map<float, float>{{0.0f, 4.0f}, {1.0f, 3.0f}, {2.0f, 1.5f}, {3.0f, 0.5f}}))
      << "the triangles cover each polygon once";
  const Vertex& corner = hull.vertices[hull.indices[1]];
  EXPECT_EQ(std::vector<float>(corner.position, corner.position + 3), (std::vector<float>{0, 2, 0}));
  EXPECT_EQ(std::vector<float>(corner.texCoord, corner.texCoord + 3), (std::vector<float>{0, -1, 0}));
  EXPECT_EQ(meshes[2].indices.size(), 6u) << "the dropped Wing's quad is triangulated too";

  EXPECT_EQ(pivots, (std::vector<Pivot>{{"PIVOT_GUN", {5, 0, 0}}, {"PIVOT_TIP", {12, 1, 9}}}))
      << "a pivot is the first corner as written, wherever triangulation starts";
  EXPECT_EQ(pivotMap.size(), 2u);

  const std::string expected =
      "ModellerShip.fbx: mesh nodes dropped (only Hull is used): pivot_thruster, Wing; pivots skipped: "
      "PIVOT_LIGHT (no mesh), pivot_thruster (PIVOT not in capitals), PIVOT_THE_NAME_OF_THIS_PIVOT_RUNS_ON_... "
      "(name over 99 bytes); point or line faces dropped: 1 ";
  EXPECT_NE(MainLogText().find(expected), std::string::npos) << MainLogText();

  // Through the asset manager: said once, when the model is imported; the
  // cache written then serves the next load without a word.
  ClearLog();
  {
    AssetManager first;
    first.LoadFbxMesh("Models/ModellerShip.fbx", "Ship", "Models/ModellerShip.bin");
    EXPECT_EQ(first.FbxImports(), 1);
    AssetManager second;
    second.LoadFbxMesh("Models/ModellerShip.fbx", "Ship", "Models/ModellerShip.bin");
    EXPECT_EQ(second.CacheLoads(), 1);
    EXPECT_EQ(second.GetPivot("PIVOT_GUN"), glm::vec3(5, 0, 0));
    EXPECT_EQ(second.GetMesh("Ship")->indexCount, 27);
  }
  const std::string log = MainLogText();
  EXPECT_NE(log.find(expected), std::string::npos) << log;
  // The search resumes one character after the first report, so a second mention by either manager
  // would be found.
  EXPECT_EQ(log.find("ModellerShip.fbx:", log.find(expected) + 1), std::string::npos) << "said once: " << log;
}

// Gives each test its own temporary folder with a freshly exported model and no cache. The model
// is dated well in the past, so a cache written during the test is newer than it.
class MeshCacheCycle : public ::testing::Test {
protected:
  void SetUp() override {
    ClearLog();
    WriteFbx(content.Root() / "Models/Ship.fbx", ShipFixture());
    model = content.Root() / "Models/Ship.fbx";
    cache = content.Root() / "Models/Ship.bin";
    SetModelTime(model, 1600000000);
  }
  // Loads the model into a fresh manager; returns its mesh bytes.
  std::vector<Vertex> Load(AssetManager& assets) {
    assets.LoadFbxMesh("Models/Ship.fbx", "Ship", "Models/Ship.bin");
    return assets.SharedVertices();
  }
  TempContent content;
  std::filesystem::path model, cache;
};

TEST_F(MeshCacheCycle, FirstLoadImportsAndWritesTheCacheTheNextUsesIt) {
  AssetManager first;
  const std::vector<Vertex> imported = Load(first);
  EXPECT_EQ(MainLogCount("!!! "), 0) << "no cache yet is normal";
  EXPECT_EQ(first.FbxImports(), 1);
  EXPECT_EQ(first.CachesWritten(), 1);
  ASSERT_TRUE(std::filesystem::exists(cache));
  std::optional<MeshCacheFile> written = DecodeMeshCache(ReadAll(cache));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->version, 4);
  EXPECT_GE(written->stamp, FileTimeFromUnix(1600000000, 0));
  ASSERT_EQ(written->pivots.size(), 2u);

  // A new manager starts without meshes or pivots, so what it holds after loading can come from
  // the cache file alone.
  AssetManager second;
  const std::vector<Vertex> cached = Load(second);
  EXPECT_EQ(second.FbxImports(), 0);
  EXPECT_EQ(second.CacheLoads(), 1);
  ASSERT_EQ(cached.size(), imported.size());
  EXPECT_EQ(std::memcmp(cached.data(), imported.data(), cached.size() * sizeof(Vertex)), 0);
  EXPECT_EQ(second.SharedIndices(), first.SharedIndices());
  EXPECT_EQ(second.GetPivot("PIVOT_SCOUTSHIP_THRUSTER"), glm::vec3(0, 0, -5));
  EXPECT_EQ(*second.GetMesh("Ship"), *first.GetMesh("Ship"));
}

TEST_F(MeshCacheCycle, UnusableCachesAreReimportedAndRewritten) {
  {
    AssetManager warmUp;
    Load(warmUp);
  }
  const std::vector<uint8_t> good = ReadAll(cache);
  std::vector<uint8_t> version3 = good;
  // The rest of the file stays as it was, so the version is the one thing that can make this cache
  // unusable.
  version3[0] = 3;
  struct Case {
    const char* name;
    std::function<void()> spoil;
    bool cacheReusedAfter;
  } cases[] = {
      {"truncated", [&] { std::filesystem::resize_file(cache, good.size() / 2); }, true},
      {"garbage", [&] { content.Write("Models/Ship.bin", std::string(good.size(), '\x7f')); }, true},
      {"version 3", [&] { content.Write("Models/Ship.bin", std::string(version3.begin(), version3.end())); }, true},
      {"model touched", [&] { TouchNow(model); }, true},
      // A model time in the future stays newer than any cache written now.
      {"model dated in the future", [&] { SetModelTime(model, 4000000000); }, false},
      {"model replaced by an older file", [&] {
         // The added line is an FBX comment, so the model still imports but its size differs. The
         // date is set after writing, because writing would renew it. The model then looks older
         // than the cache, and comparing for a newer model would not notice the change.
         std::ofstream(model, std::ios::app) << "\n; replaced\n";
         SetModelTime(model, 1500000000);
       }, true},
  };
  for (const Case& c : cases) {
    // The cache is restored for each case, but changes to the model carry over to the next one. A
    // case added after the future date has to set the model's time itself.
    content.Write("Models/Ship.bin", std::string(good.begin(), good.end()));
    c.spoil();
    AssetManager assets;
    Load(assets);
    EXPECT_EQ(assets.FbxImports(), 1) << c.name;
    EXPECT_TRUE(assets.HasMesh("Ship")) << c.name;
    const std::optional<MeshCacheFile> rewritten = DecodeMeshCache(ReadAll(cache));
    ASSERT_TRUE(rewritten) << c.name;
    EXPECT_EQ(rewritten->version, 4) << c.name;
    AssetManager again;
    Load(again);
    // The second load shows whether the rewritten cache is accepted. With the model dated in the
    // future it is not, and the model is imported again.
    EXPECT_EQ(again.CacheLoads(), c.cacheReusedAfter ? 1 : 0) << c.name;
  }
}

}  // namespace
