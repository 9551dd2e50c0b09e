#pragma once
// SpaceStation: the one dockable object of the world. While the player is
// within 7000 units it shows "Press G to Dock"; G then asks for the station
// menu ("CreateStationMenu" on its own bus). Its shop stock and the player's
// side of docking join it with the station menu.

#include "core/EventBus.h"
#include "core/GameObject.h"
#include "core/SoundIds.h"

class InputManager;
class ScreenText;

class SpaceStation : public GameObject, public Subscriber {
public:
  static constexpr float kDockingRange = 7000.0f;
  static constexpr uint8_t kDockKey = 71;  // G
  static constexpr uint32_t kDockSound = sound::kPlayStationMenuOpen;

  SpaceStation();
  ~SpaceStation() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::SpaceStation || GameObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::SpaceStation; }
  void Update(float dt) override;
  // Always drawn.
  void UpdateRenderRecord() override;
  void OnCollision(GameObject*, Collider*, Collider*) override {}
  // "KeyDown" from the input manager.
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;

  // Releases the old player, holds the new one (tag "default").
  void SetPlayer(GameObject* player);
  GameObject* GetPlayer() const { return player; }
  // Owned from here on: cleared and deleted with the station.
  void SetPrompt(ScreenText* text);
  ScreenText* GetPrompt() const { return prompt; }
  bool IsMenuOpen() const { return menuOpen; }
  bool IsPlayerInRange() const { return inRange; }
  // The input manager whose "KeyDown" the station hears (the cursor is
  // released there when docking).
  void SetInput(InputManager* manager) { input = manager; }
  InputManager* GetInput() const { return input; }
  // The station menu closed.
  void Undock() { menuOpen = false; }

private:
  GameObject* player = nullptr;
  ScreenText* prompt = nullptr;
  bool menuOpen = false;
  bool inRange = false;
  InputManager* input = nullptr;
};
