// Where every object goes to die, and where the player's death and respawn
// are announced: "DestroyGameObject" unhooks the object, pays its reward,
// tells the missions and queues it for the next update; the effect requests
// of every object are relayed to the effect manager, a death explosion
// getting a holder with two lights first.

#include <algorithm>
#include <string_view>

#include "core/AudioSystemWwise.h"
#include "core/EffectDesc.h"
#include "core/Events.h"
#include "core/InputManager.h"
#include "core/PointLight.h"
#include "core/SoundIds.h"
#include "graphics/effects/Effect.h"
#include "graphics/effects/EffectManager.h"
#include "graphics/text/ScreenObject.h"
#include "ships/Component.h"
#include "ships/Ship.h"
#include "ships/SwarmLauncher.h"
#include "ships/Target.h"
#include "ui/Button.h"
#include "ui/FadeEffect.h"
#include "ui/SpaceStation.h"
#include "world/EventRows.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

constexpr uint32_t kPlayerDeathSound = sound::kPlayExplosionLarge;
constexpr const char* kDeathExplosion = "DeathExplosion";

// What an object of its kind holds on to besides the lists.
// A swarm launcher stops hearing the button; each subscription's hold goes.
void StopListening(ObjectManager& om, SwarmLauncher* launcher) {
  InputManager* input = om.Input();
  if (!input) return;
  for (const char* e : {ev::KeyUp.name, ev::KeyDown.name}) {
    if (!input->IsSubscribed(launcher, e)) continue;
    input->Unsubscribe(launcher, e);
    launcher->Release(ObjectManager::kTag);
  }
}

void Unhook(ObjectManager& om, Object* object) {
  if (object->IsType(ObjectTypeId::Component)) static_cast<Component*>(object)->SetParent(nullptr);
  if (object->IsType(ObjectTypeId::Ship)) {
    static_cast<Ship*>(object)->ReleaseAttachments();
  } else if (object->GetType() == ObjectTypeId::SpaceStation) {
    ObjectManager::StopListening(object);  // and the input's hold released
  } else if (object->GetType() == ObjectTypeId::Button) {
    static_cast<Button*>(object)->UnsubscribeInput();
  } else if (object->GetType() == ObjectTypeId::Target) {
    static_cast<Target*>(object)->Detach();
  } else if (object->IsType(ObjectTypeId::Weapon) || object->IsType(ObjectTypeId::MissileDefense)) {
    // The station menu gives up its input here with its class. A rail beam
    // needs nothing: it leaves through the queue like everything else.
    if (object->GetType() == ObjectTypeId::SwarmLauncher) StopListening(om, static_cast<SwarmLauncher*>(object));
    if (Object* widget = static_cast<Component*>(object)->GetHudWidget()) widget->Publish(ev::DestroyGameObject, widget);
  }
}

void Destroy(ObjectManager& om, Object* object) {
  if (!object) return;
  // Held across the answer: what it lets go of may be all that held it.
  object->AddRef(ObjectManager::kTag);
  Unhook(om, object);
  if (object->IsType(ObjectTypeId::GameObject)) {
    auto* g = static_cast<GameObject*>(object);
    if (!object->IsType(ObjectTypeId::Projectile)) om.Publish(ev::GainMoney, g->GetRewardAddress());
    ObjectManager::DetachLights(g);
  }
  om.Publish(ev::DestroyGameObject, object);
  object->Unsubscribe(&om, ev::DestroyGameObject);
  om.QueueDestroy(object);
  object->Release(ObjectManager::kTag);
}

void KillPlayer(ObjectManager& om) {
  Object* player = om.Player();
  if (player && player->IsType(ObjectTypeId::PlayerShip)) static_cast<GameObject*>(player)->TakeDamage(10000.0f);
}

void PlayerDeath(ObjectManager& om, Publisher* sender) {
  if (sender) {
    const glm::vec3 at = ObjectOf(sender)->Position();
    if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventAt(kPlayerDeathSound, &at);
  }
  om.Publish(ev::PlayerDeath);
  FadeTimings timings;
  timings.fadeOutSeconds = 1.5f;
  timings.holdSeconds = 2.0f;
  timings.fadeInSeconds = 1.5f;
  om.StartFade(&timings);
}

