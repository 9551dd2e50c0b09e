// The manifest, lookups and their fallbacks, bounds, manoeuvres, waypoints
// and the shared buffers, on small files written by each test.
#include <gtest/gtest.h>

#include <cstring>

#include "AssetTestSupport.h"
#include "graphics/assets/AssetManager.h"

namespace {

// A manoeuvre file is a 4-byte count, then 16 bytes for each quaternion. The count is passed apart
// from the steps so a test can make them disagree; Maneuver(2, {q, q}) is consistent at 4 + 32 =
// 36 bytes.
std::string Maneuver(uint32_t count, const std::vector<glm::quat>& steps, size_t extraBytes = 0) {
  std::string out(reinterpret_cast<const char*>(&count), 4);
  for (const glm::quat& q : steps) {
    // Components are written by name, x first and w last, so the file does not depend on how glm
    // lays out a quaternion in memory.
    const float f[4] = {q.x, q.y, q.z, q.w};
    out.append(reinterpret_cast<const char*>(f), 16);
  }
  out.append(extraBytes, '\0');
  return out;
}

// A 1 x 1 opaque black PNG.
const unsigned char kBlackPngBytes[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0x60, 0x60, 0x60, 0xf8, 0x0f, 0x00, 0x01, 0x04, 0x01, 0x00, 0x5f, 0xe5,
    0xc3, 0x4b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
// The length is given because the bytes contain zeros, where a plain C string would end.
const std::string kBlackPng(reinterpret_cast<const char*>(kBlackPngBytes), sizeof(kBlackPngBytes));

class AssetManagerTest : public ::testing::Test {
protected:
  // The log outlives a single test, so lines from an earlier one must go before any are counted.
  void SetUp() override { ClearLog(); }
  TempContent content;
  // A fixture member outlives the AssetManager each test makes on its stack, so the manager can
  // still release through it in its destructor.
  RecordingGpu gpu;
};

TEST_F(AssetManagerTest, ManifestWithoutAssetsRootLoadsNothing) {
  // The PNG element is well formed; only the root name is wrong. Neither the built-in unitVert
  // mesh nor an upload may follow, so the manifest is given up before its closing steps.
  content.Write("Assets/assets.xml", "<Things><PNG path=\"a.png\" keyName=\"A\"/></Things>");
  AssetManager assets(&gpu);
  assets.LoadManifest("Assets/assets.xml");
  EXPECT_TRUE(MainLogHas("!!! Asset doc has bad format."));
  EXPECT_FALSE(assets.HasMesh("unitVert"));
  EXPECT_EQ(gpu.uploads, 0);
}

TEST_F(AssetManagerTest, MissingManifestIsLogged) {
  AssetManager assets(&gpu);
  assets.LoadManifest("Assets/nothere.xml");
  EXPECT_TRUE(MainLogHas("!!! Could not load Assets/nothere.xml"));
  EXPECT_FALSE(assets.HasMesh("unitVert"));
}

TEST_F(AssetManagerTest, ElementsLoadInOrderAndUnitVertEndsTheManifest) {
  // The recorder compiles nothing, so the shader text only has to exist as a file.
  content.Write("Assets/a.vert", "void main() {}");
  content.Write("Assets/a.frag", "void main() {}");
  content.Write("Assets/tex.png", kBlackPng);
  // The unknown tag, the PNG without a path and the missing geometry shader each have a good
  // element after them, which shows that a bad one is passed over and loading goes on.
  content.Write("Assets/assets.xml",
                "<Assets>"
                "<Shader path=\"Assets/a.vert\" keyName=\"Set\" type=\"Vertex\" layer=\"1\"/>"
                "<Unknown path=\"x\" keyName=\"y\"/>"
                "<PNG keyName=\"NoPath\"/>"
                "<Shader path=\"Assets/a.frag\" keyName=\"Set\" type=\"Pixel\" layer=\"3\"/>"
                "<Shader path=\"Assets/missing.geom\" keyName=\"Other\" type=\"Geometry\" layer=\"2\"/>"
                "<PNG path=\"Assets/tex.png\" keyName=\"Tex\"/>"
                "</Assets>");
  AssetManager assets(&gpu);
  assets.LoadManifest("Assets/assets.xml");

  ShaderSet* set = assets.GetShaderSet("Set");
  ASSERT_NE(set, nullptr);
  // The recorder hands out handles from 1, so 0 can only mean that the stage was not set.
  EXPECT_NE(set->vertexShader, 0u);
  EXPECT_NE(set->pixelShader, 0u);
  EXPECT_EQ(set->layer, 3) << "the later element decides the layer";
  // The missing geometry file never reaches the factory, which would have recorded it and returned
  // a valid handle.
  ASSERT_EQ(gpu.shaders.size(), 2u);
  EXPECT_EQ(gpu.shaders[0].stage, ShaderStage::Vertex);
  EXPECT_EQ(gpu.shaders[1].path, "Assets/a.frag");

  ShaderSet* other = assets.GetShaderSet("Other");
  ASSERT_NE(other, nullptr) << "a stage that fails still creates its set";
  EXPECT_EQ(other->geometryShader, 0u);
  EXPECT_EQ(other->layer, 2);
  EXPECT_TRUE(MainLogHas("!!! Shader could not be loaded: Assets/missing.geom"));

  ASSERT_TRUE(assets.HasTexture("Tex"));
  EXPECT_EQ(gpu.images.at(0).width, 1u);
  EXPECT_EQ(gpu.images.at(0).data, (std::vector<uint8_t>{0, 0, 0, 255}));

  const MeshRange* unit = assets.GetMesh("unitVert");
  // The order is vertex count, base vertex, index count, start index. No model comes before it in
  // this manifest, so both starts are 0.
  EXPECT_EQ(*unit, (MeshRange{1, 0, 1, 0}));
  const Vertex& v = assets.SharedVertices().at(0);
  EXPECT_EQ(std::vector<float>(v.texCoord, v.texCoord + 3), (std::vector<float>{1, 1, 5}));
  EXPECT_EQ(std::vector<float>(v.normal, v.normal + 3), (std::vector<float>{0, 0, 1}));
  // One upload covers the whole manifest, after unitVert has been added.
  EXPECT_EQ(gpu.uploads, 1);
  EXPECT_EQ(gpu.uploadedIndices, 1u);
}

TEST_F(AssetManagerTest, LookupsOfMissingKeysFallBackAndLogOnce) {
  content.Write("Assets/uv.png", kBlackPng);
  // The text starts with the right magic but is far too short for a header, so it must fail
  // further in than the first check.
  content.Write("Assets/bad.dds", "DDS garbage");
  AssetManager assets(&gpu);
  assets.LoadPng("Assets/uv.png", "UVTest");
  assets.LoadDds("Assets/bad.dds", "Broken");
  EXPECT_TRUE(MainLogHas("!!! DDS could not be loaded: Assets/bad.dds"));
  Texture* uvTest = assets.GetTexture("UVTest");
  ASSERT_NE(uvTest, nullptr);

  // Pointers are compared: the fallback is the UVTest texture itself, not a copy.
  EXPECT_EQ(assets.GetTexture("NeverLoaded"), uvTest);
  EXPECT_EQ(assets.GetTexture("Broken"), uvTest) << "a failed DDS entry is registered empty";
  // The fallbacks differ by kind. A missing mesh gives an all-zero range, manoeuvres and waypoints
  // give an empty list, and all of these can be dereferenced; shader sets and bounds give null,
  // which the caller has to check.
  EXPECT_EQ(*assets.GetMesh("NoMesh"), MeshRange{});
  EXPECT_EQ(assets.GetShaderSet("NoSet"), nullptr);
  EXPECT_EQ(assets.GetBounds("NoBounds"), nullptr);
  ASSERT_NE(assets.GetManeuver("NoManeuver"), nullptr);
  EXPECT_TRUE(assets.GetManeuver("NoManeuver")->empty());
  ASSERT_NE(assets.GetWaypoints("NoPath"), nullptr);
  EXPECT_TRUE(assets.GetWaypoints("NoPath")->empty());
  EXPECT_EQ(assets.GetPivot("PIVOT_NONE"), glm::vec3(0.0f));

  // These keys were already looked up above. Asking again must add no line, so the counts below
  // stay at 1.
  assets.GetTexture("NeverLoaded");
  assets.GetBounds("NoBounds");
  EXPECT_EQ(MainLogCount("!!! Missing texture: NeverLoaded"), 1);
  EXPECT_EQ(MainLogCount("!!! Missing bounds: NoBounds"), 1);
}

TEST_F(AssetManagerTest, BoundsTakeTheThreeChildrenByPosition) {
  // The second box names its children A, B and C to show that only their order counts: centre,
  // size, orientation. It also leaves out attributes, which read as 0, so X="5" alone gives the
  // centre (5, 0, 0).
  content.Write("Assets/b.xml",
                "<Bounds>"
                "<OBB><Position X=\"1\" Y=\"2\" Z=\"3\"/><Scale X=\"-4\" Y=\"2\" Z=\"6\"/>"
                "<Orientation X=\"0\" Y=\"0.7071068\" Z=\"0\" W=\"0.7071068\"/></OBB>"
                "<OBB><A X=\"5\"/><B X=\"2\" Y=\"2\" Z=\"2\"/><C W=\"1\"/></OBB>"
                "</Bounds>");
  content.Write("Assets/empty.xml", "<Bounds></Bounds>");
  content.Write("Assets/wrong.xml", "<Boxes/>");
  AssetManager assets(&gpu);
  assets.LoadBounds("Assets/b.xml", "B");
  assets.LoadBounds("Assets/empty.xml", "Empty");
  assets.LoadBounds("Assets/wrong.xml", "Wrong");
  assets.LoadBounds("Assets/none.xml", "None");

  const std::vector<BoundsBox>* b = assets.GetBounds("B");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->size(), 2u);
  EXPECT_EQ((*b)[0].center, glm::vec3(1, 2, 3));
  // The file holds full sizes and may mirror an axis; extents are half the absolute value, so (-4,
  // 2, 6) becomes (2, 1, 3).
  EXPECT_EQ((*b)[0].extents, glm::vec3(2, 1, 3));
  EXPECT_FLOAT_EQ((*b)[0].orientation.y, 0.7071068f);
  EXPECT_FLOAT_EQ((*b)[0].orientation.w, 0.7071068f);
  EXPECT_EQ((*b)[1].center, glm::vec3(5, 0, 0));
  EXPECT_EQ((*b)[1].extents, glm::vec3(1, 1, 1));
  // A load that fails or finds no boxes still registers its key with an empty list, unlike a key
  // that was never loaded, which gives null.
  for (const char* key : {"Empty", "Wrong", "None"}) {
    ASSERT_NE(assets.GetBounds(key), nullptr) << key;
    EXPECT_TRUE(assets.GetBounds(key)->empty()) << key;
  }
}

TEST_F(AssetManagerTest, ManeuverLengthMustMatchItsCount) {
  const glm::quat q = glm::angleAxis(0.1f, glm::vec3(0, 0, 1));
  // The huge count asks for 16 GiB of steps from a file holding one, so it has to be held against
  // the file length before it sizes anything. The last case is two bytes, too few even for the
  // count, and gives its length because one of them is zero.
  struct Case {
    const char* name;
    std::string bytes;
    size_t steps;
  } cases[] = {
      {"two steps", Maneuver(2, {q, q}), 2},
      {"count zero", Maneuver(0, {}), 0},
      {"truncated", Maneuver(3, {q, q}), 0},
      {"trailing bytes", Maneuver(1, {q}, 8), 0},
      {"huge count", Maneuver(0x40000000u, {q}), 0},
      {"shorter than the count", std::string("\x01\x00", 2), 0},
  };
  AssetManager assets(&gpu);
  for (const Case& c : cases) {
    // Every case overwrites the same path under a new key, so each load has to read the file
    // again.
    content.Write("Assets/m.bin", c.bytes);
    // Cleared for each case, or the complaint about one file would pass for a complaint about the
    // next.
    ClearLog();
    assets.LoadManeuver("Assets/m.bin", c.name);
    const std::vector<ManeuverStep>* steps = assets.GetManeuver(c.name);
    ASSERT_EQ(steps->size(), c.steps) << c.name;
    if (c.steps) {
      // The only case with steps has two, so index 1 exists and shows that the second is read from
      // the right offset.
      EXPECT_FLOAT_EQ((*steps)[1].z, q.z);
      EXPECT_FLOAT_EQ((*steps)[1].w, q.w);
    }
    // A count of zero in a 4-byte file is valid and stays silent; the other cases without steps
    // must be reported.
    EXPECT_EQ(MainLogHas("!!! Manoeuvre file has a bad length: "), c.steps == 0 && c.bytes.size() != 4) << c.name;
  }
  assets.LoadManeuver("Assets/absent.bin", "Absent");
  EXPECT_TRUE(MainLogHas("!!! Could not open Assets/absent.bin"));
}

TEST_F(AssetManagerTest, WaypointsAppendInEventOrderUnderTheirPath) {
  AssetManager assets(&gpu);
  // Declared after assets, so the publisher is destroyed first, while its subscriber still exists.
  Publisher loader;
  loader.Subscribe(&assets, "CreateWaypoint");
  auto send = [&](const std::string& name, glm::mat4 m) {
    WaypointPlacement p{m, name};
    // The placement lives only for this call, so the handler must take what it needs before
    // Publish returns.
    loader.Publish("CreateWaypoint", &p);
  };
  glm::mat4 turned = glm::mat4_cast(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  turned[3] = glm::vec4(10, 20, 30, 1);
  // A scale of 5 is left in the axes, so a quaternion taken from them unnormalised would not have
  // unit length.
  glm::mat4 scaled = glm::scale(glm::mat4(1.0f), glm::vec3(5.0f));
  scaled[3] = glm::vec4(1, 2, 3, 1);
  // The path is the part after the second underscore, up to the next one if there is one: GROUP1
  // here. The closing number does not sort, so 7 stays ahead of 3 because it was sent first.
  send("WAYPOINT_01_GROUP1_7", turned);
  send("WAYPOINT_02_GROUP1_3", scaled);
  send("WAYPOINT_03_GROUPCP_0", glm::mat4(1.0f));
  // This name is too short to hold a path and the next one ends where its path would start.
  // Nothing is looked up for them; they only have to be survived.
  send("WAYPO", glm::mat4(1.0f));
  send("WAYPOINT_04_", glm::mat4(1.0f));
  send("WAYPOINT_05_NOUNDERSCORE", glm::mat4(1.0f));

  const std::vector<Waypoint>& group1 = *assets.GetWaypoints("GROUP1");
  ASSERT_EQ(group1.size(), 2u);
  EXPECT_EQ(group1[0].position, glm::vec3(10, 20, 30));
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(group1[0].orientation, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)))), 1.0f, 1e-5f);
  EXPECT_EQ(group1[1].position, glm::vec3(1, 2, 3));
  EXPECT_NEAR(glm::length(group1[1].orientation), 1.0f, 1e-5f) << "a scaled placement still gives a rotation";
  EXPECT_EQ(assets.GetWaypoints("GROUPCP")->size(), 1u);
  EXPECT_EQ(assets.GetWaypoints("NOUNDERSCORE")->size(), 1u);
  loader.Publish("SomethingElse", nullptr);
}

