#include "world/ObjectManager.h"

#include <algorithm>
#include <cfloat>

#include "core/Events.h"
#include "core/InputManager.h"
#include "core/PointLight.h"
#include "graphics/render/Camera.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/ScreenObject.h"
#include "ships/PlayerShip.h"
#include "ships/Projectile.h"
#include "ships/Ship.h"
#include "ships/Target.h"
#include "ships/Turret.h"
#include "ui/Button.h"
#include "ui/HUDManager.h"
#include "ui/FadeEffect.h"
#include "ui/SpaceStation.h"
#include "world/EventRows.h"
#include "world/MissionSink.h"
#include "world/NarrowPhase.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"
#include "world/ProjectilePools.h"

float SharedAiFireCooldown = 0.0f;

namespace {

// The effect requests an object's bus carries to the effect manager.
constexpr const char* kEffectEvents[] = {
    ev::Event_CreateEmitter,  ev::Event_DeactivateEmitter, ev::Event_ActivateEmitter,  ev::Event_DestroyEmitter,
    ev::Event_UpdateEmitter,  ev::Event_CreateMeshEffect,  ev::Event_ActivateMeshEffect, ev::Event_UpdateMeshEffect,
};

// The loader events the player ship's loadout keeps subscribed.
constexpr const char* kLoaderEvents[] = {ev::CreateRailGun, ev::CreateWeapon, ev::CreateMissileDefense,
                                         ev::CreateSwarmLauncher};

bool Relayed(const Object* object) {
  return !object->IsType(ObjectTypeId::Projectile) && !object->IsType(ObjectTypeId::ScreenObject);
}

const ObjectManager::Layer kNoLayer;

}  // namespace

bool Collides(const Object* object) {
  return object->IsType(ObjectTypeId::GameObject) && !object->IsType(ObjectTypeId::ScreenObject) &&
         !object->IsType(ObjectTypeId::Target) && object->GetType() != ObjectTypeId::PointLight;
}

ObjectManager::ObjectManager(Renderer* renderer, AssetManager* assets, InputManager* input, EffectManager* effects,
                             MissionSink* missions, Font* font, Font* largeFont)
    : renderer_(renderer),
      assets_(assets),
      input_(input),
      effects_(effects),
      missions_(missions),
      font_(font),
      largeFont_(largeFont),
      factory_(std::make_unique<ObjectFactory>(assets)),
      fade_(std::make_unique<FadeEffect>(renderer)),
      pools_(std::make_unique<ProjectilePools>(*this)) {
  if (effects_) {
    for (const char* name : kEffectEvents) Subscribe(effects_, name);
  }
  fade_->Subscribe(this, ev::CreateTexturedQuad);
  collision_.SetPairHandler([this](GameObject* a, GameObject* b) { CollideObjects(a, b); });
  RegisterWorldRows(*this);
}

ObjectManager::~ObjectManager() {
  DestroyAll();
  // Drained as the update does, until nothing more arrives (destructors may
  // queue their parts).
  while (pools_->ReturnQueueSize() > 0 || !destroyQueue_.empty()) {
    pools_->ReturnQueued();
    ProcessDestroyQueue();
  }
  if (effects_) {
    for (const char* name : kEffectEvents) Unsubscribe(effects_, name);
  }
  // Only the font quads are left in the lists; their pools outlive us.
  for (Layer& layer : layers_) {
    Layer entries;
    entries.swap(layer);
    for (Object* o : entries) o->Release(kTag);
  }
  collision_.Clear();
  pools_.reset();
  fade_.reset();
  factory_.reset();
}

void ObjectManager::DetachLinks() {
  renderer_ = nullptr;
  missions_ = nullptr;
  if (fade_) fade_->SetRenderer(nullptr);
}

void ObjectManager::AddObject(Object* object, int layer) {
  if (!object || layer < 0 || layer >= ObjectLayer::Count) return;
  MutableLayer(layer).push_back(object);
  object->AddRef(kTag);
  if (Collides(object)) collision_.Insert(static_cast<GameObject*>(object)->GetProxy());
  if (Relayed(object)) SubscribeEffects(object);
}

void ObjectManager::RemoveObject(Object* object, int layer) {
  if (!object) return;
  if (layer >= 0 && layer < ObjectLayer::Count) {
    Layer& list = MutableLayer(layer);
    const auto removed = std::count(list.begin(), list.end(), object);
    if (removed == 0) return;
    if (Collides(object)) collision_.Remove(static_cast<GameObject*>(object)->GetProxy());
    if (Relayed(object)) UnsubscribeEffects(object);
    list.remove(object);
    // One reference per entry: every entry took one.
    for (auto i = 0; i < removed; ++i) object->Release(kTag);
    return;
  }
  if (layer != -1) return;
  for (Layer& list : layers_) {
    auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end()) continue;
    if (Collides(object)) collision_.Remove(static_cast<GameObject*>(object)->GetProxy());
    list.erase(it);
    object->Release(kTag);
    return;
  }
}

