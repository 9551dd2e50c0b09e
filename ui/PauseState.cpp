/*
 * Runs a two-button menu and a line of text over the halted game. Enter builds the buttons into
 * one HUD layer, Update sets the text again each frame, and both Input and Clicked lead to Resume
 * or ExitToMenu, which request the next state. Exit blanks the text and destroys the buttons, so
 * each Enter makes new ones, while the text object lives on between visits.
 */
#include "ui/PauseState.h"

#include "core/Events.h"
#include "core/SoundIds.h"
#include "core/Screen.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/Font.h"
#include "graphics/text/ScreenText.h"
#include "missions/MissionManager.h"
#include "ui/Button.h"
#include "ui/HUDManager.h"
#include "world/ObjectManager.h"

namespace {
constexpr glm::vec4 kWhite(1.0f);
constexpr int kButtonWidth = 300, kButtonHeight = 100, kButtonDx = 220;
constexpr int kTextOffsetY = -40;
}  // namespace

PauseState::PauseState() {
  // The event's data is the clicked button itself, hence the cast.
  rows_.On(ev::Click, [this](void* data, Publisher*, void*) { Clicked(static_cast<Button*>(data)); });
}

PauseState::~PauseState() = default;

void PauseState::SetLinks(const MenuLinks& links) {
  MenuState::SetLinks(links);
  // Without a large font no text is made here; Update and Exit both check for a null text.
  if (links_.largeFont) CreatePauseText(links_.largeFont);
}

void PauseState::CreatePauseText(Font* font) {
  if (pauseText_) pauseText_->Clear();
  pauseText_ = std::make_unique<ScreenText>(font, links_.objects);
}

void PauseState::Enter() {
  DropInput();
  if (links_.renderer) links_.renderer->clearColour = glm::vec4(0.5f, 0.0f, 0.75f, 1.0f);
  HUDManager* hud = HUDManager::Instance();
  // On a 1920 by 1080 screen both buttons get x 1180; "Back" gets y 540 and "Exit" y 640, one
  // button height apart.
  const int x = static_cast<int>(ScreenWidth / 2) + kButtonDx;
  const int y = static_cast<int>(ScreenHeight / 2);
  const auto anchor = static_cast<int32_t>(TextAnchor::BottomLeft);
  backButton_ = hud->CreateButton("BackButton", "BackButtonHover", "BackButtonClick", glm::vec2(0.0f), glm::vec2(0.0f),
                                  kButtonWidth, kButtonHeight, x, y, anchor, this, "Back", false);
  hud->AddToLayer(kLayer, backButton_);
  exitButton_ = hud->CreateButton("ExitButton", "ExitButtonHover", "ExitButtonClick", glm::vec2(0.0f), glm::vec2(0.0f),
                                  kButtonWidth, kButtonHeight, x, y + kButtonHeight, anchor, this, "Exit", false);
  hud->AddToLayer(kLayer, exitButton_);
}

void PauseState::Update(float) {
  // Repeated every frame rather than once in Enter, so the layer is hidden again even if something
  // showed it in the meantime.
  HUDManager::Instance()->HideLayer(HudLayer::PlayerHud);
  if (pauseText_) {
    pauseText_->SetAlignment(ScreenText::Centred);
    pauseText_->SetText(kText, TextAnchor::TopCentre, 0.0f, 0.0f, 0, kTextOffsetY, kWhite);
    // Its characters copy the hidden player HUD's flag: shown here, as the
    // pause screen is what stands on top of it.
    for (FontQuad* quad : pauseText_->Quads())
      if (RenderRecord* record = quad->GetRenderRecord()) record->visible = true;
  }
  UpdateCommon(0.0f);  // drawn, standing still
}

bool PauseState::Input() {
  for (const QueuedInput& in : TakeInput()) {
    if (in.IsKey(kEnter) || in.IsPad(kPadA)) {
      ExitToMenu();
    } else if (in.IsKey(kEscape) || in.IsPad(kPadStart)) {
      Resume();
    } else if (in.IsKey(kF1) || in.IsPad(kPadBack)) {
      RequestState(StateId::HowTo, true);
    }
  }
  return true;
}

void PauseState::Resume() { RequestState(StateId::Game, false); }

void PauseState::ExitToMenu() {
  HUDManager::Instance()->DestroyAllScreenObjects();
  // The stop comes first; posted after the menu music it would silence that too.
  Post(sound::kStopMusicAll);
  Post(sound::kPlayMusicMenu);
  // Missions and objects are optional links: a null one skips its step, and the main menu is
  // requested all the same.
  if (links_.missions) links_.missions->Reset();
  if (links_.objects) links_.objects->HandleEvent(ev::KillPlayer, this, nullptr, nullptr);
  RequestState(StateId::MainMenu, false);
}

void PauseState::Clicked(Button* button) {
  if (!button) return;
  // These names must match the ones given to CreateButton in Enter; a button with another name
  // does nothing.
  if (button->GetName() == "Exit") {
    ExitToMenu();
  } else if (button->GetName() == "Back") {
    Resume();
  }
}

void PauseState::DestroyButtons() {
  HUDManager* hud = HUDManager::Instance();
  // Queued for destruction on the HUD manager's bus, as its own
  // DestroyAllScreenObjects does; the layer's references go after.
  for (ScreenObject* object : hud->Layer(kLayer)) hud->Publish(ev::DestroyGameObject, static_cast<Object*>(object));
  hud->HideLayer(kLayer);
  hud->ClearLayer(kLayer);
  // Nulled so that BackButton and ExitButton don't hand out buttons already queued for
  // destruction.
  backButton_ = exitButton_ = nullptr;
}

void PauseState::Exit() {
  // Emptied, not deleted: Enter doesn't make the text, so the next visit needs this one.
  if (pauseText_) pauseText_->SetText("", TextAnchor::TopCentre, 0.0f, 0.0f, 0, kTextOffsetY, kWhite);
  DestroyButtons();
  DropInput();
}
