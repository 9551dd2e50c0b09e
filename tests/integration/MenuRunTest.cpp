// The real game from a fresh home, started as a player starts it (no start
// hook), driven with the mouse and keys: the splash pictures show and give
// way to the main menu; Options changes the master volume and Apply writes
// it; Play enters the world; Esc pauses; Exit returns to the menu; the
// credits rise; Exit ends the game with exit code 0. A second start skips
// the splash with Enter.
//
// KESTROVA_MENU_SHOTS=<folder> also saves the screens there (the menu
// pictures in docs/ are made that way).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "GameProcess.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr auto kStartUp = 300s;
constexpr auto kReply = 120s;
constexpr auto kQuit = 30s;
#else
constexpr auto kStartUp = 180s;
constexpr auto kReply = 60s;
constexpr auto kQuit = 5s;
#endif

// A picture of the content folder, RGBA rows from the top.
struct Picture {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  bool Load(const std::string& contentPath) {
    const char* root = std::getenv("KESTROVA_CONTENT");
    if (!root) return false;
    int n = 0;
    stbi_uc* data = stbi_load((fs::path(root) / contentPath).c_str(), &width, &height, &n, 4);
    if (!data) return false;
    rgba.assign(data, data + size_t(width) * size_t(height) * 4);
    stbi_image_free(data);
    return true;
  }
};

struct Rect {
  int x, y, w, h;  // pixels, y from the top
};

struct Shot : gametest::Frame {
  // Mean difference per channel (0-255) between the rectangle and the picture
  // stretched over it, over the picture's opaque texels at least as bright
  // as minLight (0-255; a dark picture is told from a dark screen by its
  // bright parts).
  float Difference(const Picture& picture, Rect r, int minLight = 0) const {
    double sum = 0.0;
    size_t n = 0;
    for (int y = std::max(0, r.y); y < std::min(height, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(width, r.x + r.w); ++x) {
        const int u = (x - r.x) * picture.width / r.w, v = (y - r.y) * picture.height / r.h;
        const uint8_t* t = &picture.rgba[(size_t(v) * size_t(picture.width) + size_t(u)) * 4];
        if (t[3] < 255 || (t[0] * 54 + t[1] * 183 + t[2] * 19) / 256 < minLight) continue;
        const uint8_t* p = At(x, y);
        for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(t[c]));
        n += 3;
      }
    return n ? float(sum / double(n)) : 255.0f;
  }
  // Pixels of the rectangle whose three channels are all above 200.
  int White(Rect r) const {
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(height, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(width, r.x + r.w); ++x) {
        const uint8_t* p = At(x, y);
        n += p[0] > 200 && p[1] > 200 && p[2] > 200;
      }
    return n;
  }
  // The highest row (from the top) of the band that holds a line of text:
  // eight white pixels or more (a star has fewer); the height when none.
  int TextTop(Rect r) const {
    for (int y = std::max(0, r.y); y < std::min(height, r.y + r.h); ++y)
      if (White({r.x, y, r.w, 1}) >= 8) return y;
    return height;
  }
};

// Close enough to the picture: what the renderer's filtering and the
// screen's blending leave of a match.
constexpr float kMatch = 16.0f;
// The bright parts of a picture (0-255).
constexpr int kBright = 80;

// The main menu at 1280 x 720: the buttons (anchored left and at the centre
// line) and the front picture with the title.
constexpr Rect kPlay{200, 470, 150, 40}, kOptions{200, 510, 150, 40}, kCredits{200, 550, 150, 40}, kExit{200, 590, 150, 40};
constexpr Rect kScreen{0, 0, 1280, 720};
// The options: Back, Apply; the master volume's minus.
constexpr Rect kBack{200, 605, 150, 40}, kApply{350, 605, 150, 40}, kMasterMinus{530, 150, 30, 30};
// The pause screen: "PAUSE" under the top edge, the two buttons right of the centre.
constexpr Rect kPauseText{540, 30, 200, 70}, kPauseExit{860, 160, 300, 100}, kPauseBack{860, 260, 300, 100};
// The credits' lines rise through the middle.
constexpr Rect kCreditsBand{400, 0, 480, 720};

int CentreX(Rect r) { return r.x + r.w / 2; }
int CentreY(Rect r) { return r.y + r.h / 2; }

