// Buttons: placement from anchors, the cursor test, hover, click, lock and
// disable with their sounds, and the input's references.

#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "core/InputManager.h"
#include "ui/Button.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"

namespace {

using namespace hudtest;
using worldtest::Recorder;

// Drives HUD buttons through creation, cursor and key events, and destruction, checking their
// geometry, textures, sounds and reference counts. The placement suite repeats at two screen
// sizes, because pixel offsets turn into screen units that depend on the size. The interaction
// suite publishes events on its own input publisher and records the Click events that come back. A
// subscribed button is kept alive by its input subscriptions, so they must be dropped before it
// can be deleted.
class ButtonPlacementTest : public HudTest, public ::testing::WithParamInterface<glm::vec2> {
protected:
  void SetUp() override {
    // The screen size is in place before the base set-up runs, and TearDown undoes the two in
    // reverse order.
    size = std::make_unique<ScreenSize>(GetParam().x, GetParam().y);
    HudTest::SetUp();
  }
  void TearDown() override {
    HudTest::TearDown();
    size.reset();
  }
  std::unique_ptr<ScreenSize> size;
};

TEST_P(ButtonPlacementTest, AnchorsPlaceTheBottomLeftCornerAndSizesAddUp) {
  const float W = ScreenWidth, H = ScreenHeight;
  const struct {
    int anchor;
    // Origins are in screen units that run from -1 to 1 on both axes, with (-1, -1) at the bottom
    // left.
    glm::vec2 origin;
  } anchors[] = {{0, {-1, -1}}, {1, {-1, 0}}, {2, {-1, 1}}, {3, {0, 1}}, {4, {0, 0}},
                 {5, {0, -1}},  {6, {1, -1}}, {7, {1, 0}},  {8, {1, 1}}};
  for (const auto& a : anchors) {
    SCOPED_TRACE(a.anchor);
    ButtonDesc desc;
    desc.anchor = a.anchor;
    desc.relPos = {0.1f, -0.05f};
    desc.x = 30;
    desc.y = -12;
    desc.relSize = {0.05f, 0.0f};
    desc.width = 150;
    desc.height = 40;
    Button* b = om->Factory().CreateButton(desc, new RenderRecord);
    // The screen is 2 units wide, so fractions and pixels are both doubled: 0.1 gives 0.2, and 30
    // px gives 60 / W. At 1280 wide with anchor 0, x is -1 + 0.2 + 0.046875 = -0.753125.
    EXPECT_NEAR(b->Position().x, a.origin.x + 0.2f + 60.0f / W, 1e-6f);
    EXPECT_NEAR(b->Position().y, a.origin.y - 0.1f - 24.0f / H, 1e-6f);
    // Sizes add up the same way: 150 px of 1280 is 0.234375, plus 0.1 for the relative 0.05, makes
    // 0.334375.
    EXPECT_NEAR(b->Scale().x, 300.0f / W + 0.1f, 1e-6f);
    EXPECT_NEAR(b->Scale().y, 80.0f / H, 1e-6f);
    b->Release("default");
  }
  // An anchor outside 0 to 8 puts the button at the centre and drops both the pixel and the
  // relative offset.
  for (int anchor : {-1, 9, 42}) {
    ButtonDesc desc;
    desc.anchor = anchor;
    desc.x = 100;
    desc.relPos = {0.25f, 0.25f};
    Button* b = om->Factory().CreateButton(desc, new RenderRecord);
    EXPECT_EQ(glm::vec2(b->Position()), glm::vec2(0.0f)) << anchor;
    b->Release("default");
  }
}

TEST_P(ButtonPlacementTest, TheFactoryGivesTexturesRecordAndListeners) {
  Recorder listener;
  Button* b = Hud().CreateButton("ButtonNormal", "ButtonHover", "ButtonClick", {}, {}, 150, 40, 0, 0, 0, &listener,
                                 "Options", true);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetName(), "Options");
  EXPECT_EQ(b->GetBaseTexture(), Tex("ButtonNormal"));
  EXPECT_EQ(b->GetHoverTexture(), Tex("ButtonHover"));
  EXPECT_EQ(b->GetClickTexture(), Tex("ButtonClick"));
  RenderRecord* r = b->GetRenderRecord();
  EXPECT_EQ(r->texture, Tex("ButtonNormal"));
  EXPECT_EQ(r->shaderSet, ScreenSpace());
  EXPECT_EQ(r->meshRange, Mesh("UnitQuad"));
  EXPECT_TRUE(b->IsSubscribed(&listener, ev::Click));
  EXPECT_EQ(worldtest::CountIn(*om, b, ObjectLayer::Hud), 1);
  // The layer owns this button, so the test does not release it, unlike those taken straight from
  // the object factory. The count also shows that the click subscription holds no reference to the
  // button.
  EXPECT_EQ(b->RefCount(), 1);  // the layer's
}

