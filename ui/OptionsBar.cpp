/*
 * Samples the watched value in Update, and UpdateRenderRecord passes the resulting fill on.
 */
#include "ui/OptionsBar.h"

void OptionsBar::Update(float) {
  if (target_) fill_ = *target_ / maximum_;
}

void OptionsBar::UpdateRenderRecord() {
  ScreenObject::UpdateRenderRecord();
  if (!renderRecord) return;
  renderRecord->pixelBlock[1][0] = fill_;
  renderRecord->pixelBlock[1][1] = 0.0f;
}
