/*
 * Runs the game as a child process on an X server of its own and lets a test watch and drive it
 * from outside. The display comes first, since its name goes into the game's environment and into
 * the X connection. What the game prints arrives through a pipe and piles up in one growing text,
 * which the waiting and counting calls search from its start. The window is found by title over
 * the X connection, and its id then serves for captures and the close request. Keys and mouse go
 * through the xdotool program instead.
 */
#include "GameProcess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An empty frame returns false before the encoder is called. The last argument is the row stride:
// 3 bytes per pixel without padding, as Capture packs them.
bool gametest::Frame::Save(const std::string& path) const {
  return !rgb.empty() && stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

PrivateDisplay::PrivateDisplay(int width, int height) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The write end keeps its number in the child, because pipe() sets no close-on-exec flag, so the
  // number can be passed as an argument.
  const std::string fd = std::to_string(fds[1]);
  std::string exe = "/usr/bin/Xvfb";
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> args = {exe, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const bool started = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (!started) {
    pid_ = -1;
    ::close(fds[0]);
    return;
  }
  // The server writes its display number once it accepts connections.
  std::string number;
  // The parent's copy of the write end is closed by now, so a server that dies early gives end of
  // file here. Otherwise the loop ends at the newline or after 10 s without a byte. "99" and a
  // newline give ":99".
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

GameProcess::GameProcess(const std::string& display, std::map<std::string, std::string> extraEnv) {
  std::string pattern = (fs::temp_directory_path() / "kestrova-game-XXXXXX").string();
  home_ = ::mkdtemp(pattern.data());

  // Later entries win: the inherited environment first, then the fixed settings, then extraEnv,
  // which can thus put back KESTROVA_CONTENT.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    const size_t eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  env["HOME"] = home_.string();
  env["XDG_DATA_HOME"] = (home_ / "data").string();
  env.erase("XDG_CONFIG_HOME");
  env.erase("XDG_DESKTOP_DIR");
  env["DISPLAY"] = display;
  env["SDL_VIDEODRIVER"] = "x11";
  env["KESTROVA_TRACE_INPUT"] = "1";
  env.erase("KESTROVA_CONTENT");  // the game finds its content beside itself
  for (auto& [k, v] : extraEnv) env[k] = v;
  std::vector<std::string> flat;
  for (auto& [k, v] : env) flat.push_back(k + "=" + v);
  // These pointers lead into the strings of flat, so flat must stay unchanged until the spawn.
  std::vector<char*> envp;
  for (auto& s : flat) envp.push_back(s.data());
  envp.push_back(nullptr);

  int fds[2];
  if (::pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string exe = KESTROVA_EXE;
  char* argv[] = {exe.data(), nullptr};
  // Started from another folder: the game must find its content by itself.
  const std::string cwd = home_.string();
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // The read end must not block: ReadAvailable reads until nothing is left, and would otherwise
  // hang there while the game is silent.
  out_ = fds[0];
  ::fcntl(out_, F_SETFL, O_NONBLOCK);
}

GameProcess::~GameProcess() {
  // Once WaitForExit has reaped the child, its pid may belong to another process, so it is neither
  // killed nor waited for again.
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (out_ >= 0) ::close(out_);
  std::error_code ec;
  fs::remove_all(home_, ec);
}

void GameProcess::ReadAvailable() {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(out_, buf, sizeof(buf));
    if (n <= 0) break;
    output_.append(buf, static_cast<size_t>(n));
  }
}

// The text is searched before the clock is checked, so even a zero timeout looks once. Output from
// before the call counts too.
bool GameProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    ReadAvailable();
    if (output_.find(text) != std::string::npos) return true;
    if (Clock::now() >= end) return false;
    pollfd p{out_, POLLIN, 0};
    ::poll(&p, 1, 20);
  }
}

// Counts over the whole run, so callers note the count before an action and wait for that plus
// one. The search resumes one character on, so overlapping matches count: "aa" is found twice in
// "aaa".
int GameProcess::CountOutput(const std::string& text) {
  ReadAvailable();
  int n = 0;
  for (size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1)) ++n;
  return n;
}

bool GameProcess::WaitForCount(const std::string& text, int count, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (CountOutput(text) < count) {
    if (Clock::now() >= end) return false;
    pollfd p{out_, POLLIN, 0};
    ::poll(&p, 1, 20);
  }
  return true;
}

std::string GameProcess::Output() {
  ReadAvailable();
  return output_;
}

// Returns the raw wait status, to be read with WIFEXITED and WEXITSTATUS, or -1 when the time runs
// out.
int GameProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      ReadAvailable();
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

void GameProcess::Signal(int sig) { ::kill(pid_, sig); }

namespace {
// Windows come and go while the tree is walked: a request on one that just
// went away is no reason to end the test process (Xlib's default).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

XConnection::XConnection(const std::string& display) {
  XSetErrorHandler(&IgnoreXError);
  display_ = XOpenDisplay(display.c_str());
}

XConnection::~XConnection() {
  if (display_) XCloseDisplay(display_);
}

namespace {
// Depth first, the window itself before its children; the title must match exactly. Xlib allocates
// both the name and the child list, so each is freed here.
Window FindByTitle(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = title == name;
    XFree(name);
    if (match) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = FindByTitle(d, children[i], title);
    if (children) XFree(children);
  }
  return found;
}
}  // namespace

unsigned long XConnection::FindWindow(const std::string& title, std::chrono::milliseconds timeout) {
  if (!display_) return 0;
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    XWindowAttributes attrs;
    Window w = FindByTitle(display_, DefaultRootWindow(display_), title);
    // A window can carry its title before it is mapped; only a viewable one can be captured.
    if (w && XGetWindowAttributes(display_, w, &attrs) && attrs.map_state == IsViewable) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

bool XConnection::ClientSize(unsigned long window, int& width, int& height) {
  XWindowAttributes attrs;
  if (!display_ || !XGetWindowAttributes(display_, window, &attrs)) return false;
  width = attrs.width;
  height = attrs.height;
  return true;
}

bool XConnection::RequestClose(unsigned long window) {
  if (!display_) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool ok = XSendEvent(display_, window, False, NoEventMask, &e) != 0;
  // Nothing here waits for a reply, so without the flush the event could stay in Xlib's buffer.
  XFlush(display_);
  return ok;
}

bool XConnection::Capture(unsigned long window, std::vector<uint8_t>& rgb, int& width, int& height) {
  if (!display_ || !ClientSize(window, width, height)) return false;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                            ZPixmap);
  if (!image) return false;
  rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  uint8_t* out = rgb.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The shifts expect 8 bits per channel with red on top: 0xFF8040 becomes 255, 128, 64.
      const unsigned long p = XGetPixel(image, x, y);
      *out++ = static_cast<uint8_t>((p & image->red_mask) >> 16);
      *out++ = static_cast<uint8_t>((p & image->green_mask) >> 8);
      *out++ = static_cast<uint8_t>(p & image->blue_mask);
    }
  }
  XDestroyImage(image);
  return true;
}

// Waits for xdotool to end; true means it exited with 0, not that the game has handled the input.
// The arguments pass through the shell, which splits them at spaces.
bool Xdotool(const std::string& display, const std::string& args) {
  return std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}
