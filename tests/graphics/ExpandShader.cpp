// Prints a shader file with its includes expanded, as the game hands it to
// the driver (for offline validation).

#include <cstdio>
#include <string>

#include "platform/gl/GlShader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <shader file>\n", argv[0]);
    return 2;
  }
  std::string error;
  const auto source = platform::gl::LoadShaderSource(argv[1], &error);
  if (!source) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::fwrite(source->data(), 1, source->size(), stdout);
  return 0;
}
