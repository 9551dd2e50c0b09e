#pragma once
// The how-to screen: the picture of the controls and a "Back" button over
// whatever pushed it (the main menu, the game or the pause screen); Esc, the
// pad's Back or the button return to that screen. The world below stands
// still.

#include "ui/MenuState.h"

class Button;
class ScreenObject;

class HowToState final : public MenuState {
public:
  static constexpr const char* kLayer = "HowToMenu";
  static constexpr float kPictureDepth = 0.5f;

  HowToState();

  void Enter() override;
  void Exit() override;
  bool Input() override;
  void Update(float dt) override;
  void Render() override {}
  StateId GetStateId() override { return StateId::HowTo; }

  // Back to the state that was current when this one was pushed.
  void GoBack();

private:
  void Clicked(Button* button);

  bool playerHudShown_ = true;  // the player HUD's flag at entry
};
