#pragma once
// The credits: 22 centred lines rising up the screen over the menu
// background for 65 s with their own music, then back to the main menu. A
// key (Esc, Enter, the pad's Back) or the "Main Menu" button ends them
// earlier.
//
// The block rises 1.5 screen heights a minute on screens of 1080 lines and
// more, and at that same pixel speed on smaller ones: the lines are spaced
// in pixels, so a rise in screen heights would leave the last lines below a
// 720-line screen when the time is up.

#include <array>
#include <memory>

#include "ui/MenuBackground.h"
#include "ui/MenuState.h"

class Button;
class ScreenText;

class CreditsState final : public MenuState {
public:
  static constexpr float kDuration = 65.0f;
  static constexpr float kRisePerMinute = 1.5f;   // screen heights, at kReferenceHeight
  static constexpr float kReferenceHeight = 1080.0f;
  static constexpr size_t kLineCount = 22;

  struct Line {
    int offset;  // pixels below the first line
    const char* text;
  };
  static const std::array<Line, kLineCount> kLines;

  CreditsState();
  ~CreditsState() override;

  void Enter() override;
  void Exit() override;
  bool Input() override;
  void Update(float dt) override;
  // Places every line for the time elapsed.
  void Render() override;
  StateId GetStateId() override { return StateId::Credits; }

  // How far the block has risen after elapsed seconds on a screen of that
  // height, as a fraction of the height (the text's y from the bottom edge).
  static float Rise(float elapsed, float screenHeight);

  float Elapsed() const { return elapsed_; }
  const ScreenText* LineText(size_t i) const { return lines_[i].get(); }
  const MenuBackground& Background() const { return background_; }

private:
  void Clicked(Button* button);
  void Leave(uint32_t stopEvent);

  float elapsed_ = 0.0f;
  bool leaving_ = false;
  std::array<std::unique_ptr<ScreenText>, kLineCount> lines_;
  MenuBackground background_;
};
