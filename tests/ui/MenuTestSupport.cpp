/*
 * Sets up the world a menu test runs in and plays the user's part in it. MenuTest::SetUp builds
 * the input and object managers and ties the HUD and mission managers to the latter; Links() then
 * hands raw pointers to these fixture members to a state, so it has to follow SetUp. The mouse
 * helpers publish through the input manager, Release calls the state directly, and the requests of
 * a state passed to Listen are copied into changes. MenuStackTest puts a real state machine on
 * top, whose calls reach the same object manager through MenuWorld.
 */
#include "tests/ui/MenuTestSupport.h"

#include <filesystem>

#include "core/Events.h"
#include "core/GameSettings.h"
#include "core/SaveGame.h"
#include "core/SoundIds.h"
#include "core/Screen.h"
#include "platform/Keys.h"
#include "platform/Paths.h"
#include "platform/Window.h"
#include "ui/Button.h"
#include "ui/HUDManager.h"
#include "world/ObjectLayer.h"

namespace menutest {

namespace {

constexpr glm::vec4 kWhite(1.0f);

}  // namespace

void FakeDisplay::Resize() {
  ++resizes;
  const int32_t mode = GameSettings::ResolutionMode;
  if (mode >= 0 && static_cast<size_t>(mode) < modes.size()) {
    ScreenWidth = static_cast<float>(modes[static_cast<size_t>(mode)].width);
    ScreenHeight = static_cast<float>(modes[static_cast<size_t>(mode)].height);
  }
}

void PlayStandIn::HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) {
  IState::HandleEvent(eventName, sender, data, out);
  if (std::string(eventName) == ev::KeyUp.name && data) inputEvents.push_back(*static_cast<InputEvent*>(data));
}

void PlayStandIn::Enter() {
  ++entries;
  inputEvents.clear();
  // Made on the first entry and kept over Exit; once ClearWorld has dropped it, the next Enter
  // makes a new one.
  if (!hudText) hudText = std::make_unique<ScreenText>(font, objects);
  hudText->SetText("SPEED", TextAnchor::BottomLeft, 0.0f, 0.0f, 20, 20, kWhite);
  HUDManager::Instance()->ShowLayer(HudLayer::PlayerHud);
}

void PlayStandIn::Exit() {
  inputEvents.clear();
  HUDManager::Instance()->ShowLayer(HudLayer::PlayerHud);
}

bool PlayStandIn::Input() {
  for (const InputEvent& e : inputEvents) {
    StateChangeRequest request{StateId::None, true};
    if (e.code == 27) request.stateId = StateId::Pause;
    if (e.code == 112) request.stateId = StateId::HowTo;
    if (request.stateId != StateId::None) Publish(ev::ChangeState, &request);
  }
  inputEvents.clear();
  return true;
}

void MenuWorld::PrepareState(IState& state) {
  // PlayStandIn is no MenuState, so the cast gives null and it gets no links; MenuStackTest::SetUp
  // fills its pointers instead.
  if (auto* menu = dynamic_cast<MenuState*>(&state)) menu->SetLinks(links);
}

void MenuWorld::UpdateCommon(float dt) {
  if (objects) objects->Update(dt);
}

void MenuWorld::ClearWorld() {
  if (play) play->hudText.reset();  // what the world's emptying takes from play
  if (objects) objects->Clear();
  if (missions && objects) missions->UnsubscribeAll(objects);
}

void MenuTest::SetUp() {
  std::error_code ec;
  std::filesystem::remove(UserSettingsFile(), ec);
  // The screen size, the settings and IntroSeen are globals that outlive a test, so without this
  // reset one test's changes would reach the next.
  ScreenWidth = 1280.0f;
  ScreenHeight = 720.0f;
  GameSettings::ApplyBuiltInDefaults();
  SaveGame::IntroSeen = false;
  input = std::make_unique<InputManager>(&cursor, &pad);
  font.Load("Assets/Fonts/audiowide.fnt", nullptr, 200);
  largeFont.Load("Assets/Fonts/audiowideLarge.fnt", nullptr, 16);
  ASSERT_GT(font.GlyphCount(), 90u) << "the game's font";
  objects = std::make_unique<ObjectManager>(&renderer, &assets.Get(), input.get(), nullptr, &missions, &font, &largeFont);
  missions.SetObjectManager(objects.get());
  HUDManager::Instance()->Init(objects.get(), nullptr);
  requests.onEvent = [this](const worldtest::Recorder::Event& e) {
    // Copied by value, because a sender may publish a local request, as PlayStandIn::Input does,
    // that is gone once the call returns.
    changes.push_back(*static_cast<StateChangeRequest*>(e.data));
  };
}

void MenuTest::TearDown() {
  // The HUD manager is a singleton that was given the object manager in Init, so it is shut down
  // while that still exists.
  HUDManager::Instance()->Shutdown();
  objects.reset();
}

