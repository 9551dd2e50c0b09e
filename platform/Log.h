#pragma once
// Log lines from the platform layer reach the debug console through this sink,
// which the console installs; until then they go to standard error.

#include <string>

namespace platform {

using LogSink = void (*)(const std::string& text, const std::string& channel);
void SetLogSink(LogSink sink);
void Log(const std::string& text, const std::string& channel);

}  // namespace platform
