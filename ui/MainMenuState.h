#pragma once
// The main menu, the first state on the stack. Its first entry shows two
// splash pictures, "ZDLogo" for 3 s and "TeamLogoSplash" behind it for 8 s,
// each clearing over 2 s; the buttons wait 10 s. Then "Play", "Options",
// "Credits" and "Exit" over the layered background, which drifts with the
// mouse. Once both are gone the save file remembers the splash; a player who
// saw it before skips it with Enter (twice: logo, then title).

#include <memory>

#include "ui/MenuBackground.h"
#include "ui/MenuState.h"

class Button;
class FadeEffect;
struct FadeTimings;

class MainMenuState final : public MenuState {
public:
  static constexpr float kLogoHold = 3.0f;
  static constexpr float kTeamHold = 8.0f;
  static constexpr float kSkippedTeamHold = 3.0f;
  static constexpr float kSplashFade = 2.0f;
  static constexpr float kFirstLockout = 10.0f;
  static constexpr float kSkipLockout = 5.0f;

  MainMenuState();
  ~MainMenuState() override;

  // Also starts the menu music, once: the state lives for the whole run.
  void SetLinks(const MenuLinks& links) override;
  void Enter() override;
  void Exit() override;
  bool Input() override;
  void Update(float dt) override;
  void Render() override;
  StateId GetStateId() override { return StateId::MainMenu; }

  void OpenGame();
  void Quit();
  void OpenCredits();
  // "Play" (and Enter once the splash is gone): the menu music stops, the
  // game's music and ambience start, then the game.
  void Play();
  // Both pictures gone and the buttons free at once, as if the splash had
  // run (the test hook that starts in play).
  void SkipSplash();

  // A splash picture: covered at once, held, then clearing over 2 s. In the
  // fade's record the first phase (to covered) is "fade out" and the last
  // (back to clear) "fade in".
  static FadeTimings SplashTimings(float holdSeconds);

  FadeEffect& LogoSplash() { return *logoSplash_; }
  FadeEffect& TeamSplash() { return *teamSplash_; }
  float ClickLockout() const { return clickLockout_; }
  bool SplashStarted() const { return splashStarted_; }
  bool SplashDone() const;
  const MenuBackground& Background() const { return background_; }

private:
  void KeyReleased(uint8_t code) override;
  void Clicked(Button* button);

  std::unique_ptr<FadeEffect> logoSplash_, teamSplash_;
  MenuBackground background_;
  float clickLockout_ = 0.0f;
  bool splashStarted_ = false;
  bool musicStarted_ = false;
};
