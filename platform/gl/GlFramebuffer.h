#pragma once
// The renderer's own multisampled frame: RGBA8 colour and 32-bit float depth,
// both textures with fixed sample locations, so the light-culling pass can
// read the depth as a sampler2DMS. Resolved into a single-sample copy (which
// tests read back) and from there into the window at present.

#include <cstdint>

namespace platform::gl {

// min(wanted, what the driver grants for colour and depth textures), at least 1.
int ChooseSampleCount(int wanted);

class MultisampleTarget {
public:
  MultisampleTarget() = default;
  MultisampleTarget(const MultisampleTarget&) = delete;
  MultisampleTarget& operator=(const MultisampleTarget&) = delete;
  ~MultisampleTarget() { Destroy(); }

  // (Re)creates the attachments; false when the framebuffer is incomplete.
  bool Create(int width, int height, int samples);
  void Destroy();

  // Resolves the samples into the single-sample copy.
  void Resolve();
  // Copies the resolved frame into dst (0 = the window), scaled when the sizes differ.
  void PresentTo(uint32_t dst, int dstWidth, int dstHeight);

  uint32_t Framebuffer() const { return fbo_; }
  uint32_t ResolvedFramebuffer() const { return resolveFbo_; }
  uint32_t ColourTexture() const { return colour_; }
  uint32_t DepthTexture() const { return depth_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Samples() const { return samples_; }

private:
  uint32_t fbo_ = 0, colour_ = 0, depth_ = 0;
  uint32_t resolveFbo_ = 0, resolveColour_ = 0;  // single-sample copy
  int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace platform::gl
