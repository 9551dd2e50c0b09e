/*
 * Passes each line to the installed sink, or prints it to standard error while the sink is null.
 */
#include "platform/Log.h"

#include <cstdio>

namespace platform {
namespace {
LogSink g_sink = nullptr;
}

void SetLogSink(LogSink sink) { g_sink = sink; }

void Log(const std::string& text, const std::string& channel) {
  if (g_sink) {
    g_sink(text, channel);
  } else {
    std::fprintf(stderr, "[%s] %s\n", channel.c_str(), text.c_str());
  }
}

}  // namespace platform
