#include "ships/Weapon.h"

#include "core/AudioSystemWwise.h"
#include "ships/Ship.h"

Weapon::Weapon(float fireInterval_, float damage_, int projectileType_, Ship* owner, const glm::vec3& offset)
    : fireInterval(fireInterval_), damage(damage_), projectileType(projectileType_) {
  SetParent(owner);
  if (owner) position = owner->Position() + offset;
  mountOffset = offset;
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "Weapon");
}

Weapon::~Weapon() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
}

void Weapon::Update(float dt) {
  clock += dt;
  FollowParent();
}
