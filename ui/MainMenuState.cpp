/*
 * Runs the start screen. Each entry makes the layered background, the buttons and two splash
 * pictures, but the splash timing is started by the first entry alone. Input takes two paths:
 * clicks and Enter act as soon as their event arrives, while the other keys and pad controls wait
 * in the base's queue until Input takes them. Both paths end in a state request on the bus. The
 * click lockout is set together with the splash timing, runs down in Update and holds clicks back
 * until it reaches zero. SetLinks has to come before Enter, which builds from the links.
 */
#include "ui/MainMenuState.h"

#include <algorithm>

#include "core/Events.h"
#include "core/SoundIds.h"
#include "core/InputManager.h"
#include "core/SaveGame.h"
#include "core/StateMachine.h"
#include "graphics/render/Camera.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/ScreenText.h"
#include "ui/Button.h"
#include "ui/FadeEffect.h"
#include "ui/HUDManager.h"
#include "world/ObjectManager.h"

namespace {

// The name is what Clicked compares, so a renamed row needs the same change there. The y values
// step by 40, the button height, so neighbours meet without overlapping.
struct MenuButton {
  const char* name;
  int y;
  const char* normal;
  const char* hover;
};
constexpr MenuButton kButtons[] = {
    {"Play", -150, "MenuButtonPlay", "MenuButtonPlayHover"},
    {"Options", -190, "MenuButtonOptions", "MenuButtonOptionsHover"},
    {"Credits", -230, "MenuButtonCredits", "MenuButtonCreditsHover"},
    {"Exit", -270, "MenuButtonQuit", "MenuButtonQuitHover"},
};
constexpr const char* kPressed = "MenuButtonDown";
constexpr int kButtonX = 200, kButtonWidth = 150, kButtonHeight = 40;

// Depths in front of the background (0.05): the buttons, then the title
// card, then the studio's mark at the fade's own depth (0).
constexpr float kButtonDepth = 0.01f;
constexpr float kTeamSplashDepth = 0.005f;

void SetDepth(ScreenObject* object, float depth) {
  if (!object) return;
  glm::vec3 p = object->Position();
  p.z = depth;
  object->SetPosition(&p);
}

// Runs a fade to its end, clear, as if its time had passed.
void Finish(FadeEffect& fade) {
  // One huge step may end no more than the current phase, hence up to three. The bound also ends
  // the loop for a fade that never reports Done.
  for (int phase = 0; phase < 3 && fade.GetState() != FadeEffect::State::Done; ++phase) fade.Update(1.0e6f);
}

}  // namespace

MainMenuState::MainMenuState()
    : logoSplash_(std::make_unique<FadeEffect>()), teamSplash_(std::make_unique<FadeEffect>()) {
  rows_.On(ev::Click, [this](void* data, Publisher*, void*) { Clicked(static_cast<Button*>(data)); });
  rows_.On(ev::MouseMove, [this](MouseMoveEvent* move, Publisher*, void*) {
    if (move) background_.OnMouseMove(*move);
  });
}

// Defined here because the header only forward-declares FadeEffect, and unique_ptr needs the full
// type to delete it.
MainMenuState::~MainMenuState() = default;

// The total is hold plus fade: 8 s held and 2 s clearing give 10 s, which is kFirstLockout.
FadeTimings MainMenuState::SplashTimings(float holdSeconds) {
  FadeTimings timings;
  timings.fadeOutSeconds = 0.0f;  // covered at once
  timings.holdSeconds = holdSeconds;
  timings.fadeInSeconds = kSplashFade;
  return timings;
}

void MainMenuState::SetLinks(const MenuLinks& links) {
  MenuState::SetLinks(links);
  // The flag is set only once audio is there, so a first call without it leaves the music to a
  // later call. The base must store the links first, since Post reads them.
  if (!musicStarted_ && links_.audio) {
    Post(sound::kPlayMusicMenu);
    musicStarted_ = true;
  }
}

bool MainMenuState::SplashDone() const {
  return logoSplash_->GetState() == FadeEffect::State::Done && teamSplash_->GetState() == FadeEffect::State::Done;
}

