/*
 * Owns the textures and framebuffers of a multisampled frame and moves its colour to the window in
 * two blits. For each frame Resolve must run after drawing and before PresentTo, which reads the
 * single-sample copy. All of it, the destructor included, needs the GL context to be current.
 */
#include "platform/gl/GlFramebuffer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/gl/GlCheck.h"

namespace platform::gl {

// Colour and depth share one count, so the smallest limit wins: wanting 8 with limits of 8, 8 and
// 4 gives 4.
int ChooseSampleCount(int wanted) {
  GLint maxSamples = 1, maxColour = 1, maxDepth = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &maxColour);
  glGetIntegerv(GL_MAX_DEPTH_TEXTURE_SAMPLES, &maxDepth);
  return std::max(1, std::min({wanted, static_cast<int>(maxSamples), static_cast<int>(maxColour),
                               static_cast<int>(maxDepth)}));
}

bool MultisampleTarget::Create(int width, int height, int samples) {
  // Texture storage made by glTextureStorage* cannot be resized, so a new size needs new objects
  // and the old ones are freed first.
  Destroy();
  // A size of 0 would be an invalid texture size, so it becomes 1.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  samples_ = std::max(1, samples);
  glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &colour_);
  glTextureStorage2DMultisample(colour_, samples_, GL_RGBA8, width_, height_, GL_TRUE);
  glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &depth_);
  // Samples and the fixed-location flag must match those of the colour texture, or the framebuffer
  // is incomplete.
  glTextureStorage2DMultisample(depth_, samples_, GL_DEPTH_COMPONENT32F, width_, height_, GL_TRUE);
  glCreateFramebuffers(1, &fbo_);
  glNamedFramebufferTexture(fbo_, GL_COLOR_ATTACHMENT0, colour_, 0);
  glNamedFramebufferTexture(fbo_, GL_DEPTH_ATTACHMENT, depth_, 0);
  glCreateTextures(GL_TEXTURE_2D, 1, &resolveColour_);
  glTextureStorage2D(resolveColour_, 1, GL_RGBA8, width_, height_);
  glCreateFramebuffers(1, &resolveFbo_);
  glNamedFramebufferTexture(resolveFbo_, GL_COLOR_ATTACHMENT0, resolveColour_, 0);
  Label(GL_TEXTURE, colour_, "RTV");
  Label(GL_TEXTURE, depth_, "Depth Buffer");
  Label(GL_FRAMEBUFFER, fbo_, "Back Buffer");
  return glCheckNamedFramebufferStatus(fbo_, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
         glCheckNamedFramebufferStatus(resolveFbo_, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void MultisampleTarget::Destroy() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteTextures(1, &depth_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (resolveColour_) glDeleteTextures(1, &resolveColour_);
  // Zeroed names make a second Destroy do nothing and turn Resolve and PresentTo into no-ops until
  // the next Create.
  fbo_ = colour_ = depth_ = resolveFbo_ = resolveColour_ = 0;
  width_ = height_ = samples_ = 0;
}

void MultisampleTarget::Resolve() {
  if (!fbo_) return;
  // A multisample resolve cannot scale, which is why the copy has the same size as the frame.
  glBlitNamedFramebuffer(fbo_, resolveFbo_, 0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
}

void MultisampleTarget::PresentTo(GLuint dst, int dstWidth, int dstHeight) {
  if (!fbo_) return;
  const bool same = dstWidth == width_ && dstHeight == height_;
  // Equal sizes copy pixel for pixel; linear filtering is used just for scaling.
  glBlitNamedFramebuffer(resolveFbo_, dst, 0, 0, width_, height_, 0, 0, dstWidth, dstHeight, GL_COLOR_BUFFER_BIT,
                         same ? GL_NEAREST : GL_LINEAR);
}

}  // namespace platform::gl
