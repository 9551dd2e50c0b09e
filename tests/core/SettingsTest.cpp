/*
 * Exercises loading and saving of the global settings against real files in private folders. Each
 * test starts with both settings files removed and the globals at their built-in values, then
 * writes XML, calls a load or save function and compares the globals, the returned path, the log
 * or the file text. Two parameterised suites carry tables of inputs, with the expected result
 * given as changes to the built-in values. The settings are process-wide variables, so a snapshot
 * type copies them out and back, and the fixture resets them before each test.
 */
#include "core/GameSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include "platform/Paths.h"
#include "tests/support/LogProbe.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The eight settings at once, to compare all of them in one go.
struct Values {
  // The members follow the order of the setting IDs 0 to 7, and the brace lists in this file fill
  // them by position. Reordering them would put values in the wrong settings without a compile
  // error between the floats.
  float gamma, master, background, sfx, dialogue, sensitivity;
  int mode;
  bool fullscreen;
  // Floats are compared exactly, which is intended: a value read from text must give the same
  // float as the literal in the expectation.
  bool operator==(const Values&) const = default;

  // Takes a copy, so later changes to the globals do not reach a snapshot already taken.
  static Values Current() {
    using namespace GameSettings;
    return {Gamma, MasterVolume, BackgroundVolume, SFXVolume, DLGVolume, MouseSensitivity, ResolutionMode, Fullscreen};
  }
  // The inverse of Current(). A setting added to the struct has to be added to both, or BuiltIn()
  // would no longer restore it.
  void Apply() const {
    using namespace GameSettings;
    Gamma = gamma;
    MasterVolume = master;
    BackgroundVolume = background;
    SFXVolume = sfx;
    DLGVolume = dialogue;
    MouseSensitivity = sensitivity;
    ResolutionMode = mode;
    Fullscreen = fullscreen;
  }
  // The built-in values; the current ones are left as they are.
  static Values BuiltIn() {
    // The globals are saved first and put back last because callers use this inside EXPECT_EQ next
    // to Current(). The order in which those two arguments are evaluated is unspecified, so
    // neither may disturb the other.
    const Values now = Current();
    GameSettings::ApplyBuiltInDefaults();
    const Values builtIn = Current();
    now.Apply();
    return builtIn;
  }
  // The built-in values with some changed.
  static Values BuiltInWith(const std::function<void(Values&)>& change) {
    Values v = BuiltIn();
    // A table row passes nullptr when no setting should change, and calling an empty std::function
    // would throw.
    if (change) change(v);
    return v;
  }
};

// GoogleTest finds this operator when a comparison fails and prints both sides with it, so the
// differing setting can be read from the message.
std::ostream& operator<<(std::ostream& out, const Values& v) {
  return out << "{gamma " << v.gamma << ", volumes " << v.master << "/" << v.background << "/" << v.sfx << "/"
             << v.dialogue << ", sensitivity " << v.sensitivity << ", mode " << v.mode << ", fullscreen "
             << v.fullscreen << "}";
}

// The user file lives in this process's private data home (the test main's);
// the default file in a content root of the suite's own.
class SettingsTest : public ::testing::Test {
protected:
  // Runs once for each suite, the two derived parameterised ones included. They share the one
  // static pointer, which works because the suites run one after another and each teardown clears
  // it.
  static void SetUpTestSuite() { content = new testsupport::TempContent(); }
  static void TearDownTestSuite() {
    delete content;
    content = nullptr;
  }
  void SetUp() override {
    // The error_code overload keeps remove from throwing; a file that is not there is the normal
    // case. Without the removal, a file left by the previous test would be read by the next one.
    std::error_code ec;
    fs::remove(UserFile(), ec);
    fs::remove(DefaultFile(), ec);
    GameSettings::ApplyBuiltInDefaults();
  }
  static fs::path UserFile() { return fs::path(platform::PrefPath()) / "Settings" / "Custom_Settings.xml"; }
  // Needs the suite's content folder, so it can be called only between SetUpTestSuite and
  // TearDownTestSuite.
  static fs::path DefaultFile() { return content->Root() / "Settings" / "Default_Settings.xml"; }
  // The body is not checked, so a row can pass a broken fragment and get a file that is not
  // well-formed. Tests that need control of the whole text use WriteText.
  static void Write(const fs::path& p, const std::string& body) {
    WriteText(p, "<?xml version=\"1.0\"?><Root>" + body + "</Root>");
  }
  static void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the code under test opens the file. An existing file is truncated.
    std::ofstream(p) << text;
  }
  // A file that cannot be opened gives an empty string, the same as an empty file, so tests that
  // care about the difference check fs::exists.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  static testsupport::TempContent* content;
};
testsupport::TempContent* SettingsTest::content = nullptr;

