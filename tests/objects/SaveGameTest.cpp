// The save file: format, reading by position, defaults for missing or broken
// files, and writes that never leave a broken save behind.
#include "core/SaveGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "tests/support/LogProbe.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings as they are, so contents can be compared byte for byte. A missing
// file gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Creates the missing folders first, as SetUp removes them. The stream is a temporary, so the file
// is flushed and closed when the statement ends and can be read at once.
void WriteAll(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The save lives in this test process's private data home (the test main's).
class SaveFile : public ::testing::Test {
protected:
  // Removes the whole save folder, including a leftover temporary file, and resets the flags,
  // which are static and would carry over from the test before.
  void SetUp() override {
    std::error_code ec;
    fs::remove_all(fs::path(SaveGamePath()).parent_path(), ec);
    SaveGame::IntroSeen = SaveGame::TutorialSeen = false;
  }
};

TEST_F(SaveFile, TheSaveLivesInAHomeOfThisProcessAlone) {
  const char* home = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(SaveGamePath(), std::string(home) + "/Team Halvark/Kestrova/GameSaves/IFPS.xml");
  // "<test homes>/home-XXXXXX/data": a folder made for this process.
  const fs::path own = fs::path(home).parent_path();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(own.filename().string().rfind("home-", 0), 0u) << own;
  if (const char* parent = std::getenv("KESTROVA_TEST_HOME")) {
    EXPECT_EQ(own.parent_path(), fs::path(parent));
  }
}

TEST_F(SaveFile, MissingFileMeansFirstRun) {
  ASSERT_NE(SaveGamePath().find("Team Halvark/Kestrova/GameSaves/IFPS.xml"), std::string::npos);
  // Set to true first, so that false afterwards proves the load reset them.
  SaveGame::IntroSeen = SaveGame::TutorialSeen = true;
  testsupport::LogWatch log;
  EXPECT_FALSE(LoadSaveGame());
  EXPECT_FALSE(SaveGame::IntroSeen);
  EXPECT_FALSE(SaveGame::TutorialSeen);
  EXPECT_EQ(log.Count("No save file"), 1);
  EXPECT_FALSE(fs::exists(SaveGamePath()));  // reading never writes
}

TEST_F(SaveFile, WriteCreatesTheFolderAndRoundTrips) {
  EXPECT_FALSE(fs::exists(fs::path(SaveGamePath()).parent_path()));
  // The two values differ, so a mix-up of the elements would show.
  SaveGame::IntroSeen = true;
  SaveGame::TutorialSeen = false;
  ASSERT_TRUE(WriteSaveGame());
  EXPECT_EQ(ReadAll(SaveGamePath()),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Game>\n"
            "    <Intro>1</Intro>\n"
            "    <Tutorial>0</Tutorial>\n"
            "</Game>\n");
  EXPECT_FALSE(fs::exists(SaveGamePath() + ".tmp"));
  // Both flags are turned over, so the load has to set each of them to pass.
  SaveGame::IntroSeen = false;
  SaveGame::TutorialSeen = true;
  EXPECT_TRUE(LoadSaveGame());
  EXPECT_TRUE(SaveGame::IntroSeen);
  EXPECT_FALSE(SaveGame::TutorialSeen);
}