INSTANTIATE_TEST_SUITE_P(Screens, ButtonPlacementTest, ::testing::Values(glm::vec2(1280, 720), glm::vec2(1920, 1080)),
                         ScreenName);

// A 200 x 100 px button with its corner at (160, 180) px from the bottom-left
// of a 1280 x 720 screen (all exact in binary), on its own input publisher.
class ButtonTest : public HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    ButtonDesc desc;
    desc.normalTexture = "ButtonNormal";
    desc.hoverTexture = "ButtonHover";
    desc.clickTexture = "ButtonClick";
    desc.anchor = 0;
    desc.x = 160;
    desc.y = 180;
    desc.width = 200;
    desc.height = 100;
    desc.clickListener = &clicks;
    button = om->Factory().CreateButton(desc, new RenderRecord);
    button->Subscribe(&clicks, ev::Click);
    button->SubscribeInput(&input);
  }
  void TearDown() override {
    // The input's subscriptions hold references to the button, so releasing it alone would leave
    // it alive and still listening.
    button->UnsubscribeInput();
    button->Release("default");
    HudTest::TearDown();
  }
  // The cursor at pixels from the top-left (y downwards).
  void MoveTo(int x, int y) {
    MouseMoveEvent move{x, y, x, y};
    input.Publish(ev::MouseMove, &move);
  }
  // The centre of the button: 160 + 100 across and 180 + 50 up. Events count y from the top, hence
  // 720 - 230.
  void Inside() { MoveTo(260, 720 - 230); }
  void Outside() { MoveTo(20, 20); }
  void LeftButton() {
    InputEvent e{KeyPhase::Pressed, 0, 1, Button::kLeftMouseButton};
    input.Publish(ev::KeyDown, &e);
  }
  int Sounds(uint32_t id) const { return audio.Count(id); }
  Texture* Shown() const { return button->GetRenderRecord()->texture; }

  // A plain member is enough for a fixed size: members are constructed before SetUp runs, so the
  // base set-up already sees 1280 x 720.
  ScreenSize size{1280, 720};
  Publisher input;
  Recorder clicks;
  Button* button = nullptr;
};

TEST_F(ButtonTest, HoverSoundsOncePerEntryAndAClickPublishesClick) {
  Inside();
  EXPECT_TRUE(button->IsHovered());
  EXPECT_EQ(Shown(), Tex("ButtonHover"));
  // A second move inside is not a new entry, so the sound count stays at 1 until the cursor has
  // left and come back.
  Inside();
  EXPECT_EQ(Sounds(Button::kHoverSound), 1);
  Outside();
  EXPECT_FALSE(button->IsHovered());
  EXPECT_EQ(Shown(), Tex("ButtonNormal"));
  Inside();
  EXPECT_EQ(Sounds(Button::kHoverSound), 2);
  LeftButton();
  EXPECT_EQ(Sounds(Button::kClickSound), 1);
  EXPECT_EQ(Shown(), Tex("ButtonClick"));
  // ASSERT guards the read of the last event below, which would be invalid on an empty list.
  ASSERT_EQ(clicks.Count("Click"), 1);
  EXPECT_EQ(clicks.events.back().data, button);
  // Another button's key: nothing.
  InputEvent right{KeyPhase::Pressed, 0, 1, 2};
  input.Publish(ev::KeyDown, &right);
  EXPECT_EQ(clicks.Count("Click"), 1);
}

TEST_F(ButtonTest, TheCursorTestIsStrictOnEveryEdge) {
  // Corner (160, 180), far corner (360, 280) in pixels from the bottom-left.
  const struct {
    int x, yUp;
    bool inside;
  } cases[] = {{160, 230, false}, {360, 230, false}, {260, 180, false}, {260, 280, false},
               {161, 181, true},  {359, 279, true},  {159, 230, false}, {260, 281, false}};
  // The rows share one button, so hover carries over from row to row, and the false rows after the
  // true ones also check that leaving clears it. At x = 160 the cursor maps to -1 + 320 / 1280 =
  // -0.75, equal to the left edge, and equality counts as outside.
  for (const auto& c : cases) {
    MoveTo(c.x, 720 - c.yUp);
    EXPECT_EQ(button->IsHovered(), c.inside) << c.x << ", " << c.yUp;
  }
}

TEST_F(ButtonTest, AHiddenButtonNeverClicksNorSounds) {
  button->GetRenderRecord()->visible = false;
  Inside();
  // Hover is still tracked while the button is hidden; the sounds and the click are what
  // visibility holds back.
  EXPECT_TRUE(button->IsHovered());
  EXPECT_EQ(Sounds(Button::kHoverSound), 0);
  LeftButton();
  EXPECT_EQ(clicks.Count("Click"), 0);
  EXPECT_EQ(Sounds(Button::kClickSound), 0);
}

