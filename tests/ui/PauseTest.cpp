// The pause screen: its keys (a pad's Y is not Enter), the way out to the
// main menu in its order, "PAUSE" shown over a hidden player HUD, and one
// pair of buttons however often the game is paused.

#include <gtest/gtest.h>

#include "core/Events.h"
#include "core/SoundIds.h"
#include "core/Screen.h"
#include "platform/Keys.h"
#include "platform/Window.h"
#include "tests/ui/MenuTestSupport.h"
#include "ui/Button.h"
#include "ui/HUDManager.h"
#include "world/ObjectLayer.h"

using namespace menutest;

namespace {

constexpr uint32_t kMenuMusic = sound::kPlayMusicMenu, kStopAll = sound::kStopMusicAll;

// What happened, in one list: sounds, the player's hit, state requests.
struct Log {
  // The audio, the player and the request handler all hold this one list by reference, so the
  // order between the three sources can be compared and not just the order within each.
  std::vector<std::string> lines;
};

class LoggedAudio final : public worldtest::RecordingAudio {
public:
  explicit LoggedAudio(Log& log) : log_(log) {}
  bool PostEventOnListener(EventId event, uint32_t listener) override {
    // Written down before the call is passed on, so the base class still keeps its own record and
    // gives the return value.
    log_.lines.push_back("sound " + std::to_string(event));
    return RecordingAudio::PostEventOnListener(event, listener);
  }

private:
  Log& log_;
};

class LoggedPlayer final : public worldtest::TestShip {
public:
  explicit LoggedPlayer(Log& log) : TestShip(ObjectTypeId::PlayerShip, Team::Player), log_(log) {
    SetMaxHealth(100.0f);
    SetHealth(100.0f);
  }
  // The amount is cut to a whole number for the list, so 10000.0f reads "hit 10000". The line is
  // added before the damage is applied, so it stands ahead of whatever the damage itself sets off.
  void TakeDamage(float amount) override {
    log_.lines.push_back("hit " + std::to_string(static_cast<int>(amount)));
    TestShip::TakeDamage(amount);
  }

private:
  Log& log_;
};

class PauseTest : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Only the audio is swapped; the other links stay those of the base fixture. They are set
    // before any test calls Enter, so no sound of the screen misses the log.
    MenuLinks links = Links();
    links.audio = &loggedAudio;
    pause.SetLinks(links);
    Listen(pause);
    // Each request is kept twice: as a copy in changes, for tests that look at its fields, and as
    // a line in the log, for tests that look at the order. The cast holds only while state change
    // requests are all that this recorder is subscribed to.
    requests.onEvent = [this](const worldtest::Recorder::Event& e) {
      const auto* r = static_cast<StateChangeRequest*>(e.data);
      changes.push_back(*r);
      log.lines.push_back("state " + std::to_string(static_cast<int>(r->stateId)) + (r->push ? " push" : " pop"));
    };
  }
  // Exit comes first, then an update of the world, because the buttons of a closed screen only go
  // with that update. Tests may already have called Exit themselves, so it has to bear a second
  // call.
  void TearDown() override {
    pause.Exit();
    RunWorld();
    MenuTest::TearDown();
  }

  // Declared ahead of loggedAudio, whose initialiser binds a reference to it; members are built in
  // this order and destroyed in reverse.
  Log log;
  LoggedAudio loggedAudio{log};
  PauseState pause;
};

TEST_F(PauseTest, KeysAndPadControls) {
  struct Row {
    uint8_t code;
    bool pad;
    std::vector<std::string> expected;
  };
  // These strings must be spelled as LoggedAudio and the request handler in SetUp spell them,
  // since the rows are compared line by line.
  const std::string toMenu = "state " + std::to_string(static_cast<int>(StateId::MainMenu)) + " pop";
  const std::string resume = "state " + std::to_string(static_cast<int>(StateId::Game)) + " pop";
  const std::string howTo = "state " + std::to_string(static_cast<int>(StateId::HowTo)) + " push";
  const std::string stop = "sound " + std::to_string(kStopAll), music = "sound " + std::to_string(kMenuMusic);
  const Row rows[] = {
      {MenuState::kEnter, false, {stop, music, toMenu}},  // with the menu music, as "Exit" has it
      {MenuState::kPadA, true, {stop, music, toMenu}},
      {MenuState::kEscape, false, {resume}},
      {MenuState::kPadStart, true, {resume}},
      {MenuState::kF1, false, {howTo}},
      {MenuState::kPadBack, true, {howTo}},
      {13, true, {}},  // pad Y shares Enter's code
      {MenuState::kPadA, false, {}},
      {MenuState::kPadStart, false, {}},
  };
  for (const Row& row : rows) {
    pause.Enter();
    // Whatever Enter logged is dropped, so a row sees only what its key caused. An empty expected
    // list then means the key did nothing at all.
    log.lines.clear();
    Release(pause, row.code, row.pad);
    pause.Input();
    EXPECT_EQ(log.lines, row.expected) << static_cast<int>(row.code) << (row.pad ? " pad" : " key");
    // The row closes the screen itself and lets the world run once, so the next row enters without
    // the buttons of this one.
    pause.Exit();
    RunWorld();
  }
}