TEST_F(AssetManagerTest, MeshesShareOneBufferWithRelativeIndices) {
  AssetManager assets(&gpu);
  MeshData a, b;
  a.vertices.resize(3);
  a.indices = {0, 1, 2, 2, 1, 0};
  b.vertices.resize(4);
  b.indices = {0, 1, 2, 0, 2, 3};
  assets.AddMesh("A", a);
  assets.AddMesh("B", b);
  EXPECT_EQ(*assets.GetMesh("A"), (MeshRange{3, 0, 6, 0}));
  // B starts after A's 3 vertices and 6 indices.
  EXPECT_EQ(*assets.GetMesh("B"), (MeshRange{4, 3, 6, 6}));
  // Indices are stored as the mesh gave them, counted from its own first vertex, so a draw has to
  // add baseVertex.
  EXPECT_EQ(std::vector<uint32_t>(assets.SharedIndices().begin() + 6, assets.SharedIndices().end()), b.indices);
  EXPECT_TRUE(assets.GeometryDirty());
  assets.BuildGeometryBuffers();
  assets.BuildGeometryBuffers();
  EXPECT_EQ(gpu.uploads, 1) << "clean buffers are not rebuilt";
  EXPECT_EQ(gpu.uploadedVertices, 7u);
  // Adding a mesh marks the geometry dirty again, so the next build uploads a second time.
  assets.AddMesh("C", a);
  assets.BuildGeometryBuffers();
  EXPECT_EQ(gpu.uploads, 2);
}

