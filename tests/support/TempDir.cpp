/*
 * Creates uniquely named temporary folders and, on top of them, redirects the user-data
 * environment variables or the content root for the life of an object. Each redirecting object
 * records the old setting before changing it and puts it back in its destructor body, which runs
 * before its folder member is removed.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace testsupport {
namespace {

// Keeps an unset variable apart from an empty one, so restoring can unset it again.
std::optional<std::string> GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace

TempDir::TempDir(const std::string& prefix, const fs::path& parent) {
  const fs::path base = parent.empty() ? fs::temp_directory_path() : parent;
  std::error_code ec;
  fs::create_directories(base, ec);
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
  // afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

fs::path TempDir::Write(const std::string& relative, const std::string& bytes) const {
  const fs::path path = path_ / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TempHome::TempHome(const fs::path& parent)
    : dir_("home-", parent), oldDataHome_(GetEnv("XDG_DATA_HOME")), oldDesktop_(GetEnv("XDG_DESKTOP_DIR")) {
  fs::create_directories(DataHome());
  ::setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
  ::setenv("XDG_DESKTOP_DIR", (dir_.Path() / "Desktop").c_str(), 1);
}

TempHome::~TempHome() {
  RestoreEnv("XDG_DATA_HOME", oldDataHome_);
  RestoreEnv("XDG_DESKTOP_DIR", oldDesktop_);
}

TempContent::TempContent() : dir_("kestrova-content-"), previous_(platform::ContentRoot()) {
  platform::SetContentRoot(dir_.Path());
}

TempContent::~TempContent() { platform::SetContentRoot(previous_); }

fs::path TempContent::CopyFromBuild(const std::string& relative) const {
  const fs::path path = Root() / relative;
  fs::create_directories(path.parent_path());
  fs::copy_file(BuildContent() / relative, path, fs::copy_options::overwrite_existing);
  return path;
}

fs::path BuildContent() {
  const char* env = std::getenv("KESTROVA_CONTENT");
  return env ? fs::path(env) : fs::path("content");
}

}  // namespace testsupport