// A user file read from the built-in values.
struct ReadCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique within the table.
  const char* name;
  const char* body;
  std::function<void(Values&)> expected;  // the changes to the built-in values
};

// Prints the name in place of the raw bytes GoogleTest would show for a struct it cannot print.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsReadCases : public SettingsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadCases, UserFile) {
  const ReadCase& c = GetParam();
  Write(UserFile(), c.body);
  // The path is asked for with a backslash and relative to the settings root; the load answers
  // with the full native path of the file it read.
  EXPECT_EQ(LoadSettings("Settings\\Custom_Settings.xml"), UserFile().string());
  EXPECT_EQ(Values::Current(), Values::BuiltInWith(c.expected));
}

// Expected values are positional: in the first row, ID 2 with 60 lands in background and ID 3 with
// 40 in sfx, although ID 3 comes first in the file. Resolution is read from the mode attribute,
// the others from value. In the second row ID 3 is set to 10 and then to 33, so the later element
// wins. Rows with nullptr expect the built-in values to survive.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsReadCases,
    ::testing::Values(
        ReadCase{"byIdInAnyOrderAndUnderAnyName",
                 R"(<Other ID="3" value="40"/><Setting ID="0" value="1.5"/><X name="Resolution" ID="6" mode="2"/>
                    <Setting ID="5" value="0.7"/><Setting ID="1" value="80"/><Setting ID="2" value="60"/>
                    <Setting ID="4" value="20"/><Setting ID="7" value="1"/>)",
                 [](Values& v) { v = {1.5f, 80, 60, 40, 20, 0.7f, 2, true}; }},
        // The first element has no ID yet and is ignored; the third takes ID 3.
        ReadCase{"anElementWithoutIdTakesThePreviousId",
                 R"(<Setting value="55"/><Setting ID="3" value="10"/><Setting value="33"/>)",
                 [](Values& v) { v.sfx = 33; }},
        ReadCase{"outOfRangeAndNonNumbersAreNeverUsed",
                 R"(<Setting ID="0" value="0"/><Setting ID="1" value="150"/><Setting ID="2" value="-1"/>
                    <Setting ID="3" value="nan"/><Setting ID="4" value="abc"/><Setting ID="5" value="3.25"/>
                    <Setting ID="6" mode="x"/><Setting ID="7" value="maybe"/>)",
                 nullptr},
        ReadCase{"aNegativeGammaIsNeverUsed", R"(<Setting ID="0" value="-2"/>)", nullptr},
        ReadCase{"valuesAtTheirLimitsAreUsed",
                 R"(<Setting ID="0" value="2"/><Setting ID="1" value="0"/><Setting ID="2" value="100"/>
                    <Setting ID="5" value="2.5"/>)",
                 [](Values& v) {
                   // The row also sets BackgroundVolume to 100, but that is the built-in value
                   // already, so only three changes are listed.
                   v.gamma = 2;
                   v.master = 0;
                   v.sensitivity = 2.5f;
                 }},
        ReadCase{"unknownIdsChangeNothing", R"(<Setting ID="8" value="5"/><Setting ID="-1" value="5"/>)",
                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Which file is read: the user's, else the content folder's default file.
struct FileCase {
  const char* name;
  const char* user;         // body of the user file, null: none
  const char* defaults;     // body of the default file, null: none
  const char* path;         // what LoadSettings is asked for
  const char* expectedFile; // "user", "default" or "" (neither)
  std::function<void(Values&)> expected;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileCases : public SettingsTest, public ::testing::WithParamInterface<FileCase> {};

// Covers the returned path, the resulting values and the absence of side effects on disk for each
// combination of files.
TEST_P(SettingsFileCases, Choice) {
  const FileCase& c = GetParam();
  // A null body means the file is not created at all, which differs from an empty body: that would
  // still give a valid file with an empty root.
  if (c.user) Write(UserFile(), c.user);
  if (c.defaults) Write(DefaultFile(), c.defaults);
  GameSettings::Gamma = 0;  // as if nothing had set it
  GameSettings::ApplyBuiltInDefaults();
  const std::string used = LoadSettings(c.path);
  // Copied into a std::string so that the comparisons below compare text; on the const char* they
  // would compare addresses.
  const std::string which = c.expectedFile;
  EXPECT_EQ(used, which == "user" ? UserFile().string() : which == "default" ? DefaultFile().string() : "");
  EXPECT_EQ(Values::Current(), Values::BuiltInWith(c.expected));
  EXPECT_EQ(fs::exists(UserFile()), c.user != nullptr) << "reading never writes the user file";
}

// The two files hold different values, 10 and 90 for MasterVolume, so the result shows which one
// was read. In the row with the broken user file the returned path is the default file's, not that
// of the file asked for.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFileCases,
    ::testing::Values(
        FileCase{"theUserFileWins", R"(<Setting ID="1" value="10"/>)", R"(<Setting ID="1" value="90"/>)",
                 "Settings\\Custom_Settings.xml", "user", [](Values& v) { v.master = 10; }},
        FileCase{"firstRunReadsTheDefaultFile", nullptr, R"(<Setting ID="0" value="0.8"/><Setting ID="1" value="70"/>)",
                 "Settings\\Custom_Settings.xml", "default",
                 [](Values& v) {
                   // Both values come from the default file. The check after the load also proves
                   // that this first run did not create a user file.
                   v.gamma = 0.8f;
                   v.master = 70;
                 }},
        FileCase{"neitherFileLeavesTheBuiltInValues", nullptr, nullptr, "Settings\\Custom_Settings.xml", "", nullptr},
        // The empty path names the folder itself: not a file.
        FileCase{"anEmptyPathReadsTheDefaultFile", R"(<Setting ID="1" value="10"/>)", R"(<Setting ID="1" value="90"/>)",
                 "", "default", [](Values& v) { v.master = 90; }},
        FileCase{"aFileThatIsNoXmlFallsBackToTheDefaultFile", "<Setting ID=\"1\" value=", R"(<Setting ID="1" value="90"/>)",
                 "Settings\\Custom_Settings.xml", "default", [](Values& v) { v.master = 90; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Yes, true and 1 turn the flag on and no, false and 0 turn it off, with case ignored. Unknown or
// empty text keeps the value that was there: "maybe" is tried from both true and false, because
// from false alone a reset to the built-in value would look the same.
TEST_F(SettingsTest, FullscreenBooleans) {
  const struct {
    const char* text;
    bool start, expected;
  } cases[] = {{"Yes", false, true},  {"yes", false, true}, {"TRUE", false, true}, {"1", false, true},
               {"no", true, false},   {"0", true, false},   {"False", true, false},
               {"maybe", true, true}, {"maybe", false, false}, {"", true, true}};
  for (const auto& c : cases) {
    // Set after the fixture's reset, so the load starts from this value. For recognised words it
    // is the opposite of the expected one, and the load has to change it.
    GameSettings::Fullscreen = c.start;
    Write(UserFile(), std::string("<Setting ID=\"7\" value=\"") + c.text + "\"/>");
    LoadSettings("Settings\\Custom_Settings.xml");
    EXPECT_EQ(GameSettings::Fullscreen, c.expected) << c.text;
  }
}

TEST_F(SettingsTest, TheDefaultButtonReadsTheDefaultFileAlone) {
  Write(UserFile(), R"(<Setting ID="1" value="10"/>)");
  // The user file exists at this point, so a false result shows that it is not used as a
  // substitute.
  EXPECT_FALSE(LoadDefaultSettings()) << "no default file yet";
  Write(DefaultFile(), R"(<Setting ID="1" value="90"/>)");
  // With 5 in memory, 10 in the user file and 90 in the default file, the final value can have
  // come from only one place.
  GameSettings::MasterVolume = 5;
  EXPECT_TRUE(LoadDefaultSettings());
  EXPECT_FLOAT_EQ(GameSettings::MasterVolume, 90);
}

TEST_F(SettingsTest, SaveWritesAllEightInIdOrderAndReadsBack) {
  // 0.05 is the lowest gamma accepted, and as a float it is not exact. The saved text must still
  // be the short "0.05", and reading it back must give the same float.
  GameSettings::Gamma = 0.05f;
  GameSettings::MasterVolume = 75;
  GameSettings::MouseSensitivity = 2.5f;
  GameSettings::ResolutionMode = 3;
  GameSettings::Fullscreen = true;
  const Values saved = Values::Current();
  ASSERT_TRUE(SaveSettings());
  const std::string text = Read(UserFile());
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
  const char* expected[] = {
      "<Setting name=\"Gamma\" ID=\"0\" value=\"0.05\"/>",
      "<Setting name=\"MasterVolume\" ID=\"1\" value=\"75\"/>",
      "<Setting name=\"BackgroundVolume\" ID=\"2\" value=\"100\"/>",
      "<Setting name=\"SFXVolume\" ID=\"3\" value=\"100\"/>",
      "<Setting name=\"DLGVolume\" ID=\"4\" value=\"100\"/>",
      "<Setting name=\"MouseSensitivity\" ID=\"5\" value=\"2.5\"/>",
      "<Setting name=\"Resolution\" ID=\"6\" mode=\"3\"/>",
      "<Setting name=\"Fullscreen\" ID=\"7\" value=\"1\"/>",
  };
  // Each search starts where the previous line was found, so a line that is present but out of ID
  // order counts as missing.
  size_t pos = 0;
  for (const char* line : expected) {
    const size_t at = text.find(line, pos);
    ASSERT_NE(at, std::string::npos) << line << "\n" << text;
    pos = at;
  }
  // The reset wipes the values from memory; without it the comparison would pass even if the load
  // did nothing.
  GameSettings::ApplyBuiltInDefaults();
  LoadSettings("Settings\\Custom_Settings.xml");
  EXPECT_EQ(Values::Current(), saved);
}

// The file is replaced whole or not at all: a write that cannot finish (here
// its temporary file cannot be made) leaves the settings stored before.
TEST_F(SettingsTest, AFailedSaveLeavesTheStoredSettings) {
  GameSettings::MasterVolume = 40;
  ASSERT_TRUE(SaveSettings());
  const std::string before = Read(UserFile());
  // After a successful save the temporary file is gone, having taken the place of the real one.
  EXPECT_FALSE(fs::exists(UserFile().string() + ".tmp"));
  // A directory with the temporary file's name blocks its creation, which makes the save fail
  // without touching permissions.
  fs::create_directories(UserFile().string() + ".tmp");
  GameSettings::MasterVolume = 60;
  EXPECT_FALSE(SaveSettings());
  EXPECT_EQ(Read(UserFile()), before);
  fs::remove_all(UserFile().string() + ".tmp");
  // Once the obstacle is gone the same call works again, so a failure leaves no lasting state, and
  // the 60 still held in memory is what gets stored.
  ASSERT_TRUE(SaveSettings());
  EXPECT_NE(Read(UserFile()).find("name=\"MasterVolume\" ID=\"1\" value=\"60\""), std::string::npos);
}

// A user file that cannot be used as it stands is named once on "MAIN" with
// the reason; the defaults stand in (the default file for a file that cannot
// be read at all, the built-in values for single bad values); the file keeps
// its bytes.
TEST_F(SettingsTest, UnusableUserFileIsNamedOnceWithTheReasonAndLeftAlone) {
  const struct {
    const char* what;
    std::string text;
    const char* reason;
    float master, sfx, gamma;  // after the load
  } cases[] = {
      {"truncated", "<?xml version=\"1.0\"?>\n<Root>\n  <Setting ID=\"1\" value=\"40\"/>\n  <Sett",
       " cannot be read (not well-formed XML at line 4): the defaults are used", 70, 100, 1},
      {"not XML", "master=40\nsfx=20\n", " cannot be read (not well-formed XML at line 1): the defaults are used", 70,
       100, 1},
      {"empty", "", " cannot be read (empty): the defaults are used", 70, 100, 1},
      {"no root element", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n",
       " cannot be read (no root element): the defaults are used", 70, 100, 1},
      {"one value out of range",
       "<Root><Setting ID=\"1\" value=\"150\"/><Setting ID=\"3\" value=\"40\"/></Root>",
       ": MasterVolume 150 is outside 0 to 100; the defaults are used for them", 100, 40, 1},
      {"several bad values",
       "<Root><Setting ID=\"0\" value=\"0\"/><Setting ID=\"1\" value=\"loud\"/>"
       "<Setting ID=\"3\" value=\"40\"/><Setting ID=\"5\" value=\"9\"/><Setting ID=\"7\" value=\"maybe\"/></Root>",
       ": Gamma 0 is outside 0.05 to 2 (and 3 more); the defaults are used for them", 100, 40, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(DefaultFile(), R"(<Setting ID="1" value="70"/>)");
    WriteText(UserFile(), c.text);
    GameSettings::ApplyBuiltInDefaults();
    // Created just before the load, and anew in each round, so the text holds only what this load
    // wrote.
    const testsupport::LogWatch log;
    LoadSettings("Settings\\Custom_Settings.xml");
    const std::string logged = log.Text();  // a long line comes in pieces
    EXPECT_EQ(logged.rfind("Settings file " + UserFile().string(), 0), 0u) << logged;
    EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;
    // The message starts at position 0, so a search from position 1 finds only a second one.
    EXPECT_EQ(logged.find("Settings file", 1), std::string::npos) << "named once: " << logged;
    EXPECT_FLOAT_EQ(GameSettings::MasterVolume, c.master);
    EXPECT_FLOAT_EQ(GameSettings::SFXVolume, c.sfx);
    EXPECT_FLOAT_EQ(GameSettings::Gamma, c.gamma);
    // Same for all rows: the 9 and the "maybe" in the last one must be rejected and leave the
    // built-in values.
    EXPECT_FLOAT_EQ(GameSettings::MouseSensitivity, 1.0f);
    EXPECT_FALSE(GameSettings::Fullscreen);
    EXPECT_EQ(Read(UserFile()), c.text) << "the file is left as it is";
  }
  // A good file, a missing one and the folder itself say nothing.
  for (const char* relative : {"Settings\\Custom_Settings.xml", "Settings\\Nothing.xml", ""}) {
    // The user file is valid in all three rounds; only the path asked for differs, and falling
    // back for a missing name or the empty path is not worth a message.
    Write(UserFile(), R"(<Setting ID="1" value="40"/>)");
    const testsupport::LogWatch log;
    LoadSettings(relative);
    EXPECT_TRUE(log.Lines().empty()) << relative << ": " << log.Text();
  }
}

TEST_F(SettingsTest, ShippedDefaultFileMatchesTheBuiltInValues) {
  // copy_file does not create folders, and this test may run before another has made this one.
  fs::create_directories(DefaultFile().parent_path());
  fs::copy_file(fs::path(KESTROVA_SOURCE_DIR) / "settings" / "Default_Settings.xml", DefaultFile(),
                fs::copy_options::overwrite_existing);
  // All eight settings are moved off their built-in values first. If the shipped file lacked one
  // of them, the wrong value would remain and the comparison would fail.
  GameSettings::Gamma = 3;
  GameSettings::MasterVolume = GameSettings::BackgroundVolume = GameSettings::SFXVolume = GameSettings::DLGVolume = 1;
  GameSettings::MouseSensitivity = 9;
  GameSettings::ResolutionMode = 4;
  GameSettings::Fullscreen = true;
  ASSERT_TRUE(LoadDefaultSettings());
  const Values shipped = Values::Current();
  EXPECT_EQ(shipped, Values::BuiltIn());
}

}  // namespace
