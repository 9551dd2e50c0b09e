#pragma once
// EffectManager: creates the effects objects ask for (through the "Event_*"
// effect events the object manager relays), moves them between an active, an
// inactive and a dying list, updates and draws them, and releases them when
// they are done. Every listed effect carries one reference of the manager
// (tag "EffectManager").
//
// Emitters are matched by instance name and owner identity, mesh effects by
// name; searches take the first match in list order.

#include <string>
#include <vector>

#include "core/EffectDesc.h"
#include "core/EventBus.h"
#include "core/EventDispatch.h"
#include "core/EffectUpdateDesc.h"

class Effect;
class EffectAssets;
class Emitter;
class MeshEffect;
class Renderer;

class EffectManager : public Subscriber, public Publisher {
public:
  static constexpr const char* kTag = "EffectManager";
  static constexpr const char* kDeathExplosion = "DeathExplosion";

  EffectManager(EffectAssets* assets, Renderer* renderer);
  ~EffectManager();
  EffectManager(const EffectManager&) = delete;
  EffectManager& operator=(const EffectManager&) = delete;

  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;

  void CreateEmitter(const EffectDesc& desc);
  void ActivateEmitter(const char* name, const Object* owner);
  void DeactivateEmitter(const char* name, const Object* owner);
  void DestroyEmitter(const char* name, const Object* owner);
  void UpdateEmitter(const EffectUpdateDesc& desc);
  void CreateMeshEffect(const EffectDesc& desc);
  void ActivateMeshEffect(const char* name);
  void UpdateMeshEffect(const EffectUpdateDesc& desc);
  void DestroyMeshEffect(const char* name);

  // Per frame, in this order: UpdateActive, UpdateInactive, UpdateDying;
  // Render after the object manager's render submission.
  void UpdateActive(float dt);
  // The inactive emitters flagged to update while inactive.
  void UpdateInactive(float dt);
  void UpdateDying(float dt);
  void Render();
  // Drops every effect (and with it the owner references they hold, the
  // death explosions' holders included, without publishing anything).
  void Clear();

  const std::vector<Effect*>& Active() const { return active_; }
  const std::vector<Effect*>& Inactive() const { return inactive_; }
  const std::vector<Effect*>& Dying() const { return dying_; }

private:
  // Moves an effect that ends (by request, its duration or its owner having
  // left the world) to the dying list.
  void EndEffect(Effect* effect);
  void EndEffectsOfGoneOwners();

  EventDispatch rows_;  // the effect events by name
  EffectAssets* assets_;
  Renderer* renderer_;
  std::vector<Effect*> active_;
  std::vector<Effect*> inactive_;
  std::vector<Effect*> dying_;
};
