#pragma once
// ReadyIcon: the ready / not-ready picture of a secondary weapon or a
// missile defence. Its own record stays hidden; it swaps its two pictures
// (same place) when the part's ready flag changes, and leaves them as they
// are while the part's ship is dead or the part has none.

#include "graphics/text/ScreenObject.h"

class Component;

class ReadyIcon : public ScreenObject {
public:
  ReadyIcon();
  // Unregisters, clears the part's link to it, asks for both pictures to go.
  ~ReadyIcon() override;

  bool IsType(int typeId) const override {
    return typeId == ObjectTypeId::ReadyIcon || ScreenObject::IsType(typeId);
  }
  int GetType() const override { return ObjectTypeId::ReadyIcon; }
  void Update(float dt) override;
  // The record of the picture that matches what is shown.
  virtual void DrawCurrent();

  // Held (tag "default"); null lets go.
  void SetComponent(Component* part);
  Component* GetComponent() const { return part_; }
  ScreenObject* ReadyPicture() const { return ready_; }
  ScreenObject* NotReadyPicture() const { return notReady_; }
  bool ShowsReady() const { return shownReady_; }

private:
  Component* part_ = nullptr;
  ScreenObject* ready_;
  ScreenObject* notReady_;
  bool shownReady_ = false;
};
