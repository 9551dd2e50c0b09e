/*
 * Exercises the platform layer from outside: content path lookup, key codes, SDL events turned
 * into Windows-style messages, polled key state, the crash report, the controller and the cursor.
 * The message tests build SDL events by hand, run them through Translate and check the resulting
 * messages in order. Several tests touch state that outlives them, such as the content root, the
 * close request, the key state and the cursor singleton, so they first bring it to a known value.
 * The crash test faults in a forked child, and the controller test drives a virtual SDL joystick.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CrashHandler.h"
#include "platform/Cursor.h"
#include "platform/GamePad.h"
#include "platform/Keys.h"
#include "platform/Paths.h"
#include "platform/Window.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class ContentPaths : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(root / "assets" / "Fonts");
    std::ofstream(root / "assets" / "Comms.xml") << "<Comms/>";
    std::ofstream(root / "assets" / "Fonts" / "audiowide.fnt") << "x";
    std::ofstream(root / "outside.txt") << "x";
    platform::SetContentRoot(root);
  }
  // Must stay declared before root: members are initialised in declaration order, and root is
  // taken from dir.Path().
  testsupport::TempDir dir{"kestrova-platform-"};
  const fs::path root = dir.Path();
};

TEST_F(ContentPaths, ResolvesWindowsStylePathsCaseInsensitively) {
  // The expected side is the spelling on disk, which matters on a case-sensitive file system. The
  // third case mixes repeated "./", a doubled slash, a backslash and wrong case in one path.
  const struct {
    const char* path;
    const char* expected;  // relative to the root, or null for "not found"
  } cases[] = {
      {"Assets\\Comms.xml", "assets/Comms.xml"},
      {"./Assets/comms.XML", "assets/Comms.xml"},
      {"././assets//Fonts\\AUDIOWIDE.fnt", "assets/Fonts/audiowide.fnt"},
      {"Assets", "assets"},
      {"Assets\\Missing.xml", nullptr},
  };
  for (const auto& c : cases) {
    auto p = platform::ResolveContentPath(c.path);
    if (!c.expected) {
      EXPECT_FALSE(p) << c.path;
    } else {
      ASSERT_TRUE(p) << c.path;
      EXPECT_EQ(*p, root / c.expected) << c.path;
    }
  }
}

TEST_F(ContentPaths, RefusesPathsThatLeaveTheRoot) {
  // The second path goes down one folder and up two, so it ends one level above the root even
  // though it starts with a folder that exists.
  for (const char* path : {"../outside.txt", "Assets\\..\\..\\outside.txt", "/etc/passwd", "\\etc\\passwd",
                           "C:\\Windows\\win.ini", ""}) {
    EXPECT_FALSE(platform::ResolveContentPath(path)) << path;
    EXPECT_FALSE(platform::ContentPathForWriting(path)) << path;
  }
}

TEST_F(ContentPaths, WritingPathKeepsExistingFoldersAndNewNames) {
  // "ASSETS" matches the existing folder and takes its spelling, "assets". "Models" and
  // "Ship.mesh" do not exist yet, so they keep the case they were given.
  auto p = platform::ContentPathForWriting("ASSETS\\Models\\Ship.mesh");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, root / "assets" / "Models" / "Ship.mesh");
}

TEST(VirtualKeys, TableOfTheCodesTheGameReads) {
  // Letters and digits arrive as their ASCII codes, and keypad digits as 96 plus the digit, so
  // KP_4 is 100. Both Shift keys share code 16.
  const struct {
    SDL_Scancode sc;
    int vk;
  } cases[] = {
      {SDL_SCANCODE_A, 65},      {SDL_SCANCODE_Z, 90},       {SDL_SCANCODE_0, 48},        {SDL_SCANCODE_9, 57},
      {SDL_SCANCODE_F1, 112},    {SDL_SCANCODE_F12, 123},    {SDL_SCANCODE_ESCAPE, 27},   {SDL_SCANCODE_RETURN, 13},
      {SDL_SCANCODE_SPACE, 32},  {SDL_SCANCODE_TAB, 9},      {SDL_SCANCODE_BACKSPACE, 8}, {SDL_SCANCODE_LSHIFT, 16},
      {SDL_SCANCODE_RSHIFT, 16}, {SDL_SCANCODE_LEFT, 37},    {SDL_SCANCODE_UP, 38},       {SDL_SCANCODE_RIGHT, 39},
      {SDL_SCANCODE_DOWN, 40},   {SDL_SCANCODE_DELETE, 46},  {SDL_SCANCODE_KP_0, 96},     {SDL_SCANCODE_KP_4, 100},
      {SDL_SCANCODE_KP_5, 101},  {SDL_SCANCODE_KP_9, 105},   {SDL_SCANCODE_MINUS, 189},   {SDL_SCANCODE_GRAVE, 192},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::VirtualKeyFromScancode(c.sc), c.vk) << SDL_GetScancodeName(c.sc);
}

// Every key the flight and its debug keys read, with the code it must
// arrive with (both Shift keys as one, keypad digits whatever NumLock says).
TEST(VirtualKeys, TheFlightsKeysArriveWithTheirWindowsCodes) {
  const struct {
    SDL_Scancode sc;
    int vk;
  } cases[] = {
      {SDL_SCANCODE_W, 87},      {SDL_SCANCODE_S, 83},      {SDL_SCANCODE_A, 65},      {SDL_SCANCODE_D, 68},
      {SDL_SCANCODE_Q, 81},      {SDL_SCANCODE_E, 69},      {SDL_SCANCODE_X, 88},      {SDL_SCANCODE_C, 67},
      {SDL_SCANCODE_F, 70},      {SDL_SCANCODE_R, 82},      {SDL_SCANCODE_P, 80},      {SDL_SCANCODE_1, 49},
      {SDL_SCANCODE_2, 50},      {SDL_SCANCODE_3, 51},      {SDL_SCANCODE_4, 52},      {SDL_SCANCODE_LSHIFT, 16},
      {SDL_SCANCODE_RSHIFT, 16}, {SDL_SCANCODE_SPACE, 32},  {SDL_SCANCODE_DELETE, 46}, {SDL_SCANCODE_KP_0, 96},
      {SDL_SCANCODE_KP_4, 100},  {SDL_SCANCODE_KP_9, 105},  {SDL_SCANCODE_F4, 115},    {SDL_SCANCODE_F6, 117},
      {SDL_SCANCODE_F7, 118},    {SDL_SCANCODE_F9, 120},    {SDL_SCANCODE_MINUS, 189},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::VirtualKeyFromScancode(c.sc), c.vk) << SDL_GetScancodeName(c.sc);
}

struct Message {
  uint32_t msg;
  uintptr_t w;
  intptr_t l;
};

SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, bool repeat = false, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.mod = mod;
  return e;
}

// One event may yield no message, one or several, so the output can't be matched to the input by
// index. The moved flag is shared by the whole batch and carries over from one event to the next.
std::vector<Message> Translate(const std::vector<SDL_Event>& events) {
  std::vector<Message> out;
  bool moved = false;
  for (const SDL_Event& e : events)
    platform::TranslateEvent(e, [&](uint32_t m, uintptr_t w, intptr_t l) { out.push_back({m, w, l}); }, moved);
  return out;
}

TEST(MessageTranslation, KeysRepeatsAndSystemKeys) {
  platform::ResetCloseRequest();
  auto out = Translate({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, true),
                        KeyEvent(SDL_KEYUP, SDL_SCANCODE_W), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT),
                        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F10), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, false, KMOD_LALT),
                        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_TAB)});
  // Seven events give four messages: W down, its repeat, W up and Tab down. Left Alt, F10 and Q
  // with Alt held produce nothing.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].msg, platform::WM_KEYDOWN);
  EXPECT_EQ(out[0].w, 'W');
  EXPECT_EQ(out[1].msg, platform::WM_KEYDOWN);  // auto-repeat arrives as another key-down
  EXPECT_EQ(out[2].msg, platform::WM_KEYUP);
  EXPECT_EQ(out[3].w, 9u);
}

TEST(MessageTranslation, CloseIsOneDestroyAndFocusLossReleasesButtons) {
  // The close request is remembered between calls, so one left by an earlier test would swallow
  // the WM_DESTROY expected here.
  platform::ResetCloseRequest();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_Event leave = focus;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  auto out = Translate({close, quit, focus, leave});
  // The close event gives one destroy and the quit after it adds none, focus loss gives two button
  // releases, and leaving gives one message: 1 + 0 + 2 + 1 = 4.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].msg, platform::WM_DESTROY);
  EXPECT_EQ(out[1].msg, platform::WM_LBUTTONUP);
  EXPECT_EQ(out[2].msg, platform::WM_RBUTTONUP);
  EXPECT_EQ(out[3].msg, platform::WM_NCMOUSELEAVE);
  platform::ResetCloseRequest();
}

TEST(MessageTranslation, MouseButtonsCarryTheirPosition) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_RIGHT;
  down.button.x = 300;
  down.button.y = 200;
  SDL_Event middle = down;
  middle.button.button = SDL_BUTTON_MIDDLE;
  auto out = Translate({down, middle});
  // The middle button has no message here, so just the right button's press comes through.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].msg, platform::WM_RBUTTONDOWN);
  EXPECT_EQ(platform::PointParamX(out[0].l), 300);
  EXPECT_EQ(platform::PointParamY(out[0].l), 200);
  // Coordinates must keep their sign through packing, since a point can lie left of or above the
  // window.
  EXPECT_EQ(platform::PointParamX(platform::MakePointParam(-5, -7)), -5);
  EXPECT_EQ(platform::PointParamY(platform::MakePointParam(-5, -7)), -7);
}

TEST(AsyncKeys, HeldBitAndPressedSinceLastQuery) {
  platform::ReleaseAllAsyncKeys();
  // This query's result is dropped on purpose: it consumes a press that may be left over from
  // before, so that the next one reads 0.
  platform::GetAsyncKeyState(platform::VK_OEM_3);
  EXPECT_EQ(platform::GetAsyncKeyState(platform::VK_OEM_3), 0);
  platform::NoteKeyDown(platform::VK_OEM_3);
  // The high bit means held and the low bit means pressed since the last query. Reading clears the
  // low bit, so the next query gives 0x8000. The cast makes the constant the negative 16-bit value
  // -32767 instead of 32769.
  EXPECT_EQ(platform::GetAsyncKeyState(platform::VK_OEM_3), static_cast<int16_t>(0x8001));
  EXPECT_EQ(platform::GetAsyncKeyState(platform::VK_OEM_3), static_cast<int16_t>(0x8000));
  platform::NoteKeyDown(platform::VK_OEM_3);  // a repeat is no new press
  EXPECT_EQ(platform::GetAsyncKeyState(platform::VK_OEM_3), static_cast<int16_t>(0x8000));
  platform::NoteKeyUp(platform::VK_OEM_3);
  platform::NoteKeyDown(platform::VK_OEM_3);
  platform::NoteKeyUp(platform::VK_OEM_3);  // pressed and released between two queries
  EXPECT_EQ(platform::GetAsyncKeyState(platform::VK_OEM_3), 1);
}

// A real invalid store, kept from the undefined-behaviour checker.
__attribute__((no_sanitize("undefined"), noinline)) void Fault(volatile int* p) { *p = 42; }

// The parent can't survive the fault itself, so a child takes it and the parent judges the exit
// status and the report file.
TEST(CrashHandler, WritesTheReportAndStillDiesByTheSignal) {
  const testsupport::TempDir dir("kestrova-platform-");
  const fs::path report = dir.Path() / "dump.mdmp";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // If the store did not fault, the child would leave through _exit with status 0, without running
  // the rest of the test program, and the WIFSIGNALED check would fail.
  if (child == 0) {
    platform::InstallCrashHandler(report.string());
    Fault(nullptr);
    ::_exit(0);
  }
  int status = 0;
  // Waiting comes before reading the report, because the child writes it while it is dying.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("signal: 11"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("fault address: 0x0"), std::string::npos);
  EXPECT_NE(text.str().find("backtrace:"), std::string::npos);
}

}  // namespace

namespace {

// A virtual controller with the standard mapping stands in for a real pad.
TEST(SdlGamePad, ReadsTheFirstControllerLikeXInput) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  platform::SdlGamePad pad;
  // Expects no controller yet, so a real pad plugged into the machine would make this fail.
  EXPECT_FALSE(pad.GetState(0).connected);
  // The virtual joystick gets as many axes and buttons as SDL's controller enums define, so those
  // enum values serve directly as its indices below.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr);

  platform::PadState s = pad.GetState(0);
  ASSERT_TRUE(s.connected);
  // The packet number stays the same while the state does, and differs once the inputs have
  // changed.
  const uint32_t packet = s.packet;
  EXPECT_EQ(pad.GetState(0).packet, packet);  // nothing changed

  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_Y, 1);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick pushed up
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  // Virtual values reach SDL's joystick state only on an update, so they must be set before this
  // call.
  SDL_JoystickUpdate();
  s = pad.GetState(0);
  EXPECT_NE(s.packet, packet);
  EXPECT_TRUE(s.buttons[platform::PadY]);
  EXPECT_TRUE(s.buttons[platform::PadDpadLeft]);
  EXPECT_FALSE(s.buttons[platform::PadA]);
  // SDL reports a stick pushed up as negative, while the pad state counts up as positive: -32768
  // becomes 1.0.
  EXPECT_FLOAT_EQ(s.leftY, 1.0f);
  EXPECT_FLOAT_EQ(s.rightTrigger, 1.0f);
  EXPECT_EQ(s.leftTrigger, 0.0f);

  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  EXPECT_FALSE(pad.GetState(0).connected);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(SdlCursor, RelativeModeMovesTheVirtualCursorByTheMotion) {
  platform::SdlCursor& cursor = platform::SdlCursor::Instance();
  cursor.ShowCursor(true);
  // While the cursor is shown, the absolute position counts.
  cursor.OnMotion(100, 80, 0, 0);
  EXPECT_EQ(cursor.GetCursorPos(), (platform::CursorPoint{100, 80}));
  cursor.ShowCursor(false);  // captured
  cursor.SetCursorPos({640, 352});
  // While it is hidden, the absolute 0, 0 is ignored and the motion is added up: 640 + 5 + 2 = 647
  // and 352 - 3 + 1 = 350.
  cursor.OnMotion(0, 0, 5, -3);
  cursor.OnMotion(0, 0, 2, 1);
  EXPECT_EQ(cursor.GetCursorPos(), (platform::CursorPoint{647, 350}));
  cursor.ShowCursor(true);
}

}  // namespace
