/*
 * Sends window messages and pad snapshots into an InputManager and checks the events it publishes.
 * Key and mouse button messages change a record, and the next Update reports it; mouse moves are
 * published while the message is handled; the pad is read during Update. A Recorder attached to
 * the manager before the first input keeps copies of the payloads, and tests clear it between
 * frames to see one frame's events. Key codes and pad control codes are separate ranges, told
 * apart by the event name.
 */
#include "core/InputManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "core/GameSettings.h"
#include "platform/Keys.h"
#include "platform/Window.h"
#include "tests/support/EventRecorder.h"

namespace {

using platform::WM_KEYDOWN;
using platform::WM_KEYUP;
using platform::WM_LBUTTONDOWN;
using platform::WM_LBUTTONUP;
using platform::WM_MOUSEMOVE;
using platform::WM_NCMOUSELEAVE;

// What an input manager publishes, with copies of the payloads.
struct Recorder : testsupport::EventRecorder {
  // Keep sets the payload type to copy for a name, and Listen subscribes. "Close" is listened to
  // without a Keep, so its record has no copy, and Keys and Last test for that before calling As.
  // A new event with a payload needs an entry in both.
  explicit Recorder(InputManager& input) {
    Keep<InputEvent>({"KeyDown", "KeyUp", "ButtonDown", "ButtonUp", "Tilt"});
    Keep<MouseMoveEvent>({"MouseMove"});
    Listen(input, {"KeyDown", "KeyUp", "ButtonDown", "ButtonUp", "Tilt", "MouseMove", "Close"});
  }
  // The key and pad events as "Name code" ("Close" bare); mouse moves left out.
  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    for (const testsupport::RecordedEvent& e : events) {
      if (e.name == "MouseMove") continue;
      out.push_back(e.copy.has_value() ? e.name + " " + std::to_string(e.As<InputEvent>().code) : e.name);
    }
    return out;
  }
  // The record of the last key or pad event.
  InputEvent Last() const {
    // Searches from the newest event back, and returns a value-initialised record when there is
    // none.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->name != "MouseMove" && it->copy.has_value()) return it->As<InputEvent>();
    return {};
  }
  std::vector<MouseMoveEvent> Mouse() const { return Copies<MouseMoveEvent>("MouseMove"); }
};

// The third message argument is not part of a row; the table test passes 0 for it, so mouse
// positions cannot be tested this way.
struct Msg {
  uint32_t message;
  uintptr_t wParam;
};

struct KeyCase {
  const char* name;
  // Messages per frame; an Update follows each frame.
  std::vector<std::vector<Msg>> frames;
  std::vector<std::vector<std::string>> expected;  // events per frame
};

class InputKeyCases : public ::testing::TestWithParam<KeyCase> {};

// All messages of a frame go in before its single Update, and the recorder is cleared first, so
// each expected list covers one frame. The size check keeps the index into expected within bounds.
TEST_P(InputKeyCases, EventsPerFrame) {
  FakeCursor cursor;
  platform::FakeGamePad pad;
  InputManager input(&cursor, &pad);
  Recorder rec(input);
  const KeyCase& c = GetParam();
  ASSERT_EQ(c.frames.size(), c.expected.size());
  for (size_t f = 0; f < c.frames.size(); ++f) {
    rec.Clear();
    for (const Msg& m : c.frames[f]) input.HandleWindowMessage(m.message, m.wParam, 0);
    input.Update(0.02f);
    EXPECT_EQ(rec.Keys(), c.expected[f]) << "frame " << f;
  }
}

// 'A' is 65, the number seen in the expected event names.
const Msg kDownA{WM_KEYDOWN, 'A'};
const Msg kUpA{WM_KEYUP, 'A'};

