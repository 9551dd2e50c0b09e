#pragma once
// GLSL 4.50 shader files: reading with includes, compiling and linking.
//
// Shader files may pull in shared files with
//   #extension GL_GOOGLE_include_directive : require
//   #include "Common.glsl"
// (the form glslangValidator understands). The loader expands each include in
// place, relative to the including file, once per file, and drops the
// extension line, so the driver sees one plain source.

#include <epoxy/gl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::gl {

// The source of a shader file with its includes expanded; nothing when the
// file or one of its includes cannot be read (the reason goes to *error).
std::optional<std::string> LoadShaderSource(const std::filesystem::path& file, std::string* error = nullptr);

// GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER or GL_COMPUTE_SHADER
// for "Vertex", "Pixel", "Geometry", "Compute"; 0 for anything else.
GLenum ShaderStageFromType(const std::string& type);

// Compiles one stage. Returns the shader object, or 0 with the info log in *log.
GLuint CompileShader(GLenum stage, const std::string& source, const std::string& label, std::string* log = nullptr);

// Links the given shader objects (zeros are skipped) into a program.
// Returns the program, or 0 with the info log in *log.
GLuint LinkProgram(const std::vector<GLuint>& shaders, const std::string& label, std::string* log = nullptr);

}  // namespace platform::gl
