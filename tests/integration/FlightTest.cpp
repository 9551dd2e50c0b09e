// The real game in play (KESTROVA_START=game), flown from outside as a
// player would: the mouse turns the ship (the station slides across the
// view the other way) toward the asteroid at the front left of the start,
// the left button fires the lasers (green shots on screen) into it until it
// is destroyed (its death sound, then its sound object let go), W and Shift fly and boost
// (the view changes, the boost sounds come and go), and closing the window
// ends the game with exit code 0.
//
// KESTROVA_FLIGHT_SHOTS=<folder> also saves the views (docs/ship-flight.png,
// docs/laser-volley.png and docs/ship-explosion.png are made that way).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>


#include "GameProcess.h"
#include "core/SoundIds.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kStartUp = 180s;
// Everything a few game frames take; a sanitizer build under load draws a
// frame or two a second.
constexpr auto kReply = 90s;
using gametest::kQuit;

using gametest::Posted;
const std::string kAsteroidDestroyed = Posted("on", sound::kPlayAsteroidBreak, "Asteroid");
const std::string kAsteroidGone = "sound: unregister Asteroid";
const std::string kPlayerShot = Posted("at", sound::kPlayLaserPlayer);
const std::string kBoostStart = Posted("listener", sound::kPlayBoost);
const std::string kBoostStop = Posted("listener", sound::kStopBoost);
const std::string kFinalExplosion = Posted("at", sound::kPlayExplosionLarge);
const std::string kEngine = Posted("listener", sound::kPlayEngineLoop);
// Posted by the ship every frame without a missile warning: a frame of play.
const std::string kFrame = Posted("listener", sound::kStopWarningMissile);

struct Shot : gametest::Frame {

  float Luminance(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
  }
  // Mean luminance of each column over the rows [top, bottom).
  std::vector<float> ColumnProfile(int top, int bottom) const {
    std::vector<float> profile(size_t(width), 0.0f);
    for (int x = 0; x < width; ++x) {
      float sum = 0.0f;
      for (int y = top; y < bottom; ++y) sum += Luminance(x, y);
      profile[size_t(x)] = sum / float(bottom - top);
    }
    return profile;
  }
  // Pixels of the lasers' green.
  int LaserPixels() const {
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      if (rgb[i + 1] > 170 && rgb[i] < 110 && rgb[i + 2] < 130) ++n;
    return n;
  }
  // Mean absolute difference per channel from another view of the same size.
  float Difference(const Shot& other) const {
    double sum = 0.0;
    for (size_t i = 0; i < rgb.size() && i < other.rgb.size(); ++i) sum += std::abs(int(rgb[i]) - int(other.rgb[i]));
    return rgb.empty() ? 0.0f : float(sum / double(rgb.size()));
  }
};

// Columns of the band where the HUD stays put whatever the scene does: the
// gauges and the wing-order icons at the sides, the reticles at the centre.
bool OnHud(int x, int width) { return x < width / 5 || x > width * 4 / 5 || std::abs(x - width / 2) < 80; }

// The horizontal shift (pixels, + to the right) that best moves the
// profile of before onto that of after: how far the scene slid.
int SceneShift(const Shot& before, const Shot& after) {
  // The band through the station's ring, above the ship.
  const int top = before.height * 5 / 12, bottom = before.height * 7 / 12;
  const std::vector<float> a = before.ColumnProfile(top, bottom), b = after.ColumnProfile(top, bottom);
  int best = 0;
  double bestScore = -1e30;
  for (int shift = -400; shift <= 400; shift += 2) {
    double score = 0.0;
    int n = 0;
    for (int x = 0; x < before.width; ++x) {
      const int moved = x + shift;
      if (moved < 0 || moved >= before.width) continue;
      if (OnHud(x, before.width) || OnHud(moved, before.width)) continue;
      score -= std::fabs(a[size_t(x)] - b[size_t(moved)]);
      ++n;
    }
    if (n < before.width / 4) continue;  // most of the columns off the HUD overlap
    score /= n;
    if (score > bestScore) {
      bestScore = score;
      best = shift;
    }
  }
  return best;
}

class Flight : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(display.Ok() && x.Ok()) << "Xvfb could not be started"; }
  bool Xdo(const std::string& args) { return Xdotool(display.Name(), args); }
  Shot Capture(unsigned long window) {
    Shot s;
    EXPECT_TRUE(x.Capture(window, s.rgb, s.width, s.height));
    return s;
  }
  void Save(const Shot& s, const char* name) {
    const char* folder = std::getenv("KESTROVA_FLIGHT_SHOTS");
    if (!folder) return;
    EXPECT_TRUE(s.Save(std::string(folder) + "/" + name));
  }
  // Holds the key (or button) down until the game reports it.
  bool Down(GameProcess& game, const std::string& what, int code) {
    const std::string reported = "input: KeyDown " + std::to_string(code) + " ";
    const int before = game.CountOutput(reported);
    return Xdo(what) && game.WaitForCount(reported, before + 1, kReply);
  }
  bool Up(GameProcess& game, const std::string& what, int code) {
    const std::string reported = "input: KeyUp " + std::to_string(code) + " ";
    const int before = game.CountOutput(reported);
    return Xdo(what) && game.WaitForCount(reported, before + 1, kReply);
  }

  PrivateDisplay display;
  XConnection x{display.Name()};
};

