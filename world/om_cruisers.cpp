// The object manager's factories of ship parts and big ships. So far the
// thruster ("CreateThruster", published on the owner's bus by every ship
// factory); the cruisers, the capital ship and their comms arrays and life
// support join here with them.

#include <string>

#include "core/Events.h"
#include "core/PointLight.h"
#include "graphics/assets/AssetManager.h"
#include "ships/Ship.h"
#include "ships/Thruster.h"
#include "world/EventRows.h"
#include "world/ObjectFactory.h"
#include "world/ObjectManager.h"
#include "world/ThrusterDesc.h"

namespace {

void CreateThruster(ObjectManager& om, const ThrusterDesc* request) {
  if (!request || !request->owner) return;
  const ThrusterDesc d = *request;
  ObjectFactory& factory = om.Factory();
  auto* thruster = new Thruster;
  auto* record = new RenderRecord;
  record->visible = false;
  thruster->SetRenderRecord(record);
  if (!d.boundsKey.empty())
    if (const BoundingOrientedBox* box = factory.BoundsBoxAt(d.boundsKey, static_cast<size_t>(d.boundsIndex)))
      thruster->AddBoxCollider(box, false);
  if (d.createMarker) {
    om.SelfRouted(thruster, ev::CreateTarget, thruster);
    if (AssetManager* assets = om.Assets()) {
      record->shaderSet = assets->GetShaderSet("Default");
      record->meshRange = assets->GetMesh("UnitCube");
    }
    const glm::vec3 unit(1.0f);
    thruster->SetScale(&unit);
    record->visible = true;
  }
  PointLight* light = nullptr;
  // Only a cruiser's thrusters are lit at its thruster pivots (the other
  // kinds light theirs in the ship recipe).
  if (d.owner->IsType(ObjectTypeId::Cruiser)) {
    light = new PointLight;
    light->colour = glm::vec4(0.0f, 0.5f, 1.0f, 1.0f);
    const std::string pivot = "PIVOT_CRUISER_THRUSTER" + std::to_string(d.boundsIndex);
    light->offset = (om.Assets() ? om.Assets()->GetPivot(pivot) : glm::vec3(0.0f)) + glm::vec3(0.0f, 0.0f, -200.0f);
    light->SetPosition(&thruster->Position());
    light->SetRange(1000.0f);
    om.SelfRouted(thruster, ev::AddPointLight, light);
  }
  om.AddObject(thruster, d.layer);
  thruster->Release(ObjectManager::kTag);
  thruster->SubscribeOnce(&om, ev::DestroyGameObject);
  thruster->SetOwnRotation(false, thruster->OwnRotation());
  thruster->Init(d.owner, &d.mountOffset, d.name.c_str(), d.contribution, d.hitPoints, d.aliveEffect.c_str(),
                 d.deadEffect.c_str(), d.radius);
  thruster->SetLight(light);
  d.owner->AddComponent(thruster);
}

}  // namespace

void RegisterCruiserRows(ObjectManager& om) {
  om.Rows().On(ev::CreateThruster, [&om](ThrusterDesc* desc, Publisher*, void*) { CreateThruster(om, desc); });
}
