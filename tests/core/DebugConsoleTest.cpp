/*
 * Runs a DebugConsole against an in-memory screen and checks which text lands in which row, then
 * runs ConsoleToggle against scripted key reads. A test logs lines, opens the console, sets g_left
 * or g_right and calls Update; the arrow press and the drawing are checked after that call. The
 * fake key functions have no state of their own, so their input sits in namespace-level variables
 * that the fixture constructor or the test body resets before use.
 */
#include "core/DebugConsole.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/ConsoleToggle.h"
#include "platform/Keys.h"

namespace {

// An 80 x 24 character screen that remembers what was drawn where.
class VirtualScreen final : public platform::ConsoleScreen {
public:
  VirtualScreen() { Clear(); }
  void Clear() {
    for (auto& row : rows) row.assign(80, '.');
  }
  void MoveCursor(int row, int column) override {
    r = row;
    c = column;
  }
  void SetColour(platform::TextColour colour) override { lastColour = colour; }
  // Text outside the 80 x 24 area is dropped but still moves the column on, so a long line does
  // not wrap into the next row. The writes counter goes up once per call, not per character, even
  // for text that falls outside.
  void Write(const std::string& text) override {
    ++writes;
    for (char ch : text) {
      if (ch == '\n') {
        ++r;
        c = 0;
        continue;
      }
      if (r >= 0 && r < 24 && c >= 0 && c < 80) rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = ch;
      ++c;
    }
  }
  std::string Row(int i) const { return rows[static_cast<size_t>(i)]; }
  // On a row with nothing drawn, find_last_not_of returns npos, and npos + 1 wraps to 0, so the
  // result is an empty string. Drawn spaces count as touched and are kept.
  std::string Text(int i) const {  // the row without the untouched tail
    std::string s = Row(i);
    return s.substr(0, s.find_last_not_of('.') + 1);
  }

