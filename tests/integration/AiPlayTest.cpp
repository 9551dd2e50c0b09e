// The AI ships in the real game (KESTROVA_START=game), played from outside:
// - F2 brings an enemy heavy in at the origin through its warp: the warp
//   swirls ahead of the player, the heavy moves across the view, comes back
//   and fires at the player (red shots on screen, the AI's laser sound), and
//   closing the window ends the game cleanly. The level is the shipped one
//   with the player's start moved 2500 units in front of the origin, so the
//   origin lies straight ahead.
// - F4 three times: three wingmen take their Delta slots left and right of
//   the player; they fire only while the player fires.
//
// KESTROVA_AI_SHOTS=<folder> also saves the views (docs/heavy-warp.png,
// docs/heavy-attack.png and docs/wing-formation.png are made that way).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


#include "GameProcess.h"
#include "core/SoundIds.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto kStartUp = 180s;
constexpr auto kReply = 90s;
using gametest::kQuit;
using gametest::Posted;
// An AI ship's laser shot (the player's own has another sound).
const std::string kAiShot = Posted("at", sound::kPlayLaserEnemy);
// Posted by the player's ship every frame without a missile warning.
const std::string kFrame = Posted("listener", sound::kStopWarningMissile);

struct Shot : gametest::Frame {
  const uint8_t* At(size_t i) const { return &rgb[i * 3]; }
  size_t Pixels() const { return rgb.size() / 3; }
};

// Pixels that move on their own before anything is spawned (spinning rocks,
// the sun's surface), each grown by a few pixels: the changes that count
// are those elsewhere.
class Changes {
public:
  explicit Changes(const std::vector<Shot>& quiet) : base_(quiet.front()), noisy_(quiet.front().Pixels(), false) {
    const int w = base_.width, h = base_.height;
    std::vector<bool> moved(base_.Pixels(), false);
    for (const Shot& s : quiet)
      for (size_t i = 0; i < s.Pixels(); ++i) moved[i] = moved[i] || Differs(s.At(i), base_.At(i));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!moved[size_t(y) * size_t(w) + size_t(x)]) continue;
        for (int dy = -4; dy <= 4; ++dy)
          for (int dx = -4; dx <= 4; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < w && ny < h) noisy_[size_t(ny) * size_t(w) + size_t(nx)] = true;
          }
      }
  }
  struct Found {
    int changed = 0;      // pixels that changed where nothing moves on its own
    int blue = 0;         // of them, the warp's blue
    int red = 0;          // of them, the bright red of enemy shots
    int cx = 0, cy = 0;   // centre of the changes
  };
  Found Look(const Shot& s) const {
    Found f;
    long sx = 0, sy = 0;
    for (size_t i = 0; i < s.Pixels() && i < base_.Pixels(); ++i) {
      if (noisy_[i] || !Differs(s.At(i), base_.At(i))) continue;
      const uint8_t* p = s.At(i);
      ++f.changed;
      sx += long(i % size_t(s.width));
      sy += long(i / size_t(s.width));
      if (p[2] > 140 && p[2] > p[0] + 50) ++f.blue;
      if (p[0] > 200 && p[1] < 110 && p[2] < 110) ++f.red;
    }
    if (f.changed) {
      f.cx = int(sx / f.changed);
      f.cy = int(sy / f.changed);
    }
    return f;
  }

private:
  static bool Differs(const uint8_t* a, const uint8_t* b) {
    return std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[1]) - int(b[1])) + std::abs(int(a[2]) - int(b[2])) > 90;
  }
  Shot base_;
  std::vector<bool> noisy_;
};

