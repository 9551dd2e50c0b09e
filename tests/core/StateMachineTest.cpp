#include "core/StateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "Fakes.h"
#include "core/InputManager.h"
#include "core/Object.h"
#include "core/SaveGame.h"
#include "platform/Clock.h"
#include "platform/GamePad.h"

namespace {

class StateMachineTest : public ::testing::Test {
protected:
  void SetUp() override {
    input = std::make_unique<InputManager>(&cursor, &pad);
    for (int id = 0; id < 6; ++id) states.push_back(std::make_unique<TestState>(id, log));
    std::vector<IState*> raw;
    for (auto& s : states) raw.push_back(s.get());
    ASSERT_TRUE(machine.Initialize(input.get(), raw, &world));
  }
  void TearDown() override {
    machine.Shutdown();
  }

  TestState& S(int id) { return *states[static_cast<size_t>(id)]; }
  std::vector<int> StackIds() {
    std::vector<int> ids;
    for (IState* s : machine.Stack()) ids.push_back(static_cast<int>(s->GetStateId()));
    return ids;
  }
  void Frame() {
    clock.AdvanceSeconds(1.0 / 60);
    log.clear();
    world.calls.clear();
    machine.Update();
  }
  bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }

  platform::ManualClock clock{1000000};
  ClockScope clockScope{&clock};
  FakeCursor cursor;
  platform::FakeGamePad pad;  // disconnected
  std::unique_ptr<InputManager> input;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<TestState>> states;
  RecordingWorld world;
  StateMachine machine;  // after clockScope: its timer reads the manual clock
};

TEST_F(StateMachineTest, StartsOnTheMainMenuInTheStartUpOrder) {
  EXPECT_EQ(StackIds(), std::vector<int>{0});
  EXPECT_EQ(machine.CurrentStateId(), StateId::MainMenu);
  EXPECT_EQ(machine.PreviousStateId(), StateId::None);
  std::vector<std::string> expected = {"CreateManagers", "LoadAssets", "LoadFonts", "InitMissions"};
  for (int i = 0; i < 6; ++i) expected.push_back("PrepareState");
  expected.push_back("CreateProjectilePools");
  EXPECT_EQ(world.calls, expected);
}

TEST_F(StateMachineTest, ChangeIsAppliedAtTheStartOfTheNextFrameAndOnlyTheLastCounts) {
  S(0).Request(1, true);
  S(0).Request(5, true);
  EXPECT_EQ(StackIds(), std::vector<int>{0});  // nothing until the next frame
  Frame();
  EXPECT_EQ(StackIds(), (std::vector<int>{0, 5}));
  // The change comes first in the frame: the new top already updates.
  EXPECT_EQ(log.front(), "0 Exit");
  EXPECT_TRUE(Contains(log, "5 Update"));
  EXPECT_FALSE(Contains(log, "0 Update"));
  EXPECT_EQ(machine.PreviousStateId(), StateId::MainMenu);
}

TEST_F(StateMachineTest, RequestForTheCurrentStateChangesNothing) {
  S(0).Request(0, true);
  Frame();
  EXPECT_EQ(StackIds(), std::vector<int>{0});
  EXPECT_TRUE(machine.Pending());  // stays waiting until replaced
  EXPECT_FALSE(Contains(log, "0 Exit"));
}

