// The how-to screen returns to whoever opened it and leaves the texts of the
// menus visible; the credits rise until every line has been on screen, end
// by themselves once, or earlier by a key or the button.

#include <gtest/gtest.h>

#include "core/Events.h"
#include "core/SoundIds.h"
#include "core/Screen.h"
#include "graphics/text/Font.h"
#include "tests/ui/MenuTestSupport.h"
#include "ui/Button.h"
#include "ui/HUDManager.h"
#include "world/ObjectLayer.h"

using namespace menutest;

namespace {

constexpr uint32_t kMenuMusic = sound::kPlayMusicMenu, kStopAll = sound::kStopMusicAll,
                   kCreditsMusic = sound::kPlayMusicCredits, kStopCredits = sound::kStopMusicCredits;

class HowToFlowTest : public MenuStackTest {};

TEST_F(HowToFlowTest, BackGoesToWhoeverOpenedIt) {
  struct Row {
    const char* from;
    std::vector<uint8_t> keys;  // before F1
    std::vector<StateId> expected;
  };
  const Row rows[] = {
      {"main menu", {}, {StateId::MainMenu}},
      {"play", {}, {StateId::Game}},
      {"pause", {MenuState::kEscape}, {StateId::Game, StateId::Pause}},
  };
  // Each row starts from the main menu and has to end there, which the last assertion of the loop
  // checks before the next row relies on it.
  for (const Row& row : rows) {
    Frame();
    if (std::string(row.from) != "main menu") {
      Click(FindButton("Play"));
      Frame(2);
    }
    for (uint8_t key : row.keys) {
      Tap(key);
      Frame();
    }
    Tap(MenuState::kF1);
    Frame();
    ASSERT_EQ(Stack().back(), StateId::HowTo) << row.from;
    Tap(MenuState::kEscape);
    Frame();
    EXPECT_EQ(Stack(), row.expected) << row.from;
    EXPECT_TRUE(HUDManager::Instance()->Layer(HowToState::kLayer).empty()) << row.from;
    // The pause menu has a Back button of its own, so only that row still finds one once the
    // how-to screen is gone.
    EXPECT_EQ(FindButton("Back") != nullptr, std::string(row.from) == "pause") << row.from;
    // Back to the menu for the next row.
    if (Stack().back() == StateId::Pause) {
      Click(FindButton("Exit"));
      Frame(2);
    } else if (Stack().back() == StateId::Game) {
      // Play has to be paused first, because the Exit button used here belongs to the pause menu.
      Tap(MenuState::kEscape);
      Frame();
      Click(FindButton("Exit"));
      Frame(2);
    }
    ASSERT_EQ(Stack(), std::vector<StateId>{StateId::MainMenu}) << row.from;
  }
}

TEST_F(HowToFlowTest, MenusStillShowTheirTextsAfterTheHowToScreen) {
  Frame();
  Tap(MenuState::kF1);
  Frame();
  ASSERT_EQ(Stack().back(), StateId::HowTo);
  // Leaves by the button, where the test above leaves by Escape, so both ways out are exercised.
  Click(FindButton("Back"));
  Frame(2);
  Click(FindButton("Options"));
  Frame(2);
  ASSERT_EQ(Stack().back(), StateId::Options);
  for (int row = 0; row < OptionsState::RowCount; ++row) EXPECT_TRUE(Shown(options.Label(row))) << row;
  EXPECT_TRUE(Shown(options.FullscreenText()));
}

class CreditsTest : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    credits.SetLinks(Links());
    Listen(credits);
  }
  void TearDown() override {
    // Tests that already called Exit get it a second time here, so Exit has to tolerate being
    // repeated.
    credits.Exit();
    RunWorld();
    MenuTest::TearDown();
  }
  // One frame of the credits. Rendering comes last, so the glyph positions a test reads afterwards
  // belong to the time just stepped to.
  void Step(float dt) {
    credits.Input();
    RunWorld(1, dt);
    credits.Update(dt);
    credits.Render();
  }

  CreditsState credits;
};

// Each line's glyph boxes (pixels from the bottom, top and bottom edge).
struct Extent {
  float top, bottom;
};
Extent LineExtent(const ScreenText& text, const Font& font) {
  // The start values lie far outside any screen, so the first glyph replaces both.
  Extent e{-1e9f, 1e9f};
  for (FontQuad* q : text.Quads()) {
    const Glyph* g = font.GetGlyph(q->GetCharacter());
    // Converts NDC to pixels from the bottom: on a 720-line screen, y = 0 becomes 360. A quad's
    // position is its top edge, so the bottom is found by subtracting the glyph height.
    const float top = (q->Position().y + 1.0f) * 0.5f * ScreenHeight;
    e.top = std::max(e.top, top);
    e.bottom = std::min(e.bottom, top - static_cast<float>(g ? g->height : 0));
  }
  return e;
}