Object* ObjectManager::FindNearest(const glm::vec3& position, int layer, Object* const* excluded,
                                   unsigned excludedCount) const {
  Object* best = nullptr;
  float bestDistance = FLT_MAX;
  for (Object* o : GetLayer(layer)) {
    if (excluded && std::find(excluded, excluded + excludedCount, o) != excluded + excludedCount) continue;
    const glm::vec3 d = o->Position() - position;
    const float distance = glm::dot(d, d);
    if (!best || distance < bestDistance) {
      best = o;
      bestDistance = distance;
    }
  }
  return best;
}

const ObjectManager::Layer& ObjectManager::GetLayer(int layer) const {
  if (layer < 0 || layer >= ObjectLayer::Count) return kNoLayer;
  return layers_[static_cast<size_t>(layer)];
}

Object* ObjectManager::Player() const {
  const Layer& players = layers_[ObjectLayer::Player];
  return players.empty() ? nullptr : players.front();
}

size_t ObjectManager::ObjectCount() const {
  size_t n = 0;
  for (const Layer& layer : layers_) n += layer.size();
  return n;
}

void ObjectManager::SubscribeEffects(Object* object) {
  for (const char* name : kEffectEvents) object->SubscribeOnce(this, name);
}

void ObjectManager::UnsubscribeEffects(Object* object) {
  for (const char* name : kEffectEvents) object->Unsubscribe(this, name);
}

void ObjectManager::SelfRouted(Object* target, const char* eventName, void* data, void* out) {
  const bool subscribed = target->SubscribeOnce(this, eventName);
  target->Publish(eventName, data, out);
  if (subscribed) target->Unsubscribe(this, eventName);
}

void ObjectManager::DetachLights(GameObject* owner) { owner->DetachAllPointLights(); }

void ObjectManager::ListenToInput(PlayerShip* player) {
  if (!input_ || !player || inputPlayer_) return;
  for (const char* event : {ev::KeyDown.name, ev::KeyUp.name, ev::MouseMove.name}) {
    input_->Subscribe(player, event);
    player->AddRef(kTag);  // the input holds the ship
  }
  inputPlayer_ = player;
}

void ObjectManager::StopPlayerInput() {
  PlayerShip* player = inputPlayer_;
  if (!player) return;
  inputPlayer_ = nullptr;
  for (const char* event : {ev::KeyDown.name, ev::KeyUp.name, ev::MouseMove.name}) {
    input_->Unsubscribe(player, event);
    player->Release(kTag);
  }
}

void ObjectManager::StopListening(Object* object) {
  auto* station = static_cast<SpaceStation*>(object);
  InputManager* input = station->GetInput();
  if (!input) return;
  input->Unsubscribe(station, ev::KeyDown);
  station->SetInput(nullptr);
  station->Release(kTag);
}

void ObjectManager::QueueDestroy(Object* object) {
  object->AddRef(kTag);
  destroyQueue_.push_back(object);
  queued_.insert(object);
}

void ObjectManager::ProcessDestroyQueue() {
  // In batches: releases run destructors, which may queue more; those wait
  // for the next batch of this same pass.
  while (!destroyQueue_.empty()) {
    std::vector<Object*> batch;
    batch.swap(destroyQueue_);
    queued_.clear();
    // Every object leaves its list once, however often it was queued...
    std::unordered_set<const Object*> removed;
    for (Object* o : batch) {
      if (!removed.insert(o).second) continue;
      RemoveObject(o, -1);
      if (o->IsType(ObjectTypeId::Projectile) && !pools_->IsPooled(o)) pools_->Forget(static_cast<Projectile*>(o));
      // ...and is out of every subscription of ours (a pooled shot keeps its
      // own for the pool's life).
      if (!pools_->IsPooled(o)) ForgetObject(o);
    }
    // ...and every queued reference is released.
    for (Object* o : batch) o->Release(kTag);
  }
}

void ObjectManager::Update(float dt) {
  // 1. Fade.
  fade_->CreateQuad("BlackTexture");
  fade_->Update(dt);
  // 2. The shared AI missile cooldown (no lower bound).
  SharedAiFireCooldown -= dt;
  // 3. Spent shots back to their pools.
  pools_->ReturnQueued();
  // 4. Objects that asked to go.
  ProcessDestroyQueue();
  // 5. Re-bucketing of what moved (or left its bucket).
  for (Layer& layer : layers_)
    for (Object* o : layer)
      if (Collides(o)) collision_.Refresh(static_cast<GameObject*>(o)->GetProxy());
  // 6. Collision: every pair to the narrow phase.
  for (Layer& layer : layers_)
    for (Object* o : layer)
      if (Collides(o)) collision_.Test(static_cast<GameObject*>(o)->GetProxy());
  // 7. Every object's update; appends to a later (or the current) layer are
  //    updated in this frame.
  for (Layer& layer : layers_)
    for (Object* o : layer) o->Update(dt);
}

