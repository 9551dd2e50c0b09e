// The narrow phase (colliders of a broad-phase pair in world space, sensors)
// and the render submission with its view-cone cull.

#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "graphics/render/Camera.h"
#include "graphics/render/RenderTypes.h"
#include "world/NarrowPhase.h"
#include "world/ObjectLayer.h"

using namespace worldtest;

namespace {

Collider Sphere(glm::vec3 c, float r) {
  Collider k;
  k.kind = Collider::Sphere;
  k.sphere.center = c;
  k.sphere.radius = r;
  return k;
}
Collider Box(glm::vec3 c, glm::vec3 e, glm::quat q = glm::quat(1, 0, 0, 0)) {
  Collider k;
  k.kind = Collider::Box;
  k.box.center = c;
  k.box.extents = e;
  k.box.orientation = q;
  return k;
}

struct VolumeCase {
  const char* what;
  Collider a, b;
  bool touch;
};

const glm::quat kTurn45 = math::AxisAngle({0, 0, 1}, math::kPi / 4.0f);

const VolumeCase kVolumes[] = {
    {"spheres exactly touching", Sphere({0, 0, 0}, 1), Sphere({3, 0, 0}, 2), true},
    {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({3.01f, 0, 0}, 2), false},
    // A unit box turned 45 degrees reaches sqrt(2) along x.
    {"turned boxes, near miss", Box({0, 0, 0}, {1, 1, 1}, kTurn45), Box({2.45f, 0, 0}, {1, 1, 1}), false},
    {"turned boxes, hit", Box({0, 0, 0}, {1, 1, 1}, kTurn45), Box({2.40f, 0, 0}, {1, 1, 1}), true},
    {"box corner in a sphere", Box({0, 0, 0}, {1, 1, 1}), Sphere({1.5f, 1.5f, 1.5f}, 0.9f), true},
    {"box corner short of a sphere", Box({0, 0, 0}, {1, 1, 1}), Sphere({1.5f, 1.5f, 1.5f}, 0.8f), false},
    {"sphere against a box face", Sphere({0, 0, 2.5f}, 1.5f), Box({0, 0, 0}, {1, 1, 1}), true},
};

TEST(NarrowPhase, VolumePairs) {
  for (const VolumeCase& c : kVolumes) {
    EXPECT_EQ(Touch(c.a, c.b), c.touch) << c.what;
    EXPECT_EQ(Touch(c.b, c.a), c.touch) << c.what << " (swapped)";
  }
}

// Two probes with the given colliders, a at the origin.
struct Pair {
  Probe a, b;
  Collider* Add(Probe& p, const Collider& c) {
    Collider* added = c.kind == Collider::Sphere ? p.AddSphereCollider(&c.sphere, c.isSensor)
                                                 : p.AddBoxCollider(&c.box, c.isSensor);
    if (c.isSensor) p.AddSensorCollider(added);
    return added;
  }
};

Collider Sensor(Collider c) {
  c.isSensor = true;
  return c;
}

TEST(NarrowPhase, SensorsDetectButNeverCollide) {
  {
    Pair p;  // sensor against sensor: nothing at all
    Collider* sa = p.Add(p.a, Sensor(Sphere({0, 0, 0}, 5)));
    Collider* sb = p.Add(p.b, Sensor(Sphere({1, 0, 0}, 5)));
    EXPECT_FALSE(CollideNarrow(&p.a, &p.b));
    EXPECT_TRUE(sa->hits.empty());
    EXPECT_TRUE(sb->hits.empty());
  }
  {
    Pair p;  // solid against sensor: only the sensor learns of it, no response
    Collider* solid = p.Add(p.a, Sphere({0, 0, 0}, 5));
    Collider* sensor = p.Add(p.b, Sensor(Sphere({1, 0, 0}, 5)));
    EXPECT_FALSE(CollideNarrow(&p.a, &p.b));
    ASSERT_EQ(sensor->hits.size(), 1u);
    EXPECT_EQ(sensor->hits[0], &p.a);
    EXPECT_TRUE(solid->hits.empty());
    EXPECT_EQ(p.a.collisions + p.b.collisions, 0);
    EXPECT_FALSE(CollideNarrow(&p.b, &p.a));  // from the sensor's side as well
    EXPECT_EQ(sensor->hits.size(), 2u);
  }
}

// Records the colliders each response got.
class PairProbe : public Probe {
public:
  void OnCollision(GameObject* other, Collider* own, Collider* theirs) override {
    calls.push_back({other, own, theirs});
  }
  struct Call {
    GameObject* other;
    Collider* own;
    Collider* theirs;
  };
  std::vector<Call> calls;
};

TEST(NarrowPhase, BothResponsesRunOnceWithTheLastSolidPair) {
  PairProbe a, b;
  BoundingSphere s;
  s.radius = 5;
  Collider* a1 = a.AddSphereCollider(&s, false);
  s.center = {0, 0, 1};
  Collider* a2 = a.AddSphereCollider(&s, false);
  s.center = {1, 0, 0};
  Collider* b1 = b.AddSphereCollider(&s, false);
  (void)a1;
  ASSERT_TRUE(CollideNarrow(&a, &b));
  ASSERT_EQ(a.calls.size(), 1u);
  ASSERT_EQ(b.calls.size(), 1u);
  EXPECT_EQ(a.calls[0].other, &b);
  EXPECT_EQ(a.calls[0].own, a2);
  EXPECT_EQ(a.calls[0].theirs, b1);
  EXPECT_EQ(b.calls[0].own, b1);
  EXPECT_EQ(b.calls[0].theirs, a2);
}

// On a turned, scaled owner a sphere keeps its local offset and radius (it is
// only moved), while a box turns and grows with the owner.
TEST(NarrowPhase, SpheresOnlyMoveWhileBoxesTurnAndScale) {
  const glm::quat turn = math::AxisAngle({0, 1, 0}, math::kPi / 2.0f);  // +x becomes -z
  const glm::vec3 scale(3.0f);
  auto owner = [&](Probe& p) {
    glm::mat4 m = math::ScaleRotateTranslate(scale, turn, glm::vec3(100, 0, 0));
    p.SetTransform(&m);
  };
  {
    Pair p;  // a sphere of radius 1 at local (10, 0, 0)
    owner(p.a);
    p.Add(p.a, Sphere({10, 0, 0}, 1));
    p.Add(p.b, Sphere({0, 0, 0}, 1));
    p.b.SetPositionTo({110, 0, 0});  // where it would be unturned, unscaled
    EXPECT_TRUE(CollideNarrow(&p.a, &p.b));
    p.b.SetPositionTo({100, 0, -10});  // where it would be turned
    EXPECT_FALSE(CollideNarrow(&p.a, &p.b));
    p.b.SetPositionTo({110, 0, 2.5f});  // a scaled radius (3) would reach it
    EXPECT_FALSE(CollideNarrow(&p.a, &p.b));
  }
  {
    Pair p;  // a box 1 x 1 x 1 (half) at local (10, 0, 0): turned to (100, 0, -10), 3 wide
    owner(p.a);
    p.Add(p.a, Box({10, 0, 0}, {1, 1, 1}));
    p.Add(p.b, Sphere({0, 0, 0}, 0.5f));
    p.b.SetPositionTo({100, 0, -10});
    EXPECT_TRUE(CollideNarrow(&p.a, &p.b));
    p.b.SetPositionTo({103.2f, 0, -10});  // inside only when the box grew to half width 3
    EXPECT_TRUE(CollideNarrow(&p.a, &p.b));
    p.b.SetPositionTo({110, 0, 0});  // where the unturned box would be
    EXPECT_FALSE(CollideNarrow(&p.a, &p.b));
  }
  {
    Collider c = Box({10, 0, 0}, {1, 2, 3}, math::AxisAngle({1, 0, 0}, 0.3f));
    Probe p;
    owner(p);
    TransformToWorld(&p, &c);
    EXPECT_NEAR(c.box.extents.y, 6.0f, 1e-4f);
    const glm::quat expect = turn * math::AxisAngle({1, 0, 0}, 0.3f);  // box rotation first
    EXPECT_NEAR(glm::abs(glm::dot(c.box.orientation, expect)), 1.0f, 1e-5f);
  }
}

// The view cone: a game object is drawn within about 72.5 degrees of the
// view axis, or anywhere when its broad-phase radius exceeds 1000.
class CullTable : public WorldTest, public ::testing::WithParamInterface<float> {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    set.layer = 1;
    mesh.indexCount = 3;
    previous = ActiveCamera;
    ActiveCamera = &camera;
    facing = GetParam();
    SetCameraLookTo(&camera, {0, 0, 0, 1}, {0, 0, facing, 0}, {0, 1, 0, 0});
  }
  void TearDown() override {
    ActiveCamera = previous;
    WorldTest::TearDown();
  }
  // A drawable probe at angle degrees off the view axis, 1000 away.
  Probe* At(float degrees, float radius) {
    Probe* p = Add(ObjectLayer::WorldItems);
    auto* r = new RenderRecord;
    r->shaderSet = &set;
    r->meshRange = &mesh;
    p->SetRenderRecord(r);
    const float a = glm::radians(degrees);
    p->SetPositionTo(glm::vec3(std::sin(a), 0.0f, std::cos(a) * facing) * 1000.0f);
    p->GetProxy()->radius = radius;
    return p;
  }
  bool Submitted(const Probe* p) {
    const auto& list = renderer.Submitted(1);
    return std::find(list.begin(), list.end(), const_cast<Probe*>(p)->GetRenderRecord()) != list.end();
  }

