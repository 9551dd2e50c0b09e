#pragma once
// Runs the real game executable as a child process under the test's X server
// and reads what it prints; finds and talks to its window through Xlib.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct _XDisplay;

class GameProcess {
public:
  // Starts the game with a private home (settings, saves, desktop) and input tracing.
  explicit GameProcess(std::map<std::string, std::string> extraEnv = {});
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

// The display of the test (DISPLAY), or null.
class XConnection {
public:
  XConnection();
  ~XConnection();
  bool Ok() const { return display_ != nullptr; }
  // The top-level window with this title, waiting for it to appear; 0 if none.
  unsigned long FindWindow(const std::string& title, std::chrono::milliseconds timeout);
  bool ClientSize(unsigned long window, int& width, int& height);
  // Asks the window to close the way a window manager does (WM_DELETE_WINDOW).
  bool RequestClose(unsigned long window);

private:
  _XDisplay* display_ = nullptr;
};

// Runs xdotool with the arguments; true on success.
bool Xdotool(const std::string& args);
