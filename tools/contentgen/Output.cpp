/*
 * Turns in-memory meshes, canvases, oriented boxes and quaternion lists into asset files below a
 * root directory. The format methods build the complete file contents in memory, then pass them to
 * Write, which is where the disk is touched and the written and unchanged counters move. Write
 * compares new bytes with the old file, so encoders should give identical bytes for identical
 * input; the pinned FBX timestamp serves that. Failed exports, PNG encodes and writes surface as
 * exceptions.
 */
#include "Output.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>
#include <stb_dxt.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gen {

namespace {

// Returns a mesh whose arrays are allocated with new because the aiMesh destructor deletes them.
// The caller must hand the result to an aiScene, which then owns it.
aiMesh* ToAiMesh(const Mesh& mesh) {
  auto* m = new aiMesh;
  m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  m->mMaterialIndex = 0;
  m->mNumVertices = unsigned(mesh.vertices.size());
  m->mVertices = new aiVector3D[m->mNumVertices];
  m->mNormals = new aiVector3D[m->mNumVertices];
  m->mTextureCoords[0] = new aiVector3D[m->mNumVertices];
  m->mNumUVComponents[0] = 2;
  for (unsigned i = 0; i < m->mNumVertices; ++i) {
    const MVertex& v = mesh.vertices[i];
    m->mVertices[i] = aiVector3D(v.position.x, v.position.y, v.position.z);
    m->mNormals[i] = aiVector3D(v.normal.x, v.normal.y, v.normal.z);
    // The importer stores (u, -v): write -t so the game sees image space.
    m->mTextureCoords[0][i] = aiVector3D(v.uv.x, -v.uv.y, 0.0f);
  }
  // Integer division ignores an incomplete last triangle: 7 indices give 2 faces.
  m->mNumFaces = unsigned(mesh.indices.size() / 3);
  m->mFaces = new aiFace[m->mNumFaces];
  for (unsigned f = 0; f < m->mNumFaces; ++f) {
    m->mFaces[f].mNumIndices = 3;
    m->mFaces[f].mIndices = new unsigned[3]{mesh.indices[f * 3], mesh.indices[f * 3 + 1], mesh.indices[f * 3 + 2]};
  }
  return m;
}

// A small triangle whose first corner is the pivot point.
Mesh PivotMarker(const glm::vec3& p, float size) {
  Mesh m;
  m.FlatTriangle(p, p + glm::vec3(0, size, 0), p + glm::vec3(size, 0, 0), {0, 0}, {0, 1}, {1, 0});
  return m;
}

// The exporter stamps the current time into the header; pin it.
std::string PinTimestamp(std::string text) {
  const size_t start = text.find("CreationTimeStamp:");
  if (start == std::string::npos) return text;
  const size_t open = text.find('{', start), close = text.find('}', start);
  if (open == std::string::npos || close == std::string::npos) return text;
  const std::string fixed =
      "{\n\t\tVersion: 1000\n\t\tYear: 2026\n\t\tMonth: 1\n\t\tDay: 1\n\t\tHour: 0\n\t\tMinute: 0\n\t\tSecond: 0\n"
      "\t\tMillisecond: 0\n\t";
  // The replaced range stops before the closing brace, so the original brace stays and the fixed
  // text must not add one.
  return text.replace(open, close - open, fixed);
}

// Copies the value's in-memory bytes, so T must be trivially copyable and the byte order is the
// host's.
template <typename T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

}  // namespace

void Output::Write(const std::string& file, const std::string& bytes) {
  const std::filesystem::path path = root_ / file;
  std::filesystem::create_directories(path.parent_path());
  {
    // The inner scope closes the input stream before the rename below, since Windows can refuse to
    // replace a file that is still open.
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::stringstream old;
      old << in.rdbuf();
      if (old.str() == bytes) {
        ++unchanged;
        return;
      }
    }
  }
  // The temporary file sits beside the target, which keeps the rename within one directory. If
  // writing throws, the previous file is still in place.
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, path);
  ++written;
}

