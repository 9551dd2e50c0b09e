// The HUD in the real game (KESTROVA_START=game) at two screen sizes: the
// gauges where the HUD factory puts them, the reticle at the centre before
// the mouse moves, a marker over an allied fighter brought in with F4, and
// the gauges answering damage (numeric keypad 4) and the boost (Shift).
//
// The gauges are arcs of one circle about the screen centre, whatever the
// screen size: hull (left) and speed (right) at 452-474 px from the centre,
// shield (left) and boost (right) at 477-487 px. Their pixels are told
// apart by that distance.
//
// KESTROVA_HUD_SHOTS=<folder> also saves the four views as PNGs
// (docs/hud-*.png are made that way).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>


#include "GameProcess.h"
#include "platform/math/Math.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kStartUp = 180s;
constexpr auto kReply = 60s;
using gametest::kQuit;

struct Shot : gametest::Frame {
  // Pixels (x, y from the top-left) for which the test holds.
  int Count(const std::function<bool(int x, int y, const uint8_t* p)>& test) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (test(x, y, &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3])) ++n;
    return n;
  }
};

// The gauges' own colours: hull, speed and boost run from green through
// yellow to red with little blue; the shield is cyan; the reticle a paler cyan;
// an ally's marker green.
bool Warm(const uint8_t* p) { return std::max(p[0], p[1]) > 140 && std::max(p[0], p[1]) - p[2] > 60; }
bool ShieldCyan(const uint8_t* p) { return p[2] > 150 && p[1] > 150 && p[0] < 100; }
bool Cyan(const uint8_t* p) { return p[2] > 190 && p[1] > 150 && p[0] < 170; }
bool Green(const uint8_t* p) { return p[1] > 140 && p[0] < 90 && p[2] < 100; }

// What the HUD shows, counted in its places.
struct Readings {
  int hullTop = 0;    // hull-coloured pixels of its lane in the gauge's top part
  int shield = 0;     // shield-coloured pixels of its lane
  int speed = 0;      // speed-coloured pixels of its lane
  int boostTop = 0;   // boost-coloured pixels of its lane in the gauge's top part
  int reticle = 0;    // cyan pixels 15-50 px from the centre
  int marker = 0;     // green pixels near the centre
  std::string Report() const {
    return "hull top " + std::to_string(hullTop) + ", shield " + std::to_string(shield) + ", speed " +
           std::to_string(speed) + ", boost top " + std::to_string(boostTop) + ", reticle " +
           std::to_string(reticle) + ", marker " + std::to_string(marker);
  }
};

Readings Read(const Shot& s) {
  const float cx = s.width * 0.5f, cy = s.height * 0.5f;
  Readings r;
  auto lane = [&](float x, float y, float inner, float outer) {
    const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
    return d >= inner && d <= outer;
  };
  // A gauge is 237-266 px tall about the centre line; its top part lies
  // 60 px or more above it.
  r.hullTop = s.Count([&](int x, int y, const uint8_t* p) {
    return x < cx && y < cy - 60 && y > cy - 140 && lane(x, y, 455, 471) && Warm(p);
  });
  r.shield = s.Count([&](int x, int y, const uint8_t* p) {
    return x < cx && std::abs(y - cy) < 140 && lane(x, y, 479, 486) && ShieldCyan(p);
  });
  r.speed = s.Count([&](int x, int y, const uint8_t* p) {
    return x > cx && std::abs(y - cy) < 140 && lane(x, y, 455, 471) && Warm(p);
  });
  r.boostTop = s.Count([&](int x, int y, const uint8_t* p) {
    return x > cx && y < cy - 60 && y > cy - 140 && lane(x, y, 479, 486) && Warm(p);
  });
  r.reticle = s.Count([&](int x, int y, const uint8_t* p) { return lane(x, y, 15, 50) && Cyan(p); });
  r.marker = s.Count([&](int x, int y, const uint8_t* p) {
    return std::abs(x - cx) < 300 && std::abs(y - cy) < 300 && Green(p);
  });
  return r;
}