// The sounds change first, then the player is struck, and the state request comes last. The
// comparison covers the whole list, so an extra line fails it as surely as a wrong order.
TEST_F(PauseTest, ExitAbandonsInItsOrder) {
  auto* player = new LoggedPlayer(log);
  objects->AddObject(player, ObjectLayer::Player);
  // Gives up the reference from new; the layer keeps the ship alive from here on.
  player->Release("default");
  pause.Enter();
  log.lines.clear();
  Click(FindButton("Exit"));
  const std::vector<std::string> expected = {"sound " + std::to_string(kStopAll),
                                             "sound " + std::to_string(kMenuMusic), "hit 10000",
                                             "state " + std::to_string(static_cast<int>(StateId::MainMenu)) + " pop"};
  EXPECT_EQ(log.lines, expected);
  // The hit of 10000 is far more than the 100 health of LoggedPlayer. The health is read before
  // RunWorld, while the plain pointer is still good: an update may remove a dead ship.
  EXPECT_LE(player->GetHealth(), 0.0f);
  // Every button goes with the next update.
  RunWorld();
  EXPECT_EQ(Buttons(), 0u);
}

TEST_F(PauseTest, BackResumes) {
  pause.Enter();
  Click(FindButton("Back"));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].stateId, StateId::Game);
  EXPECT_FALSE(changes[0].push);
}

// The game below, the pause on top: real frames of the state machine.
class PauseFlowTest : public MenuStackTest {
protected:
  // Gets into the game the way a user does, by "Play" in the main menu. The player ship is added
  // only once Game is alone on the stack, and is released to its layer like the one above.
  void SetUp() override {
    MenuStackTest::SetUp();
    Frame();
    Click(FindButton("Play"));
    Frame(2);
    ASSERT_EQ(Stack(), std::vector<StateId>{StateId::Game});
    auto* player = new worldtest::TestShip(ObjectTypeId::PlayerShip, Team::Player);
    player->SetMaxHealth(100.0f);
    player->SetHealth(100.0f);
    objects->AddObject(player, ObjectLayer::Player);
    player->Release("default");
  }
  // Walks the whole HUD layer because a duplicate is what the tests look for, and a search that
  // returns one button could not show it. The type is checked before the cast, as the layer holds
  // other kinds of object too.
  size_t Count(const std::string& button) const {
    size_t n = 0;
    for (Object* o : objects->GetLayer(ObjectLayer::Hud))
      n += o->GetType() == ObjectTypeId::Button && static_cast<Button*>(o)->GetName() == button;
    return n;
  }
};

TEST_F(PauseFlowTest, PauseStandsOverAHiddenPlayerHud) {
  Tap(MenuState::kEscape);
  Frame();
  ASSERT_EQ(Stack(), (std::vector<StateId>{StateId::Game, StateId::Pause}));
  EXPECT_TRUE(Shown(pause.PauseText()));
  // One quad for each letter of "PAUSE".
  EXPECT_EQ(pause.PauseText()->Quads().size(), 5u);
  EXPECT_TRUE(Hidden(play.hudText.get()));
  // Resumed: the player HUD is back, "PAUSE" gone.
  Tap(MenuState::kEscape);
  Frame();
  ASSERT_EQ(Stack(), std::vector<StateId>{StateId::Game});
  EXPECT_TRUE(pause.PauseText()->Quads().empty());
  EXPECT_TRUE(Shown(play.hudText.get()));
}

// The count of HUD objects taken before the first pause is the mark every round must come back to,
// so one leaked object in any of the three rounds shows up, button or not.
TEST_F(PauseFlowTest, EveryPauseHasOnePairOfButtonsAndLeavesNoneBehind) {
  const size_t playing = HudObjects();
  for (int round = 0; round < 3; ++round) {
    Tap(MenuState::kEscape);
    Frame();
    ASSERT_EQ(Stack().back(), StateId::Pause);
    EXPECT_EQ(Count("Back"), 1u) << "round " << round;
    EXPECT_EQ(Count("Exit"), 1u) << "round " << round;
    Click(FindButton("Back"));
    Frame(2);
    ASSERT_EQ(Stack(), std::vector<StateId>{StateId::Game});
    EXPECT_EQ(HudObjects(), playing) << "round " << round;
    // The pause screen's own HUD layer is checked apart from the object count, since an entry left
    // there would not have to show up among the world's objects.
    EXPECT_TRUE(HUDManager::Instance()->Layer(PauseState::kLayer).empty());
  }
}

TEST_F(PauseFlowTest, ExitReturnsToAnEmptyWorldAndTheMenuWithItsCursor) {
  // The mouse starts out captured, so the cursor shown at the end is checked against a way out
  // that began in the captured state.
  input->CaptureMouse();
  Tap(MenuState::kEscape);
  Frame();
  Click(FindButton("Exit"));
  Frame(2);
  ASSERT_EQ(Stack(), std::vector<StateId>{StateId::MainMenu});
  EXPECT_TRUE(objects->GetLayer(ObjectLayer::Player).empty());
  EXPECT_TRUE(cursor.shown);
  EXPECT_NE(FindButton("Play"), nullptr);
  // The main menu has an "Exit" of its own, so one is right here; a button left over from the
  // pause would make it two.
  EXPECT_EQ(Count("Exit"), 1u) << "the main menu's";
}

}  // namespace
