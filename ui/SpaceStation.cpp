/*
 * Offers docking to a player who comes close enough. Update measures the distance and keeps
 * inRange and the prompt current; HandleEvent accepts the dock key only while inRange is set and
 * menuOpen is not. It then sets menuOpen, which hides the prompt and blocks further presses until
 * Undock.
 */
#include "ui/SpaceStation.h"

#include <string_view>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "core/InputManager.h"
#include "graphics/text/ScreenText.h"

SpaceStation::SpaceStation() { proxy->radius = kDockingRange; }

SpaceStation::~SpaceStation() {
  SetPlayer(nullptr);
  if (prompt) prompt->Clear();
  delete prompt;
  // The input manager is a plain pointer with no reference held, so it must outlive the station or
  // be set to null first.
  if (input) input->Unsubscribe(this, ev::KeyDown);
}

void SpaceStation::SetPlayer(GameObject* newPlayer) {
  if (newPlayer) newPlayer->AddRef("default");
  if (player) player->Release("default");
  player = newPlayer;
}

void SpaceStation::SetPrompt(ScreenText* text) {
  // Without this return, passing the current prompt again would delete it and then store the dead
  // pointer.
  if (text == prompt) return;
  if (prompt) prompt->Clear();
  delete prompt;
  prompt = text;
}

void SpaceStation::Update(float dt) {
  if (player) {
    const glm::vec3 d = player->Position() - position;
    // Squared lengths are compared, which spares a square root; a player at exactly 7000 units is
    // out of range.
    inRange = glm::dot(d, d) < kDockingRange * kDockingRange;
    if (prompt) {
      if (!inRange || menuOpen) {
        prompt->Clear();
      } else {
        prompt->SetText("Press G to Dock", TextAnchor::TopCentre, 0.0f, -0.3f, 0, 0, glm::vec4(1.0f));
      }
    }
  }
  GameObject::Update(dt);
  GameObject::UpdateRenderRecord();
}

void SpaceStation::UpdateRenderRecord() {
  GameObject::UpdateRenderRecord();
  // Set after the base call, so it overrides whatever visibility that call left.
  if (renderRecord) renderRecord->visible = true;
}

void SpaceStation::HandleEvent(const char* eventName, Publisher*, void* data, void*) {
  if (std::string_view(eventName) != ev::KeyDown.name || !data) return;
  if (static_cast<const InputEvent*>(data)->code != kDockKey || !inRange || menuOpen) return;
  menuOpen = true;
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventOnListener(kDockSound, 0);
  if (!player) return;
  Publish(ev::CreateStationMenu, this);
  if (input && input->MouseCaptured()) input->ReleaseMouse();
}
