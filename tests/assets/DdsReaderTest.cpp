// The DDS reader on files built here: every supported format decodes to the
// expected pixels, mip chains and cube faces land where they should, and
// malformed files are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "AssetTestSupport.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/assets/DdsReader.h"
#include "graphics/assets/PngReader.h"

namespace {

// The cases fill this by position, so the order of the fields must not change. The defaults
// describe a 4 x 4 image with one level.
struct DdsSpec {
  uint32_t width = 4, height = 4, mips = 1;
  uint32_t pfFlags = 0, fourCC = 0, bits = 0, masks[4] = {0, 0, 0, 0};
  uint32_t caps2 = 0;
  bool dx10 = false;
  uint32_t dxgi = 0, dx10Misc = 0, arraySize = 1, dimension = 3;
};

std::vector<uint8_t> Dds(const DdsSpec& s, const std::vector<uint8_t>& payload) {
  // 32 words are 128 bytes: the magic and the 124-byte header, whose first word is its own size.
  // Words are copied in host order, so this relies on a little-endian machine, as the format is.
  uint32_t h[32] = {0x20534444};  // "DDS ", then the header
  uint32_t* header = h + 1;
  header[0] = 124;
  header[1] = 0x1 | 0x2 | 0x4 | 0x1000 | (s.mips > 1 ? 0x20000 : 0);
  header[2] = s.height;
  header[3] = s.width;
  header[6] = s.mips;
  // The pixel format block starts here and is 32 bytes long: size, flags, four-cc, bit count and
  // four masks, in words 18 to 25.
  header[18] = 32;
  // With the DX10 extension the real format is in the extra header, so the flags and four-cc only
  // point to it.
  header[19] = s.dx10 ? 0x4 : s.pfFlags;
  header[20] = s.dx10 ? 0x30315844 : s.fourCC;  // "DX10"
  header[21] = s.bits;
  std::memcpy(&header[22], s.masks, 16);
  header[26] = 0x1000;
  header[27] = s.caps2;
  std::vector<uint8_t> out;
  auto append = [&out](const void* data, size_t size) {
    const size_t at = out.size();
    out.resize(at + size);
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size) std::memcpy(out.data() + at, data, size);
  };
  append(h, sizeof(h));
  if (s.dx10) {
    const uint32_t d[5] = {s.dxgi, s.dimension, s.dx10Misc, s.arraySize, 0};
    append(d, sizeof(d));
  }
  append(payload.data(), payload.size());
  return out;
}

constexpr uint32_t kFourCC = 0x4, kRgb = 0x40, kAlpha = 0x1;
// The first character goes into the lowest byte, so it comes first in the file: "DXT1" is
// 0x31545844.
constexpr uint32_t FourCC(const char* s) { return uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24; }

std::vector<uint8_t> Repeat(const std::vector<uint8_t>& pattern, size_t times) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), pattern.begin(), pattern.end());
  return out;
}

// One BC1 block: red (0xF800) and blue (0x001F) endpoints; texel 0 red,
// texel 1 blue, texel 2 two-thirds red, texel 3 one-third red, rest red.
const std::vector<uint8_t> kBc1Block = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};
// Transparent mode (c0 <= c1): index 3 is transparent black.
const std::vector<uint8_t> kBc1Transparent = {0x1F, 0x00, 0x00, 0xF8, 0x0C, 0x00, 0x00, 0x00};

