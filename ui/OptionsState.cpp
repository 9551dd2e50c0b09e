/*
 * Lets the player edit copies of the settings and commits them together. Enter copies GameSettings
 * into the state and BuildUi lays out the screen from those copies. A plus or minus click arrives
 * as a button name, is decoded to a row and changes the copy; the volumes are also sent to the
 * audio system at once. Apply writes the copies back, saves them and builds the screen again. Esc
 * goes through Apply before leaving, while Back leaves without it, and the defaults are loaded
 * into the copies and then applied.
 */
#include "ui/OptionsState.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "core/SoundIds.h"
#include "core/GameSettings.h"
#include "core/InputManager.h"
#include "core/Screen.h"
#include "core/StateMachine.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/ScreenText.h"
#include "ui/Button.h"
#include "ui/DisplayControl.h"
#include "ui/HUDManager.h"
#include "world/ObjectManager.h"

namespace {

constexpr glm::vec4 kWhite(1.0f);
constexpr int kButtonWidth = 150, kButtonHeight = 40, kStepSize = 30;
constexpr float kBarWidth = 160.0f, kBarHeight = 20.0f;
constexpr const char* kPressed = "MenuButtonDown";

// The screen's pixel measures, from the current size.
struct Layout {
  // Read anew for each Layout, so a rebuild after a resize uses the new size. At 1920 x 1080,
  // Centre(110) is 1070 and Down(50) is -(270 + 50) = -320.
  float w = ScreenWidth, h = ScreenHeight;
  int Centre(int dx) const { return static_cast<int>(w / 2 + static_cast<float>(dx)); }
  int Down(float dy) const { return -static_cast<int>(h / 4 + dy); }
};

// The row named by the digit after prefix in name, or -1.
int RowOf(const std::string& name, const char* prefix) {
  const size_t at = name.find(prefix);
  if (at == std::string::npos) return -1;
  const size_t digit = at + std::char_traits<char>::length(prefix);
  // "Plus3" gives row 3; "Plus" alone, or a digit past the last row, gives -1. Only one digit is
  // read, so this naming serves at most ten rows.
  if (digit >= name.size() || name[digit] < '0' || name[digit] >= '0' + OptionsState::RowCount) return -1;
  return name[digit] - '0';
}

}  // namespace

// The order must match the one in which Enter and LoadDefaults fill values_. The bar scale equals
// the upper limit, so a bar is full exactly at the highest value. A parameter of 0 marks a row
// that Step does not send to the audio system.
const std::array<OptionsState::NumberRow, 6> OptionsState::kNumberRows{{
    {0.05f, 0.05f, 2.5f, -65, 2.5f, 0},
    {5.0f, 0.0f, 100.0f, -15, 100.0f, sound::kMasterVolume},
    {5.0f, 0.0f, 100.0f, 35, 100.0f, sound::kBackgroundVolume},
    {5.0f, 0.0f, 100.0f, 85, 100.0f, sound::kSfxVolume},
    {5.0f, 0.0f, 100.0f, 135, 100.0f, sound::kDialogueVolume},
    {0.1f, 0.05f, 2.0f, 185, 2.0f, 0},
}};

const std::array<const char*, OptionsState::RowCount> OptionsState::kLabels{
    "Sensitivity:  ", "Master Volume:", "BG Volume:    ", "SFX Volume:   ",
    "Dialog Volume:", "Gamma:        ", "Fullscreen:   ", "Resolution:   "};

OptionsState::OptionsState() {
  // The bars are handed the addresses of these floats, so they are kept in the state beside the
  // values.
  for (size_t i = 0; i < kNumberRows.size(); ++i) maxima_[i] = kNumberRows[i].barScale;
  rows_.On(ev::Click, [this](void* data, Publisher*, void*) { Clicked(static_cast<Button*>(data)); });
  rows_.On(ev::MouseMove, [this](MouseMoveEvent* move, Publisher*, void*) {
    if (move) background_.OnMouseMove(*move);
  });
}

OptionsState::~OptionsState() = default;

float OptionsState::Stepped(int row, float value, bool up) {
  const NumberRow& r = kNumberRows[static_cast<size_t>(row)];
  // The limits win over the step: a volume of 98 stepped up becomes 103 and is cut to 100.
  return std::clamp(up ? value + r.step : value - r.step, r.low, r.high);
}

