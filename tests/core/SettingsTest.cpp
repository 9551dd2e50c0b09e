#include "core/GameSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempHome.h"
#include "core/DebugConsole.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

// The pref folder is computed once per process: one temporary home for the suite.
class SettingsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    home = new TempHome();
    content = home->Path() / "content";
    fs::create_directories(content / "Settings");
    platform::SetContentRoot(content);
  }
  static void TearDownTestSuite() {
    delete home;
    home = nullptr;
  }
  void SetUp() override {
    std::error_code ec;
    fs::remove(UserFile(), ec);
    fs::remove(content / "Settings" / "Default_Settings.xml", ec);
    GameSettings::ApplyBuiltInDefaults();
  }
  static fs::path UserFile() { return fs::path(platform::PrefPath()) / "Settings" / "Custom_Settings.xml"; }
  static void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  static void WriteDefault(const std::string& body) {
    Write(content / "Settings" / "Default_Settings.xml", "<?xml version=\"1.0\"?><Root>" + body + "</Root>");
  }
  static void WriteUser(const std::string& body) {
    Write(UserFile(), "<?xml version=\"1.0\"?><Root>" + body + "</Root>");
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  static TempHome* home;
  static fs::path content;
};
TempHome* SettingsTest::home = nullptr;
fs::path SettingsTest::content;

TEST_F(SettingsTest, ElementsAreReadByIdInAnyOrderAndUnderAnyName) {
  WriteUser(R"(<Other ID="3" value="40"/><Setting ID="0" value="1.5"/><X name="Resolution" ID="6" mode="2"/>
               <Setting ID="5" value="0.7"/><Setting ID="1" value="80"/><Setting ID="2" value="60"/>
               <Setting ID="4" value="20"/><Setting ID="7" value="1"/>)");
  EXPECT_NE(LoadSettings("Settings\\Custom_Settings.xml"), "");
  EXPECT_FLOAT_EQ(GameSettings::Gamma, 1.5f);
  EXPECT_FLOAT_EQ(GameSettings::MasterVolume, 80);
  EXPECT_FLOAT_EQ(GameSettings::BackgroundVolume, 60);
  EXPECT_FLOAT_EQ(GameSettings::SFXVolume, 40);
  EXPECT_FLOAT_EQ(GameSettings::DLGVolume, 20);
  EXPECT_FLOAT_EQ(GameSettings::MouseSensitivity, 0.7f);
  EXPECT_EQ(GameSettings::ResolutionMode, 2);
  EXPECT_TRUE(GameSettings::Fullscreen);
}

TEST_F(SettingsTest, ElementWithoutIdTakesThePreviousOne) {
  WriteUser(R"(<Setting value="55"/><Setting ID="3" value="10"/><Setting value="33"/>)");
  LoadSettings("Settings\\Custom_Settings.xml");
  EXPECT_FLOAT_EQ(GameSettings::SFXVolume, 33);  // the ID-less first one was ignored
  EXPECT_FLOAT_EQ(GameSettings::MasterVolume, 100);
}

TEST_F(SettingsTest, FullscreenBooleans) {
  const struct {
    const char* text;
    bool start, expected;
  } cases[] = {{"Yes", false, true},  {"yes", false, true}, {"TRUE", false, true}, {"1", false, true},
               {"no", true, false},   {"0", true, false},   {"False", true, false},
               {"maybe", true, true}, {"maybe", false, false}, {"", true, true}};
  for (const auto& c : cases) {
    GameSettings::Fullscreen = c.start;
    WriteUser(std::string("<Setting ID=\"7\" value=\"") + c.text + "\"/>");
    LoadSettings("Settings\\Custom_Settings.xml");
    EXPECT_EQ(GameSettings::Fullscreen, c.expected) << c.text;
  }
}

TEST_F(SettingsTest, BadValuesAreNeverUsed) {
  WriteUser(R"(<Setting ID="0" value="0"/><Setting ID="1" value="150"/><Setting ID="2" value="-1"/>
               <Setting ID="3" value="nan"/><Setting ID="4" value="abc"/>)");
  LoadSettings("Settings\\Custom_Settings.xml");
  EXPECT_FLOAT_EQ(GameSettings::Gamma, 1.0f);
  EXPECT_FLOAT_EQ(GameSettings::MasterVolume, 100);
  EXPECT_FLOAT_EQ(GameSettings::BackgroundVolume, 100);
  EXPECT_FLOAT_EQ(GameSettings::SFXVolume, 100);
  EXPECT_FLOAT_EQ(GameSettings::DLGVolume, 100);
  WriteUser(R"(<Setting ID="0" value="-2"/>)");
  LoadSettings("Settings\\Custom_Settings.xml");
  EXPECT_FLOAT_EQ(GameSettings::Gamma, 1.0f);
}

TEST_F(SettingsTest, FirstRunReadsTheDefaultFileAndCreatesNoUserFile) {
  WriteDefault(R"(<Setting ID="0" value="0.8"/><Setting ID="1" value="70"/>)");
  const std::string used = LoadSettings("Settings\\Custom_Settings.xml");
  EXPECT_NE(used.find("Default_Settings.xml"), std::string::npos);
  EXPECT_FLOAT_EQ(GameSettings::Gamma, 0.8f);
  EXPECT_FLOAT_EQ(GameSettings::MasterVolume, 70);
  EXPECT_FALSE(fs::exists(UserFile()));
}