TEST_F(SaveFile, ReadingCases) {
  struct Case {
    std::string what;
    std::string content;
    bool before;  // both flags before the read
    bool read;
    bool intro, tutorial;
  };
  // The first child sets Intro and the second Tutorial, whatever they are called; any number but 0
  // counts as seen, even -1. A readable file that lacks an element keeps that flag, while an
  // unreadable one sets both to false. The garbage text is given its length, 17, because it
  // contains a zero byte that would otherwise end it early.
  const std::vector<Case> cases = {
      {"other names load by position", "<Save><A>1</A><B>1</B></Save>", false, true, true, true},
      {"2 counts as seen", "<Game><Intro>2</Intro><Tutorial>0</Tutorial></Game>", false, true, true, false},
      {"root without children keeps the flags", "<Game/>", true, true, true, true},
      {"missing second keeps Tutorial", "<Game><Intro>0</Intro></Game>", true, true, false, true},
      {"no text counts as 0", "<Game><Intro/><Tutorial></Tutorial></Game>", true, true, false, false},
      {"text that is no number counts as 0", "<Game><Intro>yes</Intro><Tutorial>-1</Tutorial></Game>", true, true,
       false, true},
      {"truncated", "<?xml version=\"1.0\"?>\n<Game>\n    <Intro>1</Intro>\n    <Tuto", true, false, false, false},
      {"garbage", std::string("\x7f\x01\xff\xfe PK \0 garbage", 17), true, false, false, false},
      {"empty", "", true, false, false, false},
  };
  for (const auto& c : cases) {
    WriteAll(SaveGamePath(), c.content);
    SaveGame::IntroSeen = SaveGame::TutorialSeen = c.before;
    testsupport::LogWatch log;
    EXPECT_EQ(LoadSaveGame(), c.read) << c.what;
    // A file that cannot be read is reported exactly once, and a readable one not at all.
    EXPECT_EQ(log.Count("unreadable"), c.read ? 0 : 1) << c.what;
    EXPECT_EQ(SaveGame::IntroSeen, c.intro) << c.what;
    EXPECT_EQ(SaveGame::TutorialSeen, c.tutorial) << c.what;
    EXPECT_EQ(ReadAll(SaveGamePath()), c.content) << c.what << ": the file is left as it was";
  }
}

TEST_F(SaveFile, SeenIsWrittenBackAsOne) {
  // Numbers other than 0 and 1 do not survive loading, because the flags hold only true or false.
  WriteAll(SaveGamePath(), "<Game><Intro>2</Intro><Tutorial>7</Tutorial></Game>");
  LoadSaveGame();
  ASSERT_TRUE(WriteSaveGame());
  const std::string text = ReadAll(SaveGamePath());
  EXPECT_NE(text.find("<Intro>1</Intro>"), std::string::npos);
  EXPECT_NE(text.find("<Tutorial>1</Tutorial>"), std::string::npos);
}

TEST_F(SaveFile, AFailedWriteLeavesTheOldSave) {
  SaveGame::IntroSeen = SaveGame::TutorialSeen = true;
  ASSERT_TRUE(WriteSaveGame());
  const std::string old = ReadAll(SaveGamePath());

  // The temporary file cannot be created: nothing is replaced.
  fs::create_directory(SaveGamePath() + ".tmp");
  // Values unlike the saved ones, so that a write reaching the save would change its text.
  SaveGame::IntroSeen = SaveGame::TutorialSeen = false;
  testsupport::LogWatch log;
  EXPECT_FALSE(WriteSaveGame());
  EXPECT_EQ(ReadAll(SaveGamePath()), old);
  EXPECT_EQ(log.Count("not written"), 1);
  fs::remove(SaveGamePath() + ".tmp");

  // A half-written temporary file left by a crash is simply replaced.
  WriteAll(SaveGamePath() + ".tmp", "<Game><Intro>1</In");
  EXPECT_EQ(ReadAll(SaveGamePath()), old);
  // The load reads only the real save and ignores the temporary file. It also sets Tutorial back
  // to true, which the last check depends on.
  EXPECT_TRUE(LoadSaveGame());
  EXPECT_TRUE(SaveGame::IntroSeen);
  SaveGame::IntroSeen = false;
  EXPECT_TRUE(WriteSaveGame());
  EXPECT_FALSE(fs::exists(SaveGamePath() + ".tmp"));
  EXPECT_TRUE(LoadSaveGame());
  EXPECT_FALSE(SaveGame::IntroSeen);
  EXPECT_TRUE(SaveGame::TutorialSeen);
}

TEST_F(SaveFile, AFolderInPlaceOfTheFileReadsAsDefaults) {
  // Creates a folder under the save file's own name, so the path exists but cannot be read as a
  // file.
  fs::create_directories(SaveGamePath());
  SaveGame::IntroSeen = true;
  EXPECT_FALSE(LoadSaveGame());
  EXPECT_FALSE(SaveGame::IntroSeen);
  EXPECT_FALSE(WriteSaveGame());  // rename cannot replace a folder
  EXPECT_TRUE(fs::is_directory(SaveGamePath()));
}

}  // namespace
