// Target markers: the factory's five kinds and the station's diamond, the
// warp animation, placement on and off screen, distance colouring, target
// selection, the mission-state filter and the marker's end with its object.

#include <gtest/gtest.h>

#include <cmath>

#include "HudTestSupport.h"
#include "core/InputManager.h"
#include "graphics/render/Camera.h"
#include "ships/PlayerShip.h"
#include "ships/Target.h"
#include "ui/SpaceStation.h"
#include "world/ObjectLayer.h"

namespace {

using namespace hudtest;
using worldtest::CountIn;
using worldtest::Probe;
using worldtest::TestShip;

// The camera at the origin looking along +z, the player ship beside it.
class MarkerTest : public HudTest {
protected:
  // The projection is computed from the screen size, which the size member has already set by now.
  // The camera that was active is kept for the tear-down, since ActiveCamera is global and the
  // fixture's own camera dies with the fixture.
  void SetUp() override {
    HudTest::SetUp();
    camera.projection = CameraProjection(55.0f, ScreenWidth / ScreenHeight);
    camera.view = math::LookTo(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    saved = ActiveCamera;
    ActiveCamera = &camera;
    player = new PlayerShip;
    om->AddObject(player, ObjectLayer::Player);
    player->Release(ObjectManager::kTag);
  }
  void TearDown() override {
    ActiveCamera = saved;
    HudTest::TearDown();
  }
  // A targetable ship at a place, in layer 2, marked with event.
  TestShip* Marked(const glm::vec3& at, const char* event = ev::CreateTarget) {
    // Health keeps the marker from treating the ship as dead at its first update. The marker is
    // requested before the ship joins its layer, and the ship's first reference is dropped only
    // after that, so the pointer returned is one the layer holds and not the caller.
    auto* ship = new TestShip(ObjectTypeId::Fighter);
    ship->SetPositionTo(at);
    ship->SetHealth(100.0f);
    ship->SetTargetable(true);
    ship->SetRenderRecord(new RenderRecord);
    ship->GetProxy()->radius = 800.0f;
    ship->SubscribeOnce(om.get(), ev::DestroyGameObject);
    om->SelfRouted(ship, event, ship);
    om->AddObject(ship, ObjectLayer::MissionShips);
    ship->Release(ObjectManager::kTag);
    return ship;
  }
  static Target* MarkerOf(GameObject* o) { return static_cast<Target*>(o->GetTargetMarker()); }
  void PressTab() {
    // The event is a local handed over by address, so it is good only during the call. It reaches
    // the markers subscribed to the fixture's publisher and no others.
    InputEvent down{KeyPhase::Pressed, 0, 1, Target::kTab};
    input.Publish(ev::KeyDown, &down);
  }
  static bool Visible(ScreenObject* q) { return q && q->GetRenderRecord()->visible; }

  // First of the members, so it is in force before SetUp reads the size and restored after
  // everything else here is gone.
  ScreenSize size{1280, 720};
  Camera camera;
  Camera* saved = nullptr;
  PlayerShip* player = nullptr;
  Publisher input;  // markers are subscribed here by hand
};

TEST_F(MarkerTest, EachKindGetsItsQuadsTexturesAndColours) {
  const float W = ScreenWidth, H = ScreenHeight;
  const struct {
    const char* event;
    MarkerKind kind;
    const char* icon;
    float iconPixels;
    const char* arrow;
    glm::vec3 arrowScale;
    glm::vec4 colour;
    bool lead;
  } kinds[] = {
      {ev::CreateTarget, MarkerKind::Enemy, "EnemyOutline", 100, "BlankTracker", {0.05f, 0.075f, 0.05f}, glm::vec4(1), true},
      {ev::CreateTargetObjective, MarkerKind::Objective, "TargetObjective", 100, "TrackObjective",
       {0.05f, 0.075f, 0.05f}, glm::vec4(1), false},
      {ev::CreateTargetDiamond, MarkerKind::Diamond, "TargetStation", 100, "TargetStation", {0.05f, 0.075f, 0.05f},
       glm::vec4(1), false},
      {ev::CreateTargetWarp, MarkerKind::Warp, "TargetObjective", 100, "TrackWarp", {0.25f, 0.25f, 0.25f},
       glm::vec4(1), false},
      {ev::CreateTargetAlly, MarkerKind::Ally, "TargetObjective", 25, "BlankTracker", {0.05f, 0.075f, 0.05f},
       glm::vec4(0.1f, 1, 0.1f, 1), false},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.event);
    TestShip* ship = Marked({0, 0, 5000}, k.event);
    Target* m = MarkerOf(ship);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetKind(), k.kind);
    EXPECT_EQ(m->GetTracked(), ship);
    EXPECT_EQ(m->GetPlayerShip(), player);
    EXPECT_EQ(m->GetColor(), k.colour);
    EXPECT_EQ(CountIn(*om, m, ObjectLayer::WorldMarkers), 1);
    ScreenObject* icon = m->GetIcon();
    EXPECT_EQ(icon->GetRenderRecord()->texture, Tex(k.icon));
    EXPECT_EQ(icon->GetBaseTexture(), Tex(k.icon));
    // 100 pixels across give 200 / 1280 = 0.15625, and the ally's 25 give 0.0390625.
    EXPECT_NEAR(icon->Scale().x, 2 * k.iconPixels / W, 1e-6f);
    EXPECT_NEAR(icon->Scale().y, 2 * k.iconPixels / H, 1e-6f);
    // Nothing is shown before the first update has decided between icon and arrow.
    EXPECT_FALSE(Visible(icon));
    ScreenObject* arrow = m->GetEdgeArrow();
    EXPECT_EQ(arrow->GetRenderRecord()->texture, Tex(k.arrow));
    EXPECT_EQ(arrow->Scale(), k.arrowScale);
    EXPECT_EQ(arrow->GetRenderRecord()->pixelBlock[RenderRecord::kColorRow],
              k.kind == MarkerKind::Ally ? glm::vec4(0.1f, 1, 0.1f, 1) : glm::vec4(1));
    EXPECT_FALSE(Visible(arrow));
    ASSERT_EQ(m->GetLeadIcon() != nullptr, k.lead);
    if (k.lead) {
      EXPECT_EQ(m->GetLeadIcon()->GetRenderRecord()->texture, Tex("LeadIndicator"));
      EXPECT_NEAR(m->GetLeadIcon()->Scale().x, 40.0f / W, 1e-6f);  // 10 px resized to 20
    }
    ScreenObject* lock = m->GetLockIcon();
    EXPECT_EQ(lock->GetRenderRecord()->texture, Tex("missileLockTex"));
    EXPECT_EQ(lock->Scale(), glm::vec3(1.0f));
    EXPECT_FALSE(Visible(lock));
    for (ScreenObject* q : {icon, arrow, lock, m->GetLeadIcon()}) {
      if (!q) continue;
      EXPECT_EQ(CountIn(*om, q, ObjectLayer::WorldMarkers), 1);
      EXPECT_EQ(glm::vec2(q->Position()), glm::vec2(0.0f));  // the screen centre until placed
      EXPECT_EQ(q->GetRenderRecord()->shaderSet, ScreenSpace());
      EXPECT_EQ(q->GetRenderRecord()->meshRange, Mesh("CenterQuad"));
    }
  }
}

