/*
 * Maps the game's Windows-style content paths onto real files and finds the user's folders. A
 * content path is first split and checked, then walked one component at a time from ContentRoot,
 * and reading and writing differ only in what a missing component means. The content root and the
 * preference path are worked out on first use and kept in function statics.
 */
#include "platform/Paths.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

fs::path& Root() {
  static fs::path root;
  return root;
}

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits on either slash and drops empty and "." segments. Returns false for
// anything that would climb out of the root.
bool SplitContentPath(const std::string& path, std::vector<std::string>& parts) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return false;
  if (path.size() > 1 && path[1] == ':') return false;  // drive letter
  std::string cur;
  auto flush = [&]() -> bool {
    // Any ".." is refused, even one that would stay inside the root, such as "a/../b".
    if (cur == "..") return false;
    if (!cur.empty() && cur != ".") parts.push_back(cur);
    cur.clear();
    return true;
  };
  // "./Assets//Comms.xml" yields "Assets" and "Comms.xml".
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!flush()) return false;
    } else {
      cur += c;
    }
  }
  // The last segment has no slash after it, so it is checked and stored here.
  return flush();
}

std::optional<fs::path> Resolve(const std::string& contentPath, bool mustExist) {
  std::vector<std::string> parts;
  if (!SplitContentPath(contentPath, parts)) {
    Log("!!! Content path refused: " + contentPath, "MAIN");
    return std::nullopt;
  }
  fs::path cur = ContentRoot();
  std::error_code ec;
  for (size_t i = 0; i < parts.size(); ++i) {
    fs::path exact = cur / parts[i];
    // An exact name wins over one that differs in case, and saves listing the folder.
    if (fs::exists(exact, ec)) {
      cur = exact;
      continue;
    }
    bool found = false;
    const std::string want = Lower(parts[i]);
    if (fs::is_directory(cur, ec)) {
      for (const auto& entry : fs::directory_iterator(cur, ec)) {
        if (Lower(entry.path().filename().string()) == want) {
          cur = entry.path();
          found = true;
          break;
        }
      }
    }
    if (!found) {
      // A reader needs the whole path to exist. A writer keeps the part already matched: with
      // "Assets" on disk, "assets/New/x.bin" becomes "Assets/New/x.bin" under the root.
      if (mustExist) return std::nullopt;
      // The rest does not exist yet: keep the names as written.
      for (; i < parts.size(); ++i) cur /= parts[i];
      return cur;
    }
  }
  return cur;
}

}  // namespace

const fs::path& ContentRoot() {
  fs::path& root = Root();
  // A root set earlier through SetContentRoot skips this choice. Otherwise the environment
  // variable comes before the executable's folder, and the working directory is the last resort.
  if (root.empty()) {
    if (const char* env = std::getenv("KESTROVA_CONTENT")) {
      root = env;
    } else if (char* base = SDL_GetBasePath()) {
      root = fs::path(base) / "content";
      SDL_free(base);
    } else {
      root = fs::current_path() / "content";
    }
  }
  return root;
}

void SetContentRoot(const fs::path& root) { Root() = root; }

std::optional<fs::path> ResolveContentPath(const std::string& contentPath) {
  return Resolve(contentPath, true);
}

std::optional<fs::path> ContentPathForWriting(const std::string& contentPath) {
  return Resolve(contentPath, false);
}

const std::string& PrefPath() {
  static std::string path;
  if (path.empty()) {
    if (char* p = SDL_GetPrefPath("Team Halvark", "Kestrova")) {
      path = p;
      SDL_free(p);
    } else {
      const char* home = std::getenv("HOME");
      path = std::string(home ? home : ".") + "/.local/share/Team Halvark/Kestrova/";
      std::error_code ec;
      fs::create_directories(path, ec);
    }
  }
  return path;
}

std::string DesktopPath() {
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
  std::string desktop;
  if (const char* env = std::getenv("XDG_DESKTOP_DIR")) desktop = env;
  // The environment variable takes precedence; the user-dirs file is read only without it.
  if (desktop.empty()) {
    // ~/.config/user-dirs.dirs holds XDG_DESKTOP_DIR="$HOME/Desktop".
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    std::ifstream in(cfg && *cfg ? std::string(cfg) + "/user-dirs.dirs" : home + "/.config/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
      const std::string key = "XDG_DESKTOP_DIR=\"";
      // rfind from position 0 tests for a prefix, so commented-out lines are skipped.
      if (line.rfind(key, 0) != 0) continue;
      std::string v = line.substr(key.size());
      if (!v.empty() && v.back() == '"') v.pop_back();
      // "$HOME" is 5 characters long: with home "/home/u", "$HOME/Desk" becomes "/home/u/Desk".
      if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
      desktop = v;
    }
  }
  if (desktop.empty()) desktop = home + "/Desktop";
  std::error_code ec;
  fs::create_directories(desktop, ec);
  return desktop;
}

// Folder "a" and relative "b\\c" give "a/b/c". An empty folder adds no leading slash, so the
// result stays relative.
std::string JoinPath(const std::string& folder, const std::string& relative) {
  std::string out = folder;
  if (!out.empty() && out.back() != '/') out += '/';
  for (char c : relative) out += (c == '\\') ? '/' : c;
  return out;
}

// The parent must already exist, since mkdir creates a single level.
bool MakeDirectory(const std::string& path) {
  return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace platform
