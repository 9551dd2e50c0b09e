/*
 * Drives the state machine frame by frame with a manual clock, fake input devices, six recording
 * states and a recording world. States ask for a change through Request, the machine applies it at
 * the start of its next Update, and the tests then compare the stack, the subscriptions and the
 * two call logs. A table of transitions covers the ways between menu, game, pause and credits,
 * while single tests cover sound start-up, closing, frame timing, shutdown, the listener and a pad
 * plugged in late. The states and the world are owned by the fixture or rig, which must outlive
 * the machine using them.
 */
#include "core/StateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "Fakes.h"
#include "core/GameSettings.h"
#include "core/InputManager.h"
#include "core/Object.h"
#include "core/SaveGame.h"
#include "core/SoundIds.h"
#include "platform/Clock.h"
#include "platform/GamePad.h"

namespace {

class StateMachineTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Comes before Initialize because the machine takes its starting volumes from these globals,
    // and another test may have changed them.
    GameSettings::ApplyBuiltInDefaults();
    input = std::make_unique<InputManager>(&cursor, &pad);
    // The index equals the state's ID, which S() relies on. The tests use 0 as the main menu, 1 as
    // options, 2 as the game, 3 as pause and 4 as credits.
    for (int id = 0; id < 6; ++id) states.push_back(std::make_unique<TestState>(id, log));
    // The machine gets plain pointers; ownership stays with the states vector.
    std::vector<IState*> raw;
    for (auto& s : states) raw.push_back(s.get());
    ASSERT_TRUE(machine.Initialize(input.get(), raw, &world));
  }
  void TearDown() override {
    // Also runs after the test that shuts the machine down itself, so a second Shutdown has to be
    // harmless.
    machine.Shutdown();
  }

  TestState& S(int id) { return *states[static_cast<size_t>(id)]; }
  // Bottom of the stack first, so the last ID is the top state.
  std::vector<int> StackIds() {
    std::vector<int> ids;
    for (IState* s : machine.Stack()) ids.push_back(static_cast<int>(s->GetStateId()));
    return ids;
  }
  void Frame() {
    clock.AdvanceSeconds(1.0 / 60);
    // Both logs are cleared after the test has made its requests and right before Update, so
    // afterwards they hold this one frame and nothing else.
    log.clear();
    world.calls.clear();
    machine.Update();
  }
  bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }

  // Declaration order matters here. Members are destroyed in reverse, so the machine goes first,
  // while the input, states, log, world and clock it was given still exist.
  platform::ManualClock clock{1000000};
  ClockScope clockScope{&clock};
  FakeCursor cursor;
  platform::FakeGamePad pad;  // disconnected
  std::unique_ptr<InputManager> input;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<TestState>> states;
  RecordingWorld world;
  StateMachine machine{QuietAudio()};  // after clockScope: its timer reads the manual clock
};

TEST_F(StateMachineTest, StartsOnTheMainMenuInTheStartUpOrder) {
  EXPECT_EQ(StackIds(), std::vector<int>{0});
  EXPECT_EQ(machine.CurrentStateId(), StateId::MainMenu);
  EXPECT_EQ(machine.PreviousStateId(), StateId::None);
  std::vector<std::string> expected = {"CreateManagers", "LoadAssets", "LoadFonts", "InitMissions"};
  // One PrepareState call for each of the six states, after the missions are set up and before the
  // projectile pools.
  for (int i = 0; i < 6; ++i) expected.push_back("PrepareState");
  expected.push_back("CreateProjectilePools");
  EXPECT_EQ(world.calls, expected);
}

// What a machine built by the test itself runs on.
struct Rig {
  explicit Rig(bool padConnected = false) : pad(Pad(padConnected)) {
    for (int id = 0; id < 6; ++id) owned.push_back(std::make_unique<TestState>(id, log));
  }
  // Builds the pad in a function because it must have its connected state before the InputManager
  // member is constructed on it.
  static platform::FakeGamePad Pad(bool connected) {
    platform::FakeGamePad pad;
    platform::PadState state;
    state.connected = connected;
    pad.Set(state);
    return pad;
  }
  // The pointers stay owned by the rig and are valid only as long as it lives.
  std::vector<IState*> States() const {
    std::vector<IState*> raw;
    for (const auto& s : owned) raw.push_back(s.get());
    return raw;
  }
  platform::ManualClock clock{1000000};
  ClockScope clockScope{&clock};
  FakeCursor cursor;
  platform::FakeGamePad pad;
  InputManager input{&cursor, &pad};
  std::vector<std::string> log;
  std::vector<std::unique_ptr<TestState>> owned;
  RecordingWorld world;
};