  Camera camera;
  Camera* previous = nullptr;
  ShaderSet set;
  MeshRange mesh;
  float facing = 1.0f;
};

TEST_P(CullTable, ConeRadiusAndRecordRules) {
  Probe* ahead = At(0.0f, 10.0f);
  Probe* edge = At(70.0f, 10.0f);
  Probe* off = At(73.0f, 900.0f);
  Probe* huge = At(73.0f, 1001.0f);
  Probe* behind = At(180.0f, 10.0f);
  Probe* atEye = At(0.0f, 10.0f);
  atEye->SetPositionTo(glm::vec3(0.0f));
  Probe* atEyeHuge = At(0.0f, 1500.0f);
  atEyeHuge->SetPositionTo(glm::vec3(0.0f));
  Probe* hidden = At(0.0f, 10.0f);
  hidden->GetRenderRecord()->visible = false;
  Probe* noShader = At(0.0f, 10.0f);
  noShader->GetRenderRecord()->shaderSet = nullptr;

  om->SubmitRenderRecords(&renderer);
  EXPECT_TRUE(Submitted(ahead));
  EXPECT_TRUE(Submitted(edge));
  EXPECT_FALSE(Submitted(off));
  EXPECT_TRUE(Submitted(huge));
  EXPECT_FALSE(Submitted(behind));
  EXPECT_FALSE(Submitted(atEye));
  EXPECT_TRUE(Submitted(atEyeHuge));
  EXPECT_FALSE(Submitted(hidden));
  EXPECT_FALSE(Submitted(noShader));
  renderer.DropSubmitted();
}