void PlayerHit(ObjectManager& om) {
  for (Object* o : om.GetLayer(ObjectLayer::Hud)) {
    if (!o->IsType(ObjectTypeId::ScreenObject)) continue;
    auto* quad = static_cast<ScreenObject*>(o);
    if (RenderRecord* r = quad->GetRenderRecord()) {
      r->pixelBlock[0][1] = 1.0f;  // the highlight
      r->pixelBlock[2][2] = 0.0f;  // the pulse value
      r->pixelBlock[2][3] = 0.0f;
    }
    quad->SetPulseTimer(ScreenObject::kPulsePeriod);
  }
}

void AttachExplosionLight(GameObject* holder, const glm::vec4& colour, float range, const glm::vec3& at) {
  auto* light = new PointLight;
  light->colour = colour;
  light->SetRange(range);
  light->SetPosition(&at);
  holder->Publish(ev::AddPointLight, light);
}

// The effect manager took the explosion when its emitter exists now.
bool Adopted(const EffectManager* effects, const Object* holder) {
  if (!effects) return false;
  const auto& inactive = effects->Inactive();
  return std::any_of(inactive.begin(), inactive.end(),
                     [holder](const Effect* e) { return e->GetOwner() == holder && e->GetName() == kDeathExplosion; });
}

void CreateEmitter(ObjectManager& om, EffectDesc* desc) {
  if (!desc) return;
  if (!desc->name || std::string_view(desc->name) != kDeathExplosion) {
    om.Publish(ev::Event_CreateEmitter, desc);
    return;
  }
  auto* holder = new GameObject;
  holder->SetPosition(&desc->position);
  const float range = desc->scale * 5000.0f;
  const bool subscribed = holder->SubscribeOnce(&om, ev::AddPointLight);
  AttachExplosionLight(holder, {1.0f, 0.5f, 0.0f, 1.0f}, range, desc->position);
  AttachExplosionLight(holder, {1.0f, 1.0f, 1.0f, 1.0f}, range * 0.5f, desc->position);
  if (subscribed) holder->Unsubscribe(&om, ev::AddPointLight);
  // Changed in place: the activation that follows carries the same record
  // and finds the emitter by this owner.
  holder->AddRef(EffectManager::kTag);
  desc->owner = holder;
  holder->SubscribeOnce(&om, ev::DestroyGameObject);
  om.Publish(ev::Event_CreateEmitter, desc);
  if (!Adopted(om.Effects(), holder)) {
    // No emitter (no effect manager, or no such template): nobody will end
    // the explosion, so its holder and lights go now.
    holder->Release(EffectManager::kTag);
    holder->Publish(ev::DestroyGameObject, holder);
  }
  holder->Release(ObjectManager::kTag);
}

template <class Payload>
void Relay(ObjectManager& om, EventName<Payload> event) {
  om.Rows().On(event, [&om, event](Payload* payload, Publisher*, void*) { om.Publish(event, payload); });
}

}  // namespace

void RegisterDestructionRows(ObjectManager& om) {
  EventDispatch& rows = om.Rows();
  rows.On(ev::DestroyGameObject, [&om](Object* object, Publisher*, void*) { Destroy(om, object); });
  rows.On(ev::KillPlayer, [&om](void*, Publisher*, void*) { KillPlayer(om); });
  rows.On(ev::PlayerDeath, [&om](void*, Publisher* sender, void*) { PlayerDeath(om, sender); });
  rows.On(ev::PlayerRespawn, [&om](void*, Publisher*, void*) {
    // The player ship's own respawn joins here with it.
    om.Publish(ev::PlayerRespawn);
  });
  rows.On(ev::PlayerHit, [&om](void*, Publisher*, void*) { PlayerHit(om); });
  rows.On(ev::FadeTransition, [&om](FadeTimings* timings, Publisher*, void*) { om.StartFade(timings); });
  rows.On(ev::Event_CreateEmitter, [&om](EffectDesc* desc, Publisher*, void*) { CreateEmitter(om, desc); });
  Relay(om, ev::Event_DeactivateEmitter);
  Relay(om, ev::Event_ActivateEmitter);
  Relay(om, ev::Event_DestroyEmitter);
  Relay(om, ev::Event_UpdateEmitter);
  Relay(om, ev::Event_CreateMeshEffect);
  Relay(om, ev::Event_ActivateMeshEffect);
  Relay(om, ev::Event_UpdateMeshEffect);
}
