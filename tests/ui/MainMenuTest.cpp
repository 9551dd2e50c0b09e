// The main menu: the splash on a first start (10 s, Enter does nothing), its
// skipping on later starts, the fade curve of the splash pictures, the
// buttons and keys, the drift of the background with the mouse.

#include <gtest/gtest.h>

#include <cmath>

#include "core/Events.h"
#include "core/SoundIds.h"
#include "core/SaveGame.h"
#include "core/Screen.h"
#include "graphics/text/ScreenObject.h"
#include "tests/ui/MenuTestSupport.h"
#include "ui/Button.h"
#include "ui/FadeEffect.h"

using namespace menutest;

namespace {

constexpr uint32_t kMenuMusic = sound::kPlayMusicMenu, kStopAll = sound::kStopMusicAll, kExplore = sound::kPlayMusicExplore,
                   kAmbience = sound::kPlayAmbienceSpace;

class MainMenuTest : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    menu.SetLinks(Links());
    Listen(menu);
  }
  void TearDown() override {
    menu.Exit();
    RunWorld();
    MenuTest::TearDown();
  }
  // A frame of the menu on top: its input, the world's update, its update.
  void Step(float dt) {
    menu.Input();
    RunWorld(1, dt);
    menu.Update(dt);
  }
  void Run(float seconds, float dt = 0.05f) {
    for (float t = 0.0f; t < seconds - dt * 0.5f; t += dt) Step(dt);
  }
  bool Asked(StateId id, bool push) const {
    for (const StateChangeRequest& r : changes)
      if (r.stateId == id && r.push == push) return true;
    return false;
  }

  MainMenuState menu;
};

TEST_F(MainMenuTest, MenuMusicStartsOnceWhenTheStateIsBuilt) {
  EXPECT_EQ(Posts(), std::vector<uint32_t>{kMenuMusic});
  menu.SetLinks(Links());
  menu.Enter();
  EXPECT_EQ(Posts(), std::vector<uint32_t>{kMenuMusic});
}

TEST_F(MainMenuTest, FirstStartShowsTheWholeSplashAndLocksTheMenuForTenSeconds) {
  menu.Enter();
  ASSERT_NE(FindButton("Play"), nullptr);
  // Enter and clicks during the splash do nothing, whatever the moment.
  float now = 0.0f;
  for (float at : {0.5f, 4.0f, 9.8f}) {
    Run(at - now);
    now = at;
    Release(menu, MenuState::kEnter);
    Click(FindButton("Play"));
    EXPECT_TRUE(changes.empty()) << "at " << at << " s";
    EXPECT_FALSE(SaveGame::IntroSeen);
  }
  EXPECT_EQ(menu.LogoSplash().GetState(), FadeEffect::State::Done);
  EXPECT_NE(menu.TeamSplash().GetState(), FadeEffect::State::Done);
  Run(0.4f);
  EXPECT_EQ(menu.TeamSplash().GetState(), FadeEffect::State::Done);
  EXPECT_EQ(menu.ClickLockout(), 0.0f);
  EXPECT_TRUE(SaveGame::IntroSeen);
  // Now Enter starts the game, after the music changes.
  audio.posts.clear();
  Release(menu, MenuState::kEnter);
  EXPECT_EQ(Posts(), (std::vector<uint32_t>{kStopAll, kExplore, kAmbience}));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(Asked(StateId::Game, true));
}

TEST_F(MainMenuTest, LaterStartSkipsTheSplashWithEnterInTwoPresses) {
  SaveGame::IntroSeen = true;
  menu.Enter();
  Run(1.0f);
  struct Press {
    FadeEffect::State logoState, teamState;
    float lockout;
    bool toGame;
  };
  const Press presses[] = {
      {FadeEffect::State::Done, FadeEffect::State::FadingOut, MainMenuState::kSkipLockout, false},  // title restarted: 3 s + 2 s
      {FadeEffect::State::Done, FadeEffect::State::Done, 0.0f, false},
      {FadeEffect::State::Done, FadeEffect::State::Done, 0.0f, true},
  };
  for (size_t i = 0; i < std::size(presses); ++i) {
    Release(menu, MenuState::kEnter);
    EXPECT_EQ(menu.LogoSplash().GetState(), presses[i].logoState) << "press " << i + 1;
    EXPECT_EQ(menu.TeamSplash().GetState(), presses[i].teamState) << "press " << i + 1;
    EXPECT_EQ(menu.ClickLockout(), presses[i].lockout) << "press " << i + 1;
    EXPECT_EQ(Asked(StateId::Game, true), presses[i].toGame) << "press " << i + 1;
    if (i == 0) {
      EXPECT_EQ(menu.TeamSplash().HoldRemaining(), MainMenuState::kSkippedTeamHold);
    }
  }
}

