/*
 * Follows a ship's hull and turns it into the gauge's fill, the low-hull picture and a repeated
 * warning sound. The ship and the two pictures are held by reference count and swapped through
 * their setters, which the destructor calls with null to let go. The input is a bare pointer and
 * must outlive the bar.
 */
#include "ui/HealthBar.h"

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Ship.h"

HealthBar::HealthBar() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "HealthBar");
}

HealthBar::~HealthBar() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
  if (input_) input_->Unsubscribe(this, ev::KeyUp);
  SetShip(nullptr);
  SetWarningQuads(nullptr, nullptr);
}

// The new ship is held before the old one is released, so setting the same ship again cannot drop
// its last reference in between.
void HealthBar::SetShip(Ship* ship) {
  if (ship) ship->AddRef("default");
  if (ship_) ship_->Release("default");
  ship_ = ship;
}

void HealthBar::SetWarningQuads(ScreenObject* lowHealthText, ScreenObject* repairText) {
  for (ScreenObject* q : {lowHealthText, repairText})
    if (q) q->AddRef("default");
  for (ScreenObject* q : {lowHealth_, repair_})
    if (q) q->Release("default");
  lowHealth_ = lowHealthText;
  repair_ = repairText;
}

void HealthBar::ListenTo(Publisher* input) {
  if (input_ || !input) return;
  input_ = input;
  input->Subscribe(this, ev::KeyUp);
}

void HealthBar::Update(float dt) {
  if (dt <= 0.0f) return;
  elapsed_ += dt;
  if (ship_) {
    fill_ = ship_->GetHealth() / ship_->GetMaxHealth();
    RenderRecord* warning = lowHealth_ ? lowHealth_->GetRenderRecord() : nullptr;
    if (fill_ >= kLowHull || ship_->IsDying()) {
      if (warning) warning->visible = false;
    } else {
      if (warning) warning->visible = true;
      // The first warning can sound at once, since nextWarning_ starts at 0. After one at 7.5 s
      // the next comes later than 9.5 s, even if the hull recovered in between.
      if (elapsed_ > nextWarning_ && ship_->GetShield() <= 0.0f) {
        nextWarning_ = elapsed_ + kWarningInterval;
        if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventOnListener(kWarningSound, 0);
      }
    }
  }
  if (renderRecord) renderRecord->pixelBlock[0][0] = fill_;
  ScreenObject::Update(dt);
}
