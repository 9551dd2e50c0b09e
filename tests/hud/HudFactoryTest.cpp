// The HUD factory: where the player HUD's pieces go at two screen sizes,
// which pieces join "PlayerHUD", ready icons by part, the target bars and
// the pixel placement of the screen builders.

#include <gtest/gtest.h>

#include <algorithm>

#include "HudTestSupport.h"
#include "ships/Component.h"
#include "ships/PlayerShip.h"
#include "ui/HealthBar.h"
#include "ui/ReadyIcon.h"
#include "ui/ShieldBar.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"

namespace {

using namespace hudtest;
using worldtest::CountIn;
using worldtest::Probe;
using worldtest::TestShip;
using worldtest::TestWeapon;

// A mounted part answering another type (29 a missile defence, 27 a thruster).
class TestPart : public Component {
public:
  explicit TestPart(int type) : type_(type) {}
  // Also answers the types its base class knows, so a lookup for the general component type still
  // finds it.
  bool IsType(int t) const override { return t == type_ || Component::IsType(t); }
  int GetType() const override { return type_; }

private:
  int type_;
};

bool InLayer(HUDManager& hud, const std::string& name, const Object* o) {
  const auto& layer = hud.Layer(name);
  return std::find(layer.begin(), layer.end(), o) != layer.end();
}

class HudFactoryTest : public HudTest, public ::testing::WithParamInterface<glm::vec2> {
protected:
  // The screen size is changed before the base set-up, so whatever is built from then on, the HUD
  // manager's wiring included, sees this case's width and height. The player joins its layer
  // before the reference from its creation is given back; the other way round the ship would be
  // deleted first.
  void SetUp() override {
    size = std::make_unique<ScreenSize>(GetParam().x, GetParam().y);
    HudTest::SetUp();
    player = new PlayerShip;
    om->AddObject(player, ObjectLayer::Player);
    player->Release(ObjectManager::kTag);
  }
  // The world goes first and the old screen size comes back last, so nothing is torn down under a
  // size it was not built for.
  void TearDown() override {
    HudTest::TearDown();
    size.reset();
  }
  // The HUD object of layer 1 drawing this texture.
  ScreenObject* Drawing(const std::string& texture) {
    // Works because each key has a texture of its own, so the pointer tells the pieces apart. The
    // first match wins; for a picture drawn by two quads, such as "Red", the layer has to be
    // walked by hand. The cast relies on layer 1 holding screen objects.
    for (Object* o : om->GetLayer(ObjectLayer::Hud)) {
      RenderRecord* r = o->GetRenderRecord();
      if (r && r->texture == Tex(texture)) return static_cast<ScreenObject*>(o);
    }
    return nullptr;
  }
  // Centre in pixels from the top-left and size in pixels, read back from
  // the quad's world matrix.
  struct Pixels {
    glm::vec2 centre, size;
    float depth;
  };
  // Undoes the screen-space mapping, where x and y run from -1 to 1 and y points up. At 1280 x 720
  // a quad at x = -0.71875 lies at 0.28125 * 0.5 * 1280 = 180 pixels, and a scale of 0.0875 is 56
  // pixels wide. Only the diagonal is read for the size, so it suits quads that are neither turned
  // nor mirrored.
  static Pixels Placed(ScreenObject* q) {
    // The matrix is brought up to date first; without this call it could be stale, as no update
    // need have run since the quad was built.
    q->UpdateRenderRecord();
    const glm::mat4& m = q->GetRenderRecord()->world;
    const float W = ScreenWidth, H = ScreenHeight;
    return {{(m[3].x + 1.0f) * 0.5f * W, (1.0f - m[3].y) * 0.5f * H}, {m[0].x * 0.5f * W, m[1].y * 0.5f * H}, m[3].z};
  }
  static void ExpectPlaced(ScreenObject* q, glm::vec2 centre, glm::vec2 size, float depth = 0.0f) {
    ASSERT_NE(q, nullptr);
    const Pixels p = Placed(q);
    EXPECT_NEAR(p.centre.x, centre.x, 1e-3f);
    EXPECT_NEAR(p.centre.y, centre.y, 1e-3f);
    EXPECT_NEAR(p.size.x, size.x, 1e-3f);
    EXPECT_NEAR(p.size.y, size.y, 1e-3f);
    EXPECT_NEAR(p.depth, depth, 1e-6f);
  }

