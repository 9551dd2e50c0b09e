#pragma once
// OptionsBar: the slider of the options screen. It shows *target / maximum
// as a horizontal fill from the left (pixel floats 4 and 5) of its quad.
// It answers as a plain screen object.

#include "graphics/text/ScreenObject.h"

class OptionsBar : public ScreenObject {
public:
  OptionsBar() = default;

  // fill := *target / maximum (nothing without a target).
  void Update(float dt) override;
  // As a screen object, then float 4 := fill, float 5 := 0 (fill on).
  void UpdateRenderRecord() override;

  void SetTarget(float* value) { target_ = value; }
  float* GetTarget() const { return target_; }
  void SetMaximum(float value) { maximum_ = value; }
  float GetMaximum() const { return maximum_; }
  float GetFill() const { return fill_; }

private:
  float* target_ = nullptr;
  float maximum_ = 0.0f;
  float fill_ = 0.0f;
};
