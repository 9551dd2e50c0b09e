// Reference counting, type numbers, motion, damage, collision response and
// attached lights of the object model.
#include "core/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EffectDesc.h"
#include "core/GameSettings.h"
#include "core/PointLight.h"
#include "tests/support/EventRecorder.h"

namespace {

// A quarter turn in radians. About +Y it carries local forward +Z to +X and local +X to -Z, which
// many expected vectors below rely on.
constexpr float kHalfPi = math::kPi / 2;

::testing::AssertionResult Near(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
  // The tolerance applies to each axis by itself, not to the distance. A NaN component compares
  // false and so ends in the failure branch instead of passing unnoticed.
  if (glm::all(glm::lessThanEqual(glm::abs(got - want), glm::vec3(tol)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}

// A game object standing in for the later classes: any type number, a
// ship's dying flag, a projectile's damage.
class Stub : public GameObject {
public:
  // The counter is borrowed and may be null. When given, it must outlive the stub, because the
  // destructor writes to it.
  explicit Stub(int type = ObjectTypeId::GameObject, int* deaths = nullptr) : type_(type), deaths_(deaths) {}
  ~Stub() override {
    // Counting here lets a test see the deletion itself after the pointer to the object has become
    // unusable.
    if (deaths_) ++*deaths_;
  }
  int GetType() const override { return type_; }
  // Tries the exact number first, then the two group numbers, and leaves the rest to GameObject,
  // which answers to 10 and 40.
  bool IsType(int t) const override {
    if (t == type_) return true;
    // Ships are recognised by range: a type number at or below CapitalShip also answers to Ship,
    // so the order of the type numbers matters here.
    if (type_ <= ObjectTypeId::CapitalShip && t == ObjectTypeId::Ship) return true;
    // RailGun is not in this group, so a rail gun stub does not answer to Projectile here. The
    // collision table therefore covers it with a row of its own.
    if ((type_ == ObjectTypeId::Bullet || type_ == ObjectTypeId::Missile) && t == ObjectTypeId::Projectile) return true;
    return GameObject::IsType(t);
  }
  bool IsDying() const override { return dying; }
  void SetDying(bool d) override { dying = d; }
  float GetDamage() const override { return damage; }

  // Public so that a test can set it directly or read what TakeDamage stored through SetDying.
  bool dying = false;
  float damage = 0.0f;

private:
  int type_;
  int* deaths_;
};

// Records what an object publishes, with copies of the emitter requests.
struct Recorder : testsupport::EventRecorder {
  // May be called for several publishers. Their events then land in one list in the order they
  // were published, which the test with two lights uses.
  void Listen(Publisher& p) {
    Keep<EffectDesc>({"Event_CreateEmitter", "Event_ActivateEmitter"});
    EventRecorder::Listen(p, {"Event_CreateEmitter", "Event_ActivateEmitter", "DestroyGameObject", "RemovePointLight"});
  }
};

TEST(ObjectReferences, ReleaseToZeroDeletesOnceThroughTheVirtualDestructor) {
  int deaths = 0;
  Object* o = new Stub(ObjectTypeId::GameObject, &deaths);
  // The creator holds the first reference without calling AddRef. It is the one given back as
  // "default" at the end.
  EXPECT_EQ(o->RefCount(), 1);
  o->AddRef("ObjectManager");
  o->AddRef("CollisionManager");
  o->AddRef("default");
  EXPECT_EQ(o->RefCount(), 4);
  // References can be given back in another order than they were taken: 4 goes to 3, 2 and 1 here,
  // and the object lives as long as one is left.
  EXPECT_EQ(o->Release("CollisionManager"), 3);
  EXPECT_EQ(o->Release("default"), 2);
  EXPECT_EQ(o->Release("ObjectManager"), 1);
  EXPECT_EQ(deaths, 0);
  // This call deletes the object and still returns the new count, 0. From here on the pointer
  // dangles, so only the counter on the stack may be read.
  EXPECT_EQ(o->Release("default"), 0);
  EXPECT_EQ(deaths, 1);
}

TEST(ObjectReferences, TargetMarkerHoldsOneReference) {
  int deaths = 0;
  auto* ship = new Stub();
  auto* marker = new Stub(ObjectTypeId::Target, &deaths);
  ship->SetTargetMarker(marker);
  ship->SetTargetMarker(marker);  // the same marker again: still one reference
  // One reference from the creator and one from the ship. Taking another for the repeated call
  // would give 3, and dropping the old one without taking it again would give 1.
  EXPECT_EQ(marker->RefCount(), 2);
  auto* other = new Stub(ObjectTypeId::Target);
  ship->SetTargetMarker(other);
  // Replacing a marker gives back the reference on the old one, so only the creator's is left.
  EXPECT_EQ(marker->RefCount(), 1);
  ship->Release("default");  // the destructor releases the current marker
  EXPECT_EQ(other->RefCount(), 1);
  other->Release("default");
  marker->Release("default");
  EXPECT_EQ(deaths, 1);
}

// A bare IObject: every answer is the interface's.
struct Bare : IObject {
  void Update(float) override {}
  void UpdateRenderRecord() override {}
  void OnCollision(GameObject*, Collider*, Collider*) override {}
  // The number -1 lies inside the range scanned below, which shows that the interface's IsType
  // says no even to the object's own number.
  int GetType() const override { return -1; }
  RenderRecord* GetRenderRecord() override { return nullptr; }
  glm::vec3* GetPosition(glm::vec3* out) const override { return out; }
  ColliderList* GetColliders() override { return nullptr; }
};

TEST(ObjectTypes, IsTypeAndGetTypeOfEveryClass) {
  struct Case {
    std::string name;
    // A factory instead of an instance, so that the object is created inside the loop and owned
    // there.
    std::function<IObject*()> make;
    int type;
    // The complete list of numbers the object must say yes to. Every other scanned number must get
    // a no.
    std::vector<int> isType;
  };
  const std::vector<Case> cases = {
      {"IObject", [] { return new Bare; }, -1, {}},
      {"Object", [] { return new Object; }, 40, {40}},
      {"GameObject", [] { return new GameObject; }, 10, {10, 40}},
      {"PointLight", [] { return new PointLight; }, 9, {10, 40}},  // not 9
  };
  for (const auto& c : cases) {
    // Deletes through the interface's destructor without going through Release, which works here
    // because nobody else holds a reference.
    std::unique_ptr<IObject> o(c.make());
    EXPECT_EQ(o->GetType(), c.type) << c.name;
    // Scanning the whole range catches a wrong yes as well as a missing one. For PointLight it
    // shows that GetType and IsType need not agree: 9 is its type, but only 10 and 40 are
    // accepted.
    for (int n = -1; n <= 60; ++n) {
      const bool want = std::find(c.isType.begin(), c.isType.end(), n) != c.isType.end();
      EXPECT_EQ(o->IsType(n), want) << c.name << " IsType " << n;
    }
  }
  // Objects on the stack must not have their creation reference released, since a count of zero
  // would delete them.
  Object o;
  EXPECT_EQ(o.GetRenderRecord(), nullptr);
  EXPECT_EQ(o.GetColliders(), nullptr);
  GameObject g;
  EXPECT_NE(g.GetColliders(), nullptr);
}

TEST(ObjectTransforms, Conventions) {
  GameObject g;
  const glm::quat yaw90 = math::AxisAngle({0, 1, 0}, kHalfPi);
  glm::vec3 v;

  // World matrix: scale, then rotation, then translation.
  const glm::vec3 s(2, 1, 1), p(10, 0, 0);
  g.SetScale(&s);
  g.SetOrientation(&yaw90);
  g.SetPosition(&p);
  glm::mat4 w;
  g.GetWorldMatrix(&w);
  // Scale takes (1, 0, 0) to (2, 0, 0), the quarter turn takes that to (0, 0, -2), and the
  // translation adds 10 on X. Rotating before scaling would give -1 on Z instead.
  EXPECT_TRUE(Near(math::TransformCoord({1, 0, 0}, w), {10, 0, -2}));
  EXPECT_EQ(w, g.GetWorldXMMatrix());
  EXPECT_TRUE(Near(*g.GetForward(&v), {1, 0, 0}));

  // Rotate about a world axis after the current orientation: local up goes
  // to +Z (the other order would leave it at +Y and turn forward down).
  const glm::vec3 worldX(1, 0, 0), zero(0.0f);
  g.Rotate(&worldX, kHalfPi);
  EXPECT_TRUE(Near(math::Rotate({0, 1, 0}, g.Orientation()), {0, 0, 1}));
  // Forward already lies along world X, the axis of this turn, so it must not move.
  EXPECT_TRUE(Near(*g.GetForward(&v), {1, 0, 0}));
  const glm::quat before = g.Orientation();
  // A zero axis has no direction to normalise. The call must leave the orientation exactly as it
  // was, hence the comparison without tolerance.
  g.Rotate(&zero, 1.0f);
  EXPECT_EQ(g.Orientation(), before);
}

TEST(ObjectTransforms, RotateTowards) {
  struct Case { std::string what; glm::vec3 dir; float maxAngle; glm::vec3 forward; };
  const std::vector<Case> cases = {
      {"clamped to maxAngle", {1, 0, 0}, 0.1f, {std::sin(0.1f), 0, std::cos(0.1f)}},
      {"reaches the target", {5, 0, 0}, 10.0f, {1, 0, 0}},
      {"turns up", {0, 1, 0}, kHalfPi, {0, 1, 0}},
      {"under 0.01 rad ignored", {0.005f, 0, 1}, 1.0f, {0, 0, 1}},
      {"parallel ignored", {0, 0, 7}, 1.0f, {0, 0, 1}},
      {"opposite ignored (no axis)", {0, 0, -1}, 1.0f, {0, 0, 1}},
      {"zero direction ignored", {0, 0, 0}, 1.0f, {0, 0, 1}},
  };
  // Each case starts from a new object facing +Z. The angle to +X is about 1.57, so a limit of 0.1
  // stops at (sin 0.1, 0, cos 0.1), while a limit of 10 stops at the target without overshooting.
  // The length of the direction does not matter. In the small angle case a turn would move forward
  // by 0.005 on X, well above the tolerance of 1e-4.
  for (const auto& c : cases) {
    Object o;
    o.RotateTowards(&c.dir, c.maxAngle);
    glm::vec3 f;
    EXPECT_TRUE(Near(*o.GetForward(&f), c.forward)) << c.what;
  }
}

TEST(ObjectTransforms, SetTransformResetsThePreviousValues) {
  GameObject g;
  const glm::quat q = math::RollPitchYaw(0.2f, 0.7f, -0.4f);
  const glm::mat4 m = math::ScaleRotateTranslate({3, 3, 3}, q, {5, -6, 7});
  g.SetTransform(&m);
  EXPECT_TRUE(Near(g.Position(), {5, -6, 7}));
  EXPECT_TRUE(Near(g.Scale(), {3, 3, 3}));
  // A quaternion and its negative describe the same rotation, and taking a matrix apart may yield
  // either. The absolute dot product is 1 for both.
  EXPECT_NEAR(std::fabs(glm::dot(g.Orientation(), q)), 1.0f, 1e-5f);
  // The previous values must be set along with the current ones, or the jump would look like
  // movement from the old place.
  EXPECT_EQ(g.PreviousPosition(), g.Position());
  EXPECT_EQ(g.PreviousOrientation(), g.Orientation());
  g.Update(0.016f);  // no velocity, no spin
  EXPECT_EQ(g.PreviousPosition(), g.Position());
  EXPECT_EQ(g.PreviousOrientation(), g.Orientation());
}

TEST(ObjectMotion, UpdateCases) {
  struct Case {
    std::string what;
    float health;
    bool isStatic;
    glm::vec3 velocity;
    float dt;
    glm::vec3 wantPosition, wantVelocity;
    // True when Update replaced the planted previous position with the position held before the
    // move.
    bool previousUpdated;
  };
  // Drag takes 0.5 of speed per second, along the velocity and not per axis. For (3, 4, 0) over 2
  // seconds the speed falls from 5 to 4, giving (2.4, 3.2, 0), and the move then uses the reduced
  // velocity: (4.8, 6.4, 0). Health -1 does not count as dead; 0 does.
  const std::vector<Case> cases = {
      {"drag along the velocity, then move", -1, false, {10, 0, 0}, 1.0f, {9.5f, 0, 0}, {9.5f, 0, 0}, true},
      {"drag on a diagonal", 5, false, {3, 4, 0}, 2.0f, {4.8f, 6.4f, 0}, {2.4f, 3.2f, 0}, true},
      {"zero velocity stays zero", -1, false, {0, 0, 0}, 1.0f, {0, 0, 0}, {0, 0, 0}, true},
      {"static keeps its place", -1, true, {10, 0, 0}, 1.0f, {0, 0, 0}, {10, 0, 0}, true},
      {"dead does nothing", 0, false, {10, 0, 0}, 1.0f, {0, 0, 0}, {10, 0, 0}, false},
  };
  for (const auto& c : cases) {
    GameObject g;
    g.SetHealth(c.health);
    g.SetStatic(c.isStatic);
    g.SetVelocity(&c.velocity);
    const glm::vec3 start(0.0f), moved(100, 100, 100);
    g.SetPosition(&start);
    // Make previous differ so an update that runs shows.
    const_cast<glm::vec3&>(g.PreviousPosition()) = moved;
    g.Update(c.dt);
    EXPECT_TRUE(Near(g.GetVelocity(), c.wantVelocity)) << c.what;
    EXPECT_TRUE(Near(g.Position(), c.wantPosition)) << c.what;
    // Drag needs the direction of the velocity, and a zero velocity has none; dividing by its
    // length would give NaN.
    EXPECT_FALSE(std::isnan(g.Position().x)) << c.what;
    // The static object passes this too: it stays where it is, but its previous position is still
    // brought up to date. Only the dead one keeps the planted value.
    EXPECT_EQ(g.PreviousPosition() == start, c.previousUpdated) << c.what;
  }
}

TEST(ObjectMotion, DeadShipUpdatesWhileDying) {
  Stub ship(ObjectTypeId::Fighter);
  ship.SetHealth(0);
  const glm::vec3 v(1, 0, 0);
  ship.SetVelocity(&v);
  ship.Update(1.0f);
  EXPECT_EQ(ship.Position(), glm::vec3(0.0f));
  // Health is still 0, so the dying flag alone lets the update run again.
  ship.dying = true;
  ship.Update(1.0f);
  // Speed 1 loses 0.5 to drag and the rest moves the ship for one second. This also shows that the
  // first call left the velocity alone: a second loss of 0.5 would have stopped the ship at the
  // origin.
  EXPECT_TRUE(Near(ship.Position(), {0.5f, 0, 0}));
}

TEST(ObjectMotion, SpinAboutTheLocalAxisWithDecay) {
  GameObject g;
  const glm::vec3 up(0, 1, 0);
  // Spin speed is in radians per second, so one second at this speed makes a quarter turn.
  g.SetSpin(&up, kHalfPi);
  g.SetSpinDecay(0.0f);
  g.Update(1.0f);
  glm::vec3 f;
  EXPECT_TRUE(Near(*g.GetForward(&f), {1, 0, 0}));

  // The local axis turns with the object: pitch first, then spin about local up.
  GameObject h;
  const glm::quat pitch = math::AxisAngle({1, 0, 0}, kHalfPi);  // local up becomes +Z
  h.SetOrientation(&pitch);
  h.SetSpin(&up, kHalfPi);
  h.SetSpinDecay(1.0f);
  h.Update(1.0f);
  // The spin axis in world space is now +Z, so local up stays where the pitch put it. A spin about
  // world +Y would have moved it.
  EXPECT_TRUE(Near(math::Rotate({0, 1, 0}, h.Orientation()), {0, 0, 1}));
  EXPECT_TRUE(Near(*h.GetForward(&f), {1, 0, 0}));  // forward was -Y, turned about +Z
  // Decay comes after the turn: the full quarter turn was made at the old speed, and only then
  // does the speed drop by 1 to about 0.57.
  EXPECT_NEAR(h.GetSpinSpeed(), kHalfPi - 1.0f, 1e-6f);
  h.Update(5.0f);
  // Five seconds of decay exceed the remaining 0.57. The speed stops at zero instead of going
  // negative and turning the object back.
  EXPECT_EQ(h.GetSpinSpeed(), 0.0f);
}

TEST(ObjectRecords, RenderRecordAndColliders) {
  GameObject g;
  g.SetRenderRecord(new RenderRecord);
  const glm::vec3 s(2, 3, 4), p(1, 2, 3);
  g.SetScale(&s);
  // The scale must be in the record right after SetScale, before UpdateRenderRecord has been
  // called.
  EXPECT_EQ(g.GetRenderRecord()->world[0][0], 2.0f);
  EXPECT_EQ(g.GetRenderRecord()->world[1][1], 3.0f);
  EXPECT_EQ(g.GetRenderRecord()->world[2][2], 4.0f);
  g.SetPosition(&p);
  // Gamma is shared by the whole process. It is put back before the first check that depends on
  // it, so other tests see the old value even if this one fails.
  const float oldGamma = GameSettings::Gamma;
  GameSettings::Gamma = 2.0f;
  g.UpdateRenderRecord();
  GameSettings::Gamma = oldGamma;
  // The shader row holds the reciprocal of the setting: 1 / 2.0 = 0.5.
  EXPECT_EQ(g.GetRenderRecord()->pixelBlock[RenderRecord::kGammaRow].x, 0.5f);
  EXPECT_EQ(g.GetRenderRecord()->world, g.GetWorldXMMatrix());

  Object bare;  // no record: the scale alone
  bare.SetScale(&s);
  EXPECT_EQ(bare.Scale(), s);

  BoundingSphere sphere{{0, 1, 0}, 3};
  Collider* c = g.AddSphereCollider(&sphere, false);
  EXPECT_EQ(c->kind, Collider::Sphere);
  // An ordinary collider starts with its owner's world matrix in its record. The sensor below
  // starts with the identity instead.
  EXPECT_EQ(c->renderRecord->world, g.GetWorldXMMatrix());
  // The shape that is not in use keeps its defaults. The same holds for the sphere inside the box
  // collider below.
  EXPECT_EQ(c->box.extents, glm::vec3(1.0f));
  BoundingOrientedBox box{{1, 0, 0}, {2, 2, 2}, glm::quat(1, 0, 0, 0)};
  Collider* sensor = g.AddBoxCollider(&box, true);
  // The sensor flag passed on creation only marks the collider; this call is what the test uses to
  // put it in the sensor list.
  g.AddSensorCollider(sensor);
  EXPECT_EQ(sensor->kind, Collider::Box);
  EXPECT_TRUE(sensor->isSensor);
  EXPECT_EQ(sensor->renderRecord->world, glm::mat4(1.0f));
  EXPECT_EQ(sensor->sphere.radius, 1.0f);
  // Pointers to colliders survive many more appends.
  for (int i = 0; i < 100; ++i) g.AddSphereCollider(&sphere, false);
  ASSERT_EQ(g.GetSensorColliders().size(), 1u);
  EXPECT_EQ(g.GetSensorColliders()[0], sensor);
  EXPECT_EQ(g.GetSensorColliders()[0]->box.center, glm::vec3(1, 0, 0));
  // Writing through the sensor list and reading through the collider list shows that both reach
  // the same collider, not a copy.
  g.GetSensorColliders()[0]->hits.push_back(&g);
  EXPECT_EQ(&(*g.GetColliders())[1], sensor);
  EXPECT_EQ((*g.GetColliders())[1].hits.size(), 1u);
}

TEST(ObjectCollision, Response) {
  struct Case {
    std::string what;
    int otherType;
    float mass;
    glm::vec3 ownPos, otherPos, otherVelocity;
    glm::vec3 wantVelocity;
    float wantHealth;
  };
  // The push runs from the other's centre to the object's own: (10, 0, 0) gives (200, 0, 0), and
  // the other's velocity (0, 5, 0) is added while the object's own (1, 1, 1) is dropped.
  // Coincident centres give no direction, so only the other's velocity remains. A projectile takes
  // 25 off 100 and does not push. The rail gun row shows that an immovable object is damaged too.
  const std::vector<Case> cases = {
      {"pushed away at 200", ObjectTypeId::GameObject, 0, {10, 0, 0}, {0, 0, 0}, {0, 5, 0}, {200, 5, 0}, 100},
      {"immovable keeps its velocity", ObjectTypeId::GameObject, -1, {10, 0, 0}, {0, 0, 0}, {0, 5, 0}, {1, 1, 1}, 100},
      {"coincident centres: the other's velocity", ObjectTypeId::GameObject, 0, {3, 3, 3}, {3, 3, 3}, {0, 5, 0}, {0, 5, 0}, 100},
      {"projectile damages", ObjectTypeId::Bullet, 0, {10, 0, 0}, {0, 0, 0}, {0, 5, 0}, {1, 1, 1}, 75},
      {"rail gun damages", ObjectTypeId::RailGun, -1, {10, 0, 0}, {0, 0, 0}, {0, 5, 0}, {1, 1, 1}, 75},
  };
  for (const auto& c : cases) {
    GameObject self;
    Stub other(c.otherType);
    // Set in every row, so the rows with an ordinary object also show that damage is taken only
    // from the types that deal it.
    other.damage = 25;
    self.SetHealth(100);
    self.SetMaxHealth(100);
    self.SetMass(c.mass);
    const glm::vec3 v0(1, 1, 1);
    self.SetVelocity(&v0);
    self.SetPosition(&c.ownPos);
    other.SetPosition(&c.otherPos);
    other.SetVelocity(&c.otherVelocity);
    BoundingSphere s{{0, 0, 0}, 1};
    // The object's own collider goes first in OnCollision and the other's second; the direction of
    // the push depends on that order.
    Collider* a = self.AddSphereCollider(&s, false);
    Collider* b = other.AddSphereCollider(&s, false);
    self.OnCollision(&other, a, b);
    EXPECT_TRUE(Near(self.GetVelocity(), c.wantVelocity)) << c.what;
    EXPECT_EQ(self.GetHealth(), c.wantHealth) << c.what;
  }
}

TEST(ObjectCollision, ContactPointsUseTheRotatedColliderCentres) {
  GameObject self, other;
  const glm::quat yaw90 = math::AxisAngle({0, 1, 0}, kHalfPi);
  self.SetOrientation(&yaw90);
  BoundingOrientedBox box{{0, 0, 5}, glm::vec3(1), glm::quat(1, 0, 0, 0)};  // ends up at +X 5
  BoundingSphere sphere{{0, 0, 0}, 1};
  Collider* a = self.AddBoxCollider(&box, false);
  Collider* b = other.AddSphereCollider(&sphere, false);
  const glm::vec3 p(5, -1, 0);  // one unit below the box centre
  other.SetPosition(&p);
  self.OnCollision(&other, a, b);
  // The box centre (5, 0, 0) minus the sphere centre (5, -1, 0) points straight up, and 200 along
  // it is the whole result. Using the objects' positions would give (-5, 1, 0) and push mostly
  // sideways.
  EXPECT_TRUE(Near(self.GetVelocity(), {0, 200, 0}));
}

TEST(ObjectDamage, TakeDamageCases) {
  struct Case {
    std::string what;
    int type;
    float health;
    std::vector<float> hits;
    std::vector<std::string> events;
    float wantHealth;
    bool dying;
    int markerRefsLeft;  // the marker starts with 2: its creator's and the object's
  };
  // The order matters: the emitter is created before it is activated, and the object asks for its
  // own removal last.
  const std::vector<std::string> death = {"Event_CreateEmitter", "Event_ActivateEmitter", "DestroyGameObject"};
  std::vector<std::string> twice = death;
  twice.insert(twice.end(), death.begin(), death.end());
  // Health stops at 0, so 100 minus 150 does not become -50. Ships raise the dying flag instead of
  // asking to be destroyed, and the player also gets no explosion and keeps its marker. A hit on
  // an object already at 0 publishes the whole sequence again, but there is no marker left to
  // release.
  const std::vector<Case> cases = {
      {"invulnerable", ObjectTypeId::GameObject, -1, {50}, {}, -1, false, 2},
      {"wounded", ObjectTypeId::GameObject, 100, {30}, {}, 70, false, 2},
      {"killed: explosion, then destroy", ObjectTypeId::Asteroid, 100, {150}, death, 0, false, 1},
      {"every lethal call repeats, marker released once", ObjectTypeId::Asteroid, 10, {20, 5}, twice, 0, false, 1},
      {"ship: explosion and dying flag", ObjectTypeId::Fighter, 10, {20}, {"Event_CreateEmitter", "Event_ActivateEmitter"}, 0, true, 1},
      {"player: dying flag only", ObjectTypeId::PlayerShip, 10, {20}, {}, 0, true, 2},
  };
  for (const auto& c : cases) {
    Stub g(c.type);
    Recorder rec;
    rec.Listen(g);
    Object* marker = new Object;
    g.SetTargetMarker(marker);
    g.SetHealth(c.health);
    g.SetEffectScale(3.5f);
    const glm::vec3 p(1, 2, 3);
    g.SetPosition(&p);
    for (float h : c.hits) g.TakeDamage(h);
    // Compares names, number and order at once, so an extra or swapped event fails as well.
    EXPECT_EQ(rec.Names(), c.events) << c.what;
    EXPECT_EQ(g.GetHealth(), c.wantHealth) << c.what;
    EXPECT_EQ(g.dying, c.dying) << c.what;
    EXPECT_EQ(marker->RefCount(), c.markerRefsLeft) << c.what;
    // The pointer must be cleared exactly when the reference is given back; otherwise a later
    // release would hit a marker the object no longer holds.
    EXPECT_EQ(g.GetTargetMarker() == nullptr, c.markerRefsLeft == 1) << c.what;
    for (const auto& e : rec.events) {
      if (e.name == "DestroyGameObject") {
        EXPECT_EQ(e.data, &g) << c.what;
        continue;
      }
      const EffectDesc& desc = e.As<EffectDesc>();
      EXPECT_STREQ(desc.key, "KV_Particle_Explosion");
      EXPECT_STREQ(desc.name, "DeathExplosion");
      // The explosion has no owner and carries its own position, so it does not depend on the
      // object that is about to go.
      EXPECT_EQ(desc.owner, nullptr);
      EXPECT_EQ(desc.position, p);
      EXPECT_EQ(desc.attachMode, 0);
      EXPECT_EQ(desc.scale, 3.5f);
    }
    // Gives back the object's reference in the rows where it still holds one, so the next line
    // ends the marker's life in every row.
    g.SetTargetMarker(nullptr);
    marker->Release("default");
  }
}

TEST(ObjectLights, AttachRenamesClashesAndDetachReleases) {
  GameObject* owner = new GameObject;
  PointLight* lights[3] = {new PointLight, new PointLight, new PointLight};
  for (PointLight* l : lights) {
    l->name = "Booster";
    // The light's own name is changed on a clash, not just the key. Attaching does not set the
    // owner here, so SetOwner follows as a second step.
    owner->AttachPointLight(l, "Booster");
    l->SetOwner(owner);
  }
  EXPECT_EQ(lights[0]->name, "Booster");
  EXPECT_EQ(lights[1]->name, "Booster(clone)");
  // The suffix is added until the name is free: "Booster" is taken, "Booster(clone)" is taken by
  // the second light, and the next try fits.
  EXPECT_EQ(lights[2]->name, "Booster(clone)(clone)");
  // A reference to the live map, so the checks after each detach see its current state.
  const auto& map = owner->GetPointLights();
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.at("Booster(clone)"), lights[1]);
  EXPECT_EQ(lights[1]->RefCount(), 2);
  EXPECT_EQ(owner->RefCount(), 1) << "a light follows its owner without a reference";

  Recorder rec;
  // The recorder listens to the light, since the removal event comes from the light and not from
  // its owner.
  rec.Listen(*lights[1]);
  lights[1]->AddRef("test");
  owner->DetachPointLight(lights[1]);
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].name, "RemovePointLight");
  EXPECT_EQ(rec.events[0].data, lights[1]);
  EXPECT_EQ(lights[1]->GetOwner(), nullptr);
  // Three references before the detach, from the creator, the owner and the test; only the owner's
  // is gone.
  EXPECT_EQ(lights[1]->RefCount(), 2);
  EXPECT_EQ(map.count("Booster(clone)"), 0u);

  // A light this object does not hold is left alone.
  PointLight* foreign = new PointLight;
  // The name matches a light that is attached, so a lookup by name alone would remove the wrong
  // one.
  foreign->name = "Booster";
  owner->DetachPointLight(foreign);
  EXPECT_EQ(foreign->RefCount(), 1);
  EXPECT_EQ(map.size(), 2u);
  foreign->Release("default");

  owner->DetachAllPointLights();
  EXPECT_TRUE(map.empty());
  for (PointLight* l : lights) EXPECT_EQ(l->GetOwner(), nullptr);
  owner->DetachPointLight(lights[0]);  // no lights: nothing
  // This frees the first and third lights. The second still has the reference taken as "test",
  // which the next line gives back.
  for (PointLight* l : lights) l->Release("default");
  lights[1]->Release("test");
  owner->Release("default");
}

// Owner and lights let go of each other without an explicit detach: the
// owner's last release detaches what it still holds (each light hears
// "RemovePointLight" and loses its owner), and every light goes with its
// last reference, whichever side goes first.
TEST(ObjectLights, NeitherOwnerNorLightsOutliveTheirLastReference) {
  int lightDeaths = 0, ownerDeaths = 0;
  struct CountedLight : PointLight {
    // Keeps a reference to the counter, which therefore has to outlive the light.
    explicit CountedLight(int& deaths) : deaths_(deaths) {}
    ~CountedLight() override { ++deaths_; }
    int& deaths_;
  };
  for (bool lightsReleasedFirst : {true, false}) {
    lightDeaths = ownerDeaths = 0;
    Stub* owner = new Stub(ObjectTypeId::GameObject, &ownerDeaths);
    PointLight* lights[2] = {new CountedLight(lightDeaths), new CountedLight(lightDeaths)};
    Recorder rec;
    for (PointLight* l : lights) {
      rec.Listen(*l);
      // Both lights ask for the same name, so the second is renamed and neither replaces the other
      // in the map.
      owner->AttachPointLight(l, "Wing");
      l->SetOwner(owner);
    }
    if (lightsReleasedFirst) {
      for (PointLight* l : lights) l->Release("default");
      EXPECT_EQ(lightDeaths, 0) << "the owner still holds them";
      // The owner now holds the last reference to both lights, so this one call ends all three
      // objects. Each light has to publish its removal before it goes.
      owner->Release("default");
      EXPECT_EQ(ownerDeaths, 1);
      EXPECT_EQ(lightDeaths, 2);
      EXPECT_EQ(rec.Names(), (std::vector<std::string>{"RemovePointLight", "RemovePointLight"}));
    } else {
      // The extra reference lets the test look at the lights after their owner is gone.
      for (PointLight* l : lights) l->AddRef("test");
      owner->Release("default");
      EXPECT_EQ(ownerDeaths, 1);
      for (PointLight* l : lights) {
        EXPECT_EQ(l->GetOwner(), nullptr);
        EXPECT_EQ(l->RefCount(), 2);  // the creation reference and the test's
        l->Update(0.1f);              // no owner: nothing to follow
        l->Release("test");
        l->Release("default");
      }
      EXPECT_EQ(lightDeaths, 2);
    }
  }
}

TEST(ObjectLights, LightFollowsItsOwnerAndLetsGoWhenItDies) {
  Stub* owner = new Stub(ObjectTypeId::Asteroid);
  owner->SetHealth(10);
  const glm::quat yaw90 = math::AxisAngle({0, 1, 0}, kHalfPi);
  const glm::vec3 p(100, 0, 0);
  owner->SetOrientation(&yaw90);
  owner->SetPosition(&p);
  PointLight* light = new PointLight;
  light->offset = glm::vec3(0, 0, 10);
  light->SetRange(1000);
  light->pulsing = true;
  light->pulseRate = math::kPi;  // cos(pi * t)^2
  owner->AttachPointLight(light, light->name);
  light->SetOwner(owner);
  light->Update(0.25f);
  // The offset is in the owner's space: the quarter turn takes (0, 0, 10) to (10, 0, 0), and the
  // owner's position adds 100.
  EXPECT_TRUE(Near(light->worldPosition, {110, 0, 0}));
  EXPECT_EQ(light->Position(), light->worldPosition);
  // After 0.25 seconds the phase is pi / 4, and cos squared of that is 0.5, so the range of 1000
  // is halved.
  EXPECT_NEAR(light->GetRange(), 500.0f, 1e-2f);

  // The light is not told of the death. It has to notice the owner's zero health in its own Update
  // and detach itself there.
  owner->SetHealth(0);
  light->Update(0.25f);
  EXPECT_EQ(light->GetOwner(), nullptr);
  EXPECT_TRUE(owner->GetPointLights().empty());
  EXPECT_EQ(owner->RefCount(), 1);
  // The detach gave back the owner's reference, so this is the light's last one.
  light->Release("default");
  owner->Release("default");
}

}  // namespace
