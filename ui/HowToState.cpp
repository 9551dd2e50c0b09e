/*
 * Shows a help picture with a Back button over the state it was opened from. Both pieces go into
 * one layer, which Exit uses to find, hide and release them. The player HUD is hidden during the
 * visit and brought back only if it was visible on Enter.
 */
#include "ui/HowToState.h"

#include "core/Events.h"
#include "core/Screen.h"
#include "core/StateMachine.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/ScreenObject.h"
#include "graphics/text/ScreenText.h"
#include "ui/Button.h"
#include "ui/HUDManager.h"
#include "world/ObjectManager.h"

namespace {
constexpr float kPictureWidth = 800.0f, kPictureHeight = 600.0f;
constexpr int kButtonWidth = 300, kButtonHeight = 100;
}  // namespace

HowToState::HowToState() {
  rows_.On(ev::Click, [this](void* data, Publisher*, void*) { Clicked(static_cast<Button*>(data)); });
}

void HowToState::Enter() {
  DropInput();
  if (links_.renderer) links_.renderer->clearColour = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
  HUDManager* hud = HUDManager::Instance();
  // Has to be read before the first Update, which hides the player HUD and would make this false.
  playerHudShown_ = hud->IsPlayerHudVisible();
  if (links_.objects) {
    TexturedQuadDesc desc;
    desc.width = kPictureWidth;
    desc.height = kPictureHeight;
    desc.x = ScreenWidth / 2;
    desc.y = ScreenHeight / 2;
    desc.depth = kPictureDepth;
    desc.textureName = "HowTo";
    ScreenObject* picture = nullptr;
    // Asks the object manager directly, since HUDManager's own call would fix the depth at
    // kQuadDepth. If no picture comes back, AddToLayer ignores the null.
    links_.objects->HandleEvent(ev::CreateTexturedQuad, this, &desc, &picture);
    hud->AddToLayer(kLayer, picture);
  }
  Button* back = hud->CreateButton("BackButton", "BackButtonHover", "BackButtonClick", glm::vec2(0.0f), glm::vec2(0.0f),
                                   kButtonWidth, kButtonHeight, static_cast<int>(ScreenWidth / 2) - kButtonWidth / 2, 50,
                                   static_cast<int32_t>(TextAnchor::BottomLeft), this, "Back", false);
  hud->AddToLayer(kLayer, back);
}

void HowToState::Update(float) {
  // Repeated on each update, so pieces added or shown in the meantime are hidden too.
  HUDManager::Instance()->HideLayer(HudLayer::PlayerHud);
  UpdateCommon(0.0f);  // the world below stands still
}

bool HowToState::Input() {
  for (const QueuedInput& in : TakeInput())
    if (in.IsKey(kEscape) || in.IsPad(kPadBack)) GoBack();
  return true;
}

void HowToState::GoBack() {
  // Goes back to where the player came from; the main menu is the fallback without a state
  // machine.
  RequestState(stateMachine ? stateMachine->PreviousStateId() : StateId::MainMenu, false);
}

void HowToState::Clicked(Button* button) {
  if (button && button->GetName() == "Back") GoBack();
}

// The order matters: destruction is requested while the layer still lists the pieces and holds
// them. The cast makes the untyped payload an Object pointer, the same type
// DestroyAllScreenObjects sends.
void HowToState::Exit() {
  HUDManager* hud = HUDManager::Instance();
  // The picture and the button leave the object lists with the layer.
  for (ScreenObject* object : hud->Layer(kLayer)) hud->Publish(ev::DestroyGameObject, static_cast<Object*>(object));
  // Must precede the clearing, because hiding reaches only current members.
  hud->HideLayer(kLayer);
  hud->ClearLayer(kLayer);
  DropInput();
  // Hidden while the picture stood: every text placed later would stay
  // invisible (texts copy the player HUD's flag).
  if (playerHudShown_) hud->ShowLayer(HudLayer::PlayerHud);
}
