// The object manager's answers to the point-light events: a light published
// on its owner's bus is attached, registered with the renderer and kept in
// layer 15; a light's own "RemovePointLight" unregisters it and sends it
// down the destruction path.

#include "core/Events.h"
#include "core/PointLight.h"
#include "graphics/render/Renderer.h"
#include "world/EventRows.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

void AddLight(ObjectManager& om, PointLight* light, Publisher* sender) {
  if (!light || !sender) return;
  Object* sent = ObjectOf(sender);
  GameObject* owner = sent && sent->IsType(ObjectTypeId::GameObject) ? static_cast<GameObject*>(sent) : nullptr;
  light->SubscribeOnce(&om, ev::RemovePointLight);
  light->SubscribeOnce(&om, ev::DestroyGameObject);
  if (owner) {
    owner->AttachPointLight(light, light->name);
    light->SetOwner(owner);
  }
  // Refused beyond the renderer's limit: the light still follows its owner.
  if (Renderer* renderer = om.GetRenderer()) renderer->AddPointLight(light);
  om.AddObject(light, ObjectLayer::Lights);
  light->Release(ObjectManager::kTag);
}

void RemoveLight(ObjectManager& om, PointLight* light) {
  if (!light) return;
  light->Unsubscribe(&om, ev::RemovePointLight);
  if (Renderer* renderer = om.GetRenderer()) renderer->RemovePointLight(light);
  light->Publish(ev::DestroyGameObject, light);
  light->Unsubscribe(&om, ev::DestroyGameObject);
}

}  // namespace

void RegisterLightRows(ObjectManager& om) {
  om.Rows().On(ev::AddPointLight, [&om](PointLight* light, Publisher* sender, void*) { AddLight(om, light, sender); });
  om.Rows().On(ev::RemovePointLight, [&om](PointLight* light, Publisher*, void*) { RemoveLight(om, light); });
}
