/*
 * Creates a labelled sampler object from the given filters and wrap mode; the caller owns it and
 * must delete it.
 */
#include "platform/gl/GlSampler.h"

#include <cfloat>

#include "platform/gl/GlCheck.h"

namespace platform::gl {

GLuint CreateSampler(GLenum minFilter, GLenum magFilter, GLenum wrap, const std::string& label) {
  GLuint sampler = 0;
  glCreateSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
  for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    glSamplerParameteri(sampler, axis, static_cast<GLint>(wrap));
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, 0.0f);
  // With no practical upper limit, the texture's own mip count decides the smallest level that can
  // be sampled.
  glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, FLT_MAX);
  Label(GL_SAMPLER, sampler, label);
  return sampler;
}

}  // namespace platform::gl