int OptionsState::Wrapped(int index, int count, bool next) {
  if (count <= 0) return index;
  // An index outside the list is pulled in before the step. With 3 modes, 2 goes on to 0, 0 goes
  // back to 2, and a stale 7 counts as 2, so its next is 0.
  index = std::clamp(index, 0, count - 1);
  return next ? (index + 1) % count : (index + count - 1) % count;
}

// A valid index is kept as it is. Otherwise the first mode of the given size is chosen, whatever
// its refresh rate, and failing that the nearest end of the list: -1 becomes 0. With an empty list
// the index comes back unchanged.
int OptionsState::ListedMode(int index, const std::vector<platform::DisplayMode>& modes, int width, int height) {
  const int count = static_cast<int>(modes.size());
  if (count == 0 || (index >= 0 && index < count)) return index;
  for (int i = 0; i < count; ++i) {
    const platform::DisplayMode& m = modes[static_cast<size_t>(i)];
    if (m.width == width && m.height == height) return i;
  }
  return std::clamp(index, 0, count - 1);
}

std::string OptionsState::ModeText(const platform::DisplayMode& mode) {
  char text[64];
  // A rate of zero or less is left out of the text.
  if (mode.refreshRate > 0)
    std::snprintf(text, sizeof(text), "%dx%d @ %dHz", mode.width, mode.height, mode.refreshRate);
  else
    std::snprintf(text, sizeof(text), "%dx%d", mode.width, mode.height);
  return text;
}

float OptionsState::Value(int row) const {
  if (row >= 0 && row < Fullscreen) return values_[static_cast<size_t>(row)];
  if (row == Fullscreen) return fullscreen_ ? 1.0f : 0.0f;
  // Any row that is not a number row or Fullscreen answers with the resolution index.
  return static_cast<float>(resolutionIndex_);
}

void OptionsState::Enter() {
  DropInput();
  if (links_.renderer) links_.renderer->clearColour = glm::vec4(0.0f, 0.75f, 0.0f, 1.0f);
  values_ = {GameSettings::MouseSensitivity, GameSettings::MasterVolume, GameSettings::BackgroundVolume,
             GameSettings::SFXVolume,        GameSettings::DLGVolume,    GameSettings::Gamma};
  fullscreen_ = GameSettings::Fullscreen;
  // The mode texts must be ready before BuildUi, whose ShowResolution reads them.
  modeTexts_.clear();
  if (links_.display) {
    const std::vector<platform::DisplayMode>& modes = links_.display->Modes();
    for (const platform::DisplayMode& mode : modes) modeTexts_.push_back(ModeText(mode));
    // A stored index that is not in this display's list is replaced by one that fits the current
    // screen size.
    resolutionIndex_ = ListedMode(GameSettings::ResolutionMode, modes, static_cast<int>(ScreenWidth),
                                  static_cast<int>(ScreenHeight));
  } else {
    resolutionIndex_ = GameSettings::ResolutionMode;
  }
  // Cleared before BuildUi, so a fresh visit does not show "Options Saved".
  saved_ = false;
  BuildUi();
  if (links_.input) links_.input->SubscribeOnce(this, ev::MouseMove);
}

