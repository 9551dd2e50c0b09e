// The real game entered straight into play (KESTROVA_START=game): the first
// view shows the level's sun, station and asteroids where the level puts
// them in front of the start camera, the frames keep coming, and closing the
// window ends the game cleanly.
//
// KESTROVA_FIRST_VIEW=<path.png> also saves the view (docs/first-view.png is
// made that way).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "core/EventBus.h"
#include "core/Events.h"
#include "graphics/readers/FileLoader.h"
#include "platform/math/Math.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kStartUp = 180s;
constexpr auto kReply = 60s;
using gametest::kQuit;

// What the level places, read as the game reads it.
struct Placed {
  std::string kind;
  LevelPlacement placement;
};
class LevelContents : public Subscriber {
public:
  LevelContents() {
    for (const char* e : {ev::CreatePlayerShip.name, ev::CreateSpaceStation.name, ev::CreateSun.name,
                          ev::CreateAsteroid.name, ev::CreateMediumAsteroid.name, ev::CreateLargeAsteroid.name})
      loader.Subscribe(this, e);
    loader.LoadLevel("./Assets/LevelXML.xml");
  }
  void HandleEvent(const char* name, Publisher*, void* data, void*) override {
    placed.push_back({name, *static_cast<LevelPlacement*>(data)});
  }
  FileLoader loader;
  std::vector<Placed> placed;
};

// The start camera: behind and above the player's start, along its heading,
// with the game's projection.
struct View {
  glm::mat4 view, projection;
  glm::vec3 eye;
  int width, height;
  // Pixel position (y down) and radius of a sphere; false when behind.
  bool Project(const glm::vec3& centre, float radius, glm::vec2& pixel, float& pixelRadius) const {
    const glm::vec4 clip = projection * view * glm::vec4(centre, 1.0f);
    if (clip.w <= 0.0f) return false;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    pixel = {(ndc.x + 1.0f) * 0.5f * static_cast<float>(width), (1.0f - ndc.y) * 0.5f * static_cast<float>(height)};
    pixelRadius = radius / (glm::distance(centre, eye) * std::tan(glm::radians(27.5f))) * 0.5f * static_cast<float>(height);
    return true;
  }
};

View StartView(const LevelPlacement& start, int width, int height) {
  const glm::vec3 forward = glm::normalize(glm::vec3(start[2]));
  const glm::vec3 up = glm::normalize(glm::vec3(start[1]));
  View v;
  v.eye = glm::vec3(start[3]) - 450.0f * forward + 150.0f * up;
  v.view = math::LookTo(v.eye, forward, up);
  v.projection = math::PerspectiveFov(glm::radians(55.0f), float(width) / float(height), 10.0f, 200000.0f);
  v.width = width;
  v.height = height;
  return v;
}

struct Shot : gametest::Frame {
  // Mean colour of the disc (clipped to the picture).
  glm::vec3 Mean(glm::vec2 c, float r) const {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int y = int(c.y - r); y <= int(c.y + r); ++y)
      for (int x = int(c.x - r); x <= int(c.x + r); ++x) {
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        if ((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) > r * r) continue;
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        sum += glm::vec3(p[0], p[1], p[2]);
        ++n;
      }
    return n ? sum / float(n) : glm::vec3(0.0f);
  }
};