TEST_P(CullTable, AShipsShieldBubbleSharesItsCullDecision) {
  auto* inView = new TestShip(ObjectTypeId::Fighter);
  auto* outOfView = new TestShip(ObjectTypeId::Fighter);
  std::vector<RenderRecord*> bubbles;
  for (TestShip* s : {inView, outOfView}) {
    auto* r = new RenderRecord;
    r->shaderSet = &set;
    r->meshRange = &mesh;
    s->SetRenderRecord(r);
    auto* bubble = new RenderRecord(*r);
    s->SetShieldBubble(bubble);
    bubbles.push_back(bubble);
    om->AddObject(s, ObjectLayer::MissionShips);
    s->Release("test");
  }
  inView->SetPositionTo({0, 0, 500 * facing});
  outOfView->SetPositionTo({0, 0, -500 * facing});
  om->SubmitRenderRecords(&renderer);
  const auto& list = renderer.Submitted(1);
  EXPECT_EQ(std::count(list.begin(), list.end(), bubbles[0]), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), bubbles[1]), 0);
  bubbles[0]->visible = false;
  renderer.DropSubmitted();
  om->SubmitRenderRecords(&renderer);
  EXPECT_EQ(std::count(renderer.Submitted(1).begin(), renderer.Submitted(1).end(), bubbles[0]), 0);
  renderer.DropSubmitted();
}

INSTANTIATE_TEST_SUITE_P(FacingPlusAndMinusZ, CullTable, ::testing::Values(1.0f, -1.0f));

}  // namespace
