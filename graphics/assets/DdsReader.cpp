/*
 * Parses DDS files into a TextureImage and can decode one of its levels to plain RGBA8. ReadDds
 * checks the header, picks the format from the DX10 extension or the older pixel-format fields,
 * then lays out the levels and copies their bytes still compressed. DecodeToRgba8 works later on
 * that image, expanding 4x4 blocks through DecodeBlock and Bc1Palette. TextureLevelSize supplies
 * the level sizes that the offsets are built from.
 */
#include "graphics/assets/DdsReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
// Does not count the four magic bytes, so pixel data starts at byte 128, or at 148 with the DX10
// extension.
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kDx10HeaderSize = 20;
constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kCaps2Cubemap = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;
constexpr uint32_t kCaps2Volume = 0x200000;
constexpr uint32_t kDx10MiscCube = 0x4;
constexpr uint32_t kDx10Texture2D = 3;
constexpr uint32_t kMaxDimension = 16384;

// Packs the first character into the lowest byte, as a little-endian read of the file gives it:
// "DXT1" becomes 0x31545844. The uint8_t casts stop a negative char from spreading its sign bits.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// Copies the bytes because the offset may be unaligned. There is no bounds check, so the caller
// has to know that at + 4 lies within the file.
uint32_t U32(const std::vector<uint8_t>& f, size_t at) {
  uint32_t v;
  std::memcpy(&v, f.data() + at, 4);
  return v;
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

struct Format {
  TextureFormat format;
  bool srgb;
  bool forceOpaque;
};

// Takes DXGI_FORMAT numbers, which come here in pairs of a linear format and its sRGB twin. An
// unlisted number leaves out unchanged.
bool FormatFromDxgi(uint32_t dxgi, Format& out) {
  switch (dxgi) {
    case 28: out = {TextureFormat::RGBA8, false, false}; return true;
    case 29: out = {TextureFormat::RGBA8, true, false}; return true;
    case 87: out = {TextureFormat::BGRA8, false, false}; return true;
    case 91: out = {TextureFormat::BGRA8, true, false}; return true;
    case 71: out = {TextureFormat::BC1, false, false}; return true;
    case 72: out = {TextureFormat::BC1, true, false}; return true;
    case 74: out = {TextureFormat::BC2, false, false}; return true;
    case 75: out = {TextureFormat::BC2, true, false}; return true;
    case 77: out = {TextureFormat::BC3, false, false}; return true;
    case 78: out = {TextureFormat::BC3, true, false}; return true;
    default: return false;
  }
}

// Reads the older header fields, at offsets from the start of the file. They have no sRGB mark, so
// these formats are reported as linear. DXT2 and DXT4 share the block layouts of DXT3 and DXT5.
bool FormatFromPixelFormat(const std::vector<uint8_t>& f, Format& out) {
  const uint32_t flags = U32(f, 80), fourCC = U32(f, 84), bits = U32(f, 88);
  const uint32_t r = U32(f, 92), g = U32(f, 96), b = U32(f, 100), a = U32(f, 104);
  if (flags & kPfFourCC) {
    if (fourCC == FourCC('D', 'X', 'T', '1')) out = {TextureFormat::BC1, false, false};
    else if (fourCC == FourCC('D', 'X', 'T', '2') || fourCC == FourCC('D', 'X', 'T', '3')) out = {TextureFormat::BC2, false, false};
    else if (fourCC == FourCC('D', 'X', 'T', '4') || fourCC == FourCC('D', 'X', 'T', '5')) out = {TextureFormat::BC3, false, false};
    else return false;
    return true;
  }
  if (!(flags & kPfRgb) || bits != 32) return false;
  // Alpha counts only if the flag is set and the mask is the top byte. With a zero mask the fourth
  // byte is filler and is later forced to 255; other combinations are refused.
  const bool hasAlpha = (flags & kPfAlphaPixels) && a == 0xFF000000u;
  if (!hasAlpha && a != 0) return false;
  if (r == 0x000000FFu && g == 0x0000FF00u && b == 0x00FF0000u) out = {TextureFormat::RGBA8, false, !hasAlpha};
  else if (r == 0x00FF0000u && g == 0x0000FF00u && b == 0x000000FFu) out = {TextureFormat::BGRA8, false, !hasAlpha};
  else return false;
  return true;
}

// The two 5:6:5 endpoints and their interpolations; four RGBA colours.
void Bc1Palette(const uint8_t* block, uint8_t palette[4][4], bool allowTransparent) {
  uint16_t c[2];
  std::memcpy(&c[0], block, 2);
  std::memcpy(&c[1], block + 2, 2);
  for (int i = 0; i < 2; ++i) {
    // Copying the high bits into the low ones stretches each channel to the full range: 31 becomes
    // 255 rather than 248, and 16 becomes 132.
    const uint32_t r = (c[i] >> 11) & 31, g = (c[i] >> 5) & 63, b = c[i] & 31;
    palette[i][0] = uint8_t((r << 3) | (r >> 2));
    palette[i][1] = uint8_t((g << 2) | (g >> 4));
    palette[i][2] = uint8_t((b << 3) | (b >> 2));
    palette[i][3] = 255;
  }
  // In BC1 the order of the packed endpoints selects the mode. Channel ends 255 and 0 give 170 and
  // 85 in four-colour mode; the other mode gives 127 and a transparent black. BC2 and BC3 colour
  // is read in four-colour mode whatever the order.
  const bool fourColour = !allowTransparent || c[0] > c[1];
  for (int ch = 0; ch < 3; ++ch) {
    const int p0 = palette[0][ch], p1 = palette[1][ch];
    if (fourColour) {
      palette[2][ch] = uint8_t((2 * p0 + p1) / 3);
      palette[3][ch] = uint8_t((p0 + 2 * p1) / 3);
    } else {
      palette[2][ch] = uint8_t((p0 + p1) / 2);
      palette[3][ch] = 0;
    }
  }
  palette[2][3] = 255;
  palette[3][3] = fourColour ? 255 : 0;
}

// Writes 16 RGBA texels row by row. A BC1 block is 8 bytes of colour; BC2 and BC3 put 8 bytes of
// alpha before it, which overwrites the palette's alpha.
void DecodeBlock(TextureFormat format, const uint8_t* block, uint8_t out[16][4]) {
  const uint8_t* colour = format == TextureFormat::BC1 ? block : block + 8;
  uint8_t palette[4][4];
  Bc1Palette(colour, palette, format == TextureFormat::BC1);
  uint32_t bitsIdx;
  std::memcpy(&bitsIdx, colour + 4, 4);
  // Two index bits per texel, lowest first: texel 5 uses bits 10 and 11.
  for (int p = 0; p < 16; ++p) std::memcpy(out[p], palette[(bitsIdx >> (2 * p)) & 3], 4);
  if (format == TextureFormat::BC2) {
    for (int p = 0; p < 16; ++p) {
      const uint8_t nibble = (block[p / 2] >> ((p & 1) * 4)) & 15;
      // Multiplying by 17 spreads 0 to 15 over 0 to 255, so 8 becomes 136.
      out[p][3] = uint8_t(nibble * 17);
    }
  } else if (format == TextureFormat::BC3) {
    const int a0 = block[0], a1 = block[1];
    uint8_t alpha[8] = {uint8_t(a0), uint8_t(a1)};
    // The order of the endpoints selects the ramp. 255 and 0 give six steps from 218 down to 36; 0
    // and 255 give 51, 102, 153 and 204, plus fixed 0 and 255.
    if (a0 > a1) {
      for (int i = 1; i < 7; ++i) alpha[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
    } else {
      for (int i = 1; i < 5; ++i) alpha[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
      alpha[6] = 0;
      alpha[7] = 255;
    }
    // The 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so all 48 bits are gathered
    // first.
    uint64_t idx = 0;
    for (int i = 0; i < 6; ++i) idx |= uint64_t(block[2 + i]) << (8 * i);
    for (int p = 0; p < 16; ++p) out[p][3] = alpha[(idx >> (3 * p)) & 7];
  }
}

}  // namespace

size_t TextureLevelSize(TextureFormat format, uint32_t width, uint32_t height) {
  // Partial blocks are stored whole: a 5x5 BC1 level takes 2 * 2 * 8 = 32 bytes, and a 1x1 level
  // still takes 8.
  const size_t bw = std::max<size_t>(1, (width + 3) / 4), bh = std::max<size_t>(1, (height + 3) / 4);
  switch (format) {
    case TextureFormat::BC1: return bw * bh * 8;
    case TextureFormat::BC2:
    case TextureFormat::BC3: return bw * bh * 16;
    default: return size_t(width) * height * 4;
  }
}

std::optional<TextureImage> ReadDds(const std::vector<uint8_t>& f, std::string* error) {
  // The size is tested first, since the header reads that follow rely on these 128 bytes.
  if (f.size() < 4 + kHeaderSize || U32(f, 0) != kMagic || U32(f, 4) != kHeaderSize) {
    Fail(error, "not a DDS file");
    return std::nullopt;
  }
  TextureImage image;
  image.height = U32(f, 12);
  image.width = U32(f, 16);
  const uint32_t flags = U32(f, 8);
  // The count field is used only when its flag is set, and a stored 0 is read as 1.
  image.mipCount = (flags & kFlagMipCount) ? std::max<uint32_t>(1, U32(f, 28)) : 1;
  const uint32_t caps2 = U32(f, 112);
  size_t offset = 4 + kHeaderSize;
  Format fmt{};
  const bool dx10 = (U32(f, 80) & kPfFourCC) && U32(f, 84) == FourCC('D', 'X', '1', '0');
  if (dx10) {
    if (f.size() < offset + kDx10HeaderSize) {
      Fail(error, "truncated DX10 header");
      return std::nullopt;
    }
    const uint32_t dxgi = U32(f, offset), dimension = U32(f, offset + 4), misc = U32(f, offset + 8),
                   arraySize = U32(f, offset + 12);
    offset += kDx10HeaderSize;
    if (!FormatFromDxgi(dxgi, fmt) || dimension != kDx10Texture2D || arraySize != 1) {
      Fail(error, "unsupported DX10 format");
      return std::nullopt;
    }
    image.faceCount = (misc & kDx10MiscCube) ? 6 : 1;
  } else {
    if (!FormatFromPixelFormat(f, fmt)) {
      Fail(error, "unsupported pixel format");
      return std::nullopt;
    }
    if (caps2 & kCaps2Volume) {
      Fail(error, "volume textures are not supported");
      return std::nullopt;
    }
    if (caps2 & kCaps2Cubemap) {
      if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces) {
        Fail(error, "partial cube maps are not supported");
        return std::nullopt;
      }
      image.faceCount = 6;
    }
  }
  // Checked before the levels are laid out, which bounds that loop. A full chain from 16384 down
  // to 1 has 15 levels.
  if (image.width == 0 || image.height == 0 || image.width > kMaxDimension || image.height > kMaxDimension ||
      image.mipCount > 15) {
    Fail(error, "bad dimensions");
    return std::nullopt;
  }
  image.format = fmt.format;
  image.srgb = fmt.srgb;
  size_t total = 0;
  // Each face stores its whole mip chain before the next face. An 8x8 BC1 cube with 3 mips takes
  // 32 + 8 + 8 = 48 bytes per face, so face 1 starts at 48.
  for (uint32_t face = 0; face < image.faceCount; ++face) {
    uint32_t w = image.width, h = image.height;
    for (uint32_t mip = 0; mip < image.mipCount; ++mip) {
      TextureLevel level{w, h, total, TextureLevelSize(image.format, w, h)};
      total += level.size;
      image.levels.push_back(level);
      w = std::max<uint32_t>(1, w / 2);
      h = std::max<uint32_t>(1, h / 2);
    }
  }
  // The header checks ensure offset is within the file, so the subtraction cannot wrap. Extra
  // bytes at the end are ignored.
  if (f.size() - offset < total) {
    Fail(error, "file shorter than its levels");
    return std::nullopt;
  }
  image.data.assign(f.begin() + static_cast<std::ptrdiff_t>(offset),
                    f.begin() + static_cast<std::ptrdiff_t>(offset + total));
  if (fmt.forceOpaque)
    for (size_t i = 3; i < image.data.size(); i += 4) image.data[i] = 255;
  return image;
}

// Returns tightly packed rows without converting sRGB values. The face and mip have to exist in
// the image.
std::vector<uint8_t> DecodeToRgba8(const TextureImage& image, uint32_t face, uint32_t mip) {
  const TextureLevel& level = image.Level(face, mip);
  const uint8_t* src = image.data.data() + level.offset;
  std::vector<uint8_t> out(size_t(level.width) * level.height * 4);
  if (image.format == TextureFormat::RGBA8) {
    std::memcpy(out.data(), src, out.size());
  } else if (image.format == TextureFormat::BGRA8) {
    for (size_t i = 0; i < out.size(); i += 4) {
      out[i] = src[i + 2];
      out[i + 1] = src[i + 1];
      out[i + 2] = src[i];
      out[i + 3] = src[i + 3];
    }
  } else {
    const size_t blockBytes = image.format == TextureFormat::BC1 ? 8 : 16;
    const uint32_t bw = std::max<uint32_t>(1, (level.width + 3) / 4), bh = std::max<uint32_t>(1, (level.height + 3) / 4);
    uint8_t texels[16][4];
    for (uint32_t by = 0; by < bh; ++by)
      for (uint32_t bx = 0; bx < bw; ++bx) {
        DecodeBlock(image.format, src + (size_t(by) * bw + bx) * blockBytes, texels);
        for (uint32_t p = 0; p < 16; ++p) {
          const uint32_t x = bx * 4 + p % 4, y = by * 4 + p / 4;
          // Edge blocks reach past the level: at width 5 the second block covers x 4 to 7 and only
          // x 4 is kept. Without the test, texels would spill into the next row or past the
          // buffer.
          if (x < level.width && y < level.height) std::memcpy(&out[(size_t(y) * level.width + x) * 4], texels[p], 4);
        }
      }
  }
  return out;
}