TEST_F(MarkerTest, OnlyGameObjectsAreMarked) {
  // The quad is an object but not a game object, so the request has to be dropped without building
  // a marker.
  ScreenObject quad;
  const size_t before = om->ObjectCount();
  om->SelfRouted(&quad, ev::CreateTarget, &quad);
  EXPECT_EQ(om->ObjectCount(), before);
}

TEST_F(MarkerTest, TheWarpArrowCyclesItsFramesEveryQuarterSecond) {
  TestShip* warp = Marked({0, 0, -5000}, ev::CreateTargetWarp);  // behind: the arrow shows
  Target* m = MarkerOf(warp);
  const float dt = 1.0f / 60.0f;
  std::vector<Texture*> shown;
  std::vector<float> changedAt;
  // Four seconds in steps of 1/60, long enough for the 14 frames expected below, which take about
  // 3.5 seconds.
  for (int i = 0; i < 60 * 4; ++i) {
    Run(1, dt);
    Texture* t = m->GetEdgeArrow()->GetRenderRecord()->texture;
    // Only changes are kept, so the list holds the order of the frames and the time each one
    // began.
    if (shown.empty() || shown.back() != t) {
      shown.push_back(t);
      changedAt.push_back(static_cast<float>(i) * dt);
    }
  }
  // The cycle has six entries, 0 1 2 3 0 3, and is followed here twice and then into its third
  // round.
  const int expected[] = {0, 1, 2, 3, 0, 3, 0, 1, 2, 3, 0, 3, 0, 1};
  ASSERT_GE(shown.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(shown[i], Tex("TrackWarp_Step_" + std::to_string(expected[i]))) << "frame " << i;
    // Each frame shows for a quarter second, to the next update.
    if (i > 0) {
      // 0.25 s is 15 updates and the change comes one later, after 16 or about 0.267 s. The
      // tolerance is less than one update, so a frame that lasted 15 or 17 would fail.
      EXPECT_NEAR(changedAt[i] - changedAt[i - 1], 0.25f + dt, dt * 0.6f) << "frame " << i;
    }
  }
  EXPECT_TRUE(Visible(m->GetEdgeArrow()));
}

