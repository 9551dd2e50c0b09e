#pragma once
// Temporary folders for tests: a plain one, a private user-data home and a
// private content root. Each is removed, and what it changed restored, when it
// goes out of scope.

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// A fresh folder "<parent>/<prefix>XXXXXX" (parent: the system's temporary
// folder when empty).
class TempDir {
public:
  explicit TempDir(const std::string& prefix = "kestrova-test-", const std::filesystem::path& parent = {});
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes bytes to a file under the folder (parents made); its full path.
  std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;

private:
  std::filesystem::path path_;
};

// A private data home: XDG_DATA_HOME (where the game keeps its settings and
// save) and XDG_DESKTOP_DIR (where a crash report would go) point into a fresh
// folder. The game reads its data folder once per process, so a home made
// after the first read changes nothing for the game: the test main makes one
// per process before any test runs.
class TempHome {
public:
  explicit TempHome(const std::filesystem::path& parent = {});
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& Path() const { return dir_.Path(); }
  std::filesystem::path DataHome() const { return dir_.Path() / "data"; }

private:
  TempDir dir_;
  std::optional<std::string> oldDataHome_, oldDesktop_;
};

// A fresh content root for one test; the previous root comes back after.
class TempContent {
public:
  TempContent();
  ~TempContent();
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::filesystem::path& Root() const { return dir_.Path(); }
  std::filesystem::path Write(const std::string& relative, const std::string& bytes) const {
    return dir_.Write(relative, bytes);
  }
  // Copies a file of the build's generated content into this root.
  std::filesystem::path CopyFromBuild(const std::string& relative) const;

private:
  TempDir dir_;
  std::filesystem::path previous_;
};

// The build's content folder (KESTROVA_CONTENT, as the test runner sets it).
std::filesystem::path BuildContent();

}  // namespace testsupport
