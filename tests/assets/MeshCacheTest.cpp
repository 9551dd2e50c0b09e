// The version-4 mesh cache: its byte layout, validation of what it reads and
// the freshness rule.
#include <gtest/gtest.h>

#include <cstring>

#include "AssetTestSupport.h"
#include "graphics/assets/MeshCache.h"

namespace {

// Pins down the cache file's format with one small sample whose bytes can be counted by hand. Put
// appends a value's memory as it stands, and the layout test builds the expected file from such
// pieces and compares it with the encoder and the decoder. The corruption test then overwrites
// fields at offsets that follow from the same sample. The remaining tests cover the freshness
// decision, the time conversion and the writing to disk, and none depends on another.
template <typename T>
void Put(std::vector<uint8_t>& out, T v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

// Two pivots with names of different lengths, two vertices, three indices and no source record:
// 148 bytes when encoded. The offsets in the corruption test depend on these sizes.
MeshCacheFile Sample() {
  MeshCacheFile c;
  c.stamp = 0x0123456789ABCDEFull;
  c.pivots = {{"PIVOT_A", {1.5f, -2.0f, 3.25f}}, {"B", {0, 0, 0}}};
  c.mesh.vertices = {Vertex{{1, 2, 3}, {0, 1, 0}, {0.25f, -0.75f, 0}}, Vertex{{4, 5, 6}, {0, 0, -1}, {1, 0, 0}}};
  c.mesh.indices = {0, 1, 1};
  return c;
}

// The bytes are written out by hand because a round trip alone would miss a mistake that the
// encoder and the decoder share.
TEST(MeshCache, LayoutIsByteForByte) {
  const MeshCacheFile c = Sample();
  std::vector<uint8_t> expected;
  Put<int32_t>(expected, 4);
  Put<uint32_t>(expected, 0x89ABCDEFu);  // FILETIME low word first
  Put<uint32_t>(expected, 0x01234567u);
  Put<uint32_t>(expected, 2);
  // A name is stored as its length and then its letters, with no terminating zero.
  Put<int32_t>(expected, 7);
  for (char ch : std::string("PIVOT_A")) expected.push_back(uint8_t(ch));
  for (float f : {1.5f, -2.0f, 3.25f}) Put(expected, f);
  Put<int32_t>(expected, 1);
  expected.push_back('B');
  for (float f : {0.0f, 0.0f, 0.0f}) Put(expected, f);
  Put<uint32_t>(expected, 2);
  // Nine floats a vertex: position, normal and a texture coordinate of three, 36 bytes in all.
  for (float f : {1.f, 2.f, 3.f, 0.f, 1.f, 0.f, 0.25f, -0.75f, 0.f, 4.f, 5.f, 6.f, 0.f, 0.f, -1.f, 1.f, 0.f, 0.f}) Put(expected, f);
  Put<uint32_t>(expected, 3);
  for (uint32_t i : {0u, 1u, 1u}) Put(expected, i);
  EXPECT_EQ(EncodeMeshCache(c), expected);

  const std::optional<MeshCacheFile> back = DecodeMeshCache(expected);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->version, 4);
  EXPECT_EQ(back->stamp, c.stamp);
  EXPECT_EQ(back->pivots, c.pivots);
  EXPECT_TRUE(back->mesh == c.mesh);
  EXPECT_FALSE(back->source);
}

TEST(MeshCache, SourceRecordFollowsTheIndices) {
  MeshCacheFile c = Sample();
  c.source = ModelSource{123456789, 4242};
  const std::vector<uint8_t> bytes = EncodeMeshCache(c);
  // The optional record adds 16 bytes at the very end. No flag earlier in the file announces it;
  // the decoder knows it by the bytes left after the indices.
  EXPECT_EQ(bytes.size(), EncodeMeshCache(Sample()).size() + 16);
  const std::optional<MeshCacheFile> back = DecodeMeshCache(bytes);
  ASSERT_TRUE(back && back->source);
  EXPECT_EQ(*back->source, *c.source);
}

TEST(MeshCache, EveryTruncationAndCorruptionIsRejected) {
  // The sample without a source record is needed here: with one, the cut right after the indices
  // would be a complete file.
  const std::vector<uint8_t> good = EncodeMeshCache(Sample());
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(DecodeMeshCache(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)))) << n << " bytes";

  // Offset 12 follows the version (4) and the stamp (8); 16 is the first name's length; the sum
  // for the vertex count is 56. That count times 36 bytes is over 9 billion, more than 32 bits
  // hold. The last index becomes 2 while the vertices are 0 and 1.
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
  } cases[] = {
      {"pivot count too large", 12, 1000},
      {"negative name length", 16, 0xFFFFFFFFu},
      {"name of 100 bytes", 16, 100},
      {"vertex count too large", 16 + 4 + 7 + 12 + 4 + 1 + 12, 0x10000000u},
      {"index out of range", good.size() - 4, 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    std::memcpy(bad.data() + c.offset, &c.value, 4);
    EXPECT_FALSE(DecodeMeshCache(bad)) << c.name;
  }
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  EXPECT_FALSE(DecodeMeshCache(trailing)) << "stray bytes after the indices";
  std::vector<uint8_t> garbage(4096);
  // Scrambled but the same on each run, so a failure can be repeated.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 2654435761u >> 13);
  EXPECT_FALSE(DecodeMeshCache(garbage));
}