TEST_F(MarkerTest, TargetStationMarksTheNearerStationInOrange) {
  auto station = [&](const glm::vec3& at) {
    auto* s = new SpaceStation;
    s->SetPosition(&at);
    s->SetRenderRecord(new RenderRecord);
    om->AddObject(s, ObjectLayer::WorldItems);
    s->Release(ObjectManager::kTag);
    return s;
  };
  om->HandleEvent(ev::TargetStation, nullptr, nullptr, nullptr);  // none yet: nothing
  SpaceStation* far = station({0, 0, 90000});
  // Distance alone counts: 20000 behind the camera beats 90000 ahead of it.
  SpaceStation* near = station({0, 0, -20000});
  om->HandleEvent(ev::TargetStation, nullptr, nullptr, nullptr);
  EXPECT_EQ(far->GetTargetMarker(), nullptr);
  ASSERT_NE(near->GetTargetMarker(), nullptr);
  EXPECT_TRUE(near->IsTargetable());
  Target* m = MarkerOf(near);
  EXPECT_EQ(m->GetKind(), MarkerKind::Diamond);
  // Orange is given by this request; the same kind made through its own event stays white.
  EXPECT_EQ(m->GetColor(), glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
}

TEST_F(MarkerTest, TargetStationWithoutAPlayerDoesNothing) {
  om->Clear();
  Run(1);
  // Added after the clearing, so a station is there to be marked and the missing player is the
  // only reason for nothing to happen.
  auto* station = new SpaceStation;
  om->AddObject(station, ObjectLayer::WorldItems);
  station->Release(ObjectManager::kTag);
  om->HandleEvent(ev::TargetStation, nullptr, nullptr, nullptr);
  EXPECT_EQ(station->GetTargetMarker(), nullptr);
}

TEST_F(MarkerTest, AnObjectOnScreenShowsItsIconAndOneBehindTheCameraAnArrowTowardIt) {
  TestShip* ahead = Marked({0, 0, 5000});
  TestShip* behindLeft = Marked({-3000, 0, -5000});
  Run(2);
  Target* a = MarkerOf(ahead);
  EXPECT_TRUE(Visible(a->GetIcon()));
  EXPECT_FALSE(Visible(a->GetEdgeArrow()));
  EXPECT_NEAR(a->GetScreenDistance(), 0.0f, 1e-5f);
  Target* b = MarkerOf(behindLeft);
  EXPECT_FALSE(Visible(b->GetIcon()));
  EXPECT_TRUE(Visible(b->GetEdgeArrow()));
  // -1 stands for a marker that is not on screen, whereas 0 is the exact centre.
  EXPECT_EQ(b->GetScreenDistance(), -1.0f);
  // Behind and to the left: projected to the right, so the arrow is turned
  // back to the left half, its up axis along its direction from the centre.
  const glm::vec3 p = b->GetEdgeArrow()->Position();
  EXPECT_LT(p.x, 0.0f);
  // The arrow keeps a fixed distance of 0.66 from the centre in screen space, where the edge is at
  // 1.
  EXPECT_NEAR(glm::length(glm::vec2(p)), 0.66f, 1e-4f);
  const glm::vec3 up = math::Rotate(glm::vec3(0, 1, 0), b->GetEdgeArrow()->Orientation());
  EXPECT_NEAR(glm::dot(glm::normalize(glm::vec2(up)), glm::normalize(glm::vec2(p))), 1.0f, 1e-4f);
  // The warp arrow sits further out.
  TestShip* warp = Marked({-3000, 0, -5000}, ev::CreateTargetWarp);
  Run(1);
  EXPECT_NEAR(glm::length(glm::vec2(MarkerOf(warp)->GetEdgeArrow()->Position())), 0.9f, 1e-4f);
}

TEST_F(MarkerTest, CloseEnemiesAndAlliesAreOpaqueFarOnesFaintOthersInBetween) {
  // Enemies and allies fade as 1 - distance / 15000 with a floor of 0.25: 3750 gives 0.75, 7500
  // gives 0.5, 11250 reaches the floor and 40000 stays on it. The other three kinds have 0.75 at
  // each distance tried.
  const struct {
    const char* event;
    float distance;
    float alpha;
  } cases[] = {{ev::CreateTarget, 0.0f, 1.0f},           {ev::CreateTarget, 11250.0f, 0.25f},
               {ev::CreateTarget, 40000.0f, 0.25f},      {ev::CreateTargetAlly, 0.0f, 1.0f},
               {ev::CreateTarget, 7500.0f, 0.5f},        {ev::CreateTargetAlly, 3750.0f, 0.75f},
               {ev::CreateTargetObjective, 0.0f, 0.75f}, {ev::CreateTargetDiamond, 30000.0f, 0.75f},
               {ev::CreateTargetWarp, 100.0f, 0.75f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " at " + std::to_string(c.distance));
    TestShip* ship = Marked({0, 0, 0}, c.event);  // at the player
    Target* m = MarkerOf(ship);
    Run(1);
    // Taken at distance 0, where an enemy has 1. After the move the marker's own alpha changes in
    // the next update while its icon still draws this one.
    const float before = m->GetAlpha();
    ship->SetPositionTo({0.0f, 0.0f, c.distance});
    Run(1);
    EXPECT_FLOAT_EQ(m->GetAlpha(), c.alpha);
    // The icon shows the new alpha one frame later.
    EXPECT_FLOAT_EQ(m->GetIcon()->GetRenderRecord()->pixelBlock[RenderRecord::kColorRow].w, before);
    Run(1);
    EXPECT_FLOAT_EQ(m->GetIcon()->GetRenderRecord()->pixelBlock[RenderRecord::kColorRow].w, c.alpha);
    // Dead and asked to go, the ship leaves with its marker within two updates, so the next case
    // starts without it.
    ship->Publish(ev::DestroyGameObject, ship);
    ship->SetHealth(0.0f);
    Run(2);
  }
}

TEST_F(MarkerTest, TabSelectsTheEnemyNearestTheScreenCentre) {
  TestShip* left = Marked({-1500, 0, 5000});
  TestShip* middle = Marked({400, 0, 5000});
  TestShip* twin = Marked({-400, 0, 5000});  // as near as the middle one, later
  TestShip* right = Marked({1500, 0, 5000});
  // Tab reaches a marker only through this subscription, so all four candidates take part.
  for (TestShip* s : {left, middle, twin, right}) MarkerOf(s)->SubscribeInput(&input);
  Run(1);
  PressTab();
  // The middle ship and its twin are both 400 from the axis at the same depth, and the one made
  // first wins the tie.
  EXPECT_EQ(player->GetTarget(), MarkerOf(middle));
  // All turned away: nothing on screen, the target stays.
  camera.view = math::LookTo(glm::vec3(0.0f), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
  Run(1);
  PressTab();
  EXPECT_EQ(player->GetTarget(), MarkerOf(middle));
  // Back again with no target: the nearest wins again.
  camera.view = math::LookTo(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
  // Cleared first, since a target left from before would pass the check without a new selection.
  player->SetTarget(nullptr);
  Run(1);
  PressTab();
  EXPECT_EQ(player->GetTarget(), MarkerOf(middle));
  for (TestShip* s : {left, middle, twin, right}) MarkerOf(s)->Detach();
}

TEST_F(MarkerTest, MissionStatesHideTheKindsThatDoNotMatter) {
  const char* events[] = {ev::CreateTarget, ev::CreateTargetObjective, ev::CreateTargetDiamond,
                          ev::CreateTargetWarp, ev::CreateTargetAlly};
  std::vector<Target*> markers;
  // All five stand at the same point in view, so a hidden icon can come only from the mission
  // state.
  for (const char* e : events) markers.push_back(MarkerOf(Marked({0, 0, 3000}, e)));
  // Shown per kind (enemy, objective, diamond, warp, ally), by mission state.
  const struct {
    int state;
    bool shown[5];
  } cases[] = {{0, {true, false, false, true, true}},
               {1, {false, true, true, true, false}},
               {2, {true, true, false, true, true}},
               {3, {false, false, false, false, false}},
               {4, {true, true, true, true, true}}};
  for (const auto& c : cases) {
    player->SetMissionState(c.state);
    Run(1);
    for (size_t i = 0; i < markers.size(); ++i)
      EXPECT_EQ(Visible(markers[i]->GetIcon()), c.shown[i]) << "state " << c.state << " kind " << i;
  }
}

TEST_F(MarkerTest, AMarkedObjectThatDiesTakesItsMarkerAndEveryQuadWithIt) {
  for (const char* event : {ev::CreateTarget, ev::CreateTargetAlly}) {
    SCOPED_TRACE(event);
    TestShip* ship = Marked({0, 0, 4000}, event);
    Target* m = MarkerOf(ship);
    m->SubscribeInput(&input);
    Run(1);
    PressTab();
    if (m->GetKind() == MarkerKind::Enemy) {
      EXPECT_EQ(player->GetTarget(), m);
    } else {
      player->SetTarget(m);  // an ally only by hand
    }
    std::vector<ScreenObject*> quads;
    for (ScreenObject* q : {m->GetIcon(), m->GetEdgeArrow(), m->GetLeadIcon(), m->GetLockIcon()})
      if (q) quads.push_back(q);
    const size_t markersBefore = om->GetLayer(ObjectLayer::WorldMarkers).size();
    ship->SetHealth(0.0f);  // dead, as after a fatal hit
    Run(1);                 // the marker's update asks for itself and its quads to go
    // Queued, not gone: the quads can still be read here, and the queue is emptied by the next
    // update.
    for (ScreenObject* q : quads) EXPECT_TRUE(om->InDestroyQueue(q));
    EXPECT_TRUE(om->InDestroyQueue(m));
    // Each link is cut in the same update, before the marker is deleted, so neither the player,
    // the ship nor the input publisher is left pointing at it.
    EXPECT_EQ(player->GetTarget(), nullptr);
    EXPECT_FALSE(m->IsInputSubscribed());
    EXPECT_FALSE(input.IsSubscribed(m, ev::KeyDown));
    EXPECT_FALSE(input.IsSubscribed(m, ev::KeyUp));
    EXPECT_EQ(ship->GetTargetMarker(), nullptr);
    Run(1);
    // The enemy's marker takes four quads with it, 5 objects in all; the ally's has no lead icon
    // and takes 4.
    EXPECT_EQ(om->GetLayer(ObjectLayer::WorldMarkers).size(), markersBefore - quads.size() - 1);
    // The ship is still in its layer, as the marker's end does not remove it, so it is asked to go
    // separately.
    ship->Publish(ev::DestroyGameObject, ship);
    Run(1);
  }
  EXPECT_TRUE(om->GetLayer(ObjectLayer::WorldMarkers).empty());
}

TEST_F(MarkerTest, ClearingTheWorldDetachesMarkersFromTheirObjectsAndInput) {
  TestShip* ship = Marked({0, 0, 4000});
  Target* m = MarkerOf(ship);
  m->SubscribeInput(&input);
  player->SetTarget(m);
  // The extra reference keeps the ship alive through the clearing so that it can be looked at
  // afterwards.
  ship->AddRef("test");
  om->Clear();
  // Clearing detaches at once but the objects remain until the next update, which is why the
  // marker and the player can still be read here.
  EXPECT_TRUE(m->IsDetached());
  EXPECT_EQ(player->GetTarget(), nullptr);
  EXPECT_EQ(ship->GetTargetMarker(), nullptr);
  EXPECT_FALSE(input.IsSubscribed(m, ev::KeyDown));
  Run(1);
  EXPECT_EQ(om->ObjectCount(), om->GetLayer(ObjectLayer::Hud).size());  // only the fade's quad came back
  EXPECT_EQ(ship->RefCount(), 1);  // the marker let go of it too
  ship->Release("test");
}

}  // namespace
