#pragma once
// A private XDG data home (and HOME) for tests that write user files.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

class TempHome {
public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    ::setenv("XDG_DATA_HOME", (path_ / "data").c_str(), 1);
    ::setenv("HOME", path_.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ~TempHome() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};
