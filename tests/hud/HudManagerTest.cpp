// The HUD manager: layer references, showing and hiding (text included),
// its requests to the object factory.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "HudTestSupport.h"
#include "graphics/effects/GameEffectAssets.h"
#include "graphics/text/Font.h"
#include "graphics/text/ScreenText.h"
#include "ui/Button.h"
#include "ui/OptionsBar.h"
#include "world/ObjectLayer.h"

namespace {

using namespace hudtest;
using worldtest::CountIn;
using worldtest::Recorder;

bool InLayer(HUDManager& hud, const std::string& name, const ScreenObject* o) {
  const auto& layer = hud.Layer(name);
  return std::find(layer.begin(), layer.end(), o) != layer.end();
}

using HudManagerTest = HudTest;

TEST_F(HudManagerTest, LayerEntriesHoldOneReferenceEachAndReleaseOnlyWhatTheyHeld) {
  // Each case starts from a fresh quad with a count of 1 and lists the count expected after its
  // steps. Entries and references are checked separately, since the two can drift apart.
  struct Case {
    const char* name;
    std::function<void(HUDManager&, ScreenObject*)> steps;
    int refsAfter;  // the creator's reference included
    bool inA;
    bool inB;
    int stranded = 0;  // references no entry stands for any more
  };
  const Case cases[] = {
      {"added twice, removed once: gone from the layer, one reference more held",
       [](HUDManager& h, ScreenObject* q) {
         h.AddToLayer("A", q);
         h.AddToLayer("A", q);
         // Removing takes out both entries but releases one reference: 1 + 2 - 1 = 2. With no
         // entry left, no later clear can give back the extra one.
         h.RemoveFromLayer("A", q);
       },
       2, false, false, 1},
      {"removed from a layer it is not in: nothing released",
       [](HUDManager& h, ScreenObject* q) {
         h.AddToLayer("A", q);
         h.RemoveFromLayer("B", q);
         h.RemoveFromLayer("never used", q);
       },
       2, true, false},
      {"removed twice after one add: released once",
       [](HUDManager& h, ScreenObject* q) {
         h.AddToLayer("A", q);
         h.RemoveFromLayer("A", q);
         h.RemoveFromLayer("A", q);
       },
       1, false, false},
      {"in two layers, one cleared: the other still holds it",
       [](HUDManager& h, ScreenObject* q) {
         h.AddToLayer("A", q);
         h.AddToLayer("B", q);
         h.ClearLayer("A");
       },
       2, false, true},
      {"cleared with two entries: both released",
       [](HUDManager& h, ScreenObject* q) {
         h.AddToLayer("B", q);
         h.AddToLayer("B", q);
         // Clearing releases once per entry, unlike removing by object: 3 references fall to 1.
         h.ClearLayer("B");
       },
       1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int deleted = 0;
    auto* quad = new CountedQuad(&deleted);
    c.steps(Hud(), quad);
    EXPECT_EQ(quad->RefCount(), c.refsAfter);
    EXPECT_EQ(InLayer(Hud(), "A", quad), c.inA);
    EXPECT_EQ(InLayer(Hud(), "B", quad), c.inB);
    // Clearing both layers settles what the case left behind, so only the creator's reference and
    // the stranded ones remain.
    Hud().ClearLayer("A");
    Hud().ClearLayer("B");
    EXPECT_EQ(quad->RefCount(), 1 + c.stranded);
    // The stranded references are given back by hand under the manager's tag, so the final release
    // deletes the quad exactly once.
    for (int i = 0; i < c.stranded; ++i) quad->Release(HUDManager::kTag);
    quad->Release("default");
    EXPECT_EQ(deleted, 1);
  }
}

TEST_F(HudManagerTest, ClearingALayerDeletesWhatOnlyTheLayerHeld) {
  int deleted = 0;
  for (int i = 0; i < 3; ++i) {
    auto* quad = new CountedQuad(&deleted);
    Hud().AddToLayer("MissionHUD", quad);
    quad->Release("default");
  }
  EXPECT_EQ(deleted, 0);
  Hud().ClearLayer("MissionHUD");
  EXPECT_EQ(deleted, 3);
  EXPECT_TRUE(Hud().Layer("MissionHUD").empty());
}

TEST_F(HudManagerTest, ShowAndHideSetTheVisibleFlagOfTheCurrentMembersOnly) {
  int deleted = 0;
  // These quads are on the stack and their first reference is never released by the test, because
  // dropping the last one would delete them. The layer has to give back its own before they go out
  // of scope, which the counts of 1 at the end confirm.
  CountedQuad member(&deleted), later(&deleted), elsewhere(&deleted);
  Hud().AddToLayer("PauseMenu", &member);
  Hud().HideLayer("PauseMenu");
  EXPECT_FALSE(member.GetRenderRecord()->visible);
  EXPECT_TRUE(Hud().IsPlayerHudVisible());  // another layer's name
  Hud().AddToLayer("PauseMenu", &later);    // keeps its own flag
  EXPECT_TRUE(later.GetRenderRecord()->visible);
  Hud().ShowLayer("PauseMenu");
  EXPECT_TRUE(member.GetRenderRecord()->visible);
  EXPECT_TRUE(elsewhere.GetRenderRecord()->visible);
  Hud().HideLayer("nothing in it");
  EXPECT_TRUE(Hud().Layer("nothing in it").empty());
  Hud().ClearLayer("PauseMenu");
  EXPECT_EQ(member.RefCount(), 1);
  EXPECT_EQ(later.RefCount(), 1);
}

// Text glyphs join "PlayerHUD" and layer 12 while shown and copy the player
// HUD's flag when they are placed.
class HudTextTest : public HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    effectAssets = std::make_unique<GameEffectAssets>(assets.Get());
    font.Load("Assets\\Fonts\\audiowide.fnt", effectAssets.get(), 4);
    // A failure here in SetUp stops the test body from running, so the texts are not built on an
    // empty font.
    ASSERT_GT(font.GlyphCount(), 90u);
  }
  // Declared before the font, which is given a pointer to it, so it is destroyed after the font.
  std::unique_ptr<GameEffectAssets> effectAssets;
  Font font;
};

