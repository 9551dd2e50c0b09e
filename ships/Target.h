#pragma once
// Target: the HUD marker of one world object (ship, component, objective,
// the station, the warp point). Every frame it projects the object: on
// screen it shows an icon over it (scaled by distance and size) and, while a
// player launcher holds a lock on it, the lock icon; off screen an arrow at
// the screen edge points toward it. Enemy markers also carry a lead icon
// (where to shoot) and are how the player picks a target: Tab or T selects
// the enemy marker nearest to the screen centre.
//
// Holds (tag "default") the player, the marked object and its quads; the
// marked object holds the marker as its target marker, and each of the two
// input subscriptions ("KeyDown", "KeyUp") holds a reference. When the
// object dies the marker asks for itself and its quads to go; Detach lets go
// of the links early when the marker is removed first.

#include <cstdint>
#include <vector>

#include "core/EventBus.h"
#include "core/GameObject.h"

class PlayerShip;
class ScreenObject;
struct Camera;
struct Texture;

enum class MarkerKind : int32_t { Enemy = 0, Objective = 1, Diamond = 2, Warp = 3, Ally = 4, None = 5 };

// One frame of the warp arrow's animation: a texture index and how long it shows.
struct MarkerFrame {
  int32_t textureIndex = 0;
  float duration = 0.0f;
};

class Target : public GameObject, public Subscriber {
public:
  static constexpr const char* kTag = "default";
  static constexpr const char* kInputTag = "ObjectManager";
  static constexpr float kMinScale = 0.05f;
  static constexpr uint8_t kTab = 9;
  static constexpr uint8_t kKeyT = 84;
  // Distance colouring of enemy and ally markers: alpha 1 at the player,
  // falling to 0.25 at 11250 units; other kinds 0.75.
  static constexpr float kFarAlpha = 0.25f;
  static constexpr float kOtherAlpha = 0.75f;
  // Where the edge arrow sits, as a fraction of the screen half-size.
  static constexpr float kArrowRadius = 0.33f;
  static constexpr float kWarpArrowRadius = 0.45f;

  Target();
  ~Target() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Target || GameObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Target; }
  void Update(float dt) override;
  // "KeyDown" Tab/T selects, "KeyUp" Tab/T refreshes the player's lock.
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;

  void SetColor(const glm::vec4& rgba);
  // Offers this marker as the player's target.
  void TrySelect();
  // Once: the player's target (when it is this marker), the marked object's
  // link and the two input subscriptions are let go.
  void Detach();
  // The lead icon (when there is one), the icon and the arrow are hidden.
  void HideAll();
  // A player launcher holds a complete lock on the marked object.
  bool IsLocked() const;

  // Set by the marker factory. Each setter holds the new object and lets go
  // of the old one.
  void SetKind(MarkerKind value) { kind_ = value; }
  void SetTracked(GameObject* object);
  void SetPlayerShip(PlayerShip* ship);
  void SetIcon(ScreenObject* quad);
  void SetEdgeArrow(ScreenObject* quad);
  void SetLeadIcon(ScreenObject* quad);
  void SetLockIcon(ScreenObject* quad);
  void SetAnimation(std::vector<Texture*> textures, std::vector<MarkerFrame> frames);
  // Subscribes to input's "KeyDown" and "KeyUp", one reference each.
  void SubscribeInput(Publisher* input);

  MarkerKind GetKind() const { return kind_; }
  GameObject* GetTracked() const { return tracked_; }
  PlayerShip* GetPlayerShip() const { return playerShip_; }
  ScreenObject* GetIcon() const { return icon_; }
  ScreenObject* GetEdgeArrow() const { return edgeArrow_; }
  ScreenObject* GetLeadIcon() const { return leadIcon_; }
  ScreenObject* GetLockIcon() const { return lockIcon_; }
  const glm::vec4& GetColor() const { return colour_; }
  float GetAlpha() const { return alpha_; }
  // Normalised distance of the projection from the screen centre; -1 off screen.
  float GetScreenDistance() const { return screenDistance_; }
  bool IsDetached() const { return detached_; }
  bool IsOnScreen() const { return screenDistance_ >= 0.0f; }
  bool IsInputSubscribed() const { return input_ != nullptr; }
  Texture* GetCurrentTexture() const { return currentTexture_; }
  int32_t GetFrameCounter() const { return frameCounter_; }

private:
  bool IsPlayersTarget() const;
  void Animate(float dt);
  void ColourByDistance();
  void PlaceLeadIcon(const Camera& camera);
  void Place(const Camera& camera);
  void ApplyMissionFilter();
  void Die();
  void UnsubscribeInput();
  void ReleaseQuads();

  PlayerShip* playerShip_ = nullptr;
  GameObject* tracked_ = nullptr;
  ScreenObject* icon_ = nullptr;
  ScreenObject* edgeArrow_ = nullptr;
  ScreenObject* leadIcon_ = nullptr;
  float alpha_ = 0.0f;
  glm::vec4 colour_{0.0f};
  float screenDistance_ = -1.0f;  // off screen until first placed
  bool detached_ = false;
  float minScale_ = kMinScale;
  ScreenObject* lockIcon_ = nullptr;
  std::vector<Texture*> textures_;
  bool animated_ = false;
  std::vector<MarkerFrame> frames_;
  float frameTimer_ = 0.0f;
  Texture* currentTexture_ = nullptr;
  int32_t frameCounter_ = 0;
  MarkerKind kind_ = MarkerKind::None;
  Publisher* input_ = nullptr;
};
