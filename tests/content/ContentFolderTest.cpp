// scripts/copy-content.cmake, the step that copies the authored content into
// the build's content folder, run on a folder of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds a small source tree and a content tree under one temporary root, then runs the real CMake
// script on them as a child process. Tests change the sources, call Copy and look at what is in
// the content tree, which stays in place between Copy calls within a test.
class CopyContent : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // share this path, so the folder is cleared here as well as in TearDown.
    root_ = fs::temp_directory_path() / ("kestrova-content-" + std::to_string(getpid()));
    fs::remove_all(root_);
    Write(Source("assets/assets.xml"), "<Assets/>");
    Write(Source("assets/Shaders/Old.vert"), "void main() {}");
    Write(Source("settings/Default_Settings.xml"), "<Root/>");
    Write(Source("resources/SoundBanks/Init.bnk"), "<SoundBank/>");
    // Placed directly in the content tree and never listed for copying, so a test can tell whether
    // the script removes files it did not put there.
    Write(Content("Assets/Models/Generated.fbx"), "written by a generator");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Source(const std::string& relative) const { return root_ / "src" / relative; }
  fs::path Content(const std::string& relative) const { return root_ / "content" / relative; }
  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before any
    // later step reads it. An existing file is overwritten.
    std::ofstream(path) << text;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Runs the copy for these source files (relative to src/); true on success.
  bool Copy(const std::vector<std::string>& files) const {
    std::ofstream list(root_ / "list.txt");
    for (const std::string& f : files) list << Source(f).string() << "\n";
    // Closing flushes the list; otherwise the child process could read it empty or cut short.
    list.close();
    // The paths are quoted so that spaces in them survive the shell. CMake needs the -D
    // definitions ahead of -P for the script to see them.
    const std::string command = std::string("\"") + KESTROVA_CMAKE + "\" -DSRC=\"" + (root_ / "src").string() +
                                "\" -DDST=\"" + (root_ / "content").string() + "\" -DLIST=\"" +
                                (root_ / "list.txt").string() + "\" -DRECORD=\"" +
                                Content(".stamps/authored-files.txt").string() + "\" -P \"" KESTROVA_COPY_SCRIPT "\"";
    // Zero means the shell ran CMake and the script ended without an error; a failed start counts
    // as a failed copy too.
    return std::system(command.c_str()) == 0;
  }

  fs::path root_;
};

const std::vector<std::string> kAll = {"assets/assets.xml", "assets/Shaders/Old.vert", "settings/Default_Settings.xml",
                                       "resources/SoundBanks/Init.bnk"};

TEST_F(CopyContent, EachFolderLandsUnderItsContentName) {
  ASSERT_TRUE(Copy(kAll));
  EXPECT_EQ(Read(Content("Assets/assets.xml")), "<Assets/>");
  EXPECT_EQ(Read(Content("Assets/Shaders/Old.vert")), "void main() {}");
  EXPECT_EQ(Read(Content("Settings/Default_Settings.xml")), "<Root/>");
  EXPECT_EQ(Read(Content("Resources/SoundBanks/Init.bnk")), "<SoundBank/>");
}

TEST_F(CopyContent, AFileRemovedFromTheSourcesLeavesTheContentFolder) {
  ASSERT_TRUE(Copy(kAll));
  fs::remove(Source("assets/Shaders/Old.vert"));
  // The file is gone both from disk and from the list, as it would be after a deletion in the
  // source tree.
  ASSERT_TRUE(Copy({"assets/assets.xml", "settings/Default_Settings.xml", "resources/SoundBanks/Init.bnk"}));
  EXPECT_FALSE(fs::exists(Content("Assets/Shaders/Old.vert")));
  EXPECT_TRUE(fs::exists(Content("Assets/assets.xml")));
  EXPECT_EQ(Read(Content("Assets/Models/Generated.fbx")), "written by a generator") << "not ours to remove";
  // Put back, it is copied again.
  Write(Source("assets/Shaders/Old.vert"), "void main() { }");
  // The restored text has one more space between the braces than the first version, so the check
  // below cannot pass on an old copy.
  ASSERT_TRUE(Copy(kAll));
  EXPECT_EQ(Read(Content("Assets/Shaders/Old.vert")), "void main() { }");
}

TEST_F(CopyContent, ChangedFilesAreCopiedAndUnchangedOnesLeftAlone) {
  ASSERT_TRUE(Copy(kAll));
  // Both copies are set back an hour, so a rewrite would show as a newer time. The source of
  // assets.xml is then newer than its copy although the text is the same, and the copy must still
  // be left alone: a newer source time alone is no reason to copy.
  const auto old = fs::last_write_time(Content("Assets/assets.xml")) - std::chrono::hours(1);
  fs::last_write_time(Content("Assets/assets.xml"), old);
  fs::last_write_time(Content("Settings/Default_Settings.xml"), old);
  Write(Source("settings/Default_Settings.xml"), "<Root><Setting ID=\"0\" value=\"1\"/></Root>");
  ASSERT_TRUE(Copy(kAll));
  EXPECT_EQ(fs::last_write_time(Content("Assets/assets.xml")), old);
  EXPECT_EQ(Read(Content("Settings/Default_Settings.xml")), "<Root><Setting ID=\"0\" value=\"1\"/></Root>");
}

TEST_F(CopyContent, AFileFromOutsideTheContentFoldersIsRefused) {
  // The file really exists and is listed beside a valid one, so the failure comes from its folder,
  // and one such entry is enough to fail the whole run.
  Write(Source("tools/Gen.cpp"), "int main() {}");
  EXPECT_FALSE(Copy({"assets/assets.xml", "tools/Gen.cpp"}));
}

}  // namespace
