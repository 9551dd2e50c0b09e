#pragma once
// Runs the real game executable as a child process under the test's X server
// and reads what it prints; finds and talks to its window through Xlib.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Sanitizer.h"

struct _XDisplay;

namespace gametest {
// From the close request to the end of the process: one more frame, then the
// shutdown; a sanitizer build under load draws a frame or two a second.
#if KESTROVA_ASAN
inline constexpr std::chrono::seconds kQuit{20};
#else
inline constexpr std::chrono::seconds kQuit{5};
#endif

// A view of the game's window: RGB rows, top row first.
struct Frame {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
  // As a PNG file; false when it could not be written.
  bool Save(const std::string& path) const;
};

// What the game prints when it posts a sound (KESTROVA_TRACE_SOUND).
inline std::string Posted(const char* how, uint32_t id, const char* object = "") {
  return std::string("sound: ") + how + " " + std::to_string(id) + " " + object;
}
}  // namespace gametest

// An X server of the test's own, so that no other window takes the keyboard
// focus or the pointer from the game. Its one display mode (1280 x 720 unless
// asked otherwise) is the game's first and so its starting resolution.
class PrivateDisplay {
public:
  explicit PrivateDisplay(int width = 1280, int height = 720);
  ~PrivateDisplay();
  bool Ok() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }  // ":N"

private:
  pid_t pid_ = -1;
  std::string name_;
};

class GameProcess {
public:
  // Starts the game on the display with a private home (settings, saves,
  // desktop) and input tracing.
  explicit GameProcess(const std::string& display, std::map<std::string, std::string> extraEnv = {});
  ~GameProcess();

  // Waits until a printed line contains text; true when seen in time.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout);
  int CountOutput(const std::string& text);
  // Waits until the text has been printed count times.
  bool WaitForCount(const std::string& text, int count, std::chrono::milliseconds timeout);
  // Waits for the process to end: its wait status, or -1 on time-out.
  int WaitForExit(std::chrono::milliseconds timeout);
  void Signal(int sig);
  pid_t Pid() const { return pid_; }
  const std::filesystem::path& Home() const { return home_; }
  std::string Output();

private:
  void ReadAvailable();

  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
  std::filesystem::path home_;
  bool exited_ = false;
};

class XConnection {
public:
  explicit XConnection(const std::string& display);
  ~XConnection();
  bool Ok() const { return display_ != nullptr; }
  // The top-level window with this title, waiting for it to appear; 0 if none.
  unsigned long FindWindow(const std::string& title, std::chrono::milliseconds timeout);
  bool ClientSize(unsigned long window, int& width, int& height);
  // Asks the window to close the way a window manager does (WM_DELETE_WINDOW).
  bool RequestClose(unsigned long window);
  // What the window shows: RGB rows, top row first.
  bool Capture(unsigned long window, std::vector<uint8_t>& rgb, int& width, int& height);

private:
  _XDisplay* display_ = nullptr;
};

// Runs xdotool on the display with the arguments; true on success.
bool Xdotool(const std::string& display, const std::string& args);
