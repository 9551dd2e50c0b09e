#pragma once
// The pause screen, pushed over the game. The world below keeps being drawn
// but stands still; the player HUD is hidden; "PAUSE" stands in the large
// font with two buttons, "Back" (resume) and "Exit" (abandon the mission and
// go back to the main menu). Esc / Start resume, Enter / A abandon, F1 / Back
// open the how-to screen.

#include <memory>

#include "ui/MenuState.h"

class Button;
class Font;
class ScreenText;

class PauseState final : public MenuState {
public:
  static constexpr const char* kLayer = "PauseMenu";
  static constexpr const char* kText = "PAUSE";

  PauseState();
  ~PauseState() override;

  // Also makes the pause text on the large font.
  void SetLinks(const MenuLinks& links) override;
  void Enter() override;
  void Exit() override;
  bool Input() override;
  void Update(float dt) override;
  void Render() override {}
  StateId GetStateId() override { return StateId::Pause; }

  // The "PAUSE" line on font, its quads through the object manager; the
  // previous one goes.
  void CreatePauseText(Font* font);
  void Resume();
  // The menu music again, the mission abandoned, the player killed, and back
  // to the main menu (the world is emptied on the way).
  void ExitToMenu();

  const ScreenText* PauseText() const { return pauseText_.get(); }
  Button* BackButton() const { return backButton_; }
  Button* ExitButton() const { return exitButton_; }

private:
  void Clicked(Button* button);
  // Out of the object lists and the layer.
  void DestroyButtons();

  std::unique_ptr<ScreenText> pauseText_;
  Button* backButton_ = nullptr;
  Button* exitButton_ = nullptr;
};