class MenuRun : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(display.Ok() && x.Ok()) << "Xvfb could not be started";
    for (auto& [key, picture] : pictures) ASSERT_TRUE(picture.Load("Assets/Textures/Menu/" + key + ".png")) << key;
  }

  bool Xdo(const std::string& args) { return Xdotool(display.Name(), args); }
  Shot Capture(unsigned long window) {
    Shot s;
    EXPECT_TRUE(x.Capture(window, s.rgb, s.width, s.height));
    return s;
  }
  // Captures until what must show does, or the time is up; the last capture.
  Shot WaitFor(unsigned long window, const std::function<bool(const Shot&)>& shows, std::chrono::milliseconds timeout,
               bool* shown) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    Shot s;
    for (;;) {
      s = Capture(window);
      *shown = s.width > 0 && shows(s);
      if (*shown || std::chrono::steady_clock::now() >= end) return s;
      std::this_thread::sleep_for(100ms);
    }
  }
  // A press and its release in frames of their own, as a person makes them.
  bool Click(GameProcess& game, unsigned long window, int px, int py) {
    const std::string id = std::to_string(window);
    const int downs = game.CountOutput("input: KeyDown 1 "), ups = game.CountOutput("input: KeyUp 1 ");
    return Xdo("mousemove --window " + id + " " + std::to_string(px) + " " + std::to_string(py)) &&
           game.WaitForOutput("input: MouseMove " + std::to_string(px) + " " + std::to_string(py), kReply) &&
           Xdo("mousedown 1") && game.WaitForCount("input: KeyDown 1 ", downs + 1, kReply) && Xdo("mouseup 1") &&
           game.WaitForCount("input: KeyUp 1 ", ups + 1, kReply);
  }
  bool Press(GameProcess& game, unsigned long window, const std::string& key, int code) {
    const std::string id = std::to_string(window);
    const std::string down = "input: KeyDown " + std::to_string(code) + " ", up = "input: KeyUp " + std::to_string(code) + " ";
    const int downs = game.CountOutput(down), ups = game.CountOutput(up);
    return Xdo("keydown --window " + id + " " + key) && game.WaitForCount(down, downs + 1, kReply) &&
           Xdo("keyup --window " + id + " " + key) && game.WaitForCount(up, ups + 1, kReply);
  }
  bool Menu(const Shot& s) {
    return s.Difference(pictures["MenuButtonPlay"], kPlay) < kMatch &&
           s.Difference(pictures["MenuButtonOptions"], kOptions) < kMatch &&
           s.Difference(pictures["MenuButtonCredits"], kCredits) < kMatch &&
           s.Difference(pictures["MenuButtonQuit"], kExit) < kMatch &&
           s.Difference(pictures["MenuLayer5"], kScreen, kBright) < kMatch;
  }
  void Save(const Shot& s, const std::string& name) {
    if (const char* folder = std::getenv("KESTROVA_MENU_SHOTS")) {
      EXPECT_TRUE(s.Save(fs::path(folder) / (name + ".png")));
    }
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  PrivateDisplay display;
  XConnection x{display.Name()};
  std::map<std::string, Picture> pictures{{"ZDLogo", {}},          {"TeamLogoSplash", {}},    {"MenuLayer5", {}},
                                          {"MenuButtonPlay", {}},  {"MenuButtonOptions", {}}, {"MenuButtonCredits", {}},
                                          {"MenuButtonQuit", {}},  {"MenuButtonBack", {}},    {"MenuButtonApply", {}},
                                          {"ExitButton", {}},      {"BackButton", {}},        {"HowTo", {}}};
};

