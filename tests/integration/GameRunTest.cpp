// The real game under the test's X server, driven from outside.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "GameProcess.h"
#include "platform/Sanitizer.h"

using namespace std::chrono_literals;

// The window shows once start-up is done. A first start imports every model
// (no mesh caches yet), slow in a sanitizer build with the other tests running.
constexpr auto kStartUp = 120s;
// An answer to input takes a frame or two; the first frames also compile the
// driver's shader variants, and a sanitizer build under load is slow.
constexpr auto kReply = 30s;
// From the close request to the end of the process: one more frame, then
// the shutdown. Sanitizer builds get more time for their slower frames.
#if KESTROVA_ASAN
constexpr auto kQuit = 10s;
#else
constexpr auto kQuit = 2s;
#endif

namespace {

class GameRun : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(display.Ok() && x.Ok()) << "Xvfb could not be started"; }
  bool Xdo(const std::string& args) { return Xdotool(display.Name(), args); }
  // Holds a key until the game reports it down, then lets it go and waits for
  // the release: a press and release inside one frame would report only the
  // release, and under load a frame can be long.
  bool Press(GameProcess& game, const std::string& window, const std::string& key, int code) {
    const std::string down = "input: KeyDown " + std::to_string(code) + " ";
    const std::string up = "input: KeyUp " + std::to_string(code) + " ";
    const int downs = game.CountOutput(down), ups = game.CountOutput(up);
    return Xdo("keydown --window " + window + " " + key) && game.WaitForCount(down, downs + 1, kReply) &&
           Xdo("keyup --window " + window + " " + key) && game.WaitForCount(up, ups + 1, kReply);
  }

  PrivateDisplay display;
  XConnection x{display.Name()};
};

TEST_F(GameRun, WindowOpensAndClosingItEndsTheGameCleanly) {
  GameProcess game(display.Name());
  const unsigned long window = x.FindWindow("Kestrova", kStartUp);
  ASSERT_NE(window, 0u) << game.Output();
  int w = 0, h = 0;
  ASSERT_TRUE(x.ClientSize(window, w, h));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  ASSERT_TRUE(x.RequestClose(window));
  EXPECT_TRUE(game.WaitForOutput("input: Close", kReply)) << game.Output();
  const int status = game.WaitForExit(kQuit);
  ASSERT_NE(status, -1) << "still running " << kQuit.count() << " s after the close request";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(GameRun, RealKeyAndMouseInputArriveAsGameEvents) {
  GameProcess game(display.Name());
  const unsigned long window = x.FindWindow("Kestrova", kStartUp);
  ASSERT_NE(window, 0u);
  const std::string id = std::to_string(window);
  ASSERT_TRUE(Xdo("mousemove --window " + id + " 200 150"));
  EXPECT_TRUE(game.WaitForOutput("input: MouseMove 200 150", kReply)) << game.Output();
  // Keys the main menu does not answer (Esc there would quit).
  EXPECT_TRUE(Press(game, id, "a", 65)) << game.Output();
  EXPECT_TRUE(Press(game, id, "KP_4", 100)) << game.Output();
  ASSERT_TRUE(Xdo("mousemove --window " + id + " 300 300 mousedown 1"));
  EXPECT_TRUE(game.WaitForOutput("input: KeyDown 1 ", kReply)) << game.Output();
  ASSERT_TRUE(Xdo("mouseup 1"));
  EXPECT_TRUE(game.WaitForOutput("input: KeyUp 1 ", kReply)) << game.Output();
  game.Signal(SIGTERM);
}

TEST_F(GameRun, CrashLeavesADumpOnTheDesktopAndEndsByTheSignal) {
  GameProcess game(display.Name());
  ASSERT_NE(x.FindWindow("Kestrova", kStartUp), 0u);
  game.Signal(SIGSEGV);
  const int status = game.WaitForExit(kReply);
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  std::ifstream dump(game.Home() / "Desktop" / "dump.mdmp");
  ASSERT_TRUE(dump.good());
  std::stringstream text;
  text << dump.rdbuf();
  EXPECT_NE(text.str().find("signal: 11"), std::string::npos) << text.str();
}

TEST_F(GameRun, TildeHeldAtStartOpensTheConsoleAndPressesToggleIt) {
  const std::string banner = "KESTROVA  -  flight and combat engine";
  Xdo("mousemove 300 300");
  ASSERT_TRUE(Xdo("keydown grave"));
  GameProcess game(display.Name());
  const unsigned long window = x.FindWindow("Kestrova", kStartUp);
  const bool opened = game.WaitForOutput(banner, kReply);
  Xdo("keyup grave");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(opened) << game.Output();
  EXPECT_TRUE(game.WaitForOutput("input: KeyUp 192", kReply));
  EXPECT_EQ(game.CountOutput(banner), 1);  // still open: not drawn again
  const std::string id = std::to_string(window);
  ASSERT_TRUE(Press(game, id, "grave", 192));  // closes
  EXPECT_EQ(game.CountOutput(banner), 1);
  ASSERT_TRUE(Press(game, id, "grave", 192));  // opens again
  EXPECT_TRUE(game.WaitForCount(banner, 2, kReply)) << game.Output();
  game.Signal(SIGTERM);
}

}  // namespace
