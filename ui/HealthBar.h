#pragma once
// HealthBar: the hull gauge of the player HUD. It fills from the bottom with
// hull / maximum hull (pixel float 0) and shows its low-hull picture below
// 30 %; while the shield is down as well it sounds the warning, at most
// every 2 s.

#include <cstdint>

#include "core/EventBus.h"
#include "core/SoundIds.h"
#include "graphics/text/ScreenObject.h"

class Ship;

class HealthBar : public ScreenObject, public Subscriber {
public:
  static constexpr uint32_t kWarningSound = sound::kPlayWarningLowHull;
  static constexpr float kLowHull = 0.3f;
  static constexpr float kWarningInterval = 2.0f;

  HealthBar();
  ~HealthBar() override;

  bool IsType(int typeId) const override {
    return typeId == ObjectTypeId::HealthBar || ScreenObject::IsType(typeId);
  }
  int GetType() const override { return ObjectTypeId::HealthBar; }
  // Nothing for dt <= 0.
  void Update(float dt) override;
  // The input's "KeyUp" reaches it and is ignored.
  void HandleEvent(const char*, Publisher*, void*, void*) override {}

  // Held (tag "default"); null lets go.
  void SetShip(Ship* ship);
  Ship* GetShip() const { return ship_; }
  // The low-hull picture and the repair notice (kept, never shown); held.
  void SetWarningQuads(ScreenObject* lowHealthText, ScreenObject* repairText);
  ScreenObject* GetLowHealthQuad() const { return lowHealth_; }
  ScreenObject* GetRepairQuad() const { return repair_; }
  // Subscribed to input's "KeyUp" until destroyed.
  void ListenTo(Publisher* input);
  float GetFill() const { return fill_; }

private:
  float fill_ = 0.0f;
  Ship* ship_ = nullptr;
  ScreenObject* lowHealth_ = nullptr;
  ScreenObject* repair_ = nullptr;
  float elapsed_ = 0.0f;
  float nextWarning_ = 0.0f;
  Publisher* input_ = nullptr;
};