// The game's content with the level's player start moved: every entry a
// link to the real one but the level file.
class MovedStart {
public:
  explicit MovedStart(const std::string& start) {
    char pattern[] = "/tmp/kestrova-ai-XXXXXX";
    root_ = mkdtemp(pattern);
    const fs::path content = fs::path(KESTROVA_EXE).parent_path() / "content";
    for (const auto& e : fs::directory_iterator(content))
      if (e.path().filename() != "Assets") fs::create_directory_symlink(e.path(), root_ / e.path().filename());
    fs::create_directory(root_ / "Assets");
    for (const auto& e : fs::directory_iterator(content / "Assets")) {
      if (e.path().filename() == "LevelXML.xml") continue;
      if (e.is_directory()) {
        fs::create_directory_symlink(e.path(), root_ / "Assets" / e.path().filename());
      } else {
        fs::create_symlink(e.path(), root_ / "Assets" / e.path().filename());
      }
    }
    std::ifstream in(content / "Assets" / "LevelXML.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string level = text.str();
    const std::string shipped = R"(<Row WX="-12000" WY="0" WZ="3000" WW="1"/>)";
    const size_t at = level.find(shipped);
    ok_ = at != std::string::npos;
    if (ok_) level.replace(at, shipped.size(), start);
    std::ofstream(root_ / "Assets" / "LevelXML.xml") << level;
  }
  ~MovedStart() {
    std::error_code ec;
    fs::remove_all(root_, ec);  // the links go, not what they point to
  }
  bool Ok() const { return ok_; }
  std::string Root() const { return root_.string(); }

private:
  fs::path root_;
  bool ok_ = false;
};

class AiPlay : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(display.Ok() && x.Ok()) << "Xvfb could not be started"; }
  bool Xdo(const std::string& args) { return Xdotool(display.Name(), args); }
  Shot Capture(unsigned long window) {
    Shot s;
    EXPECT_TRUE(x.Capture(window, s.rgb, s.width, s.height));
    return s;
  }
  void Save(const Shot& s, const char* name) {
    const char* folder = std::getenv("KESTROVA_AI_SHOTS");
    if (!folder || s.rgb.empty()) return;
    EXPECT_TRUE(s.Save(std::string(folder) + "/" + name));
  }
  // A key pressed and let go, each as the game reports it.
  bool Press(GameProcess& game, const std::string& id, const std::string& key, int code) {
    for (const char* phase : {"Down", "Up"}) {
      const std::string reported = std::string("input: Key") + phase + " " + std::to_string(code) + " ";
      const int before = game.CountOutput(reported);
      const std::string verb = std::string(phase) == "Down" ? "keydown" : "keyup";
      if (!Xdo(verb + " --window " + id + " " + key) || !game.WaitForCount(reported, before + 1, kReply)) return false;
    }
    return true;
  }
  // Views a few frames apart while nothing is spawned yet.
  std::vector<Shot> Quiet(GameProcess& game, unsigned long window) {
    std::vector<Shot> quiet;
    for (int i = 0; i < 6; ++i) {
      const int frames = game.CountOutput(kFrame);
      EXPECT_TRUE(game.WaitForCount(kFrame, frames + 8, kReply));
      quiet.push_back(Capture(window));
    }
    return quiet;
  }
  void Close(GameProcess& game, unsigned long window) {
    ASSERT_TRUE(x.RequestClose(window));
    const int status = game.WaitForExit(kQuit);
    ASSERT_NE(status, -1) << "still running " << kQuit.count() << " s after the close request";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  PrivateDisplay display;
  XConnection x{display.Name()};
};

}  // namespace

