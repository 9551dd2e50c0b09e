// The object manager's world-object factories: asteroids of three sizes, the
// space station, the sun and salvage pick-ups, all in layer 7.

#include "core/Events.h"
#include "core/PointLight.h"
#include "graphics/text/ScreenText.h"
#include "ui/SpaceStation.h"
#include "world/Asteroid.h"
#include "world/EventRows.h"
#include "world/MissionSink.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"
#include "world/PickUp.h"

#include "core/InputManager.h"

namespace {

using Build = Asteroid* (ObjectFactory::*)(const LevelPlacement&);

// Registration shared by every world object: it may die, it lives in layer 7
// and its reward is 0; the list holds it from here on.
void Register(ObjectManager& om, GameObject* object) {
  // Called once the render record is set. Callers may go on using the object afterwards, as the
  // pick-up and the sun do, because the list holds it.
  object->SubscribeOnce(&om, ev::DestroyGameObject);
  object->SetReward(0);
  om.AddObject(object, ObjectLayer::WorldItems);
  object->Release(ObjectManager::kTag);
}

// A light published on its owner's bus (the manager answers "AddPointLight").
void AddLight(ObjectManager& om, GameObject* owner, const char* name, const glm::vec4& colour, const glm::vec3& offset,
              float range, bool pulsing, float pulseRate) {
  // The light leaves as the event's payload and is not released here, so it passes to whoever
  // answers the request.
  auto* light = new PointLight;
  light->name = name;
  light->colour = colour;
  light->offset = offset;
  light->SetRange(range);
  light->pulsing = pulsing;
  light->pulseRate = pulseRate;
  // The light starts at the owner's own position and the offset stays in its separate field. For a
  // station at (0, 0, 5000) with offset (0, 3500, 0), the position is (0, 0, 5000).
  const glm::vec3 at = owner->Position();
  light->SetPosition(&at);
  om.SelfRouted(owner, ev::AddPointLight, light);
}

void CreateAsteroid(ObjectManager& om, const LevelPlacement* placement, Build build, const char* texture,
                    const char* mesh) {
  if (!placement) return;
  // Calls the builder the row chose through a pointer to member. The inner parentheses are needed
  // because a call binds tighter than the .* operator.
  Asteroid* rock = (om.Factory().*build)(*placement);
  rock->SetRenderRecord(om.Factory().MakeRecord("Default", texture, mesh));
  Register(om, rock);
}

void CreatePickUp(ObjectManager& om, const LevelPlacement* placement) {
  if (!placement) return;
  ObjectFactory& factory = om.Factory();
  PickUp* pickUp = factory.CreatePickUp(*placement);
  pickUp->SetRenderRecord(factory.MakeRecord("AlwaysLit", "PickUpTex", "PickUp"));
  factory.SetColliderRecords(pickUp, "Wireframe", "UnitCube", "UnitSphere");
  // The marker's subscription stays for the pick-up's life.
  pickUp->SubscribeOnce(&om, ev::CreateTargetObjective);
  // The pick-up is its own payload, and the subscription above has to come first for the manager
  // to receive it.
  pickUp->Publish(ev::CreateTargetObjective, pickUp);
  pickUp->SetTargetable(true);
  Register(om, pickUp);
  // Reported after registration, so the mission hears of an object that is already in the world.
  // Without a mission sink or a running mission the pick-up just appears.
  if (MissionSink* missions = om.Missions(); missions && missions->HasMission()) missions->ReportSpawned(pickUp);
}

void CreateSpaceStation(ObjectManager& om, const LevelPlacement* placement) {
  if (!placement) return;
  ObjectFactory& factory = om.Factory();
  SpaceStation* station = factory.CreateSpaceStation(*placement);
  // The prompt needs a font; without one the station is built with no text.
  if (Font* font = om.NormalFont()) {
    auto* prompt = new ScreenText(font, &om);
    prompt->SetAlignment(ScreenText::Centred);
    station->SetPrompt(prompt);
  }
  station->SubscribeOnce(&om, ev::CreateStationMenu);
  if (InputManager* input = om.Input()) {
    // The input holds the station while it listens.
    input->Subscribe(station, ev::KeyDown);
    // Balances the subscription above and is separate from the creation reference, which Register
    // gives up.
    station->AddRef(ObjectManager::kTag);
    station->SetInput(input);
  }
  // The player may not exist yet when the station is placed, and the link is then left unset. The
  // type check makes the cast valid.
  if (Object* player = om.Player(); player && player->IsType(ObjectTypeId::GameObject))
    station->SetPlayer(static_cast<GameObject*>(player));
  station->SetRenderRecord(factory.MakeRecord("Default", "StationTexture", "KV_SpaceStation"));
  factory.SetColliderRecords(station, "Wireframe", "UnitCube", "KV_DetailedSphere", "EnergyShield");
  AddLight(om, station, "SpaceRunningLight1", {0.5f, 0.0f, 0.0f, 1.0f}, {0.0f, 3500.0f, 0.0f}, 100000.0f, true, 1.0f);
  Register(om, station);
}

void CreateSun(ObjectManager& om, const LevelPlacement* placement) {
  if (!placement) return;
  ObjectFactory& factory = om.Factory();
  GameObject* sun = factory.CreateSun(*placement);
  sun->SetRenderRecord(factory.MakeRecord("AlwaysLit", "SunTex", "KV_DetailedSphere"));
  // One value for all three axes, so the sphere stays round.
  const glm::vec3 size(7000.0f);
  sun->SetScale(&size);
  factory.SetColliderRecords(sun, "Wireframe", "UnitCube", "KV_DetailedSphere");
  // The light sits at the sun's centre and is steady: pulsing is off, and the rate is only stored
  // along with it.
  AddLight(om, sun, "SunLight", {1.0f, 0.5f, 0.0f, 1.0f}, glm::vec3(0.0f), 2000000.0f, false, 5.0f);
  Register(om, sun);
  // Turns slowly for ever (the axis is normalised where the spin is applied).
  const glm::vec3 axis(0.0f, 0.5f, 0.5f);
  // The axis has length 0.707 and becomes (0, 0.707, 0.707) once normalised, so its length does
  // not change the speed; 0.05 sets that.
  sun->SetSpin(&axis, 0.05f);
  // With no decay the spin keeps its speed.
  sun->SetSpinDecay(0.0f);
}

}  // namespace

