/*
 * Converts a mesh and its pivots to a flat byte buffer and back, and decides whether a stored
 * cache may be used instead of the model. EncodeMeshCache and DecodeMeshCache go through the same
 * fields in the same order, so a change to one needs the same change in the other. Vertices and
 * indices are copied as raw memory, which ties the format to the layout of Vertex. StatModel and
 * FileTimeNow yield times in the same unit, so MeshCacheIsFresh can compare them directly.
 */
#include "graphics/assets/MeshCache.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <system_error>

static_assert(std::endian::native == std::endian::little, "the cache is written in host byte order");

namespace {

// Two 8-byte values, model time and model size. The decoder recognises the record by exactly this
// many bytes being left over.
constexpr size_t kSourceRecordSize = 16;

// The argument's type sets the width of the field, hence the explicit casts at the calls. T must
// be trivially copyable.
template <typename T>
void Put(std::vector<uint8_t>& out, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + size);
}

// A cursor over the buffer, which must outlive it. A read that does not fit returns false and
// moves nothing, so at stays within the buffer and Left cannot wrap around.
struct Reader {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  size_t Left() const { return bytes.size() - at; }
  template <typename T>
  bool Get(T& value) {
    if (Left() < sizeof(T)) return false;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
  bool GetBytes(void* out, size_t size) {
    if (Left() < size) return false;
    // An empty target may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (size) std::memcpy(out, bytes.data() + at, size);
    at += size;
    return true;
  }
};

}  // namespace

// Comparing bytes differs from comparing floats: 0 and -0 count as different, and a NaN equals one
// with the same bits.
bool MeshData::operator==(const MeshData& other) const {
  return indices == other.indices && vertices.size() == other.vertices.size() &&
         (vertices.empty() || std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(Vertex)) == 0);
}

// Shifts from the 1970 epoch to 1601 and drops what is below 100 ns: 1 s and 250 ns become
// 11644473601 * 10000000 + 2 ticks.
uint64_t FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
  return uint64_t(seconds + 11644473600LL) * 10000000ULL + uint64_t(nanoseconds / 100);
}

uint64_t FileTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return FileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

// Symbolic links are followed; directories and other non-regular files count as unreadable.
std::optional<ModelSource> StatModel(const std::filesystem::path& model) {
  struct stat st{};
  if (::stat(model.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return ModelSource{FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec), uint64_t(st.st_size)};
}

std::vector<uint8_t> EncodeMeshCache(const MeshCacheFile& cache) {
  std::vector<uint8_t> out;
  // 24 is the fixed part: version 4, stamp 8 and three counts of 4 each. Pivots and the source
  // record are left out, so the buffer may still grow.
  out.reserve(24 + cache.mesh.vertices.size() * sizeof(Vertex) + cache.mesh.indices.size() * 4);
  Put(out, cache.version);
  Put(out, uint32_t(cache.stamp & 0xFFFFFFFFu));
  Put(out, uint32_t(cache.stamp >> 32));
  Put(out, uint32_t(cache.pivots.size()));
  for (const Pivot& p : cache.pivots) {
    // The length is not checked here, but the decoder refuses names over kMaxPivotName;
    // CollectFbxNode filters them out beforehand.
    Put(out, int32_t(p.name.size()));
    PutBytes(out, p.name.data(), p.name.size());
    Put(out, p.position.x);
    Put(out, p.position.y);
    Put(out, p.position.z);
  }
  Put(out, uint32_t(cache.mesh.vertices.size()));
  PutBytes(out, cache.mesh.vertices.data(), cache.mesh.vertices.size() * sizeof(Vertex));
  Put(out, uint32_t(cache.mesh.indices.size()));
  PutBytes(out, cache.mesh.indices.data(), cache.mesh.indices.size() * sizeof(uint32_t));
  if (cache.source) {
    Put(out, cache.source->modelTime);
    Put(out, cache.source->modelSize);
  }
  return out;
}

std::optional<MeshCacheFile> DecodeMeshCache(const std::vector<uint8_t>& bytes) {
  Reader in{bytes};
  MeshCacheFile cache;
  uint32_t low = 0, high = 0, pivotCount = 0;
  // The version is read but not judged here; MeshCacheIsFresh does that.
  if (!in.Get(cache.version) || !in.Get(low) || !in.Get(high) || !in.Get(pivotCount)) return std::nullopt;
  cache.stamp = uint64_t(high) << 32 | low;
  // Each pivot takes at least 16 bytes: a count larger than that is garbage.
  if (pivotCount > in.Left() / 16) return std::nullopt;
  cache.pivots.resize(pivotCount);
  for (Pivot& p : cache.pivots) {
    int32_t length = 0;
    // The sign is tested before the cast, as -1 would turn into a huge size.
    if (!in.Get(length) || length < 0 || size_t(length) > MeshCacheFile::kMaxPivotName) return std::nullopt;
    p.name.resize(size_t(length));
    if (!in.GetBytes(p.name.data(), p.name.size())) return std::nullopt;
    if (!in.Get(p.position.x) || !in.Get(p.position.y) || !in.Get(p.position.z)) return std::nullopt;
  }
  uint32_t vertexCount = 0, indexCount = 0;
  // Dividing what is left avoids an overflowing product and bounds the resize: with 72 bytes left,
  // two 36-byte vertices fit and a count of 3 is refused.
  if (!in.Get(vertexCount) || vertexCount > in.Left() / sizeof(Vertex)) return std::nullopt;
  cache.mesh.vertices.resize(vertexCount);
  // The result can be ignored because the count was just checked against the bytes left.
  in.GetBytes(cache.mesh.vertices.data(), size_t(vertexCount) * sizeof(Vertex));
  if (!in.Get(indexCount) || indexCount > in.Left() / sizeof(uint32_t)) return std::nullopt;
  cache.mesh.indices.resize(indexCount);
  in.GetBytes(cache.mesh.indices.data(), size_t(indexCount) * sizeof(uint32_t));
  if (in.Left() == kSourceRecordSize) {
    ModelSource source;
    in.Get(source.modelTime);
    in.Get(source.modelSize);
    cache.source = source;
  } else if (in.Left() != 0) {
    return std::nullopt;
  }
  // Users of a decoded mesh can index the vertices without a check of their own. A mesh without
  // vertices passes only if it has no indices either.
  for (uint32_t index : cache.mesh.indices)
    if (index >= vertexCount) return std::nullopt;
  return cache;
}

bool WriteMeshCacheAtomic(const std::filesystem::path& path, const MeshCacheFile& cache) {
  const std::vector<uint8_t> bytes = EncodeMeshCache(cache);
  std::filesystem::path temp = path;
  // The process id keeps two processes from writing the same temporary file, and staying in the
  // target's directory keeps the rename within one directory.
  temp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushed before the test so that errors of buffered writes show up here; the end of the block
    // closes the file before the rename.
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

bool MeshCacheIsFresh(const MeshCacheFile& cache, const std::optional<ModelSource>& model) {
  if (cache.version != MeshCacheFile::kVersion) return false;
  if (!model) return true;  // no model to compare with: the cache stands in for it
  // An equal time passes. This test alone would accept an older model swapped in later, which the
  // recorded time and size then catch.
  if (cache.stamp < model->modelTime) return false;
  return !cache.source || *cache.source == *model;
}
