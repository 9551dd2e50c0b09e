#pragma once
// The view at the start of play: while no player ship flies (nothing in the
// player layer drives the camera), the camera looks from where the player's
// chase camera would be at the level's player start, along its heading.
// It hears the level's "CreatePlayerShip" while the level loads.

#include "core/EventBus.h"
#include "platform/math/Math.h"

class ObjectManager;
struct Camera;

class StartCamera : public Subscriber {
public:
  // The chase camera's offsets: behind and above the ship.
  static constexpr float kBehind = 450.0f;
  static constexpr float kAbove = 150.0f;

  // "CreatePlayerShip": the first placement is the start.
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;
  // Places camera when there is a start and the player layer is empty.
  void Apply(const ObjectManager& objects, Camera* camera) const;
  void Forget() { known_ = false; }

  bool Known() const { return known_; }
  const glm::vec3& Eye() const { return eye_; }
  const glm::vec3& Forward() const { return forward_; }
  const glm::vec3& Up() const { return up_; }

private:
  bool known_ = false;
  glm::vec3 eye_{0.0f}, forward_{0.0f, 0.0f, 1.0f}, up_{0.0f, 1.0f, 0.0f};
};
