#pragma once
// The narrow phase of the object manager: the colliders of a broad-phase
// pair tested in world space. Spheres get only their owner's position (they
// are neither rotated nor scaled); boxes are scaled per axis, turned (box
// rotation first, then the owner's) and moved. Sensors detect but never
// cause a collision response.

#include "core/GameObject.h"

// A local collider into world space, in place: a sphere's radius grows with
// the owner's x scale and its centre turns and moves with the owner; a box's
// extents grow with the scale per axis, its orientation is the box's
// followed by the owner's, its centre turns and moves with the owner.
void TransformToWorld(const GameObject* owner, Collider* collider);

// Whether two world-space volumes touch (touching counts).
bool Touch(const Collider& a, const Collider& b);

// Every collider of a against every collider of b, on copies. A sensor's hit
// list gains the solid object it touches (solid colliders' lists stay
// empty: nobody reads them). When a solid pair touched, both OnCollision
// run with the last such pair (a's first) and the result is true.
bool CollideNarrow(GameObject* a, GameObject* b);