TEST_F(CreditsTest, EveryLineComesOnScreenBeforeTheEnd) {
  for (const auto& [w, h] : {std::pair{1280.0f, 720.0f}, std::pair{1920.0f, 1080.0f}, std::pair{2560.0f, 1440.0f}}) {
    ScreenWidth = w;
    ScreenHeight = h;
    credits.Enter();
    std::vector<bool> seen(CreditsState::kLineCount, false);
    // Steps are small enough that no line can slip past unseen: at 1080 lines the text rises 27
    // pixels a second, or 2.7 a step.
    for (float t = 0.0f; t < CreditsState::kDuration; t += 0.1f) {
      Step(0.1f);
      for (size_t i = 0; i < CreditsState::kLineCount; ++i) {
        const Extent e = LineExtent(*credits.LineText(i), font);
        // A line counts only when it is wholly on screen, with its lowest and highest glyph edges
        // both inside.
        if (e.bottom >= 0.0f && e.top <= h) seen[i] = true;
      }
    }
    for (size_t i = 0; i < CreditsState::kLineCount; ++i)
      EXPECT_TRUE(seen[i]) << "line " << i << " \"" << CreditsState::kLines[i].text << "\" at " << h << " lines";
    credits.Exit();
    RunWorld();
  }
}

TEST_F(CreditsTest, LinesStartAtTheAnchorAndKeepTheirSpacing) {
  credits.Enter();
  for (float elapsed : {0.0f, 30.0f}) {
    // The first pass checks the layout before any time has passed; the second takes the 30 seconds
    // in a single update.
    if (elapsed > 0.0f) Step(elapsed);
    credits.Render();
    const float rise = CreditsState::Rise(credits.Elapsed(), ScreenHeight);
    for (size_t i = 0; i < CreditsState::kLineCount; ++i) {
      const ScreenText& line = *credits.LineText(i);
      ASSERT_FALSE(line.Quads().empty()) << i;
      // The pen's line: the first glyph's top plus its offset below the line.
      const FontQuad* first = line.Quads().front();
      const float yoffset = static_cast<float>(font.GetGlyph(first->GetCharacter())->yoffset);
      const float pen = (first->Position().y + 1.0f) * 0.5f * ScreenHeight + yoffset;
      // Offsets are pixels below the block's anchor: with a rise of 0.75 on 1080 lines, a line
      // with offset 100 belongs at 810 - 100 = 710.
      EXPECT_NEAR(pen, rise * ScreenHeight - static_cast<float>(CreditsState::kLines[i].offset), 0.01f)
          << "line " << i << " after " << elapsed << " s";
    }
  }
  // At 1080 lines and more the block rises 1.5 screen heights a minute.
  EXPECT_FLOAT_EQ(CreditsState::Rise(60.0f, 1080.0f), 1.5f);
  EXPECT_FLOAT_EQ(CreditsState::Rise(60.0f, 1440.0f), 1.5f);
  // Below 1080 lines the rise is scaled up so the speed in pixels holds: 2.25 heights of 720 and
  // 1.5 heights of 1080 are both 1620 pixels a minute.
  EXPECT_FLOAT_EQ(CreditsState::Rise(60.0f, 720.0f), 1.5f * 1080.0f / 720.0f);
}

TEST_F(CreditsTest, EndByThemselvesOnce) {
  credits.Enter();
  EXPECT_EQ(Posts(), (std::vector<uint32_t>{kStopAll, kCreditsMusic}));
  // Drops the sounds of entering, so the last check sees only those of the ending.
  audio.posts.clear();
  // 640 steps of 0.1 s reach about 64 s, just short of the end.
  for (int i = 0; i < 64 * 10; ++i) Step(0.1f);
  EXPECT_TRUE(changes.empty());
  for (int i = 0; i < 30; ++i) Step(0.1f);  // past 65 s, and on: the menu takes over at the next frame
  // Updates go on for about two seconds after the end, so a single change shows that the ending is
  // not repeated each frame.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].stateId, StateId::MainMenu);
  EXPECT_FALSE(changes[0].push);
  EXPECT_EQ(Posts(), (std::vector<uint32_t>{kStopAll, kMenuMusic}));
}

TEST_F(CreditsTest, EndEarlierByAKeyOrTheButton) {
  struct Row {
    const char* button;
    uint8_t code;
    bool pad;
    std::vector<uint32_t> posts;  // empty: the credits go on
  };
  // Keys and the pad's back button stop just the credits music, while the on-screen button stops
  // all music; both then start the menu's.
  const Row rows[] = {
      {nullptr, MenuState::kEscape, false, {kStopCredits, kMenuMusic}},
      {nullptr, MenuState::kEnter, false, {kStopCredits, kMenuMusic}},
      {nullptr, MenuState::kPadBack, true, {kStopCredits, kMenuMusic}},
      {"Main Menu", 0, false, {kStopAll, kMenuMusic}},
      {nullptr, 13, true, {}},  // pad Y
      {nullptr, MenuState::kF1, false, {}},
  };
  for (const Row& row : rows) {
    credits.Enter();
    Step(1.0f);
    // Cleared after the step, so the sounds of entering are not counted as the row's own.
    audio.posts.clear();
    changes.clear();
    if (row.button) {
      Click(FindButton(row.button));
    } else {
      Release(credits, row.code, row.pad);
      // Only input is processed, with no time stepped, so a change here can come only from the key
      // and not from the credits running out.
      credits.Input();
    }
    const std::string what = row.button ? row.button : std::to_string(row.code) + (row.pad ? " pad" : " key");
    EXPECT_EQ(Posts(), row.posts) << what;
    EXPECT_EQ(changes.size(), row.posts.empty() ? 0u : 1u) << what;
    // Leaves the credits even in rows where they went on, so the next row enters them afresh.
    credits.Exit();
    RunWorld();
  }
}

}  // namespace