TEST_F(Flight, TurningFiringAndBoostingShowInTheViewAndTheAsteroidAheadIsShotDown) {
  GameProcess game(display.Name(), {{"KESTROVA_START", "game"}, {"KESTROVA_CONSOLE", "1"}, {"KESTROVA_TRACE_SOUND", "1"}});
  const unsigned long window = x.FindWindow("Kestrova", kStartUp);
  ASSERT_NE(window, 0u) << game.Output();
  const std::string id = std::to_string(window);
  ASSERT_TRUE(game.WaitForOutput("Level ./Assets/LevelXML.xml: ", kReply)) << game.Output();
  // The engine starts with the ship; a few frames of play follow.
  ASSERT_TRUE(game.WaitForOutput(kEngine, kReply)) << game.Output();
  ASSERT_TRUE(game.WaitForCount(kFrame, 5, kReply)) << game.Output();
  const Shot start = Capture(window);

  // The mouse to the left: the ship turns left, so the scene slides right.
  ASSERT_TRUE(Xdo("mousemove --window " + id + " 640 360"));
  ASSERT_TRUE(Xdo("mousemove_relative -- -60 0"));  // 0.24 rad
  ASSERT_TRUE(game.WaitForOutput("input: MouseMove ", kReply)) << game.Output();
  Shot turned;
  int shift = 0;
  for (const auto end = std::chrono::steady_clock::now() + kReply; std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(500ms);
    turned = Capture(window);
    shift = SceneShift(start, turned);
    if (shift > 120) break;
  }
  EXPECT_GT(shift, 120) << "the scene should slide right by the turn's share of the view";
  // On toward the asteroid 65 degrees to the left of the start (1.1345 rad,
  // 284 px in all), in steps the hull follows at full authority.
  for (const int step : {-112, -112}) {
    const int moves = game.CountOutput("input: MouseMove ");
    ASSERT_TRUE(Xdo("mousemove_relative -- " + std::to_string(step) + " 0"));
    ASSERT_TRUE(game.WaitForCount("input: MouseMove ", moves + 1, kReply)) << game.Output();
    const int frames = game.CountOutput(kFrame);
    ASSERT_TRUE(game.WaitForCount(kFrame, frames + 40, kReply));
  }
  turned = Capture(window);
  const int greenBefore = turned.LaserPixels();

  // The left button held: the lasers fire green shots into the asteroid.
  ASSERT_TRUE(Down(game, "mousedown --window " + id + " 1", 1)) << game.Output();
  ASSERT_TRUE(game.WaitForCount(kPlayerShot, 4, kReply)) << game.Output();
  // The view with the most of the lasers' green of a few.
  Shot volley;
  int green = 0;
  for (int tries = 0; tries < 40 && (tries < 8 || green <= greenBefore + 20); ++tries) {
    Shot s = Capture(window);
    if (s.LaserPixels() > green) {
      green = s.LaserPixels();
      volley = std::move(s);
    }
  }
  EXPECT_GT(green, greenBefore + 20) << "laser shots on screen";
  Save(volley, "laser-volley.png");
  EXPECT_TRUE(game.WaitForOutput(kAsteroidDestroyed, kReply)) << "the asteroid's death sound";
  EXPECT_TRUE(game.WaitForOutput(kAsteroidGone, kReply)) << "the asteroid left the world";
  ASSERT_TRUE(Up(game, "mouseup --window " + id + " 1", 1)) << game.Output();

  // W and Shift held: the ship flies on and boosts; letting Shift go stops
  // the boost.
  ASSERT_TRUE(Down(game, "keydown --window " + id + " w", 87)) << game.Output();
  ASSERT_TRUE(Down(game, "keydown --window " + id + " shift", 16)) << game.Output();
  EXPECT_TRUE(game.WaitForOutput(kBoostStart, kReply)) << "the boost's sound";
  const int shotsBefore = game.CountOutput(kFrame);
  ASSERT_TRUE(game.WaitForCount(kFrame, shotsBefore + 6, kReply));
  const Shot boosting = Capture(window);
  Save(boosting, "ship-flight.png");
  EXPECT_GT(boosting.Difference(turned), 2.0f) << "flying changes the view";
  ASSERT_TRUE(Up(game, "keyup --window " + id + " shift", 16)) << game.Output();
  EXPECT_TRUE(game.WaitForOutput(kBoostStop, kReply)) << "the boost stops";
  ASSERT_TRUE(Up(game, "keyup --window " + id + " w", 87)) << game.Output();

  // The debug key for 80 damage, until the ship is shot down: it tumbles,
  // bursts and explodes.
  for (int press = 0; press < 4; ++press) {
    ASSERT_TRUE(Down(game, "keydown --window " + id + " KP_4", 100)) << game.Output();
    ASSERT_TRUE(Up(game, "keyup --window " + id + " KP_4", 100)) << game.Output();
  }
  ASSERT_TRUE(game.WaitForOutput(kFinalExplosion, kReply)) << game.Output();
  ASSERT_TRUE(game.WaitForOutput("SHIP: 0 has been shot down.", kReply)) << game.Output();
  Save(Capture(window), "ship-explosion.png");

  ASSERT_TRUE(x.RequestClose(window));
  const int status = game.WaitForExit(kQuit);
  ASSERT_NE(status, -1) << "still running " << kQuit.count() << " s after the close request";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