// Buttons and bars are added without removing earlier ones, so a caller that rebuilds must first
// have the HUD destroy the old screen objects, as Apply does. The texts belong to the state and
// are replaced here.
void OptionsState::BuildUi() {
  HUDManager* hud = HUDManager::Instance();
  const Layout at;
  const glm::vec2 none(0.0f);
  const auto bottomLeft = static_cast<int32_t>(TextAnchor::BottomLeft);
  const auto topLeft = static_cast<int32_t>(TextAnchor::TopLeft);
  hud->CreateButton("MenuButtonBack", "MenuButtonBackHover", kPressed, none, none, kButtonWidth, kButtonHeight, 200, 75,
                    bottomLeft, this, "Back", false);
  hud->CreateButton("MenuButtonApply", "MenuButtonApplyHover", kPressed, none, none, kButtonWidth, kButtonHeight, 350,
                    75, bottomLeft, this, "Apply", false);
  hud->CreateButton("MenuButtonDefault", "MenuButtonDefaultHover", kPressed, none, none, kButtonWidth, kButtonHeight,
                    500, 75, bottomLeft, this, "Default", false);

  DeleteTexts();
  for (int row = 0; row < RowCount; ++row) {
    const bool last = row == Resolution;
    const int y = last ? at.Down(300) : at.Down(50.0f * static_cast<float>(row) - 50.0f);
    // The digit ends up in the button's name and is what RowOf reads back on a click.
    const std::string digit = std::to_string(row);
    const bool flag = row < Fullscreen;
    hud->CreateButton("PlusButton", "PlusButtonHover", "PlusButtonClick", none, none, kStepSize, kStepSize,
                      at.Centre(last ? 210 : 110), y, topLeft, this, "Plus" + digit, flag);
    hud->CreateButton("MinusButton", "MinusButtonHover", "MinusButtonClick", none, none, kStepSize, kStepSize,
                      at.Centre(-110), y, topLeft, this, "Minus" + digit, flag);
    auto label = std::make_unique<ScreenText>(links_.font, links_.objects);
    label->SetAlignment(ScreenText::Centred);
    label->SetText(kLabels[static_cast<size_t>(row)], TextAnchor::TopLeft, 0.0f, 0.0f, at.Centre(-350),
                   at.Down(50.0f * static_cast<float>(row) - 85.0f), kWhite);
    labels_[static_cast<size_t>(row)] = std::move(label);
  }
  resolutionText_ = std::make_unique<ScreenText>(links_.font, links_.objects);
  resolutionText_->SetAlignment(ScreenText::Centred);
  ShowResolution();
  fullscreenText_ = std::make_unique<ScreenText>(links_.font, links_.objects);
  fullscreenText_->SetAlignment(ScreenText::Centred);
  ShowFullscreen();

  // Each bar watches its value by address, so a step shows on the bar without a rebuild or a call
  // from Step.
  for (size_t row = 0; row < kNumberRows.size(); ++row)
    hud->CreateOptionsBar(kBarWidth, kBarHeight, at.w / 2 + 15.0f, at.h / 4 + static_cast<float>(kNumberRows[row].barOffset),
                          &values_[row], &maxima_[row]);

  // True only when Apply has just rebuilt the screen; the notice then stays until the screen is
  // left.
  if (saved_) {
    savedText_ = std::make_unique<ScreenText>(links_.font, links_.objects);
    savedText_->SetAlignment(ScreenText::Centred);
    savedText_->SetText("Options Saved", TextAnchor::TopLeft, 0.0f, 0.0f, at.Centre(15), at.Down(365), kWhite);
  }
  background_.Build(links_.objects, this, false, links_.input ? links_.input->GetMousePosition() : nullptr);
}

void OptionsState::ShowResolution() {
  if (!resolutionText_) return;
  const Layout at;
  const bool listed = resolutionIndex_ >= 0 && resolutionIndex_ < ModeCount();
  // The choice yields a temporary string on either side; binding it to the reference keeps it
  // alive while SetText reads its characters.
  const std::string& text = listed ? modeTexts_[static_cast<size_t>(resolutionIndex_)] : std::string(kNoModes);
  resolutionText_->SetText(text.c_str(), TextAnchor::TopLeft, 0.0f, 0.0f, at.Centre(65), at.Down(265), kWhite);
}

void OptionsState::ShowFullscreen() {
  if (!fullscreenText_) return;
  const Layout at;
  fullscreenText_->SetText(fullscreen_ ? "True" : "False", TextAnchor::TopLeft, 0.0f, 0.0f, at.Centre(15),
                           at.Down(215), kWhite);
}

// Also leaves the pointers null, which ShowResolution and ShowFullscreen test before they write.
void OptionsState::DeleteTexts() {
  for (auto& label : labels_) label.reset();
  resolutionText_.reset();
  fullscreenText_.reset();
  savedText_.reset();
}

void OptionsState::Step(int row, bool up) {
  if (row >= 0 && row < Fullscreen) {
    // A reference into values_, so the new number is stored where the bar looks for it.
    float& value = values_[static_cast<size_t>(row)];
    value = Stepped(row, value, up);
    if (const uint32_t parameter = kNumberRows[static_cast<size_t>(row)].parameter)
      AudioSystemWwise::SetRTPCValue(parameter, value);  // heard at once
  } else if (row == Fullscreen) {
    ToggleFullscreen();
  } else if (row == Resolution) {
    if (up)
      NextResolution();
    else
      PreviousResolution();
  }
}

void OptionsState::NextResolution() {
  // With no modes listed Wrapped returns the index as it was, and the text stays on kNoModes.
  resolutionIndex_ = Wrapped(resolutionIndex_, ModeCount(), true);
  ShowResolution();
}

void OptionsState::PreviousResolution() {
  resolutionIndex_ = Wrapped(resolutionIndex_, ModeCount(), false);
  ShowResolution();
}