// The version must be 4. With a source record, time and size must both equal the model's; without
// one, the stamp must not be older than the model. In the replaced-model case the stamp 2000 is
// newer than 800, so only the recorded 900 gives the change away. Without a model the cache is
// used as it is.
TEST(MeshCache, FreshnessRule) {
  const ModelSource model{1000, 50};
  struct Case {
    const char* name;
    int32_t version;
    uint64_t stamp;
    std::optional<ModelSource> source;
    std::optional<ModelSource> model;
    bool fresh;
  } cases[] = {
      {"newer stamp", 4, 2000, std::nullopt, model, true},
      {"equal stamp", 4, 1000, std::nullopt, model, true},
      {"older stamp", 4, 999, std::nullopt, model, false},
      {"version 3", 3, 2000, std::nullopt, model, false},
      {"same source", 4, 2000, model, model, true},
      {"model replaced by an older file", 4, 2000, ModelSource{900, 50}, ModelSource{800, 50}, false},
      {"model of another size", 4, 2000, ModelSource{1000, 51}, model, false},
      {"no model to compare", 4, 0, std::nullopt, std::nullopt, true},
  };
  for (const Case& c : cases) {
    MeshCacheFile cache;
    cache.version = c.version;
    cache.stamp = c.stamp;
    cache.source = c.source;
    EXPECT_EQ(MeshCacheIsFresh(cache, c.model), c.fresh) << c.name;
  }
}

TEST(MeshCache, FileTimes) {
  EXPECT_EQ(FileTimeFromUnix(0, 0), 116444736000000000ull);
  // One tick is 100 nanoseconds: a second adds 10000000 and 250 nanoseconds add 2, rounded down.
  EXPECT_EQ(FileTimeFromUnix(1, 250), 116444736010000002ull);
  EXPECT_GT(FileTimeNow(), FileTimeFromUnix(1700000000, 0));
}

TEST(MeshCache, AtomicWriteLeavesOnlyTheCache) {
  TempContent content;
  const std::filesystem::path path = content.Root() / "m.bin";
  // The target already exists, so the write has to replace it.
  content.Write("m.bin", "old contents");
  ASSERT_TRUE(WriteMeshCacheAtomic(path, Sample()));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(content.Root())) {
    (void)entry;
    ++files;
  }
  // A temporary file left beside the cache would make this 2.
  EXPECT_EQ(files, 1u);
  EXPECT_EQ(std::filesystem::file_size(path), EncodeMeshCache(Sample()).size());
  // A missing folder is reported as failure, not created.
  EXPECT_FALSE(WriteMeshCacheAtomic(content.Root() / "no/such/folder/m.bin", Sample()));
}

}  // namespace