// Two index bits belong to each texel, lowest first. 0xE4 is 11 10 01 00 in binary, so the first
// row of kBc1Block uses entries 0, 1, 2 and 3 in turn. In the transparent block 0x0C gives texel 0
// entry 0 and texel 1 entry 3.
TEST(DdsReader, EverySupportedFormatDecodesToItsPixels) {
  struct Case {
    const char* name;
    DdsSpec spec;
    std::vector<uint8_t> payload;
    TextureFormat format;
    std::vector<uint8_t> firstTexels;  // RGBA8 of texels 0..n
  };
  // The low nibble comes first in each byte, and 15 expands to 255. The colour half is the BC1
  // block again, so only alpha differs from that case.
  const std::vector<uint8_t> bc2 = [] {
    std::vector<uint8_t> b = {0x0F, 0xF0, 0, 0, 0, 0, 0, 0};  // alpha nibbles: 15, 0, 0, 15, then 0
    b.insert(b.end(), kBc1Block.begin(), kBc1Block.end());
    return b;
  }();
  // Alpha indices take three bits each, lowest first, and texel 2's run over into the next byte.
  // Entry 2 is six parts of 255 and one of 0: 1530 / 7, cut to 218.
  const std::vector<uint8_t> bc3 = [] {
    // alpha endpoints 255 and 0 (eight-value mode), indices: texel0 = 0 (255), texel1 = 1 (0), texel2 = 2 (218)
    std::vector<uint8_t> b = {255, 0, 0b10001000, 0, 0, 0, 0, 0};
    b.insert(b.end(), kBc1Block.begin(), kBc1Block.end());
    return b;
  }();
  // Masks say which byte is which channel: with red at 0xFF0000 the bytes 10, 20, 30 read as red
  // 30, green 20, blue 10. Without an alpha mask the fourth byte is ignored and alpha is 255.
  Case cases[] = {
      {"RGBA masks", {4, 4, 1, kRgb | kAlpha, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}}, Repeat({10, 20, 30, 40}, 16),
       TextureFormat::RGBA8, {10, 20, 30, 40}},
      {"BGRA masks", {4, 4, 1, kRgb | kAlpha, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}}, Repeat({10, 20, 30, 40}, 16),
       TextureFormat::BGRA8, {30, 20, 10, 40}},
      {"BGRX masks", {4, 4, 1, kRgb, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}}, Repeat({10, 20, 30, 0}, 16), TextureFormat::BGRA8,
       {30, 20, 10, 255}},
      {"DX10 R8G8B8A8", [] { DdsSpec s; s.dx10 = true; s.dxgi = 28; return s; }(), Repeat({1, 2, 3, 4}, 16),
       TextureFormat::RGBA8, {1, 2, 3, 4}},
      {"BC1", {4, 4, 1, kFourCC, FourCC("DXT1")}, kBc1Block, TextureFormat::BC1,
       {255, 0, 0, 255, 0, 0, 255, 255, 170, 0, 85, 255, 85, 0, 170, 255}},
      {"BC1 one-bit alpha", {4, 4, 1, kFourCC, FourCC("DXT1")}, kBc1Transparent, TextureFormat::BC1,
       {0, 0, 255, 255, 0, 0, 0, 0}},
      {"BC2", {4, 4, 1, kFourCC, FourCC("DXT3")}, bc2, TextureFormat::BC2, {255, 0, 0, 255, 0, 0, 255, 0, 170, 0, 85, 0, 85, 0, 170, 255}},
      {"BC3", {4, 4, 1, kFourCC, FourCC("DXT5")}, bc3, TextureFormat::BC3, {255, 0, 0, 255, 0, 0, 255, 0, 170, 0, 85, 218}},
      {"DX10 BC3", [] { DdsSpec s; s.dx10 = true; s.dxgi = 77; return s; }(), bc3, TextureFormat::BC3, {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<TextureImage> image = ReadDds(Dds(c.spec, c.payload), &error);
    ASSERT_TRUE(image) << c.name << ": " << error;
    EXPECT_EQ(image->format, c.format) << c.name;
    EXPECT_EQ(image->width, 4u);
    const std::vector<uint8_t> rgba = DecodeToRgba8(*image, 0, 0);
    ASSERT_EQ(rgba.size(), 64u);
    // Only as many texels are compared as the case lists; the size check above covers the rest.
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + std::ptrdiff_t(c.firstTexels.size())), c.firstTexels) << c.name;
  }
}

