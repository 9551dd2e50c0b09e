#pragma once
// MouseDrag: the line from the mouse reticle toward the ship reticle. Its
// mesh ("UnitQuadCenterX") grows from its position along its up axis; it
// sits at the look point, turned toward the hull's point, and shows as much
// of its length (pixel float 0) as the steering angle is large: nothing
// within 0.02 rad, all of it from about 0.42 rad.

#include "graphics/text/ScreenObject.h"

class PlayerShip;

class MouseDrag : public ScreenObject {
public:
  static constexpr float kDeadAngle = 0.02f;
  static constexpr float kFillPerRadian = 2.5f;

  MouseDrag() = default;
  ~MouseDrag() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::MouseDrag || ScreenObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::MouseDrag; }
  void Update(float dt) override;

  // Held (tag "default"); null lets go.
  void SetShip(PlayerShip* ship);
  PlayerShip* GetShip() const { return ship_; }

private:
  PlayerShip* ship_ = nullptr;
};