  std::array<std::string, 24> rows;
  int r = 0, c = 0, writes = 0;
  platform::TextColour lastColour = platform::TextColour::White;
};

// Key presses the console sees through its asynchronous key query.
int16_t g_left = 0, g_right = 0;
// Reading a key clears it, so a press set to 1 is seen by one query and does not repeat on the
// next Update. Keys other than the two arrows read as 0.
int16_t FakeKeys(int vk) {
  int16_t* k = vk == platform::VK_LEFT ? &g_left : vk == platform::VK_RIGHT ? &g_right : nullptr;
  if (!k) return 0;
  const int16_t v = *k;
  *k = 0;
  return v;
}

class DebugConsoleTest : public ::testing::Test {
protected:
  DebugConsoleTest() : console(&screen, &FakeKeys) { g_left = g_right = 0; }
  // Declared before console, so it is built first and destroyed last; the console draws through
  // the pointer it gets here.
  VirtualScreen screen;
  DebugConsole console;
};

TEST_F(DebugConsoleTest, LongTextIsCutInto78CharacterLines) {
  console.Log(std::string(200, 'x'), "AI");
  const auto* lines = console.Channel("AI");
  ASSERT_NE(lines, nullptr);
  // 200 characters split as 78 + 78 + 44. The third line is padded with 34 blanks to 78, with the
  // terminator at index 78.
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ((*lines)[0].View(), std::string(78, 'x'));
  EXPECT_EQ((*lines)[2].View(), std::string(44, 'x') + std::string(34, ' '));
  EXPECT_EQ((*lines)[2].text[78], '\0');
  // Empty text adds no line, not even a blank one.
  console.Log("", "AI");
  EXPECT_EQ(lines->size(), 3u);
}

TEST_F(DebugConsoleTest, ChannelKeepsTheLast100Lines) {
  for (int i = 0; i < 101; ++i) console.Log("line " + std::to_string(i), "SHIP");
  const auto* lines = console.Channel("SHIP");
  ASSERT_EQ(lines->size(), 100u);
  EXPECT_EQ(lines->front().View().substr(0, 6), "line 1");
  EXPECT_EQ(lines->back().View().substr(0, 8), "line 100");
}

TEST_F(DebugConsoleTest, NewestLinesSitAtTheBottomOfTheLogView) {
  console.Log("one", "LIGHT");
  console.Log("two", "LIGHT");
  console.Log("three", "LIGHT");
  console.Open();
  g_right = 1;  // MAIN -> LIGHT
  console.Update();
  EXPECT_EQ(console.CurrentChannel(), "LIGHT");
  // Uses Row because the view paints its unused lines: 78 blanks, not the '.' of an untouched
  // cell. Three messages ending at row 21 start at row 19.
  EXPECT_EQ(screen.Row(18).substr(0, 78), std::string(78, ' '));
  EXPECT_EQ(screen.Text(19).substr(0, 3), "one");
  EXPECT_EQ(screen.Text(20).substr(0, 3), "two");
  EXPECT_EQ(screen.Text(21).substr(0, 5), "three");
  EXPECT_EQ(screen.Text(22), " " + std::string(40, '_'));
  EXPECT_EQ(screen.Text(23), "|" + std::string(40, '_') + "|");
}

TEST_F(DebugConsoleTest, RightArrowOnTheLastTabWrapsAndRedraws) {
  console.Log("a", "COLLISION");
  console.Log("b", "RENDERER");
  console.Open();
  console.Update();
  g_right = 1;
  console.Update();
  g_right = 1;
  console.Update();
  EXPECT_EQ(console.CurrentChannel(), "RENDERER");
  // Wipes the screen behind the console's back, so whatever the checks find below must have been
  // drawn by the next Update.
  screen.Clear();
  g_right = 1;
  console.Update();
  EXPECT_EQ(console.CurrentChannel(), "MAIN");
  EXPECT_EQ(screen.Text(0), "| MAIN | COLLISION | RENDERER ");
  EXPECT_NE(screen.Text(21).find("==="), std::string::npos);  // MAIN's banner redrawn
  g_left = 1;
  console.Update();
  EXPECT_EQ(console.CurrentChannel(), "RENDERER");
}

TEST_F(DebugConsoleTest, NewChannelWhileOpenAddsATabInTheSameUpdate) {
  console.Open();
  console.Update();
  screen.Clear();
  console.Log("hello", "Effects");
  console.Update();
  EXPECT_EQ(screen.Text(0), "| MAIN | Effects ");
}

TEST_F(DebugConsoleTest, NothingIsDrawnWhileClosedAndNothingTwiceWhenClean) {
  console.Log("quiet", "MAIN");
  console.Update();
  EXPECT_EQ(screen.writes, 0);
  console.Open();
  console.Update();
  // Taken after the first drawing. With no new line and no key press, the second Update must leave
  // the count as it is.
  const int writes = screen.writes;
  console.Update();
  EXPECT_EQ(screen.writes, writes);
  console.Close();
  EXPECT_FALSE(console.IsOpen());
}

// The grave/tilde toggle of the main loop, frame by frame.
struct ToggleCase {
  const char* name;
  std::vector<int16_t> keyPerFrame;  // [0] is the read at start
  std::vector<bool> openAfter;       // after start, then after each frame
};
std::vector<int16_t> g_tilde;
size_t g_tildeAt = 0;
// Unlike FakeKeys this does not consume the value: the test loop moves the index, so repeated
// reads within one frame agree. Past the end of the script the key reads 0.
int16_t TildeKeys(int vk) {
  if (vk != platform::VK_OEM_3 || g_tildeAt >= g_tilde.size()) return 0;
  return g_tilde[g_tildeAt];
}

class ConsoleToggleCases : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ConsoleToggleCases, Frames) {
  const ToggleCase& c = GetParam();
  VirtualScreen screen;
  DebugConsole console(&screen, &FakeKeys);
  g_tilde = c.keyPerFrame;
  // Has to be 0 before the toggle is constructed, since its constructor takes the first read.
  g_tildeAt = 0;
  ConsoleToggle toggle(&TildeKeys, console);
  std::vector<bool> open{console.IsOpen()};
  for (g_tildeAt = 1; g_tildeAt < g_tilde.size(); ++g_tildeAt) {
    toggle.Step();
    open.push_back(console.IsOpen());
  }
  EXPECT_EQ(open, c.openAfter);
}

// As signed 16-bit values these are negative (-32768 and -32767) and differ in the lowest bit
// alone. After the start, the table expects kPressed to flip the console and kHeld to leave it as
// it is.
constexpr int16_t kHeld = static_cast<int16_t>(0x8000);
constexpr int16_t kPressed = static_cast<int16_t>(0x8001);

INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleToggleCases,
    ::testing::Values(
        ToggleCase{"heldAtStartOpensAndStaysOpenWhileHeld", {kPressed, kHeld, kHeld, kHeld}, {true, true, true, true}},
        ToggleCase{"releasedThenPressedOnceCloses", {kPressed, kHeld, 0, kPressed, kHeld, 0}, {true, true, true, false, false, false}},
        ToggleCase{"eachFurtherPressToggles", {0, kPressed, 0, kPressed, 0, kPressed}, {false, true, true, false, false, true}},
        ToggleCase{"notHeldStaysClosed", {0, 0, kHeld, 0}, {false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
