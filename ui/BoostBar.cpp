/*
 * Keeps a counted reference to one ship and, on each update, shows its boost-fuel ratio as fill
 * and colour.
 */
#include "ui/BoostBar.h"

#include "ships/PlayerShip.h"

BoostBar::~BoostBar() { SetShip(nullptr); }

void BoostBar::SetShip(PlayerShip* ship) {
  // The new ship is referenced first, so setting the same ship again cannot drop its last
  // reference.
  if (ship) ship->AddRef("default");
  if (ship_) ship_->Release("default");
  ship_ = ship;
}

glm::vec4 BoostBar::ColourOf(float fill) {
  return fill > 0.0f ? glm::vec4(1.0f - fill, fill, 0.0f, 1.0f) : glm::vec4(1.0f, 0.0f, -fill, 1.0f);
}

float BoostBar::Value(const PlayerShip& ship) const { return ship.GetBoostFuel() / ship.GetMaxBoostFuel(); }

void BoostBar::Update(float dt) {
  if (dt <= 0.0f || !ship_ || ship_->IsDying()) return;
  fill_ = Value(*ship_);
  if (renderRecord) renderRecord->pixelBlock[0][0] = fill_;
  SetColor(ColourOf(fill_));
  ScreenObject::Update(dt);
}