TEST_F(MainMenuTest, SkippedTitleStillEndsByItselfAfterItsShortTime) {
  SaveGame::IntroSeen = true;
  menu.Enter();
  Release(menu, MenuState::kEnter);
  Run(5.2f);
  EXPECT_EQ(menu.TeamSplash().GetState(), FadeEffect::State::Done);
  EXPECT_EQ(menu.ClickLockout(), 0.0f);
  Click(FindButton("Credits"));
  EXPECT_TRUE(Asked(StateId::Credits, true));
}

// Covered from the first frame, held, then a straight fall to clear: the
// splash's timings sit the right way round in the fade's record, and its
// zero-length first phase gives no division by zero.
TEST_F(MainMenuTest, SplashPicturesAreCoveredHeldThenClearLinearly) {
  menu.Enter();
  const float dt = 0.01f;
  float t = 0.0f;
  for (int frame = 0; frame < 1100; ++frame) {
    Step(dt);
    t += dt;
    const float logo = menu.LogoSplash().Alpha(), team = menu.TeamSplash().Alpha();
    ASSERT_TRUE(std::isfinite(logo) && std::isfinite(team)) << "at " << t << " s";
    ASSERT_TRUE(logo >= 0.0f && logo <= 1.0f && team >= 0.0f && team <= 1.0f) << "at " << t << " s";
    if (t <= 3.0f) {
      EXPECT_EQ(logo, 1.0f) << "at " << t << " s";
    }
    if (t >= 3.05f && t <= 4.95f) {
      EXPECT_NEAR(logo, (5.0f - t) / 2.0f, 0.011f) << "at " << t << " s";
    }
    if (t >= 5.05f) {
      EXPECT_EQ(logo, 0.0f) << "at " << t << " s";
      EXPECT_EQ(menu.LogoSplash().GetState(), FadeEffect::State::Done);
    }
    if (t <= 8.0f) {
      EXPECT_EQ(team, 1.0f) << "at " << t << " s";
    }
    if (t >= 9.0f && t <= 9.02f) {
      EXPECT_NEAR(team, 0.5f, 0.011f);
    }
  }
  EXPECT_EQ(menu.TeamSplash().GetState(), FadeEffect::State::Done);
}

// Drawn in the order made, each nearer than the last: the splash blends
// with the menu behind it, and covers the buttons while it stands.
TEST_F(MainMenuTest, PiecesAreMadeBackToFront) {
  menu.Enter();
  std::vector<float> depths;
  for (Object* o : objects->GetLayer(1)) depths.push_back(o->Position().z);
  ASSERT_EQ(depths.size(), 5u + 4u + 2u);
  for (size_t i = 1; i < depths.size(); ++i) EXPECT_LE(depths[i], depths[i - 1]) << i;
  EXPECT_LT(menu.LogoSplash().Quad()->Position().z, menu.TeamSplash().Quad()->Position().z);
  EXPECT_LT(menu.TeamSplash().Quad()->Position().z, FindButton("Play")->Position().z);
  EXPECT_LT(FindButton("Play")->Position().z, menu.Background().Layer(5)->Position().z);
}

TEST_F(MainMenuTest, SplashTimingsCoverFirstThenClearLast) {
  const FadeTimings timings = MainMenuState::SplashTimings(8.0f);
  EXPECT_EQ(timings.fadeOutSeconds, 0.0f);  // the first phase: to covered, at once
  EXPECT_EQ(timings.holdSeconds, 8.0f);
  EXPECT_EQ(timings.fadeInSeconds, 2.0f);  // the last: back to clear
}

TEST_F(MainMenuTest, ComingBackShowsNoSplashAndTheButtonsAnswerAtOnce) {
  menu.Enter();
  Run(10.2f);
  menu.Exit();  // options pushed
  RunWorld();
  EXPECT_EQ(HudObjects(), 0u);
  menu.Enter();  // options popped
  RunWorld();
  EXPECT_EQ(menu.LogoSplash().GetState(), FadeEffect::State::Done);
  EXPECT_EQ(menu.TeamSplash().GetState(), FadeEffect::State::Done);
  EXPECT_EQ(menu.ClickLockout(), 0.0f);
  // Four buttons and five pictures each time; no second listener.
  EXPECT_EQ(Buttons(), 4u);
  EXPECT_EQ(HudObjects(), 4u + 5u);
  menu.Exit();
  RunWorld();
  menu.Enter();
  EXPECT_EQ(HudObjects(), 4u + 5u);
  EXPECT_EQ(input->SubscriptionCount(&menu, ev::MouseMove), 1u);
  EXPECT_EQ(menu.LogoSplash().SubscriptionCount(objects.get(), ev::CreateTexturedQuad), 1u);
  Click(FindButton("Options"));
  EXPECT_TRUE(Asked(StateId::Options, true));
}