TEST(StateMachineSound, StartsOnTheGivenSetupWithTheVolumeSettings) {
  Rig rig;
  GameSettings::ApplyBuiltInDefaults();
  // Four different values, so that two volumes swapped on their way to the sound engine would show
  // up.
  GameSettings::MasterVolume = 80;
  GameSettings::SFXVolume = 60;
  GameSettings::BackgroundVolume = 40;
  GameSettings::DLGVolume = 20;
  StateMachine machine(QuietAudio());
  ASSERT_TRUE(machine.Initialize(&rig.input, rig.States(), &rig.world));
  const audio::Engine& engine = machine.Audio().Engine();
  EXPECT_TRUE(engine.IsLoopback());
  EXPECT_EQ(engine.FindEvent(sound::kPlayMusicMenu), nullptr) << "only the bank the setup names";
  EXPECT_FLOAT_EQ(engine.RTPCValue(sound::kMasterVolume), 80);
  EXPECT_FLOAT_EQ(engine.RTPCValue(sound::kSfxVolume), 60);
  EXPECT_FLOAT_EQ(engine.RTPCValue(sound::kBackgroundVolume), 40);
  EXPECT_FLOAT_EQ(engine.RTPCValue(sound::kDialogueVolume), 20);
  machine.Shutdown();
  // The settings are global and this test has no fixture to reset them, so it puts them back
  // itself.
  GameSettings::ApplyBuiltInDefaults();
}

TEST(StateMachineSound, TheGameSetupLoadsTheGameBanks) {
  Rig rig;
  // Built without an argument, in contrast to the QuietAudio tests, so it gets the full set of
  // banks and each listed event must be found.
  StateMachine machine;
  ASSERT_TRUE(machine.Initialize(&rig.input, rig.States(), &rig.world));
  for (const sound::SoundId& event : sound::kEvents) {
    EXPECT_NE(machine.Audio().Engine().FindEvent(event.id), nullptr) << event.bankName;
  }
  machine.Shutdown();
}

TEST_F(StateMachineTest, ChangeIsAppliedAtTheStartOfTheNextFrameAndOnlyTheLastCounts) {
  // The second request replaces the first before a frame has run, so state 1 never enters the
  // stack.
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
  // Asks for a push, but no second copy of state 0 is put on the stack and it is not restarted.
  S(0).Request(0, true);
  Frame();
  EXPECT_EQ(StackIds(), std::vector<int>{0});
  EXPECT_TRUE(machine.Pending());  // stays waiting until replaced
  EXPECT_FALSE(Contains(log, "0 Exit"));
}

