#pragma once
// Sampler objects: filters, one wrap mode on s, t and r, LOD 0 to FLT_MAX.

#include <epoxy/gl.h>

#include <string>

namespace platform::gl {

GLuint CreateSampler(GLenum minFilter, GLenum magFilter, GLenum wrap, const std::string& label);

}  // namespace platform::gl
