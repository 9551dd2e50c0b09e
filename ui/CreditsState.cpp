/*
 * Runs the credits as one clock: Update adds up the elapsed time, and Render turns it into a
 * height and places the lines from it. Enter builds the lines, the button and the background and
 * switches the music; Exit takes them down again. The timeout, the keys and the button all end in
 * Leave, which acts once per visit.
 */
#include "ui/CreditsState.h"

#include <algorithm>

#include "core/Events.h"
#include "core/SoundIds.h"
#include "core/InputManager.h"
#include "core/Screen.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/ScreenText.h"
#include "ui/Button.h"
#include "ui/HUDManager.h"
#include "world/ObjectManager.h"

namespace {
constexpr glm::vec4 kWhite(1.0f);
}  // namespace

// The people are the game's own inventions.
const std::array<CreditsState::Line, CreditsState::kLineCount> CreditsState::kLines{{
    {0, "KESTROVA"},
    {50, "Studio: Team Halvark"},
    {70, "Team: The Long Burn"},
    {120, "Product Owner: Petra Vellacourt"},
    {220, "Development Team:"},
    {270, "Jonas Ekvall   Mira Tanaquil"},
    {320, "Ruben Castellar   Ida Fenwright"},
    {370, "Theo Marquist   Saskia Drummel"},
    {470, "Artists:"},
    {520, "Lenka Aubrecht   Cyrus Ollendorf"},
    {570, "Yara Mistelbach"},
    {670, "Audio Engineers:"},
    {720, "Emil Sandqvarn   Noor Halloway"},
    {770, "Felix Arkwright   Juno Perrault"},
    {870, "Staff:"},
    {920, "Hanne Brisk   Oskar Lindevall"},
    {970, "Tilda Quennell   Bram Ostervald"},
    {1020, "Greta Vossberg   Nils Carraway"},
    {1070, "Rosa Eklind   Anselm Dracott"},
    {1170, "Special Thanks:"},
    {1220, "Wren Abernathy-Sol"},
    {1270, "Thanks for Playing!"},
}};

CreditsState::CreditsState() {
  rows_.On(ev::Click, [this](void* data, Publisher*, void*) { Clicked(static_cast<Button*>(data)); });
  rows_.On(ev::MouseMove, [this](MouseMoveEvent* move, Publisher*, void*) {
    if (move) background_.OnMouseMove(*move);
  });
}

CreditsState::~CreditsState() = default;

// Returns a fraction because the height is divided out again. After 65 s a 720-line screen gives
// 65 / 60 * 1620 = 1755 pixels, or 2.44 heights, enough to lift the last line (offset 1270) into
// view; a 1440-line screen gives 1.625 heights. The height must not be 0.
float CreditsState::Rise(float elapsed, float screenHeight) {
  const float pixelsPerMinute = kRisePerMinute * std::max(screenHeight, kReferenceHeight);
  return elapsed / 60.0f * pixelsPerMinute / screenHeight;
}

void CreditsState::Enter() {
  DropInput();
  if (links_.renderer) links_.renderer->clearColour = glm::vec4(0.5f, 0.5f, 0.0f, 1.0f);
  // The lines start without text: Render sets text and position together on each call.
  for (auto& line : lines_) {
    line = std::make_unique<ScreenText>(links_.font, links_.objects);
    line->SetAlignment(ScreenText::Centred);
  }
  HUDManager::Instance()->CreateButton("MenuButtonBack", "MenuButtonBackHover", "MenuButtonDown", glm::vec2(0.0f),
                                       glm::vec2(0.0f), 150, 40, 200, 75,
                                       static_cast<int32_t>(TextAnchor::BottomLeft), this, "Main Menu", false);
  elapsed_ = 0.0f;
  leaving_ = false;
  Post(sound::kStopMusicAll);
  Post(sound::kPlayMusicCredits);
  if (links_.input) links_.input->SubscribeOnce(this, ev::MouseMove);
  background_.Build(links_.objects, this, false, links_.input ? links_.input->GetMousePosition() : nullptr);
}

// The elapsed time stays above kDuration once it has passed it, so Update asks again on each
// further frame; without the flag the menu music would be posted and the state requested each
// time. Enter clears the flag for the next visit.
void CreditsState::Leave(uint32_t stopEvent) {
  if (leaving_) return;  // one way out, however many ask
  leaving_ = true;
  Post(stopEvent);
  Post(sound::kPlayMusicMenu);
  RequestState(StateId::MainMenu, false);
}

void CreditsState::Update(float dt) {
  elapsed_ += dt;
  UpdateCommon(dt);
  if (elapsed_ > kDuration) Leave(sound::kStopMusicAll);
  background_.Update();
}

void CreditsState::Render() {
  const float rise = Rise(elapsed_, ScreenHeight);
  // The offset is negated because pixel offsets count upwards: a line with offset 270 enters at
  // the bottom edge once the block has risen 270 pixels.
  for (size_t i = 0; i < kLineCount; ++i)
    if (lines_[i]) lines_[i]->SetText(kLines[i].text, TextAnchor::BottomCentre, 0.0f, rise, 0, -kLines[i].offset, kWhite);
}

bool CreditsState::Input() {
  for (const QueuedInput& in : TakeInput())
    if (in.IsKey(kEnter) || in.IsKey(kEscape) || in.IsPad(kPadBack)) Leave(sound::kStopMusicCredits);
  return true;
}

void CreditsState::Clicked(Button* button) {
  if (button && button->GetName() == "Main Menu") Leave(sound::kStopMusicAll);
}

// The lines are null from here until the next Enter, which is why Render tests each one.
void CreditsState::Exit() {
  DropInput();
  background_.Release();
  HUDManager::Instance()->DestroyAllScreenObjects();
  for (auto& line : lines_) line.reset();
}