void Output::Model(const std::string& file, const std::string& nodeName, const Mesh& mesh,
                   const std::vector<NamedPoint>& pivots) {
  // The scene lives on the stack and its destructor frees the materials, meshes and nodes attached
  // below, also when the export throws.
  aiScene scene;
  scene.mNumMaterials = 1;
  scene.mMaterials = new aiMaterial*[1];
  scene.mMaterials[0] = new aiMaterial;
  const aiString materialName(nodeName + "_Material");
  scene.mMaterials[0]->AddProperty(&materialName, AI_MATKEY_NAME);
  // Mesh 0 is the model itself and pivot i uses mesh 1 + i; the node mesh indices below depend on
  // this order.
  scene.mNumMeshes = unsigned(1 + pivots.size());
  scene.mMeshes = new aiMesh*[scene.mNumMeshes];
  scene.mMeshes[0] = ToAiMesh(mesh);
  const glm::vec3 size = mesh.Bounds().Size();
  // Markers are 1% of the largest dimension, but at least 0.01: a size of 5 gives 0.05, a size of
  // 0.5 gives 0.01.
  const float marker = std::max(0.01f, 0.01f * std::max({size.x, size.y, size.z}));
  scene.mRootNode = new aiNode("RootNode");
  auto* model = new aiNode(nodeName);
  model->mNumMeshes = 1;
  model->mMeshes = new unsigned[1]{0};
  std::vector<aiNode*> children;
  for (size_t i = 0; i < pivots.size(); ++i) {
    scene.mMeshes[1 + i] = ToAiMesh(PivotMarker(pivots[i].position, marker));
    auto* node = new aiNode(pivots[i].name);
    node->mNumMeshes = 1;
    node->mMeshes = new unsigned[1]{unsigned(1 + i)};
    children.push_back(node);
  }
  if (!children.empty()) model->addChildren(unsigned(children.size()), children.data());
  scene.mRootNode->addChildren(1, &model);

  Assimp::Exporter exporter;
  // This is the ASCII FBX format, so PinTimestamp can edit it as text. The exporter owns the blob,
  // hence the copy into a string while the exporter is alive.
  const aiExportDataBlob* blob = exporter.ExportToBlob(&scene, "fbxa");
  if (!blob) throw std::runtime_error("FBX export failed for " + file + ": " + exporter.GetErrorString());
  Write(file, PinTimestamp(std::string(static_cast<const char*>(blob->data), blob->size)));
}

std::string Output::EncodePng(const Canvas& canvas) {
  const std::vector<uint8_t> rgba = canvas.Rgba8();
  std::string png;
  // stb may deliver the image in several chunks, so the callback appends rather than assigns.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
  };
  if (!stbi_write_png_to_func(append, &png, canvas.width, canvas.height, 4, rgba.data(), canvas.width * 4))
    throw std::runtime_error("PNG encoding failed");
  return png;
}

void Output::Png(const std::string& file, const Canvas& canvas) { Write(file, EncodePng(canvas)); }