TEST_F(SettingsTest, NeitherFileLeavesUsableDefaults) {
  GameSettings::Gamma = 0;  // as if nothing had set it
  GameSettings::ApplyBuiltInDefaults();
  EXPECT_EQ(LoadSettings("Settings\\Custom_Settings.xml"), "");
  EXPECT_FLOAT_EQ(GameSettings::Gamma, 1.0f);
  EXPECT_FLOAT_EQ(GameSettings::SFXVolume, 100);
  EXPECT_FLOAT_EQ(GameSettings::MouseSensitivity, 1.0f);
}

TEST_F(SettingsTest, EmptyPathAndDefaultButtonReadTheDefaultFile) {
  WriteUser(R"(<Setting ID="1" value="10"/>)");
  WriteDefault(R"(<Setting ID="1" value="90"/>)");
  LoadSettings("");  // names the folder itself: not a file
  EXPECT_FLOAT_EQ(GameSettings::MasterVolume, 90);
  GameSettings::MasterVolume = 5;
  EXPECT_TRUE(LoadDefaultSettings());
  EXPECT_FLOAT_EQ(GameSettings::MasterVolume, 90);
}

TEST_F(SettingsTest, SaveWritesAllEightInIdOrderAndReadsBack) {
  GameSettings::Gamma = 0.05f;
  GameSettings::MasterVolume = 75;
  GameSettings::MouseSensitivity = 2.5f;
  GameSettings::ResolutionMode = 3;
  GameSettings::Fullscreen = true;
  ASSERT_TRUE(SaveSettings());
  const std::string text = Read(UserFile());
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
  size_t pos = 0;
  for (const char* line : expected) {
    const size_t at = text.find(line, pos);
    ASSERT_NE(at, std::string::npos) << line << "\n" << text;
    pos = at;
  }
  GameSettings::ApplyBuiltInDefaults();
  LoadSettings("Settings\\Custom_Settings.xml");
  EXPECT_FLOAT_EQ(GameSettings::Gamma, 0.05f);
  EXPECT_EQ(GameSettings::ResolutionMode, 3);
  EXPECT_TRUE(GameSettings::Fullscreen);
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
    WriteDefault(R"(<Setting ID="1" value="70"/>)");
    Write(UserFile(), c.text);
    GameSettings::ApplyBuiltInDefaults();
    DebugConsole::DeleteInstance();
    const size_t banner = DebugConsole::GetInstance()->Channel("MAIN")->size();
    LoadSettings("Settings\\Custom_Settings.xml");
    const auto& lines = *DebugConsole::GetInstance()->Channel("MAIN");
    std::string logged;
    for (size_t i = banner; i < lines.size(); ++i) logged += lines[i].View();  // a long line comes in pieces
    logged.erase(logged.find_last_not_of(' ') + 1);
    EXPECT_EQ(logged.rfind("Settings file " + UserFile().string(), 0), 0u) << logged;
    EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;
    EXPECT_EQ(logged.find("Settings file", 1), std::string::npos) << "named once: " << logged;
    EXPECT_FLOAT_EQ(GameSettings::MasterVolume, c.master);
    EXPECT_FLOAT_EQ(GameSettings::SFXVolume, c.sfx);
    EXPECT_FLOAT_EQ(GameSettings::Gamma, c.gamma);
    EXPECT_FLOAT_EQ(GameSettings::MouseSensitivity, 1.0f);
    EXPECT_FALSE(GameSettings::Fullscreen);
    EXPECT_EQ(Read(UserFile()), c.text) << "the file is left as it is";
  }
  // A good file, a missing one and the folder itself say nothing.
  for (const char* relative : {"Settings\\Custom_Settings.xml", "Settings\\Nothing.xml", ""}) {
    WriteUser(R"(<Setting ID="1" value="40"/>)");
    DebugConsole::DeleteInstance();
    const size_t banner = DebugConsole::GetInstance()->Channel("MAIN")->size();
    LoadSettings(relative);
    EXPECT_EQ(DebugConsole::GetInstance()->Channel("MAIN")->size(), banner) << relative;
  }
}

TEST_F(SettingsTest, ShippedDefaultFileMatchesTheBuiltInValues) {
  fs::path shipped = fs::path(KESTROVA_SOURCE_DIR) / "settings" / "Default_Settings.xml";
  fs::copy_file(shipped, content / "Settings" / "Default_Settings.xml", fs::copy_options::overwrite_existing);
  GameSettings::Gamma = 3;
  GameSettings::MasterVolume = GameSettings::BackgroundVolume = GameSettings::SFXVolume = GameSettings::DLGVolume = 1;
  GameSettings::MouseSensitivity = 9;
  GameSettings::ResolutionMode = 4;
  GameSettings::Fullscreen = true;
  ASSERT_TRUE(LoadDefaultSettings());
  const float gamma = GameSettings::Gamma, sens = GameSettings::MouseSensitivity;
  const float volumes[] = {GameSettings::MasterVolume, GameSettings::BackgroundVolume, GameSettings::SFXVolume,
                           GameSettings::DLGVolume};
  const int mode = GameSettings::ResolutionMode;
  const bool full = GameSettings::Fullscreen;
  GameSettings::ApplyBuiltInDefaults();
  EXPECT_EQ(gamma, GameSettings::Gamma);
  EXPECT_EQ(sens, GameSettings::MouseSensitivity);
  EXPECT_EQ(volumes[0], GameSettings::MasterVolume);
  EXPECT_EQ(volumes[1], GameSettings::BackgroundVolume);
  EXPECT_EQ(volumes[2], GameSettings::SFXVolume);
  EXPECT_EQ(volumes[3], GameSettings::DLGVolume);
  EXPECT_EQ(mode, GameSettings::ResolutionMode);
  EXPECT_EQ(full, GameSettings::Fullscreen);
}

}  // namespace