TEST_F(AssetManagerTest, ReleaseAllFreesWhatTheGpuMade) {
  content.Write("Assets/a.vert", "void main() {}");
  content.Write("Assets/uv.png", kBlackPng);
  {
    // The inner scope runs the destructor after ReleaseAll, so the totals below also show that
    // nothing is released twice.
    AssetManager assets(&gpu);
    assets.LoadShader("Assets/a.vert", "Set", "Vertex", 1);
    assets.LoadShader("Assets/a.vert", "Set", "Vertex", 1);  // replaces the first stage
    assets.LoadShader("Assets/a.vert", "Compute", "Compute", 1);
    assets.LoadPng("Assets/uv.png", "UVTest");
    // The sampler is made on first use and then kept, so two calls create one.
    EXPECT_EQ(assets.GetSampler(), assets.GetSampler());
    EXPECT_EQ(gpu.samplersCreated, 1);
    EXPECT_NE(assets.GetComputeShader(), 0u);
    EXPECT_EQ(gpu.shadersReleased, 1);
    assets.ReleaseAll();
    EXPECT_EQ(assets.GetShaderSet("Set"), nullptr);
  }
  EXPECT_EQ(gpu.texturesReleased, 1);
  // The sets are Set and Compute. Stages inside a set go with it and do not count as single shader
  // releases.
  EXPECT_EQ(gpu.setsReleased, 2);
  // One release is the vertex stage replaced above, the other the compute shader.
  EXPECT_EQ(gpu.shadersReleased, 2) << "the compute shader";
}

}  // namespace

