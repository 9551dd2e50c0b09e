// The weapons in the real game (KESTROVA_START=game): the player's loadout
// is switched by the test (a content folder of its own in which only
// Assets/LoadOuts/PlayerArsenal1.xml differs, and the level has a rock
// placed 2400 units in front of the start), then
// - the right mouse button fires a missile at that asteroid: it flies
//   toward it with its light and trail, explodes there and the explosion
//   fades; Space releases the flare salvo (16 flares);
// - with the rail gun the button charges it: a thin guide, then the beam
//   that widens and fades.
// Frames are read back from the window while it happens; the sound trace
// (KESTROVA_TRACE_SOUND) says when the shots left and ended.
//
// KESTROVA_SHOTS_DIR=<folder> also saves missile.png, flares.png and
// rail.png there (the pictures of docs/ are made that way).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>


#include "GameProcess.h"
#include "core/SoundIds.h"
#include "platform/math/Math.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kStartUp = 180s;
// A sanitizer build under load draws a frame or two a second.
constexpr auto kReply = 90s;
using gametest::kQuit;
using gametest::Posted;
const std::string kLaunch = Posted("at", sound::kPlayMissileLaunch);
const std::string kMissileExplosion = Posted("at", sound::kPlayExplosionMissile);
const std::string kFlareLaunch = Posted("at", sound::kPlayFlareLaunch);
const std::string kCharge = Posted("on", sound::kPlayCharge, "Railgun");
const std::string kRailShot = Posted("on", sound::kPlayChargeFire, "Railgun");
const std::string kBeamEnd = Posted("on", sound::kStopRailBeam, "Rail_Laser");
const std::string kBeamGone = "sound: unregister Rail_Laser";

constexpr const char* kMissileLoadout = R"(<?xml version="1.0" encoding="UTF-8"?>
<LoadOut>
  <Weapon>
    <Type value="2"/>
    <AmmoType value="2"/>
    <Damage value="60"/>
    <FireRate value="2.5"/>
    <Offset>PIVOT_PLAYSHIP_MISSILE</Offset>
    <rotation x="0" y="0" z="0"/>
    <ProjLife value="8"/>
    <Range value="8000"/>
  </Weapon>
  <Component>
    <ComType value="0"/>
    <DefType value="0"/>
  </Component>
  <Stats>
    <Health value="200"/>
    <ShieldStrength value="100"/>
    <ShieldRegen value="3"/>
    <RollSpeed value="2.5"/>
    <YawPitchSpeed value="1.6"/>
  </Stats>
</LoadOut>
)";

constexpr const char* kRailLoadout = R"(<?xml version="1.0" encoding="UTF-8"?>
<LoadOut>
  <Weapon>
    <Type value="1"/>
    <AmmoType value="1"/>
    <Damage value="120"/>
    <FireRate value="6"/>
    <Offset>PIVOT_PLAYSHIP_MISSILE</Offset>
    <rotation x="0" y="0" z="0"/>
    <ProjLife value="0.6"/>
    <Range value="0"/>
  </Weapon>
  <Stats>
    <Health value="200"/>
    <ShieldStrength value="100"/>
    <ShieldRegen value="3"/>
    <RollSpeed value="2.5"/>
    <YawPitchSpeed value="1.6"/>
  </Stats>
</LoadOut>
)";

// The target: a medium asteroid 2400 units in front of the player's start
// ((-12000, 0, 3000), heading +z), a little above the launcher's line.
constexpr const char* kRockAhead = R"(  <Entry name="ASTEROID_MEDIUM_TARGET">
    <Transform>
      <Row XX="1" XY="0" XZ="0" XW="0"/>
      <Row YX="0" YY="1" YZ="0" YW="0"/>
      <Row ZX="0" ZY="0" ZZ="1" ZW="0"/>
      <Row WX="-12000" WY="60" WZ="5400" WW="1"/>
    </Transform>
  </Entry>
)";