TEST_F(MenuRun, FromTheSplashThroughEveryScreenToTheWayOut) {
  const fs::path saved = fs::temp_directory_path() / ("kestrova-menu-run-" + std::to_string(::getpid()));
  {
    GameProcess game(display.Name(), {{"KESTROVA_CONSOLE", "1"}});
    const unsigned long window = x.FindWindow("Kestrova", kStartUp);
    ASSERT_NE(window, 0u) << game.Output();
    bool shown = false;

    // The studio's mark, then the title card, then the menu.
    Shot s = WaitFor(window, [&](const Shot& c) { return c.Difference(pictures["ZDLogo"], kScreen, kBright) < kMatch; }, kReply,
                     &shown);
    ASSERT_TRUE(shown) << "the first splash picture never showed";
    Save(s, "menu-splash");
    s = WaitFor(window, [&](const Shot& c) { return c.Difference(pictures["TeamLogoSplash"], kScreen, kBright) < kMatch; }, kReply,
                &shown);
    EXPECT_TRUE(shown) << "the second splash picture never showed";
    s = WaitFor(window, [&](const Shot& c) { return Menu(c); }, kReply, &shown);
    ASSERT_TRUE(shown) << "the main menu never showed";
    Save(s, "menu-main");

    // Options: the master volume down by one step, applied, written.
    ASSERT_TRUE(Click(game, window, CentreX(kOptions), CentreY(kOptions)));
    s = WaitFor(window, [&](const Shot& c) { return c.Difference(pictures["MenuButtonApply"], kApply) < kMatch; }, kReply,
                &shown);
    ASSERT_TRUE(shown) << "the options never showed";
    ASSERT_TRUE(Click(game, window, CentreX(kMasterMinus), CentreY(kMasterMinus)));
    ASSERT_TRUE(Click(game, window, CentreX(kApply), CentreY(kApply)));
    const fs::path settings = game.Home() / "data" / "Team Halvark" / "Kestrova" / "Settings" / "Custom_Settings.xml";
    const auto written = std::chrono::steady_clock::now() + kReply;
    while (Read(settings).find("name=\"MasterVolume\" ID=\"1\" value=\"95\"") == std::string::npos &&
           std::chrono::steady_clock::now() < written)
      std::this_thread::sleep_for(100ms);
    EXPECT_NE(Read(settings).find("name=\"MasterVolume\" ID=\"1\" value=\"95\""), std::string::npos) << Read(settings);
    s = WaitFor(window, [&](const Shot& c) { return c.White({540, 540, 220, 40}) > 100; }, kReply, &shown);
    EXPECT_TRUE(shown) << "no \"Options Saved\"";
    Save(s, "menu-options");
    ASSERT_TRUE(Click(game, window, CentreX(kBack), CentreY(kBack)));
    WaitFor(window, [&](const Shot& c) { return Menu(c); }, kReply, &shown);
    ASSERT_TRUE(shown) << "Back did not return to the main menu";

    // Play: the world, moving, where the menu was.
    ASSERT_TRUE(Click(game, window, CentreX(kPlay), CentreY(kPlay)));
    ASSERT_TRUE(game.WaitForOutput("Level ./Assets/LevelXML.xml: ", kReply)) << game.Output();
    Shot first = WaitFor(window, [&](const Shot& c) { return c.Difference(pictures["MenuLayer5"], kScreen) > 3 * kMatch; },
                         kReply, &shown);
    ASSERT_TRUE(shown) << "the menu stayed on screen";
    WaitFor(window, [&](const Shot& c) { return c.rgb != first.rgb; }, kReply, &shown);
    EXPECT_TRUE(shown) << "the world stands still";

    // Esc: "PAUSE" and the two buttons over the world.
    ASSERT_TRUE(Press(game, window, "Escape", 27));
    s = WaitFor(window,
                [&](const Shot& c) {
                  return c.White(kPauseText) > 150 && c.Difference(pictures["ExitButton"], kPauseExit) < kMatch &&
                         c.Difference(pictures["BackButton"], kPauseBack) < kMatch;
                },
                kReply, &shown);
    ASSERT_TRUE(shown) << "no pause screen (white pixels of \"PAUSE\": " << s.White(kPauseText) << ")";
    Save(s, "menu-pause");
    // F1: the controls over the pause screen; Esc back to it.
    ASSERT_TRUE(Press(game, window, "F1", 112));
    s = WaitFor(window, [&](const Shot& c) { return c.Difference(pictures["HowTo"], {240, 60, 800, 600}) < kMatch; },
                kReply, &shown);
    EXPECT_TRUE(shown) << "no how-to screen";
    Save(s, "menu-howto");
    ASSERT_TRUE(Press(game, window, "Escape", 27));
    WaitFor(window, [&](const Shot& c) { return c.Difference(pictures["ExitButton"], kPauseExit) < kMatch; }, kReply,
            &shown);
    ASSERT_TRUE(shown) << "Esc on the how-to screen did not return to the pause";

    // Exit: back to the main menu.
    ASSERT_TRUE(Click(game, window, CentreX(kPauseExit), CentreY(kPauseExit)));
    WaitFor(window, [&](const Shot& c) { return Menu(c); }, kReply, &shown);
    ASSERT_TRUE(shown) << "Exit did not return to the main menu";

    // The credits rise.
    ASSERT_TRUE(Click(game, window, CentreX(kCredits), CentreY(kCredits)));
    Shot early = WaitFor(
        window,
        [&](const Shot& c) { return c.Difference(pictures["MenuButtonBack"], kBack) < kMatch && c.TextTop(kCreditsBand) < 700; },
        kReply, &shown);
    ASSERT_TRUE(shown) << "no credit lines";
    Shot later = WaitFor(window, [&](const Shot& c) { return c.TextTop(kCreditsBand) < early.TextTop(kCreditsBand) - 300; },
                         kReply, &shown);
    EXPECT_TRUE(shown) << "the credits do not rise: text top " << early.TextTop(kCreditsBand) << " then "
                       << later.TextTop(kCreditsBand);
    if (!shown) Save(early, "failed-credits-early");
    Save(later, "menu-credits");
    if (!shown) Save(later, "failed-credits-later");
    ASSERT_TRUE(Click(game, window, CentreX(kBack), CentreY(kBack)));  // "Main Menu", where the options' Back is
    WaitFor(window, [&](const Shot& c) { return Menu(c); }, kReply, &shown);
    ASSERT_TRUE(shown) << "the credits' button did not return to the main menu";

    // Exit ends the game.
    ASSERT_TRUE(Click(game, window, CentreX(kExit), CentreY(kExit)));
    const int status = game.WaitForExit(kQuit);
    ASSERT_NE(status, -1) << "still running after Exit";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << game.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
    const std::string save = Read(game.Home() / "data" / "Team Halvark" / "Kestrova" / "GameSaves" / "IFPS.xml");
    EXPECT_NE(save.find("<Intro>1</Intro>"), std::string::npos) << save;
    std::error_code ec;
    fs::copy(game.Home() / "data", saved, fs::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
  }

  // The second start: Enter passes the mark, Enter again the title card.
  // The pointer waits away from the buttons (a button under it would
  // show its hover picture).
  ASSERT_TRUE(Xdo("mousemove 1200 100"));
  GameProcess game(display.Name(), {{"KESTROVA_CONSOLE", "1"}, {"XDG_DATA_HOME", saved.string()}});
  const unsigned long window = x.FindWindow("Kestrova", kStartUp);
  ASSERT_NE(window, 0u) << game.Output();
  bool shown = false;
  WaitFor(window, [&](const Shot& c) { return c.Difference(pictures["ZDLogo"], kScreen, kBright) < kMatch; }, kReply, &shown);
  ASSERT_TRUE(shown) << "the splash shows on a later start too";
  // The first Enter takes the mark away (or, once the mark is gone, the
  // title card); the second, if the title card still stands, that too.
  ASSERT_TRUE(Press(game, window, "Return", 13));
  const Shot after = WaitFor(
      window,
      [&](const Shot& c) { return Menu(c) || c.Difference(pictures["TeamLogoSplash"], kScreen, kBright) < kMatch; },
      kReply, &shown);
  ASSERT_TRUE(shown) << "the first Enter showed neither the title card nor the menu";
  if (!Menu(after)) {
    ASSERT_TRUE(Press(game, window, "Return", 13));
    const Shot menu = WaitFor(window, [&](const Shot& c) { return Menu(c); }, kReply, &shown);
    if (!shown) Save(menu, "failed-second-enter");
    ASSERT_TRUE(shown) << "the second Enter does not reach the menu";
  }
  // The buttons answer at once: no lockout left.
  ASSERT_TRUE(Click(game, window, CentreX(kPlay), CentreY(kPlay)));
  EXPECT_TRUE(game.WaitForOutput("Level ./Assets/LevelXML.xml: ", kReply)) << game.Output();
  ASSERT_TRUE(x.RequestClose(window));
  const int status = game.WaitForExit(kQuit);
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
  std::error_code ec;
  fs::remove_all(saved, ec);
}

}  // namespace
