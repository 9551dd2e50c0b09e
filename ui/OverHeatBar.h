#pragma once
// OverHeatBar: the heat or charge gauge of a primary weapon: a frame
// picture and a fill picture at the same place, the fill cut from the left
// (pixel floats 4 and 5). Its own record stays hidden. It follows a laser's
// heat (frozen while overheated), a charge gun's charge, or a rail gun's
// one-second ramp after a shot.

#include "graphics/text/ScreenObject.h"

class Component;

class OverHeatBar : public ScreenObject {
public:
  OverHeatBar();
  // Unregisters, clears the weapon's link to it and asks for both pictures to go.
  ~OverHeatBar() override;

  bool IsType(int typeId) const override {
    return typeId == ObjectTypeId::OverHeatBar || ScreenObject::IsType(typeId);
  }
  int GetType() const override { return ObjectTypeId::OverHeatBar; }
  void Update(float dt) override;

  // Held (tag "default"); null lets go (and clears its link to the bar).
  void SetWeapon(Component* weapon);
  Component* GetWeapon() const { return weapon_; }
  ScreenObject* FramePicture() const { return frame_; }
  ScreenObject* FillPicture() const { return fillPicture_; }
  float GetFill() const { return fill_; }

private:
  void ShowFill();

  float fill_ = 0.0f;
  float elapsed_ = 0.0f;
  ScreenObject* frame_;
  ScreenObject* fillPicture_;
  Component* weapon_ = nullptr;
};
