// FBX import through Assimp and the mesh cache around it, on fixtures this
// test exports itself.
#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "AssetTestSupport.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/assets/FbxImport.h"

namespace {

struct FixtureNode {
  std::string name;
  std::vector<glm::vec3> triangles;  // three corners per triangle; empty: no mesh
  std::vector<FixtureNode> children;
};

aiMesh* MakeMesh(const std::vector<glm::vec3>& corners) {
  auto* m = new aiMesh;
  m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  m->mNumVertices = unsigned(corners.size());
  m->mVertices = new aiVector3D[corners.size()];
  m->mNormals = new aiVector3D[corners.size()];
  m->mTextureCoords[0] = new aiVector3D[corners.size()];
  m->mNumUVComponents[0] = 2;
  for (size_t i = 0; i < corners.size(); ++i) {
    m->mVertices[i] = aiVector3D(corners[i].x, corners[i].y, corners[i].z);
    m->mNormals[i] = aiVector3D(0, 0, -1);
    m->mTextureCoords[0][i] = aiVector3D(corners[i].x * 0.25f, 0.75f, 0);
  }
  m->mNumFaces = unsigned(corners.size() / 3);
  m->mFaces = new aiFace[m->mNumFaces];
  for (unsigned f = 0; f < m->mNumFaces; ++f) {
    m->mFaces[f].mNumIndices = 3;
    m->mFaces[f].mIndices = new unsigned[3]{f * 3, f * 3 + 1, f * 3 + 2};
  }
  return m;
}

aiNode* MakeNode(const FixtureNode& n, std::vector<aiMesh*>& meshes) {
  auto* node = new aiNode(n.name);
  if (!n.triangles.empty()) {
    meshes.push_back(MakeMesh(n.triangles));
    node->mNumMeshes = 1;
    node->mMeshes = new unsigned[1]{unsigned(meshes.size() - 1)};
  }
  std::vector<aiNode*> children;
  for (const FixtureNode& c : n.children) children.push_back(MakeNode(c, meshes));
  if (!children.empty()) node->addChildren(unsigned(children.size()), children.data());
  return node;
}

void WriteFbx(const std::filesystem::path& path, const std::vector<FixtureNode>& top) {
  aiScene scene;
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
  ASSERT_EQ(exporter.Export(&scene, "fbxa", path.string()), AI_SUCCESS) << exporter.GetErrorString();
}

// Two triangles sharing an edge: four distinct corners.
const std::vector<glm::vec3> kQuad = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}};

std::vector<FixtureNode> ShipFixture() {
  return {{"Hull",
           kQuad,
           {{"PIVOT_SCOUTSHIP_THRUSTER", {{0, 0, -5}, {0, 1, -5}, {1, 0, -5}}, {{"InsidePivot", {{9, 9, 9}, {9, 8, 9}, {8, 9, 9}}, {}}}},
            {"my_pivot", {{3, 3, 3}, {3, 4, 3}, {4, 3, 3}}, {{"PIVOT_DEEP", {{7, 0, 0}, {7, 1, 0}, {8, 0, 0}}, {}}}},
            {"PIVOT_EMPTY", {}, {}}}},
          {"SecondModel", {{5, 5, 5}, {5, 6, 5}, {6, 5, 5}}, {}}};
}

void SetModelTime(const std::filesystem::path& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void TouchNow(const std::filesystem::path& path) {
  const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  LoadBinaryFile(path, bytes);
  return bytes;
}

TEST(FbxImport, PolygonVerticesAreDeduplicatedExactly) {
  MeshData data;
  std::vector<Vertex> corners;
  for (const glm::vec3& p : kQuad) corners.push_back(Vertex{{p.x, p.y, p.z}, {0, 0, -1}, {0, 0, 0}});
  AppendPolygonVertices(data, corners);
  EXPECT_EQ(data.vertices.size(), 4u);
  EXPECT_EQ(data.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  const Vertex nearUv{{0, 0, 0}, {0, 0, -1}, {0, 1e-7f, 0}};
  AppendPolygonVertices(data, std::span(&nearUv, 1));
  EXPECT_EQ(data.vertices.size(), 5u) << "a different uv is a different vertex";
  const Vertex otherW{{0, 0, 0}, {0, 0, -1}, {0, 0, 9}};
  AppendPolygonVertices(data, std::span(&otherW, 1));
  EXPECT_EQ(data.indices.back(), 0u) << "the third texture coordinate is not compared";
}

TEST(FbxImport, NodeWalkFindsTheFirstMeshAndItsPivots) {
  TempContent content;
  WriteFbx(content.Root() / "Ship.fbx", ShipFixture());
  std::vector<MeshData> meshes;
  std::unordered_map<std::string, glm::vec3> pivotMap{{"PIVOT_SCOUTSHIP_THRUSTER", {1, 1, 1}}};
  std::vector<Pivot> pivots;
  std::string error;
  ASSERT_TRUE(ImportFbxScene(content.Root() / "Ship.fbx", meshes, pivotMap, {}, &pivots, error)) << error;

  // Hull, then my_pivot (lower case: an ordinary node), then SecondModel.
  ASSERT_EQ(meshes.size(), 3u);
  EXPECT_EQ(meshes[0].vertices.size(), 4u);
  EXPECT_EQ(meshes[0].indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(meshes[1].vertices.at(0).position[0], 3.0f);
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
  assets.LoadFbxMesh("Broken.fbx", "Broken", "Broken.bin");
  EXPECT_TRUE(MainLogHas("FbxImporter::Initialize failed:  "));
  EXPECT_FALSE(assets.HasMesh("Broken"));
  assets.LoadFbxMesh("Absent.fbx", "Absent", "Absent.bin");
  EXPECT_FALSE(assets.HasMesh("Absent")) << "no model and no cache: nothing registered";
}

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
  EXPECT_TRUE(MainLogHas("!!! File could not open: Models/Ship.bin"));
  EXPECT_TRUE(MainLogHas("Models/Ship.fbx to string..."));
  EXPECT_EQ(first.FbxImports(), 1);
  ASSERT_TRUE(std::filesystem::exists(cache));
  std::optional<MeshCacheFile> written = DecodeMeshCache(ReadAll(cache));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->version, 4);
  EXPECT_GE(written->stamp, FileTimeFromUnix(1600000000, 0));
  ASSERT_EQ(written->pivots.size(), 2u);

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
         std::ofstream(model, std::ios::app) << "\n; replaced\n";
         SetModelTime(model, 1500000000);
       }, true},
  };
  for (const Case& c : cases) {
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
    EXPECT_EQ(again.CacheLoads(), c.cacheReusedAfter ? 1 : 0) << c.name;
  }
}

}  // namespace
