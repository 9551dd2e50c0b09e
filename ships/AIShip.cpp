#include "ships/AIShip.h"

#include "graphics/readers/LoadoutTypes.h"
#include "ships/PlayerShip.h"

AIShip::~AIShip() { SetPlayer(nullptr); }

void AIShip::SetPlayer(PlayerShip* player) {
  if (player) player->AddRef("default");
  if (player_) player_->Release("default");
  player_ = player;
}

void AIShip::FillLoadoutValues(LoadoutShipValues* values) const {
  Ship::FillLoadoutValues(values);
  if (!values) return;
  values->caffeine = caffeine_;
  values->aggression = aggression_;
  values->stormtrooper = stormtrooper_;
  values->grouping = grouping_;
}

void AIShip::ApplyLoadoutValues(const LoadoutShipValues& values) {
  Ship::ApplyLoadoutValues(values);
  caffeine_ = values.caffeine;
  aggression_ = values.aggression;
  stormtrooper_ = values.stormtrooper;
  grouping_ = values.grouping;
}