class HudView : public ::testing::TestWithParam<glm::ivec2> {
protected:
  HudView() : display(GetParam().x, GetParam().y), x(display.Name()) {}
  void SetUp() override { ASSERT_TRUE(display.Ok() && x.Ok()) << "Xvfb could not be started"; }
  bool Xdo(const std::string& args) { return Xdotool(display.Name(), args); }
  // A press and its release in different frames, as a person types.
  bool Press(GameProcess& game, const std::string& key, int code) {
    const std::string down = "input: KeyDown " + std::to_string(code) + " ";
    const std::string up = "input: KeyUp " + std::to_string(code) + " ";
    const int downs = game.CountOutput(down), ups = game.CountOutput(up);
    return Xdo("keydown --window " + window + " " + key) && game.WaitForCount(down, downs + 1, kReply) &&
           Xdo("keyup --window " + window + " " + key) && game.WaitForCount(up, ups + 1, kReply);
  }
  Shot Capture() {
    Shot s;
    EXPECT_TRUE(x.Capture(windowId, s.rgb, s.width, s.height));
    return s;
  }
  // Captures until the readings hold (or time is up); the last shot.
  Shot CaptureUntil(const std::function<bool(const Readings&)>& holds, std::chrono::seconds timeout = 30s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    Shot s;
    do {
      std::this_thread::sleep_for(250ms);
      s = Capture();
    } while (!holds(Read(s)) && std::chrono::steady_clock::now() < end);
    return s;
  }
  void Keep(const Shot& s, const std::string& what) {
    const char* dir = std::getenv("KESTROVA_HUD_SHOTS");
    if (!dir) return;
    EXPECT_TRUE(s.Save(std::string(dir) + "/hud-" + std::to_string(s.width) + "x" + std::to_string(s.height) + "-" +
                       what + ".png"));
  }

  PrivateDisplay display;
  XConnection x;
  unsigned long windowId = 0;
  std::string window;
};

TEST_P(HudView, TheHudShowsWhereItBelongsAndAnswersDamageAndBoost) {
  GameProcess game(display.Name(), {{"KESTROVA_START", "game"}, {"KESTROVA_CONSOLE", "1"}});
  windowId = x.FindWindow("Kestrova", kStartUp);
  ASSERT_NE(windowId, 0u) << game.Output();
  window = std::to_string(windowId);
  int w = 0, h = 0;
  ASSERT_TRUE(x.ClientSize(windowId, w, h));
  EXPECT_EQ(glm::ivec2(w, h), GetParam()) << "the game opens at the display's mode";
  ASSERT_TRUE(game.WaitForOutput("Level ./Assets/LevelXML.xml: ", kReply)) << game.Output();

  // Full hull and shield, a full boost tank, no throttle; the reticle at the
  // centre before the mouse has moved; no marker.
  Shot start = CaptureUntil([](const Readings& r) { return r.hullTop > 150 && r.shield > 150 && r.reticle > 60; });
  Readings first = Read(start);
  EXPECT_GT(first.hullTop, 150) << first.Report();
  EXPECT_GT(first.shield, 150) << first.Report();
  EXPECT_GT(first.boostTop, 100) << first.Report();
  EXPECT_LT(first.speed, 60) << "no throttle: an empty speed gauge; " << first.Report();
  EXPECT_GT(first.reticle, 60) << first.Report();
  EXPECT_LT(first.marker, 10) << first.Report();
  Keep(start, "start");

  // An allied fighter ahead: its green marker shows over it.
  ASSERT_TRUE(Press(game, "F4", 115)) << game.Output();
  Shot ally = CaptureUntil([](const Readings& r) { return r.marker > 15; });
  EXPECT_GT(Read(ally).marker, 15) << Read(ally).Report();
  Keep(ally, "ally");

  // 160 damage: the shield (100) is gone and the hull (200) is down to 70 %.
  ASSERT_TRUE(Press(game, "KP_4", 100)) << game.Output();
  ASSERT_TRUE(Press(game, "KP_4", 100)) << game.Output();
  Shot hit = CaptureUntil([](const Readings& r) { return r.shield < 40 && r.hullTop < 40; }, 10s);
  const Readings damaged = Read(hit);
  EXPECT_LT(damaged.shield, 40) << damaged.Report();
  EXPECT_LT(damaged.hullTop, 40) << "the hull gauge's top 30 % is empty; " << damaged.Report();
  Keep(hit, "damaged");

  // Boosting: the speed gauge fills, the boost tank drains from the top.
  const std::string boostDown = "input: KeyDown 16 ";
  const int downs = game.CountOutput(boostDown);
  ASSERT_TRUE(Xdo("keydown --window " + window + " Shift_L"));
  ASSERT_TRUE(game.WaitForCount(boostDown, downs + 1, kReply)) << game.Output();
  Shot boost = CaptureUntil([](const Readings& r) { return r.speed > 150 && r.boostTop < 40; }, 10s);
  Xdo("keyup --window " + window + " Shift_L");
  const Readings boosting = Read(boost);
  EXPECT_GT(boosting.speed, 150) << boosting.Report();
  EXPECT_LT(boosting.boostTop, 40) << boosting.Report();
  Keep(boost, "boost");

  ASSERT_TRUE(x.RequestClose(windowId));
  const int status = game.WaitForExit(kQuit);
  ASSERT_NE(status, -1) << "still running " << kQuit.count() << " s after the close request";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << game.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
}

INSTANTIATE_TEST_SUITE_P(Screens, HudView, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(1920, 1080)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
