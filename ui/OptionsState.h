#pragma once
// The options screen, pushed over the main menu. Plus and minus buttons edit
// working copies of the eight settings (volumes are heard at once); "Apply"
// (and Esc) stores them, re-creating the display when the mode or full screen
// changed, and rebuilds the screen with "Options Saved"; "Default" stores the
// shipped defaults; "Back" drops the copies.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/DisplayModes.h"
#include "ui/MenuBackground.h"
#include "ui/MenuState.h"

class Button;
class ScreenText;

class OptionsState final : public MenuState {
public:
  // The rows, top to bottom; the digit in "Plus<row>" and "Minus<row>".
  enum Row : int {
    Sensitivity = 0,
    MasterVolume = 1,
    BackgroundVolume = 2,
    SfxVolume = 3,
    DialogVolume = 4,
    Gamma = 5,
    Fullscreen = 6,
    Resolution = 7,
    RowCount = 8,
  };
  // A number row: its step, range, slider and sound parameter (0: none).
  struct NumberRow {
    float step, low, high;
    int barOffset;  // pixels below a quarter of the height
    float barScale;  // the value that fills the slider
    uint32_t parameter;
  };
  static const std::array<NumberRow, 6> kNumberRows;
  static const std::array<const char*, RowCount> kLabels;
  static constexpr const char* kNoModes = "No display modes";

  OptionsState();
  ~OptionsState() override;

  void Enter() override;
  void Exit() override;
  bool Input() override;
  void Update(float dt) override;
  void Render() override {}
  StateId GetStateId() override { return StateId::Options; }

  void BuildUi();
  void Apply();
  void LoadDefaults();
  void Back();
  void NextResolution();
  void PreviousResolution();
  void ToggleFullscreen();
  // Plus (up) or minus on a row, as its buttons do.
  void Step(int row, bool up);

  // A number row's value after one step, kept in its range.
  static float Stepped(int row, float value, bool up);
  // The next or previous mode, wrapping; the index itself with no modes.
  static int Wrapped(int index, int count, bool next);
  // The settings' mode index in the list: itself when listed, else the mode
  // of the current size, else the nearest end of the list; with no modes at
  // all the index itself (kept for the display it came from).
  static int ListedMode(int index, const std::vector<platform::DisplayMode>& modes, int width, int height);
  // "1920x1080 @ 60Hz"; without a known rate "1920x1080".
  static std::string ModeText(const platform::DisplayMode& mode);

  float Value(int row) const;
  bool FullscreenCopy() const { return fullscreen_; }
  int ResolutionIndex() const { return resolutionIndex_; }
  int ModeCount() const { return static_cast<int>(modeTexts_.size()); }
  bool Saved() const { return saved_; }
  const ScreenText* Label(int row) const { return labels_[static_cast<size_t>(row)].get(); }
  const ScreenText* ResolutionText() const { return resolutionText_.get(); }
  const ScreenText* FullscreenText() const { return fullscreenText_.get(); }
  const ScreenText* SavedText() const { return savedText_.get(); }
  const MenuBackground& Background() const { return background_; }

private:
  void Clicked(Button* button);
  float& Copy(int row);
  void ShowFullscreen();
  void ShowResolution();
  void DeleteTexts();

  std::array<float, 6> values_{};  // the number rows' working copies
  std::array<float, 6> maxima_{};  // what fills each slider
  bool fullscreen_ = false;
  int resolutionIndex_ = 0;
  std::vector<std::string> modeTexts_;
  bool saved_ = false;
  std::array<std::unique_ptr<ScreenText>, RowCount> labels_;
  std::unique_ptr<ScreenText> resolutionText_, fullscreenText_, savedText_;
  MenuBackground background_;
};