void Output::DdsBc1(const std::string& file, const Canvas& canvas) {
  std::vector<Canvas> mips = {canvas};
  // Halves each side, with a floor of 1, until both are 1: 8x2 yields 4x1, 2x1 and 1x1, four
  // levels in all.
  while (mips.back().width > 1 || mips.back().height > 1) {
    // This reference points into the vector and may dangle after push_back, so it must not be used
    // past that call.
    const Canvas& src = mips.back();
    Canvas half(std::max(1, src.width / 2), std::max(1, src.height / 2));
    for (int y = 0; y < half.height; ++y)
      for (int x = 0; x < half.width; ++x) {
        glm::vec4 sum(0.0f);
        // Averages a 2x2 block. Clamping makes a side of length 1 read the same row or column
        // twice, which keeps the divisor at 4.
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            sum += src.At(std::min(src.width - 1, x * 2 + dx), std::min(src.height - 1, y * 2 + dy));
        half.At(x, y) = sum * 0.25f;
      }
    mips.push_back(std::move(half));
  }
  std::string out = "DDS ";
  // 31 values of 4 bytes make the 124 stored in the first one. Fields not set below must stay
  // zero.
  uint32_t header[31] = {};
  header[0] = 124;
  header[1] = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000;  // caps, height, width, pixel format, mip count, linear size
  header[2] = uint32_t(canvas.height);
  header[3] = uint32_t(canvas.width);
  // Byte size of the top level only, at 8 bytes per 4x4 block rounded up: 5x5 needs 2 * 2 * 8 =
  // 32.
  header[4] = uint32_t(std::max(1, (canvas.width + 3) / 4) * std::max(1, (canvas.height + 3) / 4) * 8);
  header[6] = uint32_t(mips.size());
  header[18] = 32;                   // pixel format size
  header[19] = 0x4;                  // four-cc
  std::memcpy(&header[20], "DXT1", 4);
  header[26] = 0x1000 | 0x8 | 0x400000;  // texture, complex, mip map
  out.append(reinterpret_cast<const char*>(header), sizeof(header));
  for (const Canvas& level : mips) {
    const std::vector<uint8_t> rgba = level.Rgba8();
    for (int by = 0; by < (level.height + 3) / 4; ++by)
      for (int bx = 0; bx < (level.width + 3) / 4; ++bx) {
        uint8_t block[64], packed[8];
        for (int p = 0; p < 16; ++p) {
          // Blocks reaching past the edge repeat the last column or row, so a 1x1 level fills its
          // block with one pixel.
          const int x = std::min(level.width - 1, bx * 4 + p % 4), y = std::min(level.height - 1, by * 4 + p / 4);
          std::memcpy(block + p * 4, &rgba[(size_t(y) * size_t(level.width) + size_t(x)) * 4], 4);
        }
        // The zero turns off the alpha block, giving the 8 bytes that packed can hold.
        stb_compress_dxt_block(packed, block, 0, STB_DXT_HIGHQUAL);
        out.append(reinterpret_cast<const char*>(packed), 8);
      }
  }
  Write(file, out);
}

void Output::Bounds(const std::string& file, const std::vector<Obb>& boxes) {
  std::ostringstream xml;
  // Fixed notation with four decimals avoids exponents. An empty list still produces a valid,
  // empty Bounds element.
  xml.setf(std::ios::fixed);
  xml.precision(4);
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Bounds>\n";
  for (const Obb& b : boxes) {
    xml << "  <OBB>\n"
        << "    <Position X=\"" << b.center.x << "\" Y=\"" << b.center.y << "\" Z=\"" << b.center.z << "\"/>\n"
        << "    <Scale X=\"" << b.size.x << "\" Y=\"" << b.size.y << "\" Z=\"" << b.size.z << "\"/>\n"
        << "    <Orientation X=\"" << b.orientation.x << "\" Y=\"" << b.orientation.y << "\" Z=\"" << b.orientation.z
        << "\" W=\"" << b.orientation.w << "\"/>\n"
        << "  </OBB>\n";
  }
  xml << "</Bounds>\n";
  Write(file, xml.str());
}

// Writes a 32-bit count followed by four floats per step in x, y, z, w order, so two steps take 4
// + 2 * 16 = 36 bytes. Steps are normalized first, so input need not have unit length.
void Output::Maneuver(const std::string& file, const std::vector<glm::quat>& steps) {
  std::string out;
  Put(out, uint32_t(steps.size()));
  for (const glm::quat& q : steps) {
    const glm::quat n = glm::normalize(q);
    Put(out, n.x);
    Put(out, n.y);
    Put(out, n.z);
    Put(out, n.w);
  }
  Write(file, out);
}

}  // namespace gen