TEST_F(AiPlay, F2BringsAHeavyInThroughItsWarpAndItAttacksThePlayer) {
  MovedStart content(R"(<Row WX="0" WY="200" WZ="-2500" WW="1"/>)");
  ASSERT_TRUE(content.Ok()) << "the shipped level's player start is not where this test expects it";
  GameProcess game(display.Name(), {{"KESTROVA_START", "game"},
                                    {"KESTROVA_CONSOLE", "1"},
                                    {"KESTROVA_TRACE_SOUND", "1"},
                                    {"KESTROVA_CONTENT", content.Root()}});
  const unsigned long window = x.FindWindow("Kestrova", kStartUp);
  ASSERT_NE(window, 0u) << game.Output();
  const std::string id = std::to_string(window);
  ASSERT_TRUE(game.WaitForOutput("Level ./Assets/LevelXML.xml: ", kReply)) << game.Output();
  ASSERT_TRUE(game.WaitForCount(kFrame, 10, kReply)) << game.Output();
  const Changes changes(Quiet(game, window));
  EXPECT_EQ(game.CountOutput(kAiShot), 0) << "nobody fires before the heavy comes";

  ASSERT_TRUE(Press(game, id, "F2", 113)) << game.Output();
  const int spawnFrame = game.CountOutput(kFrame);

  // The first seconds: the warp swirls where the heavy comes in, and the
  // heavy leaves it at speed.
  Shot warp;
  int mostBlue = 0;
  std::vector<Changes::Found> early;
  while (game.CountOutput(kFrame) < spawnFrame + 180) {
    const Shot s = Capture(window);
    const Changes::Found f = changes.Look(s);
    early.push_back(f);
    if (f.blue > mostBlue) {
      mostBlue = f.blue;
      warp = s;
    }
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_GT(mostBlue, 150) << "the warp's swirl";
  Save(warp, "heavy-warp.png");

  // Until the heavy fires: its shots come at the player, red on screen, and
  // the heavy moves about the view meanwhile.
  Shot attack;
  int mostRed = 0, minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1, busy = 0;
  const auto note = [&](const Changes::Found& f) {
    if (f.changed < 300) return;
    ++busy;
    minX = std::min(minX, f.cx);
    maxX = std::max(maxX, f.cx);
    minY = std::min(minY, f.cy);
    maxY = std::max(maxY, f.cy);
  };
  for (const Changes::Found& f : early) note(f);
  const auto end = std::chrono::steady_clock::now() + 240s;
  while (std::chrono::steady_clock::now() < end && (mostRed < 400 || game.CountOutput(kAiShot) < 3)) {
    const Shot s = Capture(window);
    const Changes::Found f = changes.Look(s);
    note(f);
    if (game.CountOutput(kAiShot) > 0 && f.red > mostRed) {
      mostRed = f.red;
      attack = s;
    }
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_GE(game.CountOutput(kAiShot), 3) << "the heavy's guns";
  EXPECT_GT(mostRed, 400) << "its shots on screen";
  EXPECT_GT(busy, 3) << "the heavy in view";
  EXPECT_GT(std::max(maxX - minX, maxY - minY), 60) << "the heavy moves across the view";
  Save(attack, "heavy-attack.png");

  Close(game, window);
}

TEST_F(AiPlay, WingmenTakeTheirSlotsAndFireWithTheirLeader) {
  GameProcess game(display.Name(), {{"KESTROVA_START", "game"}, {"KESTROVA_CONSOLE", "1"}, {"KESTROVA_TRACE_SOUND", "1"}});
  const unsigned long window = x.FindWindow("Kestrova", kStartUp);
  ASSERT_NE(window, 0u) << game.Output();
  const std::string id = std::to_string(window);
  ASSERT_TRUE(game.WaitForOutput("Level ./Assets/LevelXML.xml: ", kReply)) << game.Output();
  ASSERT_TRUE(game.WaitForCount(kFrame, 10, kReply)) << game.Output();
  const std::vector<Shot> quiet = Quiet(game, window);

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press(game, id, "F4", 115)) << game.Output();
  // They spawn ahead of the player and fly into their slots. Delta: one and
  // two spacings to the right and one to the left of the player, at its
  // height: new hulls in the bottom band on both sides of the player's own.
  const Shot& base = quiet.front();
  const auto sides = [&](const Shot& s, int& left, int& right) {
    left = right = 0;
    for (int y = s.height * 2 / 3; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const size_t i = size_t(y) * size_t(s.width) + size_t(x);
        const uint8_t* a = s.At(i);
        const uint8_t* b = base.At(i);
        if (std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[1]) - int(b[1])) + std::abs(int(a[2]) - int(b[2])) <= 90)
          continue;
        if (x < s.width * 3 / 10) ++left;
        if (x > s.width * 7 / 10) ++right;
      }
  };
  Shot wing;
  int left = 0, right = 0;
  for (const auto end = std::chrono::steady_clock::now() + kReply; std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(500ms);
    wing = Capture(window);
    sides(wing, left, right);
    if (left > 2000 && right > 4000) break;
  }
  EXPECT_GT(left, 2000) << "a wingman to the left";
  EXPECT_GT(right, 4000) << "two wingmen to the right";
  // Settled in the slots: the view holds still.
  const int before = game.CountOutput(kFrame);
  ASSERT_TRUE(game.WaitForCount(kFrame, before + 30, kReply));
  wing = Capture(window);
  sides(wing, left, right);
  EXPECT_GT(left, 2000) << "the left wingman stays";
  EXPECT_GT(right, 4000) << "the right wingmen stay";
  Save(wing, "wing-formation.png");

  // In formation with nothing to fight they hold their fire...
  const int quietShots = game.CountOutput(kAiShot);
  const int waited = game.CountOutput(kFrame);
  ASSERT_TRUE(game.WaitForCount(kFrame, waited + 60, kReply));
  EXPECT_EQ(game.CountOutput(kAiShot), quietShots) << "no shot while the leader holds his";
  // ...and fire with the player.
  const std::string down = "input: KeyDown 1 ";
  const int downs = game.CountOutput(down);
  ASSERT_TRUE(Xdo("mousedown --window " + id + " 1") && game.WaitForCount(down, downs + 1, kReply));
  EXPECT_TRUE(game.WaitForCount(kAiShot, quietShots + 6, kReply)) << "the wing fires with its leader";
  const std::string up = "input: KeyUp 1 ";
  const int ups = game.CountOutput(up);
  ASSERT_TRUE(Xdo("mouseup --window " + id + " 1") && game.WaitForCount(up, ups + 1, kReply));
  const int settled = game.CountOutput(kFrame);
  ASSERT_TRUE(game.WaitForCount(kFrame, settled + 20, kReply));
  const int afterRelease = game.CountOutput(kAiShot);
  ASSERT_TRUE(game.WaitForCount(kFrame, settled + 80, kReply));
  EXPECT_EQ(game.CountOutput(kAiShot), afterRelease) << "and stops when the leader stops";

  Close(game, window);
}