// The game's content seen through links, with a loadout of the test's and
// the level with the rock ahead.
class ContentWithLoadout {
public:
  explicit ContentWithLoadout(const char* loadout) {
    const fs::path source = fs::path(KESTROVA_EXE).parent_path() / "content";
    std::string pattern = (fs::temp_directory_path() / "kestrova-content-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    LinkAllBut(source, root_, {"Assets"});
    LinkAllBut(source / "Assets", root_ / "Assets", {"LoadOuts", "LevelXML.xml"});
    LinkAllBut(source / "Assets" / "LoadOuts", root_ / "Assets" / "LoadOuts", {"PlayerArsenal1.xml"});
    std::ofstream(root_ / "Assets" / "LoadOuts" / "PlayerArsenal1.xml") << loadout;
    std::ifstream in(source / "Assets" / "LevelXML.xml");
    std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = level.rfind("</Level>");
    ok_ = end != std::string::npos;
    if (ok_) level.insert(end, kRockAhead);
    std::ofstream(root_ / "Assets" / "LevelXML.xml") << level;
  }
  bool Ok() const { return ok_; }
  ~ContentWithLoadout() {
    std::error_code ec;
    fs::remove_all(root_, ec);  // the links only, never what they point to
  }
  std::string Path() const { return root_.string(); }

private:
  static void LinkAllBut(const fs::path& from, const fs::path& to, std::initializer_list<const char*> except) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
      const std::string name = entry.path().filename().string();
      if (std::find(except.begin(), except.end(), name) == except.end()) fs::create_symlink(entry.path(), to / name);
    }
  }
  fs::path root_;
  bool ok_ = false;
};

struct Frame : gametest::Frame {
  Clock::time_point at;

  // Mean colour of a box given in fractions of the frame.
  glm::vec3 Mean(float x0, float y0, float x1, float y1) const {
    glm::vec3 sum(0.0f);
    int n = 0;
    ForBox(x0, y0, x1, y1, [&](const uint8_t* p) {
      sum += glm::vec3(p[0], p[1], p[2]);
      ++n;
    });
    return n ? sum / float(n) : glm::vec3(0.0f);
  }
  // Pixels of the box for which the test holds.
  int Count(float x0, float y0, float x1, float y1, const std::function<bool(int r, int g, int b)>& test) const {
    int n = 0;
    ForBox(x0, y0, x1, y1, [&](const uint8_t* p) { n += test(p[0], p[1], p[2]) ? 1 : 0; });
    return n;
  }
  void ForBox(float x0, float y0, float x1, float y1, const std::function<void(const uint8_t*)>& f) const {
    for (int y = int(y0 * float(height)); y < int(y1 * float(height)); ++y)
      for (int x = int(x0 * float(width)); x < int(x1 * float(width)); ++x)
        f(&rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]);
  }
};

