#pragma once
// BoostBar: the boost-fuel gauge of the player HUD, filled from the bottom
// with fuel / maximum fuel and coloured from red (empty) to green (full).
// SpeedBar (ui/SpeedBar.h) is the same gauge for the ship's throttle.

#include "graphics/text/ScreenObject.h"

class PlayerShip;

class BoostBar : public ScreenObject {
public:
  BoostBar() = default;
  ~BoostBar() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::BoostBar || ScreenObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::BoostBar; }
  // Nothing for dt <= 0 or a dying ship.
  void Update(float dt) override;

  // Held (tag "default"); null lets go.
  void SetShip(PlayerShip* ship);
  PlayerShip* GetShip() const { return ship_; }
  float GetFill() const { return fill_; }
  // (1 - fill, fill, 0, 1) above 0, else (1, 0, -fill, 1).
  static glm::vec4 ColourOf(float fill);

protected:
  // The value shown, 0..1 (above 1 while boosting for the speed).
  virtual float Value(const PlayerShip& ship) const;

private:
  float fill_ = 0.0f;
  PlayerShip* ship_ = nullptr;
};