namespace {

// A first start has no mesh caches: every model is imported and its cache
// written, with one line for all of them; the next start reads the caches
// and says nothing. A cache that exists but cannot be read is named.
TEST_F(AssetManagerTest, FirstStartImportsQuietlyWithOneLineForTheCaches) {
  // Real models are needed, since these files go through the importer.
  content.CopyFromBuild("Assets/Models/Bullet.fbx");
  content.CopyFromBuild("Assets/Models/Missile.fbx");
  content.Write("Assets/assets.xml",
                "<Assets>"
                "<FBX path=\"Assets/Models/Bullet.fbx\" altPath=\"Assets/Models/Bullet.bin\" keyName=\"Bullet\"/>"
                "<FBX path=\"Assets/Models/Missile.fbx\" altPath=\"Assets/Models/Missile.bin\" keyName=\"Missile\"/>"
                "</Assets>");
  // Every line starts with the empty text, so this counts them all and gives the base for the
  // exact counts below.
  const int banner = MainLogCount("");  // the console's own lines
  {
    AssetManager first(&gpu);
    first.LoadManifest("Assets/assets.xml");
    EXPECT_EQ(first.FbxImports(), 2);
    EXPECT_EQ(first.CachesWritten(), 2);
  }
  EXPECT_EQ(MainLogCount(""), banner + 1);
  EXPECT_TRUE(MainLogHas("Imported 2 models, wrote 2 mesh caches"));
  EXPECT_TRUE(std::filesystem::exists(content.Root() / "Assets/Models/Bullet.bin"));

  ClearLog();
  {
    AssetManager second(&gpu);
    second.LoadManifest("Assets/assets.xml");
    EXPECT_EQ(second.CacheLoads(), 2);
    EXPECT_TRUE(second.HasMesh("Missile"));
  }
  EXPECT_EQ(MainLogCount(""), banner);

  // A folder where a cache should be: named, imported, not counted as written.
  ClearLog();
  // The cache file has to go first, because a directory cannot be created over it. A directory can
  // be neither read nor written as a file, so both the load and the new cache fail for Missile
  // while Bullet still loads from its own.
  std::filesystem::remove(content.Root() / "Assets/Models/Missile.bin");
  std::filesystem::create_directory(content.Root() / "Assets/Models/Missile.bin");
  {
    AssetManager third(&gpu);
    third.LoadManifest("Assets/assets.xml");
    EXPECT_TRUE(third.HasMesh("Missile"));
  }
  // Two lines: the cache that could not be opened, and the summary.
  EXPECT_EQ(MainLogCount(""), banner + 2);
  EXPECT_TRUE(MainLogHas("!!! File could not open: Assets/Models/Missile.bin"));
  EXPECT_TRUE(MainLogHas("Imported 1 models, wrote 0 mesh caches"));
}

}  // namespace