MenuLinks MenuTest::Links() {
  MenuLinks links;
  links.renderer = &renderer;
  links.objects = objects.get();
  links.assets = &assets.Get();
  links.input = input.get();
  links.missions = &missions;
  links.audio = &audio;
  links.display = &display;
  links.font = &font;
  links.largeFont = &largeFont;
  return links;
}

void MenuTest::Listen(Publisher& state) { state.Subscribe(&requests, ev::ChangeState); }

// Runs through the whole list without a break, so the last match wins. After a screen is rebuilt,
// old and new buttons share a name until the next update, and the queue check passes over the old
// ones.
Button* MenuTest::FindButton(const std::string& name) const {
  Button* found = nullptr;
  for (Object* o : objects->GetLayer(ObjectLayer::Hud))
    if (o->GetType() == ObjectTypeId::Button && static_cast<Button*>(o)->GetName() == name &&
        !objects->InDestroyQueue(o))
      found = static_cast<Button*>(o);
  return found;
}

void MenuTest::MoveMouse(int x, int y) {
  cursor.pos = {x, y};
  MouseMoveEvent move{x, y, 0, 0};
  static_cast<Publisher&>(*input).Publish(ev::MouseMove, &move);
}

void MenuTest::Click(Button* button) {
  ASSERT_NE(button, nullptr);
  // Position is a corner, and the screen runs from -1 to 1 with y up, so a centre of (0, 0.5) at
  // 1280x720 becomes pixel (640, 180).
  const glm::vec3 centre = button->Position() + button->Scale() * 0.5f;
  MoveMouse(static_cast<int>((centre.x + 1.0f) * 0.5f * ScreenWidth),
            static_cast<int>((1.0f - centre.y) * 0.5f * ScreenHeight));
  InputEvent down{KeyPhase::Held, 0.0f, 1, 1};
  static_cast<Publisher&>(*input).Publish(ev::KeyDown, &down);
}

void MenuTest::Release(IState& state, uint8_t code, bool pad) {
  InputEvent e{KeyPhase::ReleaseReported, 0.0f, 1, code};
  state.HandleEvent(pad ? ev::ButtonUp : ev::KeyUp, nullptr, &e, nullptr);
}

void MenuTest::RunWorld(int n, float dt) {
  for (int i = 0; i < n; ++i) objects->Update(dt);
}

bool MenuTest::Shown(const ScreenText* text) {
  if (!text || text->Quads().empty()) return false;
  for (FontQuad* q : text->Quads())
    if (!q->GetRenderRecord()->visible) return false;
  return true;
}

// A null, empty or partly visible text is neither Shown nor Hidden, so a false Shown does not
// stand for Hidden.
bool MenuTest::Hidden(const ScreenText* text) {
  if (!text || text->Quads().empty()) return false;
  for (FontQuad* q : text->Quads())
    if (q->GetRenderRecord()->visible) return false;
  return true;
}

std::vector<uint32_t> MenuTest::Posts() const {
  std::vector<uint32_t> ids;
  for (const auto& p : audio.posts)
    if (p.event != sound::kPlayUiHover && p.event != sound::kPlayUiClick) ids.push_back(p.event);
  return ids;
}

size_t MenuTest::Buttons() const {
  size_t n = 0;
  for (Object* o : objects->GetLayer(ObjectLayer::Hud)) n += o->GetType() == ObjectTypeId::Button;
  return n;
}

std::string MenuTest::UserSettingsFile() {
  return platform::JoinPath(platform::PrefPath(), "Settings/Custom_Settings.xml");
}

void MenuStackTest::SetUp() {
  MenuTest::SetUp();
  world.objects = objects.get();
  world.missions = &missions;
  world.links = Links();
  world.play = &play;
  play.objects = objects.get();
  play.font = &font;
  machine = std::make_unique<StateMachine>();
  ASSERT_TRUE(machine->Initialize(input.get(), {&mainMenu, &options, &play, &pause, &credits, &howTo}, &world));
  mainMenu.SkipSplash();
}

void MenuStackTest::TearDown() {
  // The machine was given pointers to the states and the world, so it goes first; the text was
  // built on the object manager and goes before MenuTest::TearDown destroys that.
  machine->Shutdown();
  machine.reset();
  play.hudText.reset();
  MenuTest::TearDown();
}

std::vector<StateId> MenuStackTest::Stack() const {
  std::vector<StateId> ids;
  for (IState* s : machine->Stack()) ids.push_back(s->GetStateId());
  return ids;
}

void MenuStackTest::Frame(int n) {
  for (int i = 0; i < n; ++i) {
    clock.AdvanceSeconds(1.0 / 60);
    machine->Update();
  }
}

void MenuStackTest::Tap(uint8_t code) {
  // Unlike Release, this enters as a window message to the input manager. The frame in between
  // keeps press and release out of the same update.
  input->HandleWindowMessage(platform::WM_KEYDOWN, code, 0);
  Frame();
  input->HandleWindowMessage(platform::WM_KEYUP, code, 0);
  Frame();
}

}  // namespace menutest
