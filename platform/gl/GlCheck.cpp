/*
 * Sends OpenGL errors to the log, either by polling with CheckError or through a driver callback,
 * and names GL objects for debuggers.
 */
#include "platform/gl/GlCheck.h"

#include "platform/Log.h"

namespace platform::gl {
namespace {

void GLAPIENTRY OnDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei length, const GLchar* message,
                               const void*) {
  if (severity == GL_DEBUG_SEVERITY_NOTIFICATION || severity == GL_DEBUG_SEVERITY_LOW) return;
  std::string text = type == GL_DEBUG_TYPE_ERROR ? "GL error: " : "GL: ";
  // A negative length means the message is null-terminated, so it is measured here.
  text.append(message, length < 0 ? std::char_traits<char>::length(message) : static_cast<size_t>(length));
  Log(text, "RENDERER");
}

}  // namespace

bool CheckError(int number) {
  bool failed = false;
  while (glGetError() != GL_NO_ERROR) failed = true;
  if (failed) Log("Error: " + std::to_string(number), "RENDERER");
  return !failed;
}

void InstallDebugOutput() {
  GLint flags = 0;
  glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
  if (!(flags & GL_CONTEXT_FLAG_DEBUG_BIT)) return;
  glEnable(GL_DEBUG_OUTPUT);
  // Synchronous output makes the driver call back inside the GL call that caused the message, so a
  // breakpoint in the callback shows the culprit on the stack.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(&OnDebugMessage, nullptr);
}

void Label(GLenum identifier, GLuint name, const std::string& label) {
  if (name != 0) glObjectLabel(identifier, name, static_cast<GLsizei>(label.size()), label.c_str());
}

}  // namespace platform::gl