  std::unique_ptr<ScreenSize> size;
  // Held by the object manager's layer, not by the fixture, so it must not be used after a test
  // has cleared and updated the world.
  PlayerShip* player = nullptr;
};

TEST_P(HudFactoryTest, ThePlayerHudGoesWhereTheScreenSizeSays) {
  const float W = ScreenWidth, H = ScreenHeight;
  // The requests are answered within the call, so the pieces can be looked up at once with no
  // update in between.
  for (const char* request : {ev::CreateHealthBar.name, ev::CreateShieldBar.name, ev::CreateAllyCommandsHUD.name})
    Hud().Publish(request);
  SCOPED_TRACE("health and shield");
  ScreenObject* health = Drawing("HealthBar");
  ExpectPlaced(health, {W / 2 - 460, H / 2}, {56, 237});
  EXPECT_EQ(health->GetType(), ObjectTypeId::HealthBar);
  EXPECT_EQ(static_cast<HealthBar*>(health)->GetShip(), player);
  ExpectPlaced(Drawing("ShieldBar"), {W / 2 - 460, H / 2}, {80, 266});
  EXPECT_EQ(static_cast<ShieldBar*>(Drawing("ShieldBar"))->GetShip(), player);
  // A check against plain numbers, so an error shared with the formula above would show: 640 - 460
  // = 180 and 720 / 2 = 360.
  if (W == 1280) {
    EXPECT_EQ(Placed(health).centre, glm::vec2(180, 360));
  }
  ScreenObject* lowHull = Drawing("LowHealthText");
  // The warning sits 148.5 pixels below the middle, at 508.5 on a 720 high screen, and has a depth
  // of 0.5 where the gauges have 0.
  ExpectPlaced(lowHull, {W / 2 - 470, H / 2 + 148.5f}, {100, 60}, 0.5f);
  ExpectPlaced(Drawing("RepairText"), {W / 4, H / 4}, {100, 20}, 0.5f);
  EXPECT_FALSE(lowHull->GetRenderRecord()->visible);
  EXPECT_EQ(static_cast<HealthBar*>(health)->GetLowHealthQuad(), lowHull);
  SCOPED_TRACE("wing-order panel");
  // Mirrored on both axes: the picture turned half round, its far corner at
  // the position.
  const std::pair<const char*, int> icons[] = {
      {"IconAlliesSplitOff", 120}, {"IconAlliesFormUp", 50}, {"IconAlliesFocusFire", -20}, {"IconAlliesFormation", -90}};
  // The mirrored icons have negative scales, so the matrix is compared directly instead of through
  // ExpectPlaced. At a width of 1280, -120 / 1280 is a mirrored 60 pixels and 140 / 1280 - 1 lies
  // 70 pixels from the left edge. The heights count upward from the middle in steps of 70 pixels.
  for (const auto& [texture, y] : icons) {
    ScreenObject* icon = Drawing(texture);
    ASSERT_NE(icon, nullptr) << texture;
    icon->UpdateRenderRecord();
    const glm::mat4& m = icon->GetRenderRecord()->world;
    EXPECT_NEAR(m[0].x, -120.0f / W, 1e-6f) << texture;
    EXPECT_NEAR(m[1].y, -120.0f / H, 1e-6f) << texture;
    EXPECT_NEAR(m[3].x, 140.0f / W - 1.0f, 1e-6f) << texture;
    EXPECT_NEAR(m[3].y, 2.0f * static_cast<float>(y) / H, 1e-6f) << texture;
    EXPECT_EQ(icon->GetRenderRecord()->meshRange, Mesh("UnitQuad"));
    EXPECT_TRUE(icon->IsSubscribed(om.get(), ev::DestroyGameObject));
  }
  ScreenObject* frame = Drawing("CommBackground");
  ASSERT_NE(frame, nullptr);
  frame->UpdateRenderRecord();
  const glm::mat4& f = frame->GetRenderRecord()->world;
  // In pixels this is 663 by 141, mirrored, with its position on the right edge and 20 pixels
  // above the bottom.
  EXPECT_NEAR(f[0].x, -1326.0f / W, 1e-6f);
  EXPECT_NEAR(f[1].y, -282.0f / H, 1e-6f);
  EXPECT_NEAR(f[3].x, 1.0f, 1e-6f);
  EXPECT_NEAR(f[3].y, 40.0f / H - 1.0f, 1e-6f);
  EXPECT_NEAR(f[3].z, 0.05f, 1e-6f);
  // The portrait and the formation quad both draw "Red": the portrait is on "UnitQuad".
  int reds = 0;
  for (Object* o : om->GetLayer(ObjectLayer::Hud)) {
    auto* q = static_cast<ScreenObject*>(o);
    if (q->GetRenderRecord()->texture != Tex("Red")) continue;
    ++reds;
    q->UpdateRenderRecord();
    const glm::mat4& m = q->GetRenderRecord()->world;
    if (q->GetRenderRecord()->meshRange == Mesh("UnitQuad")) {
      // The portrait's position is 500 pixels in from the right edge, x = 780 at a width of 1280,
      // and 20 above the bottom, level with the frame.
      EXPECT_NEAR(m[3].x, 1.0f - 1000.0f / W, 1e-6f);
      EXPECT_NEAR(m[3].y, 40.0f / H - 1.0f, 1e-6f);
      EXPECT_NEAR(m[0].x, 268.0f / W, 1e-6f);
    } else {
      ExpectPlaced(q, {W / 2, H / 2 - 0.3f * H}, {200, 200});
    }
  }
  // Makes sure the loop met both quads, since with none found it would pass without checking
  // anything.
  EXPECT_EQ(reds, 2);
  // Into "PlayerHUD": the gauges and the panel, not the warnings.
  EXPECT_TRUE(InLayer(Hud(), HudLayer::PlayerHud, health));
  EXPECT_TRUE(InLayer(Hud(), HudLayer::PlayerHud, Drawing("ShieldBar")));
  EXPECT_TRUE(InLayer(Hud(), HudLayer::PlayerHud, frame));
  EXPECT_FALSE(InLayer(Hud(), HudLayer::PlayerHud, lowHull));
  EXPECT_FALSE(InLayer(Hud(), HudLayer::PlayerHud, Drawing("RepairText")));
  // Held by their layers alone (and the gauge's warnings by the gauge).
  EXPECT_EQ(health->RefCount(), 2);
  EXPECT_EQ(lowHull->RefCount(), 2);
}

TEST_P(HudFactoryTest, SpeedBoostAndTheReticlesGoWhereTheScreenSizeSays) {
  const float W = ScreenWidth, H = ScreenHeight;
  for (const char* request : {ev::CreateSpeedBar.name, ev::CreateMouseReticle.name}) Hud().Publish(request);
  ExpectPlaced(Drawing("SpeedBar"), {W / 2 + 450, H / 2 - 12}, {70, 250});
  ExpectPlaced(Drawing("BoostBar"), {W / 2 + 460, H / 2}, {80, 266});
  ExpectPlaced(Drawing("MouseReticle"), {W / 2, H / 2}, {100, 100});
  ExpectPlaced(Drawing("AimCross"), {W / 2, H / 2}, {41, 41});
  ScreenObject* drag = Drawing("MouseDrag");
  ExpectPlaced(drag, {W / 2, H / 2}, {300, 300});
  EXPECT_EQ(drag->GetRenderRecord()->meshRange, Mesh("UnitQuadCenterX"));
  // Two requests make five pieces, and each of them has to join the layer to be hidden along with
  // the rest of the player HUD.
  for (const char* texture : {"SpeedBar", "BoostBar", "MouseReticle", "AimCross", "MouseDrag"})
    EXPECT_TRUE(InLayer(Hud(), HudLayer::PlayerHud, Drawing(texture))) << texture;
  if (W == 1280) {
    EXPECT_EQ(Placed(Drawing("SpeedBar")).centre, glm::vec2(1090, 348));
  }
}

TEST_P(HudFactoryTest, ThePlayerHudNeedsAPlayer) {
  om->Clear();
  // The update after clearing lets the world settle, since the object manager puts its fade quad
  // back then; the count taken next has to include it.
  Run(1);
  const size_t before = om->ObjectCount();
  for (const char* request : {ev::CreateHealthBar.name, ev::CreateShieldBar.name, ev::CreateAllyCommandsHUD.name,
                              ev::CreateSpeedBar.name, ev::CreateMouseReticle.name})
    Hud().Publish(request);
  EXPECT_EQ(om->ObjectCount(), before);
}

TEST_P(HudFactoryTest, TexturedQuadsArePlacedInPixelsAndOnlyTheRadialFrameJoinsThePlayerHud) {
  const float W = ScreenWidth, H = ScreenHeight;
  ScreenObject* radial = Hud().CreateTexturedQuad(1000, 500, W / 2, H / 2, "RadialHUD");
  ScreenObject* warning = Hud().CreateTexturedQuad(110, 70, W / 2, H / 4, "LeavingArea");
  ExpectPlaced(radial, {W / 2, H / 2}, {1000, 500}, HUDManager::kQuadDepth);
  ExpectPlaced(warning, {W / 2, H / 4}, {110, 70}, HUDManager::kQuadDepth);
  EXPECT_TRUE(InLayer(Hud(), HudLayer::PlayerHud, radial));
  EXPECT_FALSE(InLayer(Hud(), HudLayer::PlayerHud, warning));
  EXPECT_EQ(radial->GetRenderRecord()->shaderSet, ScreenSpace());
  EXPECT_EQ(radial->GetRenderRecord()->meshRange, Mesh("CenterQuad"));
  EXPECT_TRUE(warning->IsSubscribed(om.get(), ev::DestroyGameObject));
  // The builders' own rule: 100 x 100 at the centre.
  ScreenObject* q = om->Factory().CreateScreenObject(100, 100, W / 2, H / 2, 0.0f, nullptr);
  EXPECT_NEAR(q->Scale().x, 200.0f / W, 1e-6f);
  EXPECT_NEAR(q->Scale().y, 200.0f / H, 1e-6f);
  EXPECT_NEAR(glm::length(q->Position()), 0.0f, 1e-6f);
  q->Release("default");
}

TEST_P(HudFactoryTest, ReadyIconsAreBuiltForWeaponsAndMissileDefencesOnly) {
  const float W = ScreenWidth, H = ScreenHeight;
  auto* launcher = new TestWeapon(player, ObjectTypeId::MissileLauncher);
  auto* defence = new TestPart(ObjectTypeId::MissileDefense);
  defence->SetParent(player);
  auto* thruster = new TestPart(ObjectTypeId::Thruster);
  const size_t before = om->GetLayer(ObjectLayer::Hud).size();
  // Each part sends the request about itself through the object manager, and the part's type
  // decides whether an icon is built and which pictures it gets.
  for (Component* part : std::initializer_list<Component*>{launcher, defence, thruster})
    om->SelfRouted(part, ev::CreateReadyIcon, nullptr);
  EXPECT_EQ(om->GetLayer(ObjectLayer::Hud).size(), before + 6);  // two icons, each with two pictures
  EXPECT_EQ(thruster->GetHudWidget(), nullptr);
  auto* icon = static_cast<ReadyIcon*>(launcher->GetHudWidget());
  ASSERT_NE(icon, nullptr);
  // The icon itself draws nothing; its two pictures do, which is why they join "PlayerHUD" and it
  // does not.
  EXPECT_FALSE(icon->GetRenderRecord()->visible);
  EXPECT_EQ(icon->ReadyPicture()->GetRenderRecord()->texture, Tex("MissileReady"));
  EXPECT_EQ(icon->NotReadyPicture()->GetRenderRecord()->texture, Tex("MissileNOTReady"));
  // 0.15 * 1280 = 192 and 0.75 * 720 = 540; the flares' pictures mirror this on the right at 1088.
  ExpectPlaced(icon->ReadyPicture(), {0.15f * W, 0.75f * H}, {50, 50});
  EXPECT_TRUE(InLayer(Hud(), HudLayer::PlayerHud, icon->ReadyPicture()));
  EXPECT_FALSE(InLayer(Hud(), HudLayer::PlayerHud, icon));
  auto* flares = static_cast<ReadyIcon*>(defence->GetHudWidget());
  ASSERT_NE(flares, nullptr);
  EXPECT_EQ(flares->ReadyPicture()->GetRenderRecord()->texture, Tex("FlareReady"));
  EXPECT_EQ(flares->NotReadyPicture()->GetRenderRecord()->texture, Tex("FlareNOTReady"));
  ExpectPlaced(flares->NotReadyPicture(), {0.85f * W, 0.75f * H}, {50, 50});
  // The builder for another part: an icon without pictures to draw, linked to nothing.
  ReadyIcon* none = om->Factory().CreateReadyIcon(thruster, 50, 50, 10, 10);
  EXPECT_EQ(none->ReadyPicture()->GetRenderRecord(), nullptr);
  EXPECT_EQ(none->NotReadyPicture()->GetRenderRecord(), nullptr);
  EXPECT_EQ(none->GetComponent(), nullptr);
  EXPECT_EQ(thruster->GetHudWidget(), nullptr);
  none->Release("default");
  for (Component* part : std::initializer_list<Component*>{launcher, defence, thruster}) part->Release("default");
}

TEST_P(HudFactoryTest, TargetBarsKeepTheirMakersReferenceAndTheLayersTakeOnlyTheirOwn) {
  int deleted = 0;
  auto* outline = new CountedQuad(&deleted);
  auto* bar = new CountedQuad(&deleted);
  player->SubscribeOnce(om.get(), ev::CreateShielBarOutline);
  player->SubscribeOnce(om.get(), ev::CreateBar);
  player->Publish(ev::CreateShielBarOutline, static_cast<ScreenObject*>(outline));
  player->Publish(ev::CreateBar, static_cast<ScreenObject*>(bar));
  for (CountedQuad* q : {outline, bar}) {
    EXPECT_EQ(CountIn(*om, q, ObjectLayer::WorldMarkers), 1);
    EXPECT_EQ(q->Scale(), glm::vec3(0.5f));
    EXPECT_EQ(q->GetRenderRecord()->shaderSet, ScreenSpace());
    EXPECT_EQ(glm::vec2(q->Position()), glm::vec2(0.0f));
  }
  EXPECT_EQ(outline->GetRenderRecord()->texture, Tex("ShieldBarOutline"));
  EXPECT_EQ(bar->GetRenderRecord()->texture, Tex("targetBar"));
  EXPECT_EQ(outline->GetRenderRecord()->pixelBlock[RenderRecord::kColorRow], glm::vec4(0, 1, 1, 1));
  EXPECT_TRUE(InLayer(Hud(), HudLayer::PlayerHud, outline));
  EXPECT_FALSE(InLayer(Hud(), HudLayer::PlayerHud, bar));
  EXPECT_EQ(outline->RefCount(), 3);  // the maker, layer 13, "PlayerHUD"
  EXPECT_EQ(bar->RefCount(), 2);      // the maker, layer 13
  // Back to the menu: the world lets go of what it took, twice updated.
  om->Clear();
  // The extra update would show a second release: with the maker's reference as the only one left,
  // it would raise the deletion count.
  Run(2);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(outline->RefCount(), 1);
  EXPECT_EQ(bar->RefCount(), 1);
  outline->Release("default");
  bar->Release("default");
  EXPECT_EQ(deleted, 2);
}

// The checks guarded by W == 1280 run only in the first of these cases; the second proves that
// positions follow the screen size instead of fixed numbers.
INSTANTIATE_TEST_SUITE_P(Screens, HudFactoryTest, ::testing::Values(glm::vec2(1280, 720), glm::vec2(1920, 1080)),
                         ScreenName);

}  // namespace
