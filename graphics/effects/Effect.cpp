/*
 * Keeps the effect's one reference to its owner balanced while owners are set, adopted, released
 * or the effect is destroyed.
 */
#include "graphics/effects/Effect.h"

Effect::~Effect() { ReleaseOwner(); }

void Effect::Update(float) { active = true; }

void Effect::SetOwner(Object* newOwner) {
  if (newOwner == owner && !ownerAdopted) return;
  // Taken before the old reference is dropped, so setting an adopted owner again cannot free it in
  // between.
  if (newOwner) newOwner->AddRef(kOwnerTag);
  ReleaseOwner();
  owner = newOwner;
}

void Effect::AdoptOwner(Object* newOwner) {
  ReleaseOwner();
  owner = newOwner;
  ownerAdopted = newOwner != nullptr;
}

void Effect::ReleaseOwner() {
  Object* old = owner;
  owner = nullptr;
  ownerAdopted = false;
  if (old) old->Release(kOwnerTag);
}
