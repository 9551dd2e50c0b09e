#pragma once
// A crash writes a report ("dump.mdmp": the signal, the fault address and a
// backtrace) and then still ends the process by the same signal.

#include <string>

namespace platform {

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an
// alternate stack; the report goes to reportPath (computed now, since the
// handler may only make async-signal-safe calls).
void InstallCrashHandler(const std::string& reportPath);

}  // namespace platform