TEST_F(StateMachineTest, FrameOrderRendersTheWholeStackBottomToTop) {
  S(0).Request(1, true);
  Frame();
  Frame();
  const std::vector<std::string> expected = {"1 Update", "0 Render", "1 Render"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(world.calls, std::vector<std::string>{"UpdateComms"});
}

TEST_F(StateMachineTest, EnteringTheGameEmptiesTheStackAndCapturesTheMouse) {
  S(0).Request(1, true);
  Frame();
  S(1).Request(2, true);
  Frame();
  EXPECT_EQ(StackIds(), std::vector<int>{2});
  EXPECT_TRUE(Contains(world.calls, "SetMissionsWon 0"));
  EXPECT_TRUE(input->MouseCaptured());
  EXPECT_FALSE(cursor.shown);
  // The main menu no longer hears keys.
  input->HandleWindowMessage(0x0100, 'A', 0);
  log.clear();
  input->Update(0.016f);
  EXPECT_EQ(log, std::vector<std::string>{"2 KeyDown"});
}

TEST_F(StateMachineTest, ExitFromPauseEmptiesTheWorldAndShowsTheCursor) {
  S(0).Request(2, true);
  Frame();
  S(2).Request(3, true);
  Frame();
  EXPECT_EQ(StackIds(), (std::vector<int>{2, 3}));
  EXPECT_FALSE(input->MouseCaptured());  // any change but to the game frees it
  input->CaptureMouse();
  S(3).Request(0, false);
  Frame();
  EXPECT_EQ(StackIds(), std::vector<int>{0});
  const std::vector<std::string> expected = {"ClearWorld", "ResetGameState", "UpdateComms"};
  EXPECT_EQ(world.calls, expected);
  EXPECT_FALSE(input->MouseCaptured());
  EXPECT_TRUE(cursor.shown);
}

TEST_F(StateMachineTest, PopOfPauseReturnsToTheGameAndRecaptures) {
  S(0).Request(2, true);
  Frame();
  S(2).Request(3, true);
  Frame();
  S(3).Request(2, false);
  Frame();
  EXPECT_EQ(StackIds(), std::vector<int>{2});
  EXPECT_TRUE(Contains(log, "2 Enter"));
  EXPECT_TRUE(input->MouseCaptured());
}

TEST_F(StateMachineTest, CreditsAtTheEndOfTheGameComeOverTheMainMenuOneFrameLater) {
  S(0).Request(2, true);
  Frame();
  S(2).Request(4, false);
  Frame();
  EXPECT_EQ(StackIds(), std::vector<int>{0});
  EXPECT_EQ(machine.CurrentStateId(), StateId::MainMenu);
  const std::vector<std::string> expected = {"ResetMissions", "ClearWorld", "ResetGameState", "UpdateComms"};
  EXPECT_EQ(world.calls, expected);
  Frame();
  EXPECT_EQ(StackIds(), (std::vector<int>{0, 4}));
}

TEST_F(StateMachineTest, PoppingTheLastStateLeavesAnEmptyStackThatStillRuns) {
  S(0).Request(1, false);
  Frame();
  EXPECT_TRUE(machine.Stack().empty());
  S(0).Request(3, false);  // pop of an empty stack: nothing
  Frame();
  EXPECT_TRUE(machine.Stack().empty());
  EXPECT_TRUE(machine.Running());
}

TEST_F(StateMachineTest, OnlyTheTopStateHearsKeysAndUncoveringMovesTheSubscription) {
  S(0).Request(5, true);
  Frame();
  input->HandleWindowMessage(0x0100, 'Q', 0);
  log.clear();
  input->Update(0.016f);
  EXPECT_EQ(log, std::vector<std::string>{"5 KeyDown"});
  input->HandleWindowMessage(0x0101, 'Q', 0);
  S(5).Request(0, false);
  Frame();  // the pop happens before input is published
  EXPECT_TRUE(Contains(log, "0 KeyUp"));
  EXPECT_FALSE(Contains(log, "5 KeyUp"));
}

TEST_F(StateMachineTest, CloseEndsTheRunAfterOneMoreCompleteFrame) {
  input->HandleWindowMessage(0x0002, 0, 0);  // WM_DESTROY
  EXPECT_TRUE(machine.Pending());
  log.clear();
  clock.AdvanceSeconds(0.016);
  EXPECT_FALSE(machine.Update());
  EXPECT_EQ(machine.CurrentStateId(), StateId::Quit);
  // The frame still completed.
  EXPECT_TRUE(Contains(log, "0 Update"));
  EXPECT_TRUE(Contains(log, "0 Render"));
}

TEST_F(StateMachineTest, InputReturningFalseEndsTheRunButCompletesTheFrame) {
  S(0).inputResult = false;
  Frame();
  EXPECT_FALSE(machine.Running());
  EXPECT_TRUE(Contains(log, "0 Render"));
}

TEST_F(StateMachineTest, FrameTimeIsClamped) {
  clock.AdvanceSeconds(5.0);
  machine.Update();
  EXPECT_FLOAT_EQ(S(0).lastDt, 0.08f);
  for (int i = 0; i < 20; ++i) {
    clock.Advance(1);  // a microsecond
    machine.Update();
  }
  EXPECT_FLOAT_EQ(S(0).lastDt, 0.0001f);
}

TEST_F(StateMachineTest, ShutdownExitsStatesThenTearsTheWorldDownBeforeRendererAndAssets) {
  S(0).Request(2, true);
  Frame();
  world.calls.clear();
  log.clear();
  std::filesystem::remove(SaveGamePath());
  world.onDestroyWorld = [] { return std::filesystem::exists(SaveGamePath()); };
  machine.Shutdown();
  EXPECT_TRUE(world.savedBeforeTeardown);  // the save is written first
  EXPECT_EQ(log, std::vector<std::string>{"2 Exit"});
  const std::vector<std::string> expected = {"FinalUpdate", "DestroyWorld", "DestroyMissionsAndComms",
                                             "DestroyFontPools", "DestroyAssetsAndRenderer"};
  EXPECT_EQ(world.calls, expected);
  EXPECT_FALSE(input->IsSubscribed(&S(2), "KeyDown"));
  EXPECT_FALSE(S(0).IsSubscribed(&machine, "ChangeState"));
}

TEST_F(StateMachineTest, ListenerFollowsThePlayerPositionOnly) {
  world.player = glm::vec3(10, 20, 30);
  Frame();
  EXPECT_EQ(machine.Camera()->Position(), glm::vec3(10, 20, 30));
  EXPECT_EQ(machine.Camera()->PreviousPosition(), glm::vec3(10, 20, 30));
  EXPECT_EQ(machine.Camera()->Orientation(), glm::quat(1, 0, 0, 0));
  ASSERT_EQ(machine.Audio().Listeners().size(), 1u);
  EXPECT_EQ(machine.Audio().Listeners()[0], machine.Camera());
}

TEST(StateMachinePad, APadPluggedInWhileAStateIsOnTopReachesThatState) {
  platform::ManualClock clock(1000000);
  ClockScope clockScope(&clock);
  FakeCursor cursor;
  platform::FakeGamePad pad;  // none at start
  InputManager input(&cursor, &pad);
  std::vector<std::string> log;
  TestState a(0, log), b(1, log), c(2, log), d(3, log), e(4, log), f(5, log);
  RecordingWorld world;
  StateMachine machine;
  ASSERT_TRUE(machine.Initialize(&input, {&a, &b, &c, &d, &e, &f}, &world));
  a.Request(1, true);
  machine.Update();
  platform::PadState s;
  s.connected = true;
  s.buttons[platform::PadA] = true;
  pad.Set(s);
  log.clear();
  machine.Update();
  EXPECT_TRUE(std::find(log.begin(), log.end(), "1 ButtonDown") != log.end());
  EXPECT_TRUE(std::find(log.begin(), log.end(), "0 ButtonDown") == log.end()) << "only the top state";
  // Leaving a state takes its pad subscriptions with it.
  b.Request(0, false);
  machine.Update();
  EXPECT_FALSE(input.IsSubscribed(&b, "ButtonDown"));
  EXPECT_TRUE(input.IsSubscribed(&a, "ButtonDown"));
  machine.Shutdown();
}

}  // namespace