TEST_F(StateMachineTest, FrameOrderRendersTheWholeStackBottomToTop) {
  S(0).Request(1, true);
  // The first frame carries out the push, with its exit and enter entries. The second has no
  // change in it and shows the plain order: only the top updates, then both states render.
  Frame();
  Frame();
  const std::vector<std::string> expected = {"1 Update", "0 Render", "1 Render"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(world.calls, std::vector<std::string>{"UpdateComms"});
}

// One frame of a transition: the request a state makes (none when from < 0)
// and what holds after the frame.
struct Step {
  // A negative value for from lets a frame run with no request, to see what the machine does by
  // itself.
  int from, to;
  bool push;
  std::vector<int> stack;          // bottom to top
  std::vector<std::string> world;  // the world's calls during the frame
  bool captured;                   // the mouse held by the game (cursor hidden)
};

struct TransitionCase {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

// The world's only call in a frame that neither starts nor ends a game.
const std::vector<std::string> kPlainFrame = {"UpdateComms"};

class StateTransitions : public StateMachineTest, public ::testing::WithParamInterface<TransitionCase> {};

// Besides each step's own results: only the top state hears keys, a state
// that comes to the top is entered, and only the top updates.
TEST_P(StateTransitions, StackWorldAndMouse) {
  for (size_t n = 0; n < GetParam().steps.size(); ++n) {
    const Step& step = GetParam().steps[n];
    SCOPED_TRACE("step " + std::to_string(n + 1) + ": " + std::to_string(step.from) + " asks for " +
                 std::to_string(step.to) + (step.push ? " (push)" : " (pop)"));
    // Remembered before the frame, because the check for an enter call applies only if the top
    // changed. A request for a missing state leaves the same top, and no entry is demanded then.
    const IState* topBefore = machine.Stack().empty() ? nullptr : machine.Stack().back();
    // The asking state need not be on the stack: one row lets state 0 ask again after it has been
    // popped.
    if (step.from >= 0) S(step.from).Request(step.to, step.push);
    Frame();
    EXPECT_EQ(StackIds(), step.stack);
    EXPECT_EQ(world.calls, step.world);
    EXPECT_EQ(input->MouseCaptured(), step.captured);
    EXPECT_EQ(cursor.shown, !step.captured);
    EXPECT_TRUE(machine.Running());
    // With an empty stack this is -1, which equals no ID, so the loop below then demands that no
    // state is subscribed and none updates.
    const int top = step.stack.empty() ? -1 : step.stack.back();
    for (int id = 0; id < 6; ++id) {
      // Checked for all six states, so a covered or removed state that kept its subscription is
      // caught as well.
      EXPECT_EQ(input->IsSubscribed(&S(id), "KeyDown"), id == top) << "state " << id;
      EXPECT_EQ(Contains(log, std::to_string(id) + " Update"), id == top) << "state " << id;
    }
    if (top >= 0 && &S(top) != topBefore) {
      EXPECT_TRUE(Contains(log, std::to_string(top) + " Enter"));
    }
  }
}

// Entering state 2 from the menu replaces the whole stack and sets the missions won to 0, while
// popping pause back to it leaves the missions alone. In the credits row the game asks for 4 with
// a pop: that frame ends with only the main menu, and the next one, with no request, puts 4 on
// top. In the last row 42 and -1 leave the stack as it was, and the valid request after them shows
// that the machine still takes changes.
INSTANTIATE_TEST_SUITE_P(
    Table, StateTransitions,
    ::testing::Values(
        TransitionCase{"optionsOverTheMenuAndBack",
                       {{0, 1, true, {0, 1}, kPlainFrame, false}, {1, 0, false, {0}, kPlainFrame, false}}},
        // Entering the game empties the stack: the menus below no longer hear keys.
        TransitionCase{"enteringTheGameEmptiesTheStackAndCapturesTheMouse",
                       {{0, 1, true, {0, 1}, kPlainFrame, false},
                        {1, 2, true, {2}, {"SetMissionsWon 0", "UpdateComms"}, true}}},
        // Any change but to the game frees the mouse.
        TransitionCase{"exitFromPauseEmptiesTheWorld",
                       {{0, 2, true, {2}, {"SetMissionsWon 0", "UpdateComms"}, true},
                        {2, 3, true, {2, 3}, kPlainFrame, false},
                        {3, 0, false, {0}, {"ClearWorld", "ResetGameState", "UpdateComms"}, false}}},
        TransitionCase{"popOfPauseReturnsToTheGameAndRecaptures",
                       {{0, 2, true, {2}, {"SetMissionsWon 0", "UpdateComms"}, true},
                        {2, 3, true, {2, 3}, kPlainFrame, false},
                        {3, 2, false, {2}, kPlainFrame, true}}},
        // The end of the game: the main menu at once, the credits over it a frame later.
        TransitionCase{"creditsAtTheEndOfTheGameComeOverTheMainMenu",
                       {{0, 2, true, {2}, {"SetMissionsWon 0", "UpdateComms"}, true},
                        {2, 4, false, {0}, {"ResetMissions", "ClearWorld", "ResetGameState", "UpdateComms"}, false},
                        {-1, 0, false, {0, 4}, kPlainFrame, false}}},
        TransitionCase{"poppingTheLastStateLeavesAnEmptyStackThatStillRuns",
                       {{0, 1, false, {}, kPlainFrame, false}, {0, 3, false, {}, kPlainFrame, false}}},
        TransitionCase{"aStateThatDoesNotExistIsDropped",
                       {{0, 42, true, {0}, kPlainFrame, false}, {0, -1, true, {0}, kPlainFrame, false},
                        {0, 5, true, {0, 5}, kPlainFrame, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StateMachineTest, OnlyTheTopStateHearsKeysAndUncoveringMovesTheSubscription) {
  S(0).Request(5, true);
  Frame();
  // The message is only stored here; states hear of the key when the input manager's Update
  // publishes it.
  input->HandleWindowMessage(0x0100, 'Q', 0);
  log.clear();
  // Called directly, without a machine frame, so the log holds the key event alone and no update
  // or render entries.
  input->Update(0.016f);
  EXPECT_EQ(log, std::vector<std::string>{"5 KeyDown"});
  // The release arrives while state 5 is still on top, but it is published after the pop. State 0
  // therefore hears the release of a key whose press went to state 5, and states must cope with
  // that.
  input->HandleWindowMessage(0x0101, 'Q', 0);
  S(5).Request(0, false);
  Frame();  // the pop happens before input is published
  EXPECT_TRUE(Contains(log, "0 KeyUp"));
  EXPECT_FALSE(Contains(log, "5 KeyUp"));
}

TEST_F(StateMachineTest, CloseEndsTheRunAfterOneMoreCompleteFrame) {
  input->HandleWindowMessage(0x0002, 0, 0);  // WM_DESTROY
  // Closing the window goes through the same waiting request as other changes, so it takes effect
  // with the next Update.
  EXPECT_TRUE(machine.Pending());
  log.clear();
  clock.AdvanceSeconds(0.016);
  // Called directly, not through Frame(), because the return value is what matters: false tells
  // the caller to leave the loop.
  EXPECT_FALSE(machine.Update());
  EXPECT_EQ(machine.CurrentStateId(), StateId::Quit);
  // The frame still completed.
  EXPECT_TRUE(Contains(log, "0 Update"));
  EXPECT_TRUE(Contains(log, "0 Render"));
}

TEST_F(StateMachineTest, InputReturningFalseEndsTheRunButCompletesTheFrame) {
  // The second way to end a run: a state's input handler says stop. Rendering still follows in the
  // same frame.
  S(0).inputResult = false;
  Frame();
  EXPECT_FALSE(machine.Running());
  EXPECT_TRUE(Contains(log, "0 Render"));
}

TEST_F(StateMachineTest, FrameTimeIsSmoothedThenClamped) {
  // Five seconds in one frame is reported as 0.08, the upper limit. Update is called directly in
  // this test because Frame() would add its own 1/60 second.
  clock.AdvanceSeconds(5.0);
  machine.Update();
  EXPECT_FLOAT_EQ(S(0).lastDt, 0.08f);
  // Twenty frames are enough for the five-second spike to leave the smoothing. The real frame time
  // of 0.000001 s is then below the lower limit, and 0.0001 is reported.
  for (int i = 0; i < 20; ++i) {
    clock.Advance(1);  // a microsecond
    machine.Update();
  }
  EXPECT_FLOAT_EQ(S(0).lastDt, 0.0001f);
  // After steady 60 fps, a half-second spike is spread over the next frames
  // and capped while their smoothed time stays above 80 ms.
  for (int i = 0; i < 20; ++i) {
    clock.Advance(16667);
    machine.Update();
  }
  // 16667 microseconds are about 1/60 second, so after twenty equal frames the smoothed time has
  // settled on the true one.
  EXPECT_NEAR(S(0).lastDt, 1.0 / 60, 1e-4);
  std::vector<float> reported;
  // One long frame followed by normal ones. The limit applies to the reported value and does not
  // shorten the spike itself, so three frames report 0.08 and the fourth, at about 0.0707, is
  // still more than four times the real frame time.
  for (int64_t d : {500000, 16667, 16667, 16667}) {
    clock.Advance(d);
    machine.Update();
    reported.push_back(S(0).lastDt);
  }
  EXPECT_FLOAT_EQ(reported[0], 0.08f);
  EXPECT_FLOAT_EQ(reported[1], 0.08f);
  EXPECT_FLOAT_EQ(reported[2], 0.08f);
  EXPECT_NEAR(reported[3], 0.0707, 0.0005);
}

TEST_F(StateMachineTest, ShutdownExitsStatesThenTearsTheWorldDownBeforeRendererAndAssets) {
  // Shutdown is tried from inside the game, the state whose progress is to be saved.
  S(0).Request(2, true);
  Frame();
  world.calls.clear();
  log.clear();
  // An older save would make the check below pass without a new one being written. Removing a file
  // that does not exist is no error.
  std::filesystem::remove(SaveGamePath());
  // Runs at the moment the world is destroyed and reports whether the save is on disk by then.
  world.onDestroyWorld = [] { return std::filesystem::exists(SaveGamePath()); };
  machine.Shutdown();
  EXPECT_TRUE(world.savedBeforeTeardown);  // the save is written first
  // Only the state on the stack is exited; the menu was left when the game began.
  EXPECT_EQ(log, std::vector<std::string>{"2 Exit"});
  const std::vector<std::string> expected = {"FinalUpdate", "DestroyWorld", "DestroyMissionsAndComms",
                                             "DestroyFontPools", "DestroyAssetsAndRenderer"};
  EXPECT_EQ(world.calls, expected);
  // Links in both directions must be gone: the input manager no longer knows the state, and the
  // state no longer knows the machine.
  EXPECT_FALSE(input->IsSubscribed(&S(2), "KeyDown"));
  EXPECT_FALSE(S(0).IsSubscribed(&machine, "ChangeState"));
}

TEST_F(StateMachineTest, ListenerFollowsThePlayerPositionOnly) {
  world.player = glm::vec3(10, 20, 30);
  Frame();
  EXPECT_EQ(machine.Camera()->Position(), glm::vec3(10, 20, 30));
  // The previous position is moved along with the current one, so a sudden jump of the player
  // leaves no difference between the two.
  EXPECT_EQ(machine.Camera()->PreviousPosition(), glm::vec3(10, 20, 30));
  // The glm constructor takes w first, so this is the identity rotation: the listener takes the
  // player's place but not a direction.
  EXPECT_EQ(machine.Camera()->Orientation(), glm::quat(1, 0, 0, 0));
  ASSERT_EQ(machine.Audio().Listeners().size(), 1u);
  EXPECT_EQ(machine.Audio().Listeners()[0], machine.Camera());
}

TEST(StateMachinePad, APadPluggedInWhileAStateIsOnTopReachesThatState) {
  Rig rig;  // no pad at start
  StateMachine machine(QuietAudio());
  ASSERT_TRUE(machine.Initialize(&rig.input, rig.States(), &rig.world));
  TestState& menu = *rig.owned[0];
  TestState& options = *rig.owned[1];
  menu.Request(1, true);
  machine.Update();
  platform::PadState s;
  // The pad appears with a button already down, so the frame that notices it must subscribe the
  // top state before it publishes the press, or the press would be lost.
  s.connected = true;
  s.buttons[platform::PadA] = true;
  rig.pad.Set(s);
  rig.log.clear();
  machine.Update();
  EXPECT_TRUE(std::find(rig.log.begin(), rig.log.end(), "1 ButtonDown") != rig.log.end());
  EXPECT_TRUE(std::find(rig.log.begin(), rig.log.end(), "0 ButtonDown") == rig.log.end()) << "only the top state";
  // Leaving a state takes its pad subscriptions with it.
  options.Request(0, false);
  machine.Update();
  EXPECT_FALSE(rig.input.IsSubscribed(&options, "ButtonDown"));
  EXPECT_TRUE(rig.input.IsSubscribed(&menu, "ButtonDown"));
  // Done by hand because there is no fixture teardown here, and the rig's states and world must
  // still be alive for it.
  machine.Shutdown();
}

}  // namespace
