/*
 * Prepares at startup what a crash handler needs, then writes the report with plain file
 * descriptors when a fatal signal arrives. InstallCrashHandler fills the static path and registers
 * the static stack before it hooks the signals, so OnCrash finds both ready and need not build
 * strings.
 */
#include "platform/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

char g_reportPath[4096];
alignas(16) char g_altStack[1 << 16];

void WriteText(int fd, const char* text) {
  size_t n = std::strlen(text);
  // write may take only part of the text, so the loop goes on from the first unwritten byte and
  // gives up on an error.
  while (n > 0) {
    ssize_t w = ::write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

// Digits are filled in from the end of the buffer backwards, so no reversal is needed: 255 in base
// 16 stores 'f', then 'f' before it. The do-while makes zero print as "0".
void WriteNumber(int fd, uintptr_t value, int base) {
  char buf[32];
  int i = sizeof(buf) - 1;
  buf[i] = '\0';
  do {
    const int digit = static_cast<int>(value % static_cast<uintptr_t>(base));
    buf[--i] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    value /= static_cast<uintptr_t>(base);
  } while (value && i > 0);
  WriteText(fd, buf + i);
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (segmentation fault)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic exception)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "signal";
  }
}

void OnCrash(int sig, siginfo_t* info, void*) {
  const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    WriteText(fd, "Kestrova crash report\nsignal: ");
    WriteNumber(fd, static_cast<uintptr_t>(sig), 10);
    WriteText(fd, " ");
    WriteText(fd, SignalName(sig));
    WriteText(fd, "\nfault address: 0x");
    WriteNumber(fd, reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16);
    WriteText(fd, "\nprocess: ");
    WriteNumber(fd, static_cast<uintptr_t>(::getpid()), 10);
    WriteText(fd, "\nbacktrace:\n");
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    ::close(fd);
  }
  // SA_RESETHAND put the default action back: the raised signal ends the
  // process as soon as this handler returns.
  ::raise(sig);
}

}  // namespace

void InstallCrashHandler(const std::string& reportPath) {
  // The last byte of the zero-initialised array is never written, so the path stays terminated
  // even when it is cut at 4095 characters.
  std::strncpy(g_reportPath, reportPath.c_str(), sizeof(g_reportPath) - 1);
  // backtrace loads its unwinder on first use; do that now, outside a handler.
  void* warm[1];
  ::backtrace(warm, 1);

  // A stack overflow leaves no room on the normal stack for a handler, so SA_ONSTACK below needs
  // this one.
  stack_t ss{};
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof(g_altStack);
  ::sigaltstack(&ss, nullptr);

  struct sigaction sa {};
  sa.sa_sigaction = &OnCrash;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace platform
