#include "ships/Ship.h"

#include <algorithm>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "ships/Weapon.h"

Ship::Ship() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "Ship");
}

Ship::~Ship() {
  for (Component* c : components) c->Release("default");
  for (Weapon* w : weapons) w->Release("default");
  SetTarget(nullptr);
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
  delete shieldBubble;
}

void Ship::UpdateRenderRecord() {
  GameObject::UpdateRenderRecord();
  if (renderRecord && shieldBubble) shieldBubble->world = renderRecord->world;
}

bool Ship::HasComponent(const GameObject* part) const {
  return std::find(components.begin(), components.end(), part) != components.end() ||
         std::find(weapons.begin(), weapons.end(), part) != weapons.end();
}

void Ship::SetTarget(Object* newTarget) {
  if (newTarget) newTarget->AddRef("default");
  if (target) target->Release("default");
  target = newTarget;
}

void Ship::AddWeapon(Weapon* weapon) {
  weapon->AddRef("default");
  weapons.push_back(weapon);
}

void Ship::AddComponent(Component* component) {
  component->AddRef("default");
  components.push_back(component);
}

void Ship::ReleaseAttachments() {
  // Taken out first: the destruction answers may look at the lists.
  std::vector<Component*> parts;
  parts.swap(components);
  for (Component* c : parts) {
    c->Publish(ev::DestroyGameObject, c);
    c->Release("default");
  }
  std::vector<Weapon*> guns;
  guns.swap(weapons);
  for (Weapon* w : guns) {
    w->Publish(ev::DestroyGameObject, w);
    w->Release("default");
  }
  SetTarget(nullptr);
}

void Ship::SetMaxShield(float value) {
  maxShield = value;
  shield = std::min(shield, value);
}

void Ship::SetShieldBubble(RenderRecord* record) {
  if (record == shieldBubble) return;
  delete shieldBubble;
  shieldBubble = record;
}