TEST_F(HudTextTest, TextSetWhileThePlayerHudIsHiddenIsInvisibleUntilShown) {
  ScreenText text(&font, om.get());
  // Hidden before any glyph exists, so the flag has to be kept by the manager and not only on the
  // layer's members.
  Hud().HideLayer(HudLayer::PlayerHud);
  EXPECT_FALSE(Hud().IsPlayerHudVisible());
  text.SetText("Ab!", TextAnchor::Centre, 0, 0, 0, 0, glm::vec4(1));
  ASSERT_EQ(text.Quads().size(), 3u);
  for (FontQuad* glyph : text.Quads()) {
    EXPECT_FALSE(glyph->GetRenderRecord()->visible);
    EXPECT_TRUE(InLayer(Hud(), HudLayer::PlayerHud, glyph));
    EXPECT_EQ(CountIn(*om, glyph, ObjectLayer::FontQuads), 1);
  }
  Hud().ShowLayer(HudLayer::PlayerHud);
  for (FontQuad* glyph : text.Quads()) EXPECT_TRUE(glyph->GetRenderRecord()->visible);
  // A text set while shown is visible at once.
  text.SetText("Abc", TextAnchor::Centre, 0, 0, 0, 0, glm::vec4(1));
  EXPECT_TRUE(text.Quads()[2]->GetRenderRecord()->visible);
  // The list is copied because clearing takes the glyphs away from the text. They can still be
  // looked at afterwards, as the font keeps a reference to each.
  const std::vector<FontQuad*> shown = text.Quads();
  text.Clear();
  for (FontQuad* glyph : shown) {
    EXPECT_FALSE(InLayer(Hud(), HudLayer::PlayerHud, glyph));
    EXPECT_EQ(CountIn(*om, glyph, ObjectLayer::FontQuads), 0);
  }
}

TEST_F(HudTextTest, GlyphsGivenBackAfterTheirLayerWasClearedKeepTheFontsReference) {
  // Back to the menu: the world empties "PlayerHUD" first, then the texts
  // give their glyphs back. The late "ReleaseFontQuad" must not release a
  // reference the layer no longer held.
  ScreenText text(&font, om.get());
  text.SetText("100", TextAnchor::Centre, 0, 0, 0, 0, glm::vec4(1));
  std::vector<FontQuad*> glyphs = text.Quads();
  std::vector<int> pooled;
  // What remains is the count a glyph should return to. Clearing the layer drops one reference and
  // giving the text back drops layer 12's; a second release for the layer would leave the count
  // one too low.
  for (FontQuad* g : glyphs) pooled.push_back(g->RefCount() - 2);  // less the layer and layer 12
  Hud().ClearLayer(HudLayer::PlayerHud);
  text.Clear();
  for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i]->RefCount(), pooled[i]);
  // Used again and given back once more: still the same count.
  text.SetText("001", TextAnchor::Centre, 0, 0, 0, 0, glm::vec4(1));
  // The second text needs the same three characters, so the reused glyphs go through the same
  // order again and a small drift would add up.
  Hud().ClearLayer(HudLayer::PlayerHud);
  text.Clear();
  for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(glyphs[i]->RefCount(), pooled[i]);
}

