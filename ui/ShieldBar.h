#pragma once
// ShieldBar: the shield gauge, drawn around the hull gauge. It fills with
// shield / maximum shield, turns white while the value changes and back to
// cyan once it has stood still at a frame where at least 0.25 s have
// gathered on its flash timer.

#include "core/EventBus.h"
#include "graphics/text/ScreenObject.h"

class Ship;

class ShieldBar : public ScreenObject, public Subscriber {
public:
  static constexpr float kFlashTime = 0.25f;
  static constexpr glm::vec4 kFlashColour{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr glm::vec4 kStillColour{0.0f, 1.0f, 1.0f, 1.0f};

  ShieldBar() = default;
  ~ShieldBar() override;

  bool IsType(int typeId) const override {
    return typeId == ObjectTypeId::HealthBar || ScreenObject::IsType(typeId);
  }
  int GetType() const override { return ObjectTypeId::HealthBar; }
  void Update(float dt) override;
  // Subscribed to nothing.
  void HandleEvent(const char*, Publisher*, void*, void*) override {}

  // Held (tag "default"); null lets go.
  void SetShip(Ship* ship);
  Ship* GetShip() const { return ship_; }
  float GetLastFill() const { return lastFill_; }
  float GetFlashTimer() const { return flashTimer_; }

private:
  Ship* ship_ = nullptr;
  float lastFill_ = 0.0f;
  float flashTimer_ = 0.0f;
};
