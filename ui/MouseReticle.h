#pragma once
// MouseReticle: where the player looks (the look frame the mouse steers),
// projected onto the screen. ShipReticle (ui/ShipReticle.h) does the same for
// the hull's own forward axis. A direction behind the camera draws nothing
// (its fill is 0) until it comes back in front.

#include "graphics/text/ScreenObject.h"

class PlayerShip;

class MouseReticle : public ScreenObject {
public:
  MouseReticle() = default;
  ~MouseReticle() override;

  bool IsType(int typeId) const override {
    return typeId == ObjectTypeId::MouseReticle || ScreenObject::IsType(typeId);
  }
  int GetType() const override { return ObjectTypeId::MouseReticle; }
  void Update(float dt) override;

  // Held (tag "default"); null lets go.
  void SetShip(PlayerShip* ship);
  PlayerShip* GetShip() const { return ship_; }

protected:
  // The direction shown.
  virtual glm::vec3 Direction(const PlayerShip& ship) const;

private:
  PlayerShip* ship_ = nullptr;
};
