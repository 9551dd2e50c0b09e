#pragma once
// CapitalShip: the slow carrier of the missions. It ignores every
// collision (only the rail gun's hits reach it) and carries its own ship
// spawner, its fighter bay. So far it holds what its factory gives it; its
// route along the waypoints and the launch of its wave join it with the big
// ships' AI. Until then it flies by the ship's flight model alone.

#include "ships/AIShip.h"

class ShipSpawner;

class CapitalShip : public AIShip {
public:
  CapitalShip();
  ~CapitalShip() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::CapitalShip || AIShip::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::CapitalShip; }
  void OnCollision(GameObject*, Collider*, Collider*) override {}

  // Holds the fighter bay (tag "default"); null clears.
  void SetSpawner(ShipSpawner* spawner);
  ShipSpawner* GetSpawner() const { return spawner_; }

private:
  ShipSpawner* spawner_ = nullptr;
};