bool ObjectManager::CollideObjects(GameObject* a, GameObject* b) {
  // A spent shot touches nothing: both sides of a pair are reported, and the
  // second report must not count the shot's damage again.
  for (GameObject* o : {a, b})
    if (o->IsType(ObjectTypeId::Projectile) && !static_cast<Projectile*>(o)->IsActive()) return false;
  return CollideNarrow(a, b);
}

void ObjectManager::SubmitRenderRecords(Renderer* renderer) {
  if (!renderer) return;
  bool cull = false;
  glm::vec3 eye(0.0f), forward(0.0f, 0.0f, 1.0f);
  if (ActiveCamera) {
    const glm::mat4 world = glm::inverse(ActiveCamera->view);
    forward = glm::vec3(math::Row(world, 2));
    eye = glm::vec3(math::Row(world, 3));
    cull = true;
  }
  for (Layer& layer : layers_) {
    for (Object* o : layer) {
      o->UpdateRenderRecord();
      RenderRecord* r = o->GetRenderRecord();
      if (!r || !r->visible || !r->shaderSet) continue;
      if (cull && o->IsType(ObjectTypeId::GameObject)) {
        const auto* g = static_cast<GameObject*>(o);
        const bool huge = g->GetProxy()->radius > 1000.0f;
        if (!huge && !(glm::dot(math::SafeNormalize(o->Position() - eye), forward) > 0.3f)) continue;
      }
      renderer->AddToRenderList(r);
      if (o->IsType(ObjectTypeId::Ship)) {
        // The player's lock record joins here with the player ship.
        RenderRecord* bubble = static_cast<Ship*>(o)->GetShieldBubble();
        if (bubble && bubble->visible) renderer->AddToRenderList(bubble);
      } else if (o->GetType() == ObjectTypeId::Turret) {
        // A turret's barrels are a second mesh, drawn with it.
        RenderRecord* barrels = static_cast<Turret*>(o)->GetBarrelRecord();
        if (barrels && barrels->visible && barrels->shaderSet) renderer->AddToRenderList(barrels);
      }
    }
  }
}

void ObjectManager::StartFade(const FadeTimings* timings) {
  if (fade_ && timings) fade_->Start(*timings);
}

void ObjectManager::CreateProjectilePools() { pools_->Create(assets_); }

void ObjectManager::HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) {
  rows_.Dispatch(eventName, sender, data, out);
}

void ObjectManager::QueueEverything(bool clearing) {
  for (int index = 0; index < ObjectLayer::Count; ++index) {
    if (index == ObjectLayer::FontQuads) continue;
    Layer& layer = MutableLayer(index);
    if (ObjectLayer::IsShotLayer(index)) {
      for (Object* o : layer) {
        if (!o->IsType(ObjectTypeId::Projectile)) continue;
        auto* shot = static_cast<Projectile*>(o);
        if (clearing) {
          shot->SetTrailCreated(false);
          shot->SetShooter(nullptr);
        }
        shot->Publish(ev::InActiveProjectile);
      }
    }
    for (Object* o : layer) {
      if (InDestroyQueue(o)) continue;
      if (Relayed(o)) UnsubscribeEffects(o);
      if (o->IsType(ObjectTypeId::GameObject)) {
        auto* g = static_cast<GameObject*>(o);
        DetachLights(g);
        // A light of an owner in no list (a death explosion's holder) is
        // taken from it too: every light goes with the world.
        if (o->GetType() == ObjectTypeId::PointLight) {
          if (GameObject* owner = static_cast<PointLight*>(o)->GetOwner()) {
            owner->DetachPointLight(static_cast<PointLight*>(o));
          }
        }
      }
      // The player's HUD goes with the player ship.
      if (o->GetType() == ObjectTypeId::PlayerShip) HUDManager::Instance()->ClearLayer(HudLayer::PlayerHud);
      if (o == inputPlayer_) {
        PlayerShip* player = inputPlayer_;
        StopPlayerInput();
        player->ReleaseAttachments();
        if (clearing) player->SetHitMarker(nullptr);
      } else if (o->IsType(ObjectTypeId::AIShip) || o->GetType() == ObjectTypeId::PlayerShip) {
        static_cast<Ship*>(o)->ReleaseAttachments();
      } else if (o->GetType() == ObjectTypeId::SpaceStation) {
        StopListening(o);
      } else if (o->GetType() == ObjectTypeId::Target) {
        static_cast<Target*>(o)->Detach();
      } else if (o->GetType() == ObjectTypeId::Button) {
        // The pause and how-to buttons are still listening when play ends.
        static_cast<Button*>(o)->UnsubscribeInput();
      }
      // Station menus give up their input here with them.
      QueueDestroy(o);
    }
  }
}

void ObjectManager::Clear() {
  // The comms panel's queue joins here with it.
  collision_.Clear();
  if (missions_) missions_->SetPlayer(nullptr);
  pools_->ResetResting();
  QueueEverything(true);
}

void ObjectManager::DestroyAll() {
  QueueEverything(false);
  if (loader_) {
    for (const char* name : kLoaderEvents) loader_->Unsubscribe(this, name);
  }
}