class WeaponsPlay : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(display.Ok() && x.Ok()) << "Xvfb could not be started"; }

  // The game in play with the loadout; false when it did not get there.
  bool Start(const ContentWithLoadout& content) {
    game = std::make_unique<GameProcess>(display.Name(), std::map<std::string, std::string>{
                                                             {"KESTROVA_START", "game"},
                                                             {"KESTROVA_CONSOLE", "1"},
                                                             {"KESTROVA_TRACE_SOUND", "1"},
                                                             {"KESTROVA_CONTENT", content.Path()}});
    window = x.FindWindow("Kestrova", kStartUp);
    if (!window || !game->WaitForOutput("Level ./Assets/LevelXML.xml: ", kReply)) return false;
    id = std::to_string(window);
    // Play has begun once the station shows in front of the start (the sky
    // alone comes first).
    const auto end = Clock::now() + kReply;
    Frame f;
    while (Clock::now() < end) {
      std::this_thread::sleep_for(250ms);
      if (!Grab(f)) return false;
      if (Luminance(f.Mean(0.4f, 0.45f, 0.6f, 0.55f)) > 25.0f) break;
    }
    std::this_thread::sleep_for(1s);
    return Xdotool(display.Name(), "mousemove --window " + id + " 640 360");
  }
  bool Grab(Frame& f) {
    f.at = Clock::now();
    return x.Capture(window, f.rgb, f.width, f.height);
  }
  // Frames about ten a second (reading them back costs the game's software
  // renderer time), until done says so or time is up.
  std::vector<Frame> Watch(std::chrono::milliseconds length,
                           const std::function<bool(const std::vector<Frame>&)>& done = nullptr) {
    std::vector<Frame> frames;
    const auto end = Clock::now() + length;
    while (Clock::now() < end && !(done && done(frames))) {
      Frame f;
      if (Grab(f)) frames.push_back(std::move(f));
      std::this_thread::sleep_for(100ms);
    }
    return frames;
  }
  void Quit() {
    ASSERT_TRUE(x.RequestClose(window));
    const int status = game->WaitForExit(kQuit);
    ASSERT_NE(status, -1) << "still running " << kQuit.count() << " s after the close request";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  static float Luminance(const glm::vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
  static void SaveShot(const Frame& f, const char* name) {
    if (const char* dir = std::getenv("KESTROVA_SHOTS_DIR")) {
      EXPECT_TRUE(f.Save(std::string(dir) + "/" + name));
    }
  }

  PrivateDisplay display;
  XConnection x{display.Name()};
  std::unique_ptr<GameProcess> game;
  unsigned long window = 0;
  std::string id;
};

// The start view looks along the ship's heading: what the ship fires ahead
// climbs the middle column of the picture from the ship (its nose a little
// below 0.7 of the height) toward the middle, where the asteroid ahead is.
constexpr float kPathX0 = 0.48f, kPathX1 = 0.52f, kPathY0 = 0.58f, kPathY1 = 0.70f;
constexpr float kRockX0 = 0.44f, kRockX1 = 0.56f, kRockY0 = 0.40f, kRockY1 = 0.60f;

TEST_F(WeaponsPlay, AMissileFliesToTheAsteroidAheadExplodesThereAndFlaresFanOut) {
  ContentWithLoadout content(kMissileLoadout);
  ASSERT_TRUE(content.Ok());
  ASSERT_TRUE(Start(content)) << game->Output();
  std::vector<Frame> before = Watch(600ms);
  ASSERT_FALSE(before.empty());
  const glm::vec3 path0 = before.back().Mean(kPathX0, kPathY0, kPathX1, kPathY1);
  const glm::vec3 rock0 = before.back().Mean(kRockX0, kRockY0, kRockX1, kRockY1);

  // Fire: the right mouse button held for a moment (the launcher's next shot
  // is 2.5 s away, so one missile leaves).
  const std::string& launch = kLaunch;
  const std::string& explosion = kMissileExplosion;
  ASSERT_TRUE(Xdotool(display.Name(), "mousedown 3"));
  ASSERT_TRUE(game->WaitForOutput(launch, kReply)) << game->Output();
  const auto launched = Clock::now();
  Xdotool(display.Name(), "mouseup 3");
  bool exploded = false;
  auto explodedAt = launched;
  // Until the rock's place is as dark as before once more, after the blast.
  std::vector<Frame> frames = Watch(20s, [&](const std::vector<Frame>& seen) {
    if (!exploded && game->CountOutput(explosion) > 0) {
      exploded = true;
      explodedAt = Clock::now();
    }
    return exploded && Clock::now() - explodedAt > 1s && !seen.empty() &&
           seen.back().Mean(kRockX0, kRockY0, kRockX1, kRockY1).r < rock0.r + 25.0f;
  });
  ASSERT_TRUE(exploded) << game->Output();
  // Wall time: a slow (sanitizer) build under load runs its clock behind it,
  // so the bound only tells a hit from the end of the missile's 8 s life.
  EXPECT_LT(explodedAt - launched, 6s) << "a hit, not the end of its 8 s life";
  EXPECT_EQ(game->CountOutput(launch), 1);

  // In flight: warm light on its path; then the explosion's glow where the
  // rock was; then the glow fades.
  int flight = -1, blast = -1, faded = -1;
  std::string report;
  for (size_t i = 0; i < frames.size(); ++i) {
    const glm::vec3 path = frames[i].Mean(kPathX0, kPathY0, kPathX1, kPathY1);
    const glm::vec3 rock = frames[i].Mean(kRockX0, kRockY0, kRockX1, kRockY1);
    report += std::to_string(int(rock.r)) + "/" + std::to_string(int(rock.b)) + " ";
    const int n = int(i);
    if (blast < 0 && flight < 0 && path.r > path0.r + 12.0f && path.r > path.b + 8.0f) flight = n;
    if (blast < 0 && rock.r > 120.0f && rock.r > rock.b + 70.0f) blast = n;
    if (blast >= 0 && faded < 0 && n > blast && rock.r < rock0.r + 25.0f) faded = n;
  }
  EXPECT_GE(flight, 0) << "no light or trail on the missile's path; rock r/b: " << report;
  EXPECT_GE(blast, 0) << "no explosion at the asteroid; rock r/b: " << report;
  EXPECT_LT(flight, blast) << "it flew before it exploded";
  EXPECT_GT(faded, blast) << "the explosion did not fade; rock r/b: " << report;
  if (flight >= 0) SaveShot(frames[size_t(flight)], "missile.png");

  // Flares: Space releases the salvo, 8 pairs of smoking flares above.
  const glm::vec3 above0 = before.back().Mean(0.35f, 0.45f, 0.65f, 0.70f);
  ASSERT_TRUE(Xdotool(display.Name(), "keydown --window " + id + " space"));
  ASSERT_TRUE(game->WaitForCount(kFlareLaunch, 1, kReply)) << game->Output();
  Xdotool(display.Name(), "keyup --window " + id + " space");
  Watch(10s, [&](const std::vector<Frame>&) { return game->CountOutput(kFlareLaunch) >= 16; });
  std::vector<Frame> smoke = Watch(800ms);
  EXPECT_EQ(game->CountOutput(kFlareLaunch), 16) << "eight pairs";
  ASSERT_FALSE(smoke.empty());
  const glm::vec3 above = smoke.back().Mean(0.35f, 0.45f, 0.65f, 0.70f);
  EXPECT_GT(Luminance(above), Luminance(above0) + 8.0f) << "no smoke above the ship";
  SaveShot(smoke.back(), "flares.png");
  Quit();
}

TEST_F(WeaponsPlay, TheRailGunChargesWithAGuideThenItsBeamWidensAndFades) {
  ContentWithLoadout content(kRailLoadout);
  ASSERT_TRUE(content.Ok());
  ASSERT_TRUE(Start(content)) << game->Output();
  auto green = [](int r, int g, int b) { return g > 150 && g > r + 60 && g > b + 60; };
  // The beam's column, from the bottom of the picture to the middle.
  auto beamPixels = [&](const Frame& f) { return f.Count(0.40f, 0.55f, 0.60f, 1.0f, green); };
  std::vector<Frame> before = Watch(400ms);
  ASSERT_FALSE(before.empty());
  const int none = beamPixels(before.back());

  ASSERT_TRUE(Xdotool(display.Name(), "mousedown 3"));
  ASSERT_TRUE(game->WaitForOutput(kCharge, kReply)) << game->Output();
  Xdotool(display.Name(), "mouseup 3");
  std::vector<Frame> frames = Watch(
      20s, [&](const std::vector<Frame>&) { return game->CountOutput(kBeamEnd) > 0; });
  std::vector<Frame> after = Watch(600ms);
  ASSERT_TRUE(game->WaitForOutput(kRailShot, 1s)) << "the shot";
  ASSERT_TRUE(game->WaitForOutput(kBeamEnd, 1s)) << "the beam's end";
  ASSERT_TRUE(game->WaitForOutput(kBeamGone, 2s)) << "the beam is gone";

  // A thin guide first; the widest frame several times the guide; nothing
  // left once it has ended.
  int guide = -1, widest = -1, most = 0;
  std::string report;
  for (size_t i = 0; i < frames.size(); ++i) {
    const int n = beamPixels(frames[i]);
    report += std::to_string(n) + " ";
    if (guide < 0 && n > none + 20) guide = int(i);
    if (n > most) {
      most = n;
      widest = int(i);
    }
  }
  ASSERT_GE(guide, 0) << "no guide; green pixels by frame: " << report;
  const int thin = beamPixels(frames[size_t(guide)]);
  EXPECT_GT(most, 4 * thin) << "the beam never widened; green pixels by frame: " << report;
  EXPECT_GT(widest, guide);
  ASSERT_FALSE(after.empty());
  EXPECT_LT(beamPixels(after.back()), none + 20) << "the beam stays";
  if (widest >= 0) SaveShot(frames[size_t(widest)], "rail.png");
  Quit();
}

}  // namespace
