/*
 * Tests two objects' colliders against each other in world space and acts on the result.
 * CollideNarrow places copies of both sides, asks Touch about the pairs, then notes sensor hits at
 * once and runs the collision responses at the end. The stored colliders keep their local shapes;
 * only sensors' hit lists grow here.
 */
#include "world/NarrowPhase.h"

namespace {

// A copy of c placed for the narrow phase: a box into world space, a sphere
// only moved to the owner's position.
Collider Placed(const GameObject* owner, const Collider& c) {
  // Takes over only kind, sensor flag and shape, so a hit must be noted on the stored collider,
  // not on this copy.
  Collider w;
  w.kind = c.kind;
  w.isSensor = c.isSensor;
  if (c.kind == Collider::Sphere) {
    w.sphere = c.sphere;
    w.sphere.center += owner->Position();
  } else {
    w.box = c.box;
    TransformToWorld(owner, &w);
  }
  return w;
}

}  // namespace

void TransformToWorld(const GameObject* owner, Collider* c) {
  const glm::quat& q = owner->Orientation();
  if (c->kind == Collider::Sphere) {
    c->sphere.radius *= owner->Scale().x;
    c->sphere.center = math::Rotate(c->sphere.center, q) + owner->Position();
  } else {
    c->box.extents *= owner->Scale();
    c->box.orientation = math::QuaternionThen(c->box.orientation, q);
    c->box.center = math::Rotate(c->box.center, q) + owner->Position();
  }
}

bool Touch(const Collider& a, const Collider& b) {
  const bool aSphere = a.kind == Collider::Sphere, bSphere = b.kind == Collider::Sphere;
  if (aSphere && bSphere) {
    const glm::vec3 d = a.sphere.center - b.sphere.center;
    const float reach = a.sphere.radius + b.sphere.radius;
    // Squares spare a root: radii 2 and 3 with centres 5 apart give 25 <= 25, a touch.
    return glm::dot(d, d) <= reach * reach;
  }
  if (aSphere) return b.box.Intersects(a.sphere);
  if (bSphere) return a.box.Intersects(b.sphere);
  return a.box.Intersects(b.box);
}

bool CollideNarrow(GameObject* a, GameObject* b) {
  ColliderList* ownList = a->GetColliders();
  ColliderList* otherList = b->GetColliders();
  if (!ownList || ownList->empty() || !otherList) return false;
  Collider* contactA = nullptr;
  Collider* contactB = nullptr;
  for (Collider& A : *ownList) {
    const Collider wa = Placed(a, A);
    for (Collider& B : *otherList) {
      if (A.isSensor && B.isSensor) continue;  // sensors never meet sensors
      if (!Touch(wa, Placed(b, B))) continue;
      if (A.isSensor) {
        // A sensor that touches two solid colliders of b lists b twice.
        A.hits.push_back(b);
      } else if (B.isSensor) {
        B.hits.push_back(a);
      } else {
        contactA = &A;
        contactB = &B;
      }
    }
  }
  // Responses wait until both loops are done, so OnCollision cannot disturb the lists being
  // walked.
  if (!contactA) return false;
  a->OnCollision(b, contactA, contactB);
  b->OnCollision(a, contactB, contactA);
  return true;
}
