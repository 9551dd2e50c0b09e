/*
 * Builds GL programs from GLSL files in three steps that the caller chains: LoadShaderSource
 * flattens the includes, CompileShader makes one stage object, and LinkProgram joins the stages.
 * Failures give an empty optional or 0, with the reason in an optional out string.
 */
#include "platform/gl/GlShader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/gl/GlCheck.h"

namespace platform::gl {
namespace {

bool ReadFile(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// The quoted name of an '#include "name"' line, or nothing.
std::optional<std::string> IncludeName(const std::string& line) {
  const size_t hash = line.find_first_not_of(" \t");
  // The 8 is the length of "#include". An include in angle brackets yields nothing here, so its
  // line stays in the source.
  if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) return std::nullopt;
  const size_t open = line.find('"', hash + 8);
  const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

// Appends the file to out line by line and recurses at an include. The path enters seen before the
// recursion, so files that include each other end instead of looping.
bool Expand(const std::filesystem::path& file, std::set<std::filesystem::path>& seen, std::string& out,
            std::string* error) {
  std::string text;
  if (!ReadFile(file, text)) {
    if (error) *error = "cannot read " + file.string();
    return false;
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("GL_GOOGLE_include_directive") != std::string::npos) {
      // The blank line keeps the lines below at their old numbers. Expanded includes do shift
      // them, so driver messages count lines of the flattened source.
      out += '\n';
      continue;
    }
    if (auto name = IncludeName(line)) {
      // Normalising makes different spellings of a path compare equal: "fx/../Common.glsl" and
      // "Common.glsl" count as one file.
      const std::filesystem::path included = (file.parent_path() / *name).lexically_normal();
      if (seen.insert(included).second && !Expand(included, seen, out, error)) return false;
      continue;
    }
    out += line;
    out += '\n';
  }
  return true;
}

// The info log of a shader or program.
template <typename GetIv, typename GetLog>
std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
  GLint length = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating null, and at least one byte is kept for an empty
  // log. Returning through c_str() drops that null.
  std::string info(static_cast<size_t>(length > 0 ? length : 1), '\0');
  getLog(object, length, nullptr, info.data());
  return info.c_str();
}

}  // namespace

std::optional<std::string> LoadShaderSource(const std::filesystem::path& file, std::string* error) {
  // The top file counts as seen from the start, so an include that leads back to it adds nothing.
  std::set<std::filesystem::path> seen{file.lexically_normal()};
  std::string out;
  if (!Expand(file, seen, out, error)) return std::nullopt;
  return out;
}

GLenum ShaderStageFromType(const std::string& type) {
  if (type == "Vertex") return GL_VERTEX_SHADER;
  if (type == "Pixel") return GL_FRAGMENT_SHADER;
  if (type == "Geometry") return GL_GEOMETRY_SHADER;
  if (type == "Compute") return GL_COMPUTE_SHADER;
  return 0;
}

GLuint CompileShader(GLenum stage, const std::string& source, const std::string& label, std::string* log) {
  const GLuint shader = glCreateShader(stage);
  if (shader == 0) {
    if (log) *log = "glCreateShader failed";
    return 0;
  }
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The log belongs to the shader object and must be read before the delete.
    if (log) *log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
  }
  Label(GL_SHADER, shader, label);
  return shader;
}

GLuint LinkProgram(const std::vector<GLuint>& shaders, const std::string& label, std::string* log) {
  const GLuint program = glCreateProgram();
  for (GLuint s : shaders)
    if (s != 0) glAttachShader(program, s);
  glLinkProgram(program);
  // Detaching lets GL free the shaders as soon as the caller deletes them; this function does not
  // delete them itself, even when linking fails.
  for (GLuint s : shaders)
    if (s != 0) glDetachShader(program, s);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    if (log) *log = InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
  }
  Label(GL_PROGRAM, program, label);
  return program;
}

}  // namespace platform::gl
