/*
 * Copies the ship's shield fraction into the gauge's record and switches the colour while that
 * fraction changes, with lastFill_ kept from update to update for the comparison.
 */
#include "ui/ShieldBar.h"

#include "ships/Ship.h"

ShieldBar::~ShieldBar() { SetShip(nullptr); }

void ShieldBar::SetShip(Ship* ship) {
  if (ship) ship->AddRef("default");
  if (ship_) ship_->Release("default");
  ship_ = ship;
}

void ShieldBar::Update(float dt) {
  // Zero means no flash is running. With dt 0.1, a single change sets 0.1, the next update makes
  // 0.2, and at 0.3 the still colour returns.
  if (flashTimer_ != 0.0f) flashTimer_ += dt;
  if (ship_) {
    // A ship without a shield shows an empty gauge.
    const float maximum = ship_->GetMaxShield();
    const float fill = maximum > 0.0f ? ship_->GetShield() / maximum : 0.0f;
    if (fill != lastFill_) {
      SetColor(kFlashColour);
      flashTimer_ += dt;
    } else if (flashTimer_ >= kFlashTime) {
      SetColor(kStillColour);
      flashTimer_ = 0.0f;
    }
    lastFill_ = fill;
  }
  if (renderRecord) renderRecord->pixelBlock[0][0] = lastFill_;
  ScreenObject::Update(dt);
}