void OptionsState::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  ShowFullscreen();
}

void OptionsState::Apply() {
  // Compared before anything is stored, so a change to the volumes or gamma alone does not touch
  // the display. The new mode and flag are stored before Resize is called.
  if (GameSettings::ResolutionMode != resolutionIndex_ || GameSettings::Fullscreen != fullscreen_) {
    GameSettings::Fullscreen = fullscreen_;
    GameSettings::ResolutionMode = resolutionIndex_;
    if (links_.display) links_.display->Resize();
  }
  GameSettings::MouseSensitivity = values_[Sensitivity];
  GameSettings::MasterVolume = values_[MasterVolume];
  GameSettings::BackgroundVolume = values_[BackgroundVolume];
  GameSettings::SFXVolume = values_[SfxVolume];
  GameSettings::DLGVolume = values_[DialogVolume];
  GameSettings::Gamma = values_[Gamma];
  // Sends all four volumes again, which also covers defaults, since those reach the copies without
  // passing through Step.
  AudioSystemWwise::SetRTPCValue(sound::kMasterVolume, GameSettings::MasterVolume);
  AudioSystemWwise::SetRTPCValue(sound::kBackgroundVolume, GameSettings::BackgroundVolume);
  AudioSystemWwise::SetRTPCValue(sound::kSfxVolume, GameSettings::SFXVolume);
  AudioSystemWwise::SetRTPCValue(sound::kDialogueVolume, GameSettings::DLGVolume);
  // Saving comes after every setting has been stored, so the file gets the complete set.
  SaveSettings();
  // Set before BuildUi, which adds the notice only when it finds this flag.
  saved_ = true;
  // The layout is in pixels of the current screen size, which Resize may have changed, so
  // everything is made anew.
  HUDManager::Instance()->DestroyAllScreenObjects();
  BuildUi();
}

void OptionsState::LoadDefaults() {
  // Loading overwrites GameSettings, so what the display now shows is put aside first.
  const int32_t mode = GameSettings::ResolutionMode;
  const bool fullscreen = GameSettings::Fullscreen;
  // An empty path names the folder of the user's file, never a file: the
  // shipped defaults are read.
  if (LoadSettings("").empty()) GameSettings::ApplyBuiltInDefaults();
  values_ = {GameSettings::MouseSensitivity, GameSettings::MasterVolume, GameSettings::BackgroundVolume,
             GameSettings::SFXVolume,        GameSettings::DLGVolume,    GameSettings::Gamma};
  fullscreen_ = GameSettings::Fullscreen;
  resolutionIndex_ = links_.display ? ListedMode(GameSettings::ResolutionMode, links_.display->Modes(),
                                                 static_cast<int>(ScreenWidth), static_cast<int>(ScreenHeight))
                                    : GameSettings::ResolutionMode;
  // Stored as Apply stores: the display is made again only when its mode or
  // full screen differ from what is shown.
  GameSettings::ResolutionMode = mode;
  GameSettings::Fullscreen = fullscreen;
  Apply();
}

void OptionsState::Back() { RequestState(StateId::MainMenu, false); }

bool OptionsState::Input() {
  for (const QueuedInput& in : TakeInput()) {
    if (in.IsKey(kEscape)) {
      // Stores the edits before asking for the main menu, so Esc keeps them.
      Apply();
      RequestState(StateId::MainMenu, false);
    }
  }
  return true;
}

void OptionsState::Update(float dt) {
  UpdateCommon(dt);
  // Moves the layers to the position the MouseMove row stored last.
  background_.Update();
}

void OptionsState::Exit() {
  DropInput();
  background_.Release();
  // The buttons and bars go through the HUD, the texts through DeleteTexts, since the state owns
  // those itself.
  HUDManager::Instance()->DestroyAllScreenObjects();
  DeleteTexts();
  modeTexts_.clear();
  saved_ = false;
}

// Apply and LoadDefaults have the HUD destroy the screen's objects, the clicked button among them,
// so no branch may use the button or its name after its call.
void OptionsState::Clicked(Button* button) {
  if (!button) return;
  const std::string& name = button->GetName();
  if (name == "Back") {
    Back();
  } else if (name == "Apply") {
    Apply();
  } else if (name == "Default") {
    LoadDefaults();
  } else if (const int plus = RowOf(name, "Plus"); plus >= 0) {
    Step(plus, true);
  } else if (const int minus = RowOf(name, "Minus"); minus >= 0) {
    Step(minus, false);
  }
}