float Luminance(const glm::vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// What the view must show: the sun orange and bright, the station lit grey
// against the dark sky, every asteroid big enough to see rock-coloured.
struct Findings {
  bool sun = false, station = false;
  int rocksSeen = 0, rocksExpected = 0;
  std::string report;
};

Findings Look(const Shot& shot, const View& view, const std::vector<Placed>& placed) {
  Findings f;
  for (const Placed& p : placed) {
    const glm::vec3 at(p.placement[3]);
    glm::vec2 px;
    float r = 0.0f;
    const bool asteroid = p.kind.find("Asteroid") != std::string::npos;
    const float radius = p.kind == "CreateSun" ? 7000.0f : p.kind == "CreateLargeAsteroid" ? 550.0f
                         : p.kind == "CreateMediumAsteroid" ? 250.0f : asteroid ? 80.0f : 0.0f;
    if (p.kind == "CreatePlayerShip" || !view.Project(at, radius, px, r)) continue;
    if (px.x < 0 || px.y < 0 || px.x >= float(shot.width) || px.y >= float(shot.height)) continue;
    if (p.kind == "CreateSun") {
      const glm::vec3 c = shot.Mean(px, std::max(4.0f, r * 0.5f));
      f.sun = c.r > 180.0f && c.r > c.b + 80.0f;
      f.report += "sun " + std::to_string(c.r) + "/" + std::to_string(c.g) + "/" + std::to_string(c.b) + "; ";
    } else if (p.kind == "CreateSpaceStation") {
      const glm::vec3 c = shot.Mean(px, 25.0f);
      f.station = Luminance(c) > 25.0f;
      f.report += "station " + std::to_string(Luminance(c)) + "; ";
    } else if (asteroid && r >= 6.0f) {
      ++f.rocksExpected;
      const glm::vec3 c = shot.Mean(px, std::max(3.0f, r * 0.5f));
      const bool rock = c.r > 30.0f && c.r > c.b + 8.0f;
      f.rocksSeen += rock ? 1 : 0;
      f.report += "rock at " + std::to_string(int(px.x)) + "," + std::to_string(int(px.y)) + (rock ? " seen; " : " missing; ");
    }
  }
  return f;
}

class PlayView : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(display.Ok() && x.Ok()) << "Xvfb could not be started"; }
  PrivateDisplay display;
  XConnection x{display.Name()};
};

TEST_F(PlayView, TheFirstViewShowsTheLevelAndClosingEndsTheGameCleanly) {
  LevelContents level;
  const Placed* start = nullptr;
  for (const Placed& p : level.placed)
    if (p.kind == "CreatePlayerShip") start = &p;
  ASSERT_NE(start, nullptr) << "the level has no player start";

  GameProcess game(display.Name(), {{"KESTROVA_START", "game"}, {"KESTROVA_CONSOLE", "1"}});
  const unsigned long window = x.FindWindow("Kestrova", kStartUp);
  ASSERT_NE(window, 0u) << game.Output();
  ASSERT_TRUE(game.WaitForOutput("Level ./Assets/LevelXML.xml: ", kReply)) << game.Output();

  // The first frames of play (the sky alone comes first): look until the
  // view holds everything or time is up.
  Shot shot;
  Findings f;
  const auto end = std::chrono::steady_clock::now() + kReply;
  do {
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(x.Capture(window, shot.rgb, shot.width, shot.height));
    f = Look(shot, StartView(start->placement, shot.width, shot.height), level.placed);
  } while (!(f.sun && f.station && f.rocksExpected > 0 && f.rocksSeen == f.rocksExpected) &&
           std::chrono::steady_clock::now() < end);
  EXPECT_TRUE(f.sun) << f.report;
  EXPECT_TRUE(f.station) << f.report;
  EXPECT_GE(f.rocksExpected, 3) << "the level puts asteroids in front of the start camera: " << f.report;
  EXPECT_EQ(f.rocksSeen, f.rocksExpected) << f.report;
  if (const char* path = std::getenv("KESTROVA_FIRST_VIEW")) {
    EXPECT_TRUE(shot.Save(path));
  }

  // The frames keep coming: the rocks spin.
  Shot later;
  bool moved = false;
  for (int tries = 0; tries < 60 && !moved; ++tries) {
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(x.Capture(window, later.rgb, later.width, later.height));
    moved = later.rgb != shot.rgb;
  }
  EXPECT_TRUE(moved) << "the view never changed";

  ASSERT_TRUE(x.RequestClose(window));
  const int status = game.WaitForExit(kQuit);
  ASSERT_NE(status, -1) << "still running " << kQuit.count() << " s after the close request";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << game.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0) << game.Output();
}

}  // namespace