// Mouse buttons travel the same path as keys: the left button's messages carry 0 in wParam, yet
// are reported as code 1. In the modulo case 0x141 is 321, and 321 - 256 = 65.
INSTANTIATE_TEST_SUITE_P(
    Table, InputKeyCases,
    ::testing::Values(
        KeyCase{"pressAndRelease", {{kDownA}, {}, {kUpA}, {}}, {{"KeyDown 65"}, {}, {"KeyUp 65"}, {}}},
        // A tap inside one frame: the release overwrites the unreported press.
        KeyCase{"tapInsideOneFrame", {{kDownA, kUpA}, {}}, {{"KeyUp 65"}, {}}},
        KeyCase{"autoRepeatGivesOneDownOneUp",
                {{kDownA}, {kDownA, kDownA}, {kDownA}, {kUpA}, {}},
                {{"KeyDown 65"}, {}, {}, {"KeyUp 65"}, {}}},
        // After repeats the code stays queued in state 4; a new press reuses it.
        KeyCase{"pressAgainAfterRepeats",
                {{kDownA, kDownA}, {kUpA}, {kDownA}, {kUpA}},
                {{"KeyDown 65"}, {"KeyUp 65"}, {"KeyDown 65"}, {"KeyUp 65"}}},
        // A second release in state 4 reports another "KeyUp".
        KeyCase{"secondReleaseInState4",
                {{kDownA, kDownA, kDownA}, {kUpA}, {kUpA}},
                {{"KeyDown 65"}, {"KeyUp 65"}, {"KeyUp 65"}}},
        KeyCase{"releaseOfAKeyNeverPressed", {{kUpA}}, {{}}},
        KeyCase{"mouseButtons",
                {{{WM_LBUTTONDOWN, 0}}, {{WM_LBUTTONUP, 0}}},
                {{"KeyDown 1"}, {"KeyUp 1"}}},
        KeyCase{"leavingTheWindowReleasesButtons",
                {{{WM_LBUTTONDOWN, 0}}, {{WM_NCMOUSELEAVE, 0}}},
                {{"KeyDown 1"}, {"KeyUp 1"}}},
        KeyCase{"codesAreTakenModulo256", {{{WM_KEYDOWN, 0x141}}}, {{"KeyDown 65"}}},
        KeyCase{"closeIsPublishedAtOnce", {{{platform::WM_DESTROY, 0}}}, {{"Close"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputManager, HeldTimeAccumulatesAndPressCountShowsRepeats) {
  FakeCursor cursor;
  platform::FakeGamePad pad;
  InputManager input(&cursor, &pad);
  Recorder rec(input);
  input.HandleWindowMessage(WM_KEYDOWN, 'W', 0);
  input.Update(0.02f);
  // The payload of the "KeyDown" event already reads Held: the state moves on before the event
  // goes out.
  EXPECT_EQ(rec.Last().state, KeyPhase::Held);
  EXPECT_EQ(rec.Last().pressCount, 1);
  input.HandleWindowMessage(WM_KEYDOWN, 'W', 0);
  input.Update(0.03f);
  input.Update(0.03f);
  // Two updates of 0.03 after the reporting one. The 0.02 of the update that published "KeyDown"
  // is not counted.
  EXPECT_FLOAT_EQ(input.Key('W').heldTime, 0.06f);
  EXPECT_EQ(input.Key('W').pressCount, 2);
  input.HandleWindowMessage(WM_KEYUP, 'W', 0);
  input.Update(0.02f);
  EXPECT_EQ(rec.Last().state, KeyPhase::ReleaseReported);
  // The held time is already back at 0 in the release event, so a subscriber cannot read from it
  // how long the key was down.
  EXPECT_FLOAT_EQ(rec.Last().heldTime, 0.0f);
  EXPECT_EQ(input.HeldCodes().size(), 1u);  // still queued: one repeat outstanding
}

TEST(InputManager, CapturedMouseReportsMovementAgainstTheCentreOncePerFrame) {
  FakeCursor cursor;
  cursor.rect = {100, 50, 1380, 770};  // window at (100, 50), no border
  platform::FakeGamePad pad;
  InputManager input(&cursor, &pad);
  Recorder rec(input);
  input.CaptureMouse();
  // For the 1280 x 720 window at (100, 50) the centre is (740, 402) in screen coordinates.
  EXPECT_EQ(input.CentreX(), 100 + 640);
  EXPECT_EQ(input.CentreY(), 50 + 360 - 8);
  EXPECT_FALSE(cursor.shown);
  const int cx = input.CentreX(), cy = input.CentreY();

  cursor.pos = {cx + 7, cy - 3};
  // The message carries client coordinates, so the window origin (100, 50) is taken off, while
  // cursor.pos holds screen coordinates. Both must describe the same point.
  input.HandleWindowMessage(WM_MOUSEMOVE, 0, platform::MakePointParam(cx + 7 - 100, cy - 3 - 50));
  input.HandleWindowMessage(WM_MOUSEMOVE, 0, platform::MakePointParam(cx + 9 - 100, cy - 50));  // same frame
  ASSERT_EQ(rec.Mouse().size(), 1u);
  EXPECT_EQ(rec.Mouse()[0].x - rec.Mouse()[0].prevX, 7);
  EXPECT_EQ(rec.Mouse()[0].y - rec.Mouse()[0].prevY, -3);
  // While captured, the previous position is the centre, so x - prevX is the movement since the
  // cursor was last put back.
  EXPECT_EQ(rec.Mouse()[0].prevX, cx);
  EXPECT_EQ(cursor.pos, (platform::CursorPoint{cx, cy}));  // put back

  // Starts a new frame. Without it the next move would be dropped by the limit of one per frame,
  // and the test would not show that a move to the centre is ignored.
  input.Update(0.016f);
  // The move caused by putting the cursor back is ignored.
  cursor.pos = {cx, cy};
  input.HandleWindowMessage(WM_MOUSEMOVE, 0, platform::MakePointParam(cx - 100, cy - 50));
  EXPECT_EQ(rec.Mouse().size(), 1u);

  input.ReleaseMouse();
  EXPECT_FALSE(input.MouseCaptured());
  EXPECT_TRUE(cursor.shown);
}

// The window sits at the origin here, so client and screen coordinates are equal. Each move
// carries the position of the one before: the second goes from (10, 20) to (15, 28).
TEST(InputManager, FreeMouseReportsThePreviousPosition) {
  FakeCursor cursor;
  platform::FakeGamePad pad;
  InputManager input(&cursor, &pad);
  Recorder rec(input);
  cursor.pos = {10, 20};
  input.HandleWindowMessage(WM_MOUSEMOVE, 0, platform::MakePointParam(10, 20));
  input.Update(0.016f);
  cursor.pos = {15, 28};
  input.HandleWindowMessage(WM_MOUSEMOVE, 0, platform::MakePointParam(15, 28));
  ASSERT_EQ(rec.Mouse().size(), 2u);
  EXPECT_EQ(rec.Mouse()[1].x, 15);
  EXPECT_EQ(rec.Mouse()[1].prevX, 10);
  EXPECT_EQ(rec.Mouse()[1].prevY, 20);
}

platform::PadState ConnectedState() {
  platform::PadState s;
  s.connected = true;
  return s;
}

platform::FakeGamePad ConnectedPad() {
  platform::FakeGamePad pad;
  pad.Set(ConnectedState());
  return pad;
}

class PadTest : public ::testing::Test {
protected:
  // Runs one frame with the given pad state and leaves just that frame's events in rec. Calling it
  // twice with the same state shows that a held control is not reported again.
  void Poll(const platform::PadState& s) {
    pad.Set(s);
    rec.Clear();
    input.Update(0.02f);
  }
  FakeCursor cursor;
  // The order of these members matters: input takes the addresses of cursor and pad, and pad is
  // already connected when input is constructed. rec comes last because it subscribes to input.
  platform::FakeGamePad pad = ConnectedPad();
  platform::PadState connected = ConnectedState();
  InputManager input{&cursor, &pad};
  Recorder rec{input};
};

TEST_F(PadTest, ButtonEdgeGivesOneDownThenOneUp) {
  platform::PadState s = connected;
  s.buttons[platform::PadA] = true;
  Poll(s);
  EXPECT_EQ(rec.Keys(), std::vector<std::string>{"ButtonDown 10"});
  Poll(s);
  EXPECT_TRUE(rec.Keys().empty());
  s.buttons[platform::PadA] = false;
  Poll(s);
  EXPECT_EQ(rec.Keys(), std::vector<std::string>{"ButtonUp 10"});
  Poll(s);
  EXPECT_TRUE(rec.Keys().empty());
}

TEST_F(PadTest, UnchangedPacketIsNotLookedAt) {
  platform::PadState s = connected;
  s.buttons[platform::PadStart] = true;
  // Writes pad.state directly instead of going through Set, with the packet number carried over,
  // so the manager has no sign that anything changed and the Start button stays unreported.
  s.packet = pad.state.packet;
  pad.state = s;  // new values, same packet number
  input.Update(0.02f);
  EXPECT_TRUE(rec.Keys().empty());
}

TEST_F(PadTest, TriggerReleasesOnlyAtExactlyZero) {
  platform::PadState s = connected;
  s.rightTrigger = 0.4f;
  Poll(s);
  EXPECT_EQ(rec.Keys(), std::vector<std::string>{"ButtonDown 15"});
  // 0.01 is far below the value that pressed it, yet the trigger still counts as down. The release
  // comes at 0.0.
  s.rightTrigger = 0.01f;
  Poll(s);
  EXPECT_TRUE(rec.Keys().empty());
  s.rightTrigger = 0.0f;
  Poll(s);
  EXPECT_EQ(rec.Keys(), std::vector<std::string>{"ButtonUp 15"});
}

TEST_F(PadTest, StickTiltPublishesEveryFrameUntilBackInside) {
  platform::PadState s = connected;
  s.leftY = -0.9f;
  Poll(s);
  EXPECT_EQ(rec.Keys(), std::vector<std::string>{"Tilt 17"});
  EXPECT_EQ(rec.Last().state, KeyPhase::TiltedNegative);
  rec.Clear();
  input.Update(0.02f);  // no new packet: still tilted
  EXPECT_EQ(rec.Keys(), std::vector<std::string>{"Tilt 17"});
  // Coming back inside publishes nothing: a subscriber sees the "Tilt" events stop, and the record
  // returns to Up.
  s.leftY = 0.1f;
  Poll(s);
  EXPECT_TRUE(rec.Keys().empty());
  EXPECT_EQ(input.PadRecord(PadLeftStickY).state, KeyPhase::Up);
  s.leftY = 0.45f;  // inside the threshold
  Poll(s);
  EXPECT_TRUE(rec.Keys().empty());
}

TEST_F(PadTest, UnpluggingReleasesWhatWasHeldAndAPadThatComesBackIsReadAgain) {
  platform::PadState held = connected;
  held.buttons[platform::PadA] = true;
  held.leftTrigger = 0.8f;
  held.rightX = 0.9f;
  Poll(held);
  EXPECT_EQ(rec.Keys(), (std::vector<std::string>{"ButtonDown 10", "ButtonDown 14", "Tilt 18"}));

  // A default PadState is not connected. The button and the trigger get their "ButtonUp", while
  // the stick, which has no release event, just goes back to Up.
  Poll(platform::PadState{});  // unplugged
  EXPECT_FALSE(input.PadConnected());
  EXPECT_EQ(rec.Keys(), (std::vector<std::string>{"ButtonUp 10", "ButtonUp 14"}));
  Poll(platform::PadState{});
  EXPECT_TRUE(rec.Keys().empty());
  // The cast makes a failure print the code as a number; a uint8_t would be streamed as a
  // character.
  for (uint8_t code = 0; code < PadControlCount; ++code) EXPECT_EQ(input.PadRecord(code).state, KeyPhase::Up) << int(code);

  // Back with B down: read at once, against an all-up pad.
  const int reads = pad.reads;
  platform::PadState back = connected;
  back.buttons[platform::PadB] = true;
  // Only B is reported. A was released when the pad went away, so its absence from the new state
  // gives no second "ButtonUp 10".
  Poll(back);
  EXPECT_GT(pad.reads, reads);
  EXPECT_TRUE(input.PadConnected());
  EXPECT_EQ(rec.Keys(), std::vector<std::string>{"ButtonDown 11"});
  back.buttons[platform::PadB] = false;
  Poll(back);
  EXPECT_EQ(rec.Keys(), std::vector<std::string>{"ButtonUp 11"});
}

TEST(PadStart, APadPluggedInAfterStartIsRead) {
  FakeCursor cursor;
  platform::FakeGamePad pad;  // none at start
  InputManager input(&cursor, &pad);
  Recorder rec(input);
  EXPECT_FALSE(input.PadConnected());
  // One update passes without a pad, so the pad is found by a later Update, not just by the first.
  input.Update(0.02f);
  platform::PadState s = ConnectedState();
  s.buttons[platform::PadStart] = true;
  pad.Set(s);
  input.Update(0.02f);
  EXPECT_TRUE(input.PadConnected());
  EXPECT_EQ(rec.Keys(), std::vector<std::string>{"ButtonDown 4"});
}

// Checks both sides of each edge: 7849 gives exactly 0 and 7850 more than 0. Full deflection is
// 1.0 in both directions although -32768 is one step longer than 32767, so the result does not
// overshoot. For triggers 30/255 of 32767 is about 3855, which lies between the tested 3800 and
// 4000.
TEST(PadValues, DeadZonesThresholdAndDirection) {
  EXPECT_EQ(platform::PadStickValue(7849, platform::kLeftStickDeadZone, false), 0.0f);
  EXPECT_GT(platform::PadStickValue(7850, platform::kLeftStickDeadZone, false), 0.0f);
  EXPECT_FLOAT_EQ(platform::PadStickValue(32767, platform::kLeftStickDeadZone, false), 1.0f);
  EXPECT_FLOAT_EQ(platform::PadStickValue(-32768, platform::kRightStickDeadZone, false), -1.0f);
  // SDL's y grows downwards; the pad reports up as positive.
  EXPECT_FLOAT_EQ(platform::PadStickValue(-32768, platform::kLeftStickDeadZone, true), 1.0f);
  EXPECT_EQ(platform::PadTriggerValue(3800), 0.0f);  // under 30/255
  EXPECT_GT(platform::PadTriggerValue(4000), 0.0f);
  EXPECT_FLOAT_EQ(platform::PadTriggerValue(32767), 1.0f);
}

}  // namespace