TEST_F(ButtonTest, ALockedButtonRefusesWhileHoveredThenStopsReacting) {
  Inside();
  // Locking does not clear a hover already in place, which is why the next press is answered with
  // a refusal and not ignored.
  button->SetLocked(true);
  LeftButton();
  EXPECT_EQ(Sounds(Button::kClickSound), 1);
  EXPECT_EQ(Sounds(Button::kRefusalSound), 1);
  EXPECT_EQ(clicks.Count("Click"), 0);
  LeftButton();  // still hovered: refused again, the click sound was spent
  EXPECT_EQ(Sounds(Button::kClickSound), 1);
  EXPECT_EQ(Sounds(Button::kRefusalSound), 2);
  Outside();
  Inside();  // locked: no hover
  EXPECT_FALSE(button->IsHovered());
  LeftButton();
  // The single hover sound dates from before the lock; coming back in added none.
  EXPECT_EQ(Sounds(Button::kHoverSound), 1);
  EXPECT_EQ(Sounds(Button::kRefusalSound), 2);
  EXPECT_EQ(clicks.Count("Click"), 0);
}

TEST_F(ButtonTest, ADisabledButtonIgnoresEverything) {
  button->SetDisabled(true);
  Inside();
  LeftButton();
  // Called directly as well, so the disabled state has to hold in these methods and not just in
  // the event path.
  button->Hover();
  button->Click();
  EXPECT_FALSE(button->IsHovered());
  EXPECT_EQ(Shown(), Tex("ButtonNormal"));
  EXPECT_TRUE(audio.posts.empty());
  EXPECT_EQ(clicks.Count("Click"), 0);
}

TEST_F(ButtonTest, AButtonWithoutATextureGetsItsNormalOneBackAndForgetsTheHover) {
  Inside();
  button->GetRenderRecord()->texture = nullptr;
  // A null texture makes Update reset the hover state and the sound flag along with the picture.
  button->Update(0.016f);
  EXPECT_EQ(Shown(), Tex("ButtonNormal"));
  EXPECT_FALSE(button->IsHovered());
  EXPECT_FALSE(button->HoverSoundPlayed());
}

TEST_F(HudTest, ButtonInputHoldsTheButtonUntilItIsDestroyed) {
  Publisher input;
  Button* b = Hud().CreateButton("ButtonNormal", "ButtonHover", "ButtonClick", {}, {}, 150, 40, 0, 0, 4, nullptr,
                                 "Back", false);
  // Taken while the button is alive, to look up its audio registration after it is gone.
  const auto id = AudioSystemWwise::IdOf(b);
  EXPECT_EQ(audio.registered[id], "Button");
  b->SubscribeInput(&input);
  EXPECT_EQ(b->RefCount(), 4);  // the layer and three subscriptions
  b->SubscribeInput(&input);    // once only
  EXPECT_EQ(b->RefCount(), 4);
  b->Publish(ev::DestroyGameObject, b);
  // The subscriptions are gone as soon as the event has been published, but the object is still
  // readable here; its deletion is checked after the next frame.
  EXPECT_FALSE(b->IsInputSubscribed());
  for (const char* name : {ev::MouseMove.name, ev::KeyDown.name, ev::KeyUp.name}) EXPECT_FALSE(input.IsSubscribed(b, name));
  Run(1);
  EXPECT_EQ(audio.registered.count(id), 0u);  // deleted
}

TEST_F(HudTest, ClearingTheWorldLetsGoOfButtonsStillListening) {
  // As the pause screen leaves its buttons when play ends: still subscribed.
  Publisher input;
  Button* b = Hud().CreateButton("ButtonNormal", "ButtonHover", "ButtonClick", {}, {}, 150, 40, 0, 0, 4, nullptr,
                                 "Back", false);
  const auto id = AudioSystemWwise::IdOf(b);
  b->SubscribeInput(&input);
  om->Clear();
  // Clear also leaves the button readable for now, so these checks must come before the frames
  // that delete it.
  EXPECT_FALSE(b->IsInputSubscribed());
  for (const char* name : {ev::MouseMove.name, ev::KeyDown.name, ev::KeyUp.name}) EXPECT_FALSE(input.IsSubscribed(b, name));
  Run(2);
  EXPECT_EQ(audio.registered.count(id), 0u);  // deleted with the world
  // Compares types, not pointers, because b no longer points to a live object.
  for (Object* o : om->GetLayer(ObjectLayer::Hud)) EXPECT_NE(o->GetType(), ObjectTypeId::Button);
}

}  // namespace
