/*
 * Ties an engine part to its ship through two things: the ship's top speed and a pair of particle
 * effects. Init raises the speed and publishes both effect descriptors once; after that Update and
 * TakeDamage switch the effects by publishing the same descriptors, and the destructor publishes
 * their removal. Those events carry the addresses of members, so a thruster must stay where it is
 * in memory after Init.
 */
#include "ships/Thruster.h"

#include "core/Events.h"
#include "ships/Ship.h"

Thruster::~Thruster() {
  if (!aliveKey_.empty()) Publish(ev::Event_DestroyEmitter, &aliveEmitter_);
  if (!deadKey_.empty()) Publish(ev::Event_DestroyEmitter, &deadEmitter_);
}

void Thruster::Init(Ship* owner, const glm::vec3* offset, const char* partName, float speedContribution,
                    float hitPoints, const char* aliveKeyName, const char* deadKeyName, float radius) {
  name_ = partName ? partName : "";
  aliveKey_ = aliveKeyName ? aliveKeyName : "";
  deadKey_ = deadKeyName ? deadKeyName : "";
  aliveName_ = name_ + "_Alive";
  deadName_ = name_ + "_Dead";
  contribution_ = speedContribution;
  SetParent(owner);
  health = maxHealth = hitPoints;
  const glm::vec3 at = (owner ? owner->Position() : glm::vec3(0.0f)) + (offset ? *offset : glm::vec3(0.0f));
  SetPosition(&at);
  proxy->radius = radius;

  // The descriptors point into the member strings, so these must be filled before this step and
  // not changed afterwards.
  aliveEmitter_.key = aliveKey_.c_str();
  aliveEmitter_.name = aliveName_.c_str();
  aliveEmitter_.owner = owner;
  aliveEmitter_.attachMode = 1;
  aliveEmitter_.localOffset = offset ? *offset : glm::vec3(0.0f);
  deadEmitter_.key = deadKey_.c_str();
  deadEmitter_.name = deadName_.c_str();
  deadEmitter_.owner = owner;
  deadEmitter_.attachMode = 1;
  deadEmitter_.localOffset = mountOffset_;
  if (!aliveKey_.empty()) Publish(ev::Event_CreateEmitter, &aliveEmitter_);
  if (!deadKey_.empty()) Publish(ev::Event_CreateEmitter, &deadEmitter_);

  if (owner) owner->SetMaxSpeed(owner->GetMaxSpeed() + contribution_);
}

void Thruster::Switch(const EffectDesc& emitter, bool on) {
  Publish(on ? ev::Event_ActivateEmitter : ev::Event_DeactivateEmitter, const_cast<EffectDesc*>(&emitter));
}

void Thruster::Update(float) {
  Component::FollowParent();
  if (!parent_ || !parent_->IsAlive()) {
    Switch(aliveEmitter_, false);
    Switch(deadEmitter_, false);
    return;
  }
  // A destroyed thruster keeps its dead effect and shows no glow.
  Switch(aliveEmitter_, IsAlive() && parent_->GetThrottle() > kGlowThrottle);
}

void Thruster::TakeDamage(float amount) {
  // A health or maximum of -1 marks a thruster that cannot be hurt. The test for zero health makes
  // the speed loss happen once: with 20 health, a hit of 30 gives -10, is set to 0 and takes the
  // contribution away, and a second hit returns here.
  if (health == -1.0f || maxHealth == -1.0f || health <= 0.0f) return;
  if (!parent_ || parent_->GetShield() != 0.0f) return;
  health -= amount;
  if (health > 0.0f) return;
  health = 0.0f;
  parent_->SetMaxSpeed(parent_->GetMaxSpeed() - contribution_);
  Switch(aliveEmitter_, false);
  Switch(deadEmitter_, true);
}