// The asteroid sizes share one factory and differ only in builder, texture and mesh, so another
// size needs just a row. The handlers refer to the manager, which must live as long as they do.
void RegisterWorldObjectRows(ObjectManager& om) {
  EventDispatch& rows = om.Rows();
  rows.On(ev::CreateAsteroid, [&om](LevelPlacement* p, Publisher*, void*) {
    CreateAsteroid(om, p, &ObjectFactory::CreateSmallAsteroid, "Rock01Tex", "Rock01Mesh");
  });
  rows.On(ev::CreateMediumAsteroid, [&om](LevelPlacement* p, Publisher*, void*) {
    CreateAsteroid(om, p, &ObjectFactory::CreateMediumAsteroid, "Rock02Tex", "Rock02Mesh");
  });
  rows.On(ev::CreateLargeAsteroid, [&om](LevelPlacement* p, Publisher*, void*) {
    CreateAsteroid(om, p, &ObjectFactory::CreateLargeAsteroid, "Rock04Tex", "Rock04Mesh");
  });
  rows.On(ev::CreatePickUp, [&om](LevelPlacement* p, Publisher*, void*) { CreatePickUp(om, p); });
  rows.On(ev::CreateSpaceStation, [&om](LevelPlacement* p, Publisher*, void*) { CreateSpaceStation(om, p); });
  rows.On(ev::CreateSun, [&om](LevelPlacement* p, Publisher*, void*) { CreateSun(om, p); });
}
