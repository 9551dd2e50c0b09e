/*
 * Keeps a counted reference to its spawner, adding the new one before releasing the old, so
 * setting the same one again is harmless to the count.
 */
#include "ships/CapitalShip.h"

#include "missions/ShipSpawner.h"

CapitalShip::CapitalShip() { proxy->radius = 50000.0f; }

CapitalShip::~CapitalShip() { SetSpawner(nullptr); }

void CapitalShip::SetSpawner(ShipSpawner* spawner) {
  if (spawner) spawner->AddRef("default");
  if (spawner_) spawner_->Release("default");
  spawner_ = spawner;
}