TEST(DdsReader, MipChainsAndCubeFaces) {
  DdsSpec chain{8, 4, 4, kFourCC, FourCC("DXT1")};
  // 8x4, 4x2, 2x1, 1x1: one block per level but the first (two blocks).
  std::optional<TextureImage> image = ReadDds(Dds(chain, Repeat(kBc1Block, 5)));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->levels.size(), 4u);
  EXPECT_EQ(image->Level(0, 3).width, 1u);
  EXPECT_EQ(image->Level(0, 2).height, 1u);
  // The first level's two blocks take 16 bytes and each later level 8, so the levels start at 0,
  // 16, 24 and 32, and the file needs 40.
  EXPECT_EQ(image->Level(0, 1).offset, 16u);
  EXPECT_EQ(image->Level(0, 3).offset, 32u);
  // A 1 x 1 level still stores a whole block, but only texel 0, the red one, belongs to the image.
  EXPECT_EQ(DecodeToRgba8(*image, 0, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_FALSE(ReadDds(Dds(chain, Repeat(kBc1Block, 4)))) << "one level short";

  // 0x200 marks a cube map and 0xFC00 sets the bits of all six faces.
  DdsSpec cube{2, 2, 2, kRgb | kAlpha, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}, 0x200 | 0xFC00};
  std::vector<uint8_t> faces;
  // Each face is stored with all its levels before the next begins: 16 bytes, then 4. The first
  // byte names the face, plus 100 on the small level, so a wrong offset shows as a wrong number:
  // face 5, level 1 reads 105.
  for (uint8_t f = 0; f < 6; ++f) {
    const std::vector<uint8_t> top = Repeat({f, 0, 0, 255}, 4), small = {uint8_t(f + 100), 0, 0, 255};
    faces.insert(faces.end(), top.begin(), top.end());
    faces.insert(faces.end(), small.begin(), small.end());
  }
  image = ReadDds(Dds(cube, faces));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->faceCount, 6u);
  EXPECT_EQ(DecodeToRgba8(*image, 4, 0)[0], 4);
  EXPECT_EQ(DecodeToRgba8(*image, 5, 1)[0], 105);
}

TEST(DdsReader, MalformedFilesAreRefused) {
  const std::vector<uint8_t> pixels = Repeat({1, 2, 3, 4}, 16);
  const DdsSpec rgba{4, 4, 1, kRgb | kAlpha, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}};
  // Each case aims at a single fault, and the payload is otherwise large enough where that
  // matters: the array has data for both its images. The huge image needs 2^42 bytes, which is 0
  // in 32-bit arithmetic, so a size computed that way would accept the 64 bytes given.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"wrong magic", [&] { auto f = Dds(rgba, pixels); f[0] = 'X'; return f; }()},
      {"truncated header", [&] { auto f = Dds(rgba, pixels); f.resize(60); return f; }()},
      {"truncated pixels", [&] { auto f = Dds(rgba, pixels); f.resize(f.size() - 1); return f; }()},
      {"unknown four-cc", Dds({4, 4, 1, kFourCC, FourCC("ATI2")}, Repeat({0}, 16))},
      {"24-bit pixels", Dds({4, 4, 1, kRgb, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}}, Repeat({0}, 48))},
      {"zero width", Dds({0, 4, 1, kRgb | kAlpha, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}}, pixels)},
      {"partial cube", Dds({4, 4, 1, kRgb | kAlpha, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}, 0x200 | 0x400}, pixels)},
      {"volume", Dds({4, 4, 1, kRgb | kAlpha, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}, 0x200000}, pixels)},
      {"DX10 array", [] { DdsSpec s; s.dx10 = true; s.dxgi = 28; s.arraySize = 2; return Dds(s, Repeat({0}, 128)); }()},
      {"DX10 float format", [] { DdsSpec s; s.dx10 = true; s.dxgi = 2; return Dds(s, Repeat({0}, 256)); }()},
      {"huge size", Dds({1u << 20, 1u << 20, 1, kRgb | kAlpha, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}}, pixels)},
  };
  for (const Case& c : cases) EXPECT_FALSE(ReadDds(c.file)) << c.name;
}

TEST(DdsReader, GeneratedSkyboxAndPngsLoad) {
  std::vector<uint8_t> bytes;
  // Reads the textures in the build's content folder, so they must have been generated before this
  // runs.
  ASSERT_TRUE(LoadBinaryFile(BuildContent() / "Assets/Textures/SkyboxTex.dds", bytes));
  const std::optional<TextureImage> sky = ReadDds(bytes);
  ASSERT_TRUE(sky);
  EXPECT_EQ(sky->format, TextureFormat::BC1);
  EXPECT_EQ(sky->width, 2 * sky->height);
  // Twelve levels are a full chain for a width of 2048, which halves eleven times to reach 1.
  EXPECT_EQ(sky->mipCount, 12u);

  const std::optional<TextureImage> black = ReadPngFile(BuildContent() / "Assets/Textures/BlackTexture.png");
  ASSERT_TRUE(black);
  EXPECT_EQ(black->format, TextureFormat::RGBA8);
  // The expected size comes from the image itself, so the texture may change its dimensions but
  // must stay opaque black.
  EXPECT_EQ(black->data, Repeat({0, 0, 0, 255}, size_t(black->width) * black->height));
  EXPECT_FALSE(ReadPngFile(BuildContent() / "Assets/Textures/NoSuch.png"));
}

}  // namespace