TEST_F(HudManagerTest, OptionsBarCopiesTheMaximumAndFollowsItsTarget) {
  float volume = 25.0f, maximum = 100.0f;
  Hud().CreateOptionsBar(160, 20, 640, 360, &volume, &maximum);
  ASSERT_FALSE(om->GetLayer(ObjectLayer::Hud).empty());
  // The new bar is the last in its layer. Its type id is the plain screen object's, so the cast
  // rests on knowing what was just created.
  auto* bar = static_cast<OptionsBar*>(om->GetLayer(ObjectLayer::Hud).back());
  EXPECT_EQ(bar->GetType(), ObjectTypeId::ScreenObject);
  EXPECT_EQ(bar->GetRenderRecord()->texture, Tex("OptionsBar"));
  EXPECT_EQ(bar->GetRenderRecord()->meshRange, Mesh("CenterQuad"));
  maximum = 50.0f;  // too late: the bar took 100
  Run(1);
  // 25 / 100 = 0.25; had the bar followed the changed maximum it would be 25 / 50 = 0.5. The
  // current value is read through its pointer at each update, hence 0.75 later.
  EXPECT_FLOAT_EQ(bar->GetFill(), 0.25f);
  volume = 75.0f;
  Run(1);
  EXPECT_FLOAT_EQ(bar->GetFill(), 0.75f);
  bar->UpdateRenderRecord();
  EXPECT_FLOAT_EQ(bar->GetRenderRecord()->pixelBlock[1][0], 0.75f);  // horizontal fill
  EXPECT_FLOAT_EQ(bar->GetRenderRecord()->pixelBlock[1][1], 0.0f);   // switched on
}

TEST_F(HudManagerTest, RequestsBeforeInitReachNobody) {
  Hud().Shutdown();
  const size_t before = om->ObjectCount();
  EXPECT_EQ(Hud().CreateTexturedQuad(100, 100, 10, 10, "RadialHUD"), nullptr);
  EXPECT_EQ(Hud().CreateButton("ButtonNormal", "ButtonHover", "ButtonClick", {}, {}, 150, 40, 0, 0, 4, nullptr,
                               "Play", false),
            nullptr);
  EXPECT_EQ(om->ObjectCount(), before);
  Hud().Init(om.get(), nullptr);
  Hud().Init(om.get(), nullptr);  // twice: still one answer per request
  EXPECT_NE(Hud().CreateTexturedQuad(100, 100, 10, 10, "RadialHUD"), nullptr);
  // A second subscription would have built two quads for the one request.
  EXPECT_EQ(om->ObjectCount(), before + 1);
}

TEST_F(HudManagerTest, DestroyAllScreenObjectsAsksForEveryHudObjectInListOrder) {
  ScreenObject* a = Hud().CreateTexturedQuad(10, 10, 5, 5, "RadialHUD");
  Button* b = Hud().CreateButton("ButtonNormal", "ButtonHover", "ButtonClick", {}, {}, 150, 40, 0, 0, 4, nullptr,
                                 "Play", false);
  ScreenObject* c = Hud().CreateTexturedQuad(10, 10, 5, 5, "LeavingArea");
  worldtest::Probe* elsewhere = Add(ObjectLayer::WorldItems);
  Recorder recorder;
  Hud().Subscribe(&recorder, ev::DestroyGameObject);
  // Copied before the request, since the update below empties the layer while the expected order
  // and addresses are still needed.
  const std::vector<Object*> hudLayer(om->GetLayer(ObjectLayer::Hud).begin(), om->GetLayer(ObjectLayer::Hud).end());
  Hud().DestroyAllScreenObjects();
  ASSERT_EQ(recorder.events.size(), hudLayer.size());
  for (size_t i = 0; i < hudLayer.size(); ++i) EXPECT_EQ(recorder.events[i].data, hudLayer[i]);
  // These also show that the layer started empty and keeps its objects in order of creation.
  EXPECT_EQ(hudLayer[0], a);
  EXPECT_EQ(hudLayer[1], b);
  EXPECT_EQ(hudLayer[2], c);
  // Only queued: everything is where it was until the next update.
  EXPECT_EQ(om->GetLayer(ObjectLayer::Hud).size(), hudLayer.size());
  EXPECT_EQ(CountIn(*om, elsewhere, ObjectLayer::WorldItems), 1);
  // The recorder is local while the manager lives on, so it is unsubscribed before the next
  // events.
  Hud().Unsubscribe(&recorder, ev::DestroyGameObject);
  Run(1);
  for (Object* o : hudLayer) EXPECT_EQ(CountIn(*om, o, ObjectLayer::Hud), 0);
  EXPECT_EQ(CountIn(*om, elsewhere, ObjectLayer::WorldItems), 1);
}

}  // namespace
