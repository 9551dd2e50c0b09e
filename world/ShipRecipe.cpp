/*
 * Fits out a ship its caller has already created, keeping no state between calls. Rendering
 * records come from the manager's factory, while lights, thrusters, loadout parts and smoke are
 * requested through events. Descriptions and loadout values live on the stack. Thruster and
 * loadout steps subscribe the manager first, since it builds the parts while the events are being
 * published.
 */
#include "world/ShipRecipe.h"

#include <string>

#include "core/EffectDesc.h"
#include "core/Events.h"
#include "core/PointLight.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/readers/FileLoader.h"
#include "ships/Ship.h"
#include "world/ObjectFactory.h"
#include "world/ObjectManager.h"
#include "world/ThrusterDesc.h"

namespace recipe {

void AddLight(ObjectManager& om, Ship* ship, const LightDesc& desc) {
  auto* light = new PointLight;
  if (desc.name) light->name = desc.name;
  light->colour = desc.colour;
  light->offset = desc.offset;
  light->SetRange(desc.range);
  light->pulsing = desc.pulsing;
  light->pulseRate = desc.pulseRate;
  light->SetPosition(&ship->Position());
  om.SelfRouted(ship, ev::AddPointLight, light);
}

void GiveLooks(ObjectManager& om, Ship* ship, const char* texture, const char* mesh, const char* bubbleTexture,
               const char* bubbleMesh) {
  ObjectFactory& factory = om.Factory();
  ship->SetRenderRecord(factory.MakeRecord("Default", texture, mesh));
  RenderRecord* bubble = factory.MakeRecord("ShieldImpact", bubbleTexture, bubbleMesh);
  bubble->visible = false;
  ship->SetShieldBubble(bubble);
}

void AddThrusters(ObjectManager& om, Ship* ship, const ThrusterKind& kind) {
  AssetManager* assets = om.Assets();
  std::vector<glm::vec3> pivots;
  // Without an asset manager each pivot becomes the origin, so the thruster count stays the same.
  for (const char* key : kind.pivots) pivots.push_back(assets ? assets->GetPivot(key) : glm::vec3(0.0f));
  // True only if this call added the subscription; one that existed before must survive the
  // withdrawal below.
  const bool subscribed = ship->SubscribeOnce(&om, ev::CreateThruster);
  for (size_t i = 0; i < pivots.size(); ++i) {
    if (kind.light) {
      // Copied because the kind's light serves every pivot: offset (0, 0, -20) at pivot (5, 0,
      // -100) gives (5, 0, -120), and the next pivot starts from -20 again.
      LightDesc light = *kind.light;
      light.offset += pivots[i];
      AddLight(om, ship, light);
    }
    ThrusterDesc desc;
    desc.owner = ship;
    desc.name = "Player Thruster " + std::to_string(i);
    desc.aliveEffect = "KV_Particle_Thruster";
    desc.contribution = kind.contribution;
    desc.hitPoints = -1.0f;
    desc.mountOffset = pivots[i];
    desc.layer = kind.layer;
    ship->Publish(ev::CreateThruster, &desc);
  }
  if (subscribed) ship->Unsubscribe(&om, ev::CreateThruster);
}

void LoadLoadout(ObjectManager& om, Ship* ship, FileLoader& loader, const char* file,
                 std::initializer_list<const char*> events, bool keep) {
  // Only newly added events are noted: if one of three was already subscribed, two are withdrawn.
  std::vector<const char*> made;
  for (const char* event : events)
    if (loader.SubscribeOnce(&om, event)) made.push_back(event);
  LoadoutShipValues values;
  ship->FillLoadoutValues(&values);
  // A failed load skips the write-back of the stats.
  if (loader.LoadLoadout(file, ship, &values, om.Assets())) ship->ApplyLoadoutValues(values);
  if (!keep)
    for (const char* event : made) loader.Unsubscribe(&om, event);
}

void ColliderRecords(ObjectManager& om, Ship* ship) {
  om.Factory().SetColliderRecords(ship, "Wireframe", "UnitCube", "UnitSphere");
}

void CreateSmoke(ObjectManager& om, Ship* ship, const char* key, const char* name, const glm::vec3& offset,
                 bool activate) {
  EffectDesc smoke;
  smoke.key = key;
  smoke.name = name;
  smoke.owner = ship;
  smoke.attachMode = 1;
  smoke.localOffset = offset;
  om.Publish(ev::Event_CreateEmitter, &smoke);
  // Activation comes second, with the same record, because it looks up the emitter just created.
  if (activate) om.Publish(ev::Event_ActivateEmitter, &smoke);
}

}  // namespace recipe
