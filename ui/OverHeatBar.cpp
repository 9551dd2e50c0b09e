/*
 * Turns the state of the held weapon into a fraction and cuts the fill picture to it. SetWeapon
 * chooses what is watched, Update picks a formula by the weapon's type and stores the result in
 * fill_, and ShowFill copies that to the picture's record. The weapon is held by a counted
 * reference, which the destructor drops before it gives up the two pictures.
 */
#include "ui/OverHeatBar.h"

#include <algorithm>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/ChargeGun.h"
#include "ships/LaserGun.h"
#include "ships/RailGun.h"

OverHeatBar::OverHeatBar() : frame_(new ScreenObject), fillPicture_(new ScreenObject) {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "OverHeatMeter");
}

OverHeatBar::~OverHeatBar() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
  SetWeapon(nullptr);
  for (ScreenObject* picture : {frame_, fillPicture_}) {
    // Published before the release, so the bar's own reference still stands while listeners handle
    // the event.
    picture->Publish(ev::DestroyGameObject, picture);
    picture->Release("default");
  }
}

void OverHeatBar::SetWeapon(Component* weapon) {
  // The new weapon is referenced before the old one is released, so passing the same weapon twice
  // can't drop its last reference in between.
  if (weapon) weapon->AddRef("default");
  if (weapon_) {
    // A link that already points to another widget is left alone.
    if (weapon_->GetHudWidget() == this) weapon_->SetHudWidget(nullptr);
    weapon_->Release("default");
  }
  weapon_ = weapon;
}

void OverHeatBar::ShowFill() {
  if (RenderRecord* r = fillPicture_->GetRenderRecord()) {
    r->pixelBlock[1][0] = fill_;
    r->pixelBlock[1][1] = 0.0f;
  }
}

void OverHeatBar::Update(float dt) {
  elapsed_ += dt;
  switch (weapon_ ? weapon_->GetType() : -1) {
    case ObjectTypeId::LaserGun: {
      const auto* laser = static_cast<const LaserGun*>(weapon_);
      fill_ = laser->GetHeat() / laser->GetHeatCapacity();
      // Overheated: the gauge stays as it was drawn last.
      if (laser->IsOverheated()) {
        // Only the number goes to 1, for GetFill; the picture isn't touched because ShowFill is
        // skipped.
        fill_ = 1.0f;
      } else {
        ShowFill();
      }
      break;
    }
    case ObjectTypeId::ChargeGun: {
      const auto* gun = static_cast<const ChargeGun*>(weapon_);
      // A charge time of 1.5 against a maximum of 2 gives 0.75; longer holds stay at 1, and the
      // gauge drops to 0 as soon as charging ends.
      fill_ = gun->IsCharging() ? std::min(1.0f, gun->GetChargeTime() / gun->GetMaximumChargeTime()) : 0.0f;
      ShowFill();
      // Adds to the fill picture's green; shows only once its colour switch is set.
      if (RenderRecord* r = fillPicture_->GetRenderRecord()) r->pixelBlock[RenderRecord::kColorRow].y += fill_;
      break;
    }
    case ObjectTypeId::RailGun: {
      // A one-second ramp up from each shot until the next is allowed, then down.
      const auto* rail = static_cast<const RailGun*>(weapon_);
      // With dt 0.25 it takes four updates from 0 to 1, and as many back.
      fill_ = rail->JustFired() ? std::min(1.0f, fill_ + dt) : std::max(0.0f, fill_ - dt);
      ShowFill();
      break;
    }
    default:
      break;
  }
  fillPicture_->Update(dt);
}
