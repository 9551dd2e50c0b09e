#pragma once
// GL error reporting and debug names.

#include <epoxy/gl.h>

#include <string>

namespace platform::gl {

// Drains the GL error queue; when anything was queued, logs "Error: <number>"
// on "RENDERER" (the number names the failing step) and returns false.
bool CheckError(int number);

// Routes KHR_debug messages of medium and high severity to "RENDERER".
// Does nothing unless the context is a debug context.
void InstallDebugOutput();

// Debug name of a GL object (glObjectLabel), visible in GL debuggers.
void Label(GLenum identifier, GLuint name, const std::string& label);

}  // namespace platform::gl