TEST_F(MainMenuTest, ButtonsAndKeys) {
  menu.Enter();
  Run(10.2f);
  struct Row {
    const char* button;  // or a key / pad control
    uint8_t code;
    bool pad;
    StateId request;  // None: nothing
    std::vector<uint32_t> posts;
  };
  const Row rows[] = {
      {"Play", 0, false, StateId::Game, {kStopAll, kExplore, kAmbience}},
      {"Options", 0, false, StateId::Options, {}},
      {"Credits", 0, false, StateId::Credits, {}},
      {"Exit", 0, false, StateId::Quit, {kStopAll}},
      {nullptr, MenuState::kF1, false, StateId::HowTo, {}},
      {nullptr, MenuState::kPadLeftStick, true, StateId::HowTo, {}},
      {nullptr, MenuState::kEscape, false, StateId::Quit, {}},
      {nullptr, MenuState::kPadBack, true, StateId::Quit, {}},
      {nullptr, 13, true, StateId::None, {}},  // pad Y is not Enter
      {nullptr, MenuState::kPadBack, false, StateId::None, {}},
  };
  for (const Row& row : rows) {
    changes.clear();
    audio.posts.clear();
    if (row.button) {
      Click(FindButton(row.button));
    } else {
      Release(menu, row.code, row.pad);
      menu.Input();
    }
    const std::string what = row.button ? row.button : std::to_string(row.code) + (row.pad ? " pad" : " key");
    if (row.request == StateId::None) {
      EXPECT_TRUE(changes.empty()) << what;
    } else {
      ASSERT_EQ(changes.size(), 1u) << what;
      EXPECT_EQ(changes[0].stateId, row.request) << what;
      EXPECT_TRUE(changes[0].push) << what;
    }
    EXPECT_EQ(Posts(), row.posts) << what;
  }
}

// Layers 2, 3 and 4 at whole pixels of drift, against the mouse across and
// with it up and down; 1 and 5 stand still, a 16:9 picture from the left.
TEST_F(MainMenuTest, BackgroundDriftsWithTheMouse) {
  menu.Enter();
  struct Case {
    int x, y;
    int layer;
    int dx, dy;  // the pixels of drift
  };
  const Case cases[] = {
      {640, 360, 3, 0, 0},    {0, 0, 3, 12, -10},       {1280, 720, 3, -12, 10}, {100, 540, 3, 10, 5},
      {0, 0, 4, 150, -75},    {1280, 0, 4, -150, -75},  {0, 0, 2, 37, -18},      {9500, 360, 3, 12, 0},
      {-3, 360, 4, 150, 0},
  };
  for (const Case& c : cases) {
    MouseMoveEvent move{c.x, c.y, 0, 0};
    menu.HandleEvent(ev::MouseMove, nullptr, &move, nullptr);
    menu.Update(0.0f);
    const ScreenObject* layer = menu.Background().Layer(c.layer);
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->Position().x, 2.0f * static_cast<float>(c.dx) / 1280.0f) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(layer->Position().y, 2.0f * static_cast<float>(c.dy) / 720.0f) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(layer->Scale().x, 3.3f);
  }
  for (int still : {1, 5}) {
    const ScreenObject* layer = menu.Background().Layer(still);
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->Position().x, 0.0f);
    EXPECT_FLOAT_EQ(layer->Position().y, 0.0f);
    EXPECT_FLOAT_EQ(layer->Scale().x, 2.0f);
    EXPECT_FLOAT_EQ(layer->Scale().y, 2.0f);
  }
}

TEST_F(MainMenuTest, DriftKeepsThePivotAndTheWideScreen) {
  // The pivot shifts a layer by its own size.
  EXPECT_FLOAT_EQ(MenuBackground::DriftX(0, 1280.0f, 25, 0.5f, 3.3f), 24.0f / 1280.0f - 1.65f);
  EXPECT_FLOAT_EQ(MenuBackground::DriftY(720, 720.0f, 21, 0.25f, 2.0f), 20.0f / 720.0f - 0.5f);
  // 16:10: the still layers keep 16:9 at full height from the left edge.
  ScreenWidth = 1920.0f;
  ScreenHeight = 1200.0f;
  menu.Enter();
  const float k = 1.7777778f / 1.6f;
  const ScreenObject* back = menu.Background().Layer(1);
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->Scale().x, 2.0f * k, 1e-5f);
  EXPECT_NEAR(back->Position().x, k - 1.0f, 1e-5f);
  EXPECT_NEAR(menu.Background().Layer(4)->Scale().y, 1.6f / 1.7777778f * 3.3f, 1e-5f);
}

}  // namespace