void MainMenuState::Enter() {
  DropInput();
  if (links_.renderer) links_.renderer->clearColour = glm::vec4(0.75f, 0.0f, 0.0f, 1.0f);
  if (links_.input) links_.input->SubscribeOnce(this, ev::MouseMove);
  SetCameraLookTo(ActiveCamera, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glm::vec4(0.0f, 0.0f, 1.0f, 0.0f),
                  glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));

  // Made back to front, each piece in front of the last by its depth, so
  // that a half-clear splash blends with the menu behind it (not with the
  // clear colour) and hides the buttons while it covers the screen.
  background_.Build(links_.objects, this, true, links_.input ? links_.input->GetMousePosition() : nullptr);
  HUDManager* hud = HUDManager::Instance();
  for (const MenuButton& b : kButtons) {
    Button* button = hud->CreateButton(b.normal, b.hover, kPressed, glm::vec2(0.0f), glm::vec2(0.0f), kButtonWidth,
                                       kButtonHeight, kButtonX, b.y, static_cast<int32_t>(TextAnchor::CentreLeft),
                                       this, b.name, false);
    SetDepth(button, kButtonDepth);
  }
  // The object manager has to listen to each fade before CreateQuad below, which needs it to
  // supply the picture.
  for (FadeEffect* fade : {teamSplash_.get(), logoSplash_.get()}) {
    fade->SetRenderer(links_.renderer);
    if (links_.objects) fade->SubscribeOnce(links_.objects, ev::CreateTexturedQuad);
  }
  teamSplash_->CreateQuad("TeamLogoSplash");
  SetDepth(teamSplash_->Quad(), kTeamSplashDepth);  // behind the studio's mark
  logoSplash_->CreateQuad("ZDLogo");
  // Later entries make the pictures again but do not restart their timing or the lockout.
  if (!splashStarted_) {
    logoSplash_->Start(SplashTimings(kLogoHold));
    teamSplash_->Start(SplashTimings(kTeamHold));
    clickLockout_ = kFirstLockout;
    splashStarted_ = true;
  }
}

void MainMenuState::Exit() {
  DropInput();
  background_.Release();
  // Only a shutdown right after leaving a screen pushed over the menu keeps
  // the screen objects (the world is emptied next).
  const StateId previous = stateMachine ? stateMachine->PreviousStateId() : StateId::None;
  // A range test on the order of the ids: a new StateId placed between Options and Quit would
  // count as a screen over the menu.
  const bool overMenu = previous >= StateId::Options && previous <= StateId::Quit;
  if (!overMenu) HUDManager::Instance()->DestroyAllScreenObjects();
}

bool MainMenuState::Input() {
  // Enter is queued as well, but KeyReleased has already answered it, so its record matches no
  // branch here and is dropped.
  for (const QueuedInput& in : TakeInput()) {
    if (in.IsKey(kF1) || in.IsPad(kPadLeftStick)) {
      RequestState(StateId::HowTo, true);
    } else if (in.IsKey(kEscape) || in.IsPad(kPadBack)) {
      RequestState(StateId::Quit, true);
    }
  }
  return true;
}

void MainMenuState::Update(float dt) {
  clickLockout_ = std::max(0.0f, clickLockout_ - dt);
  UpdateCommon(dt);
  logoSplash_->Update(dt);
  teamSplash_->Update(dt);
  // From here on KeyReleased lets Enter shorten the splash.
  if (SplashDone()) SaveGame::IntroSeen = true;
  background_.Update();
}

void MainMenuState::Render() {
  if (stateMachine) stateMachine->World().DrawFrame();
}

void MainMenuState::OpenGame() { RequestState(StateId::Game, true); }

void MainMenuState::Quit() { RequestState(StateId::Quit, true); }

void MainMenuState::OpenCredits() { RequestState(StateId::Credits, true); }

void MainMenuState::Play() {
  // The stop is posted first so that it ends the menu's music and not the tracks started after it.
  Post(sound::kStopMusicAll);
  Post(sound::kPlayMusicExplore);
  Post(sound::kPlayAmbienceSpace);
  OpenGame();
}

// IntroSeen is not touched here; the next Update finds both fades done and sets it.
void MainMenuState::SkipSplash() {
  Finish(*logoSplash_);
  Finish(*teamSplash_);
  clickLockout_ = 0.0f;
}

void MainMenuState::KeyReleased(uint8_t code) {
  if (code != kEnter) return;
  if (SplashDone()) Play();
  if (!SaveGame::IntroSeen) return;  // a first start sees the splash in full
  // With the logo gone, Enter ends the title too and frees the buttons. With the logo still up, it
  // ends only the logo and restarts the title with a 3 s hold, so the lockout becomes 3 + 2 = 5 s.
  if (logoSplash_->GetState() == FadeEffect::State::Done) {
    clickLockout_ = 0.0f;
    Finish(*teamSplash_);
  } else {
    Finish(*logoSplash_);
    teamSplash_->Start(SplashTimings(kSkippedTeamHold));
    clickLockout_ = kSkipLockout;
  }
}

void MainMenuState::Clicked(Button* button) {
  // Clicks during the lockout are dropped, not kept for later.
  if (!button || clickLockout_ > 0.0f) return;
  const std::string& name = button->GetName();
  if (name == "Exit") {
    Post(sound::kStopMusicAll);
    Quit();
  } else if (name == "Play") {
    Play();
  } else if (name == "Options") {
    RequestState(StateId::Options, true);
  } else if (name == "Credits") {
    OpenCredits();
  }
}
