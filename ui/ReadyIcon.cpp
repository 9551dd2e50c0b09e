/*
 * Shows one of two pictures according to a part's ready flag. Update compares the flag with
 * shownReady_ and touches the pictures only when they differ, while DrawCurrent uses shownReady_
 * to choose whose record to refresh. The part is held by a counted reference until SetComponent
 * replaces it or the destructor lets it go.
 */
#include "ui/ReadyIcon.h"

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Component.h"
#include "ships/Ship.h"

namespace {

void SetVisible(ScreenObject* picture, bool visible) {
  if (RenderRecord* r = picture->GetRenderRecord()) r->visible = visible;
}

}  // namespace

ReadyIcon::ReadyIcon() : ready_(new ScreenObject), notReady_(new ScreenObject) {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "MissileIcon");
}

ReadyIcon::~ReadyIcon() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
  SetComponent(nullptr);
  for (ScreenObject* picture : {ready_, notReady_}) {
    picture->Publish(ev::DestroyGameObject, picture);
    picture->Release("default");
  }
}

void ReadyIcon::SetComponent(Component* part) {
  // Referenced before the old part is released, so setting the same part again can't free it
  // halfway.
  if (part) part->AddRef("default");
  if (part_) {
    if (part_->GetHudWidget() == this) part_->SetHudWidget(nullptr);
    part_->Release("default");
  }
  part_ = part;
}

void ReadyIcon::Update(float dt) {
  if (!part_) return;
  const Ship* ship = part_->GetParent();
  if (!ship || !ship->IsAlive()) return;
  const bool ready = part_->IsReady();
  // shownReady_ starts false, so a part that is ready from the start swaps the pictures on the
  // first update with a living ship.
  if (ready && !shownReady_) {
    shownReady_ = true;
    SetVisible(ready_, true);
    SetVisible(notReady_, false);
    ready_->Update(dt);
  } else if (!ready && shownReady_) {
    shownReady_ = false;
    SetVisible(ready_, false);
    SetVisible(notReady_, true);
    notReady_->Update(dt);
  }
}

void ReadyIcon::DrawCurrent() { (shownReady_ ? ready_ : notReady_)->UpdateRenderRecord(); }
