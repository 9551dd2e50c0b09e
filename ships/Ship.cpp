/*
 * Flies, shields, arms and finally destroys a ship, driven once per frame by Update. A living ship
 * is either locked in place or flown by throttle and strafe input, while its shield waits,
 * recharges or flashes. OnCollision sorts what was touched and passes damage to TakeDamage, which
 * drains the shield before the hull; the kind of death it records steers Die once the ship is
 * dying. Weapons, components, wingmen, cargo and the target are held by reference and let go in
 * the destructor or in ReleaseAttachments, while the shield bubble is owned outright.
 */
#include "ships/Ship.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <string>

#include "core/AudioSystemWwise.h"
#include "core/DebugConsole.h"
#include "core/EffectDesc.h"
#include "core/Events.h"
#include "graphics/readers/LoadoutTypes.h"
#include "ships/Component.h"
#include "ships/MissileDefense.h"
#include "ships/Weapon.h"

namespace {

AudioSystemWwise* Audio() { return AudioSystemWwise::GetInstance(); }

void PostOnListener(uint32_t sound) {
  if (AudioSystemWwise* audio = Audio()) audio->PostEventOnListener(sound, 0);
}
void PostAt(uint32_t sound, const glm::vec3& where) {
  if (AudioSystemWwise* audio = Audio()) audio->PostEventAt(sound, &where);
}

// One component of the tumble axis: hundredths of a rand() in 0..0.99, plus
// 0.2, less 0 or 2 by a second rand().
float TumbleComponent() {
  // The result lies in 0.2 to 1.19 or in -1.8 to -0.81, so no component is ever near zero and the
  // axis always has a length. A draw of 50 gives 0.7, or -1.3 when flipped.
  const float hundredths = static_cast<float>(std::rand() % 100) / 100.0f;
  const float flip = static_cast<float>(std::rand() & 2);
  return hundredths + 0.2f - flip;
}

// The bursts where a broken shield flies apart, about the ship's position.
constexpr glm::vec3 kShieldBursts[12] = {{80, 0, 0},  {-80, 0, 0},   {0, 80, 0},  {0, -80, 0},
                                         {0, 0, 80},  {0, 0, -80},   {80, 80, 0}, {-80, -80, 0},
                                         {0, 80, 80}, {0, -80, -80}, {80, 0, 80}, {-80, 0, -80}};

// The bubble's impact block: row 2 the shape of the flash, row 3 the point
// and the flash parameter (-1 recharging, 0 at impact, then up to 1).
constexpr int kBubbleShapeRow = 2;
constexpr int kBubbleImpactRow = 3;
const glm::vec4 kBubbleShape(85.0f, 40.0f, 60.0f, 75.0f);

bool Dead(const GameObject& g) { return !g.IsAlive(); }

}  // namespace

// A ship that has not fired yet counts as having last fired endlessly long ago; adding frame times
// to FLT_MAX leaves it there.
Ship::Ship() : timeSinceFire_(FLT_MAX) {
  if (AudioSystemWwise* audio = Audio()) audio->RegisterEntity(this, "Ship");
  tumbleAxis_.x = TumbleComponent();
  tumbleAxis_.y = TumbleComponent();
  tumbleAxis_.z = TumbleComponent();
}

Ship::~Ship() {
  for (Component* c : components_) c->Release("default");
  for (Weapon* w : weapons_) w->Release("default");
  for (Ship*& wingman : wing_) {
    if (!wingman) continue;
    wingman->Release("default");
    wingman = nullptr;
  }
  SetTarget(nullptr);
  for (Object* item : cargo_) item->Release("default");
  if (AudioSystemWwise* audio = Audio()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
  delete shieldBubble_;
}

// A frame of zero length changes nothing. Dying replaces both flight and shield, but the ram
// immunity below still runs down.
void Ship::Update(float dt) {
  if (dt == 0.0f) return;
  collisionSoundCooldown_ -= dt;
  timeSinceFire_ += dt;
  drift_.Step(dt);
  clock += dt;
  // Without a weapon the flare defences reload slowly.
  if (weapons_.empty()) {
    for (Component* part : components_) {
      if (part->GetType() != ObjectTypeId::MissileDefense) continue;
      auto* defence = static_cast<MissileDefense*>(part);
      if (defence->GetDefenseType() == MissileDefense::kFlares) defence->SetReloadTime(MissileDefense::kUnarmedReload);
    }
  }

  if (dying_) {
    Die(dt);
  } else {
    if (movementLocked) {
      // While the lock holds, the throttle and the base update are both skipped. The releasing
      // frame still does not move the ship; it only reports the end through OnMovementLock(false),
      // and flight resumes on the next one.
      const bool released = clock > lockEndTime;
      if (released) movementLocked = false;
      OnMovementLock(!released);
    } else {
      if (!flightModelOff_) FlyByThrottle(dt);
      GameObject::Update(dt);
    }
    if (shieldBubble_) UpdateShield(dt);
  }

  if (ramImmune_) {
    ramImmunityTimer_ -= dt;
    if (ramImmunityTimer_ <= 0.0f) {
      ramImmune_ = false;
      // The timer is refilled on expiry, so the next ram only has to set the flag to get a full
      // span of immunity.
      ramImmunityTimer_ = kRamImmunity;
    }
  }
}

void Ship::FlyByThrottle(float dt) {
  const glm::vec3 forward = math::Rotate(glm::vec3(0, 0, 1), orientation);
  const glm::vec3 up = math::Rotate(glm::vec3(0, 1, 0), orientation);
  const glm::vec3 right = math::Rotate(glm::vec3(1, 0, 0), orientation);

  // Throttle above 1 raises the acceleration as well as the wanted speed, while throttle below 1
  // lowers only the wanted speed. At 1.5 the ship aims for one and a half times its top speed and
  // gains speed half as fast again.
  const float boost = std::max(1.0f, throttle_);
  const float wanted = throttle_ * maxSpeed_;
  const float current = glm::dot(velocity, forward);
  if (wanted > current) {
    velocity += acceleration_ * boost * dt * forward;
  } else if (wanted < current) {
    velocity -= acceleration_ * boost * dt * forward;
  }

  // An input above 1 on either axis makes both axes respond ten times faster, and the target below
  // grows with it: an input of 3 aims for three times the strafe speed.
  const float a = (strafeInputX_ > 1.0f || strafeInputY_ > 1.0f) ? strafeAcceleration_ * 10.0f : strafeAcceleration_;
  const float f = glm::dot(velocity, forward);
  const auto strafe = [&](float component, float input) {
    // The two snaps stop the sideways speed from swinging around its goal in steps of a * dt. With
    // a strafe speed of 50 and full input, a component of 43 is within 10 and becomes 50; with no
    // input, one of 7 becomes 0.
    if (std::fabs(component) < 10.0f && input == 0.0f) return 0.0f;
    if (std::fabs(component - strafeSpeed_) < 10.0f && input == 1.0f) return strafeSpeed_;
    const float target_ = strafeSpeed_ * input;
    if (component < target_) return component + a * dt;
    if (component > target_) return component - a * dt;
    return component;
  };
  const float r = strafe(glm::dot(velocity, right), strafeInputX_);
  const float u = strafe(glm::dot(velocity, up), strafeInputY_);
  // The velocity is put together again from its parts along the three axes of the ship. These are
  // at right angles, so the forward part set by the throttle comes through the strafing unchanged.
  velocity = r * right + f * forward + u * up;
}

// The countdown doubles as the state: above 0 the shield waits after a hit, exactly -1 means it
// recharges, and 0 means idle. It needs a bubble, which the caller checks, so a ship without one
// does not recharge.
void Ship::UpdateShield(float dt) {
  if (shieldRegenCountdown_ > 0.0f) {
    shieldWasWaiting_ = true;
    shieldRegenCountdown_ -= dt;
    // Set to exactly -1 and never left at the small negative remainder, because the tests below
    // compare for equality.
    if (shieldRegenCountdown_ <= 0.0f) shieldRegenCountdown_ = -1.0f;
  }
  if (shieldRegenCountdown_ == -1.0f) {
    if (maxShield_ <= 0.0f) {
      // Nothing to recharge (a ship without shield capacity): no bubble, no sounds.
      shieldRegenCountdown_ = 0.0f;
      shieldWasWaiting_ = false;
    } else {
      shieldBubble_->visible = true;
      // Fills at an even rate that takes shieldRegenTime_ seconds from empty to full: a capacity
      // of 100 over 4 seconds gains 2.5 in a frame of 0.1 seconds.
      shield_ += maxShield_ / shieldRegenTime_ * dt;
      shieldBubble_->vertexBlock[kBubbleImpactRow] = glm::vec4(position, -1.0f);
      if (shield_ >= maxShield_) {
        PostOnListener(kShieldFullSound);
        PostOnListener(kShieldFullChimeSound);
        shieldRegenCountdown_ = 0.0f;
        shield_ = maxShield_;
      }
    }
  }
  if (shieldBubble_->visible) {
    shieldFlashTimer_ += dt;
    shieldBubble_->vertexBlock[kBubbleImpactRow].w = shieldFlashTimer_ / shieldFlashTime_;
    if (shieldFlashTimer_ >= shieldFlashTime_) {
      shieldFlashTimer_ = 0.0f;
      shieldBubble_->visible = false;
    }
  }
  // shieldWasWaiting_ limits the sound to the start of a recharge, since the countdown stays at -1
  // for many frames.
  if (shieldWasWaiting_ && shieldRegenCountdown_ == -1.0f) {
    PostOnListener(kShieldRechargeSound);
    shieldWasWaiting_ = false;
  }
}

void Ship::UpdateRenderRecord() {
  // The base goes first so that the bubble copies this frame's matrix from the record.
  GameObject::UpdateRenderRecord();
  if (!shieldBubble_) return;
  if (renderRecord) {
    shieldBubble_->world = renderRecord->world;
  } else {
    GetWorldMatrix(&shieldBubble_->world);
  }
}

// Spends the shield first and hands only the rest to the hull. A hit of 50 on a shield of 30
// leaves the shield at 0 and passes 20 on; with no shield the whole 50 goes through.
void Ship::TakeDamage(float amount) {
  if (health > 0.0f) {
    // Tested before the shield is reduced, so the bursts and the sound come only with the hit that
    // breaks it, not with later hits on a bare hull.
    if (shield_ > 0.0f && shield_ - amount <= 0.0f) {
      for (const glm::vec3& offset : kShieldBursts) {
        EffectDesc burst;
        burst.key = "KV_Particle_LaserExplosion";
        burst.name = "OnHit";
        burst.position = position + offset;
        Publish(ev::Event_CreateEmitter, &burst);
        Publish(ev::Event_ActivateEmitter, &burst);
      }
      PostOnListener(kShieldBreakSound);
    }
    const float before = shield_;
    shield_ -= amount;
    if (shieldBubble_) shieldBubble_->visible = true;
    if (shield_ <= 0.0f) {
      shield_ = 0.0f;
      GameObject::TakeDamage(amount - before);
      if (shieldBubble_) shieldBubble_->visible = false;
    }
    // A ship with no health left does not get this far, so further hits on a wreck do not let its
    // parts go again. The player's ship keeps its attachments and emitters, and a cruiser keeps
    // its attachments.
    if (Dead(*this) && GetType() != ObjectTypeId::PlayerShip) {
      if (!IsType(ObjectTypeId::Cruiser)) ReleaseAttachments();
      for (const AttachedEmitter& e : attachedEmitters_) {
        EffectDesc off;
        off.name = e.name.c_str();
        off.owner = this;
        off.localOffset = e.offset;
        Publish(ev::Event_DeactivateEmitter, &off);
      }
    }
  }
  // Each hit starts the wait anew, which also breaks off a recharge under way.
  shieldRegenCountdown_ = shieldRegenDelay_;
}

void Ship::MarkShieldImpact(GameObject& other) {
  // The direction is zero when both objects share one position; no ray can be cast then, and the
  // earlier impact point stays.
  const glm::vec3 d = math::SafeNormalize(other.Position() - position);
  if (d == glm::vec3(0.0f) || !shieldBubble_ || maxShield_ == 0.0f) return;
  // The nearest point where the ray from the ship's centre toward the other
  // enters one of the other's volumes, each placed in the world as the
  // narrow phase places it (a sphere moved by the position only, a box
  // scaled, turned and moved).
  float nearest = FLT_MAX;
  for (const Collider& c : *other.GetColliders()) {
    float t = 0.0f;
    bool hit;
    if (c.kind == Collider::Sphere) {
      BoundingSphere sphere = c.sphere;
      sphere.center += other.Position();
      hit = sphere.Intersects(position, d, t);
    } else {
      BoundingOrientedBox box = c.box;
      box.extents *= other.Scale();
      // The box's own turn comes first and the object's second; its centre is likewise turned
      // before the object's position is added.
      box.orientation = math::QuaternionThen(box.orientation, other.Orientation());
      box.center = math::Rotate(box.center, other.Orientation()) + other.Position();
      hit = box.Intersects(position, d, t);
    }
    // Entries at 120 and 80 units leave 80, whatever the order of the colliders. A negative
    // distance would lie behind the ship's centre and is passed over.
    if (hit && t >= 0.0f && t < nearest) nearest = t;
  }
  // Without a volume in the way the flash starts at the ship's centre.
  const glm::vec3 point = nearest == FLT_MAX ? position : position + d * nearest;
  // The last component starts the flash at 0, and UpdateShield then raises it toward 1 as the
  // flash ages.
  shieldBubble_->vertexBlock[kBubbleImpactRow] = glm::vec4(point, 0.0f);
  shieldBubble_->vertexBlock[kBubbleShapeRow] = kBubbleShape;
}

void Ship::OnCollision(GameObject* other, Collider* ownCollider, Collider* otherCollider) {
  if (other->IsType(ObjectTypeId::Flare)) return;
  const bool otherIsShip = other->IsType(ObjectTypeId::Ship);
  if (otherIsShip) {
    auto* ship = static_cast<Ship*>(other);
    // Membership is asked both ways, so leader and wingman ignore each other whichever of them
    // gets the call. Dead ships no longer do ram damage.
    if (HasInWing(ship) || ship->HasInWing(this) || Dead(*ship)) return;
  }

  if (other->GetType() == ObjectTypeId::PickUp) {
    // The cargo list keeps its own hold on the item until the ship is destroyed.
    other->AddRef("default");
    cargo_.push_back(other);
    EffectDesc sparkle;
    sparkle.key = "KV_Particle_PickUp";
    sparkle.name = "KV_Particle_PickUp";
    sparkle.position = other->Position();
    Publish(ev::Event_CreateEmitter, &sparkle);
    Publish(ev::Event_ActivateEmitter, &sparkle);
    other->SetTargetable(false);
    if (GetType() == ObjectTypeId::PlayerShip) PostAt(kPickUpSound, position);
    return;
  }

  MarkShieldImpact(*other);

  // Remembered so that only the hit that kills picks the tumbling death; a shot into a ship
  // already dead leaves its kind of death alone.
  const bool wasAlive = IsAlive();
  // A projectile of the ship's own side fails this test and ends in the branch for things that are
  // not ships, where the base class answers.
  if (other->IsType(ObjectTypeId::Projectile) && other->GetTeam() != GetTeam()) {
    TakeDamage(other->GetDamage());
    if (wasAlive && Dead(*this)) deathKind_ = DeathKind::Tumbling;
  } else if (other->GetType() == ObjectTypeId::RailGun) {
    TakeDamage(other->GetDamage());
    if (wasAlive && Dead(*this)) deathKind_ = DeathKind::Tumbling;
  } else if (!otherIsShip) {
    GameObject::OnCollision(other, ownCollider, otherCollider);
    if (Dead(*this)) deathKind_ = DeathKind::Immediate;
  } else if (IsType(ObjectTypeId::Cruiser) || ramImmune_) {
    if (GetTeam() == Team::Enemy) GameObject::OnCollision(other, ownCollider, otherCollider);
  } else if (other->GetTeam() == GetTeam()) {
    // One side's ships pass through each other.
  } else {
    // Ramming with any shield left costs exactly that shield and spares the hull, because
    // TakeDamage then has nothing over to pass on.
    float damage = shield_;
    if (shield_ <= 0.0f) {
      const float mine = GetSpeed(), theirs = other->GetSpeed();
      // The hull's loss grows as the two speeds come closer. With a maximum health of 200 and
      // speeds of 50 and 100 the factor is 0.5 and the loss 15; if either ship stands still the
      // factor is 1 and the loss 30.
      const float k = (mine > 0.0f && theirs > 0.0f) ? std::min(mine, theirs) / std::max(mine, theirs) : 1.0f;
      damage = 0.15f * maxHealth * k;
    }
    TakeDamage(damage);
    // Two hulls can stay in touch over many frames; the flag keeps this one contact from being
    // charged again on each of them.
    ramImmune_ = true;
    GameObject::OnCollision(other, ownCollider, otherCollider);
    if (Dead(*this)) deathKind_ = DeathKind::Immediate;
  }

  // A hit with shield left restarts the flash from its beginning, so the bubble stays visible for
  // a full flash after the latest touch.
  if (shield_ > 0.0f) shieldFlashTimer_ = 0.0f;

  const bool sameSide = otherIsShip && other->GetTeam() == GetTeam();
  if (!other->IsType(ObjectTypeId::Projectile) && collisionSoundCooldown_ < 0.0f && !sameSide) {
    PostAt(kBumpSound, position);
    collisionSoundCooldown_ = collisionSoundInterval_;
  }
}

// Called each frame while the ship is dying. A tumbling ship spins with small blasts until
// deathDuration_ is over and then falls through to the final explosion; an immediate death goes
// straight there, and no other kind does anything beyond counting time.
void Ship::Die(float dt) {
  deathTimer_ += dt;
  if (deathKind_ == DeathKind::Tumbling && deathTimer_ < deathDuration_) {
    if (deathTimer_ > nextDeathExplosion_) {
      PostAt(kDeathBlastSound, position);
      EffectDesc blast;
      blast.key = "KV_Particle_Explosion";
      blast.name = "DeathExplosion";
      blast.position = position;
      blast.scale = 0.25f;
      Publish(ev::Event_CreateEmitter, &blast);
      Publish(ev::Event_ActivateEmitter, &blast);
      nextDeathExplosion_ = deathTimer_ + kDeathBlastInterval;
    }
    // Set on each frame before the base update, which runs here in place of controlled flight.
    spinSpeed = 5.0f;
    spinAxis = tumbleAxis_;
    GameObject::Update(dt);
    return;
  }
  if (deathKind_ != DeathKind::Tumbling && deathKind_ != DeathKind::Immediate) return;
  // The final explosion goes off once, whoever keeps the ship afterwards.
  if (deathFinished_) return;
  deathFinished_ = true;
  PostAt(kFinalExplosionSound, position);
  EffectDesc explosion;
  explosion.key = "KV_Particle_Explosion";
  explosion.name = "DeathExplosion";
  explosion.position = position;
  explosion.scale = effectScale;
  Publish(ev::Event_CreateEmitter, &explosion);
  Publish(ev::Event_ActivateEmitter, &explosion);
  LogLineTo("SHIP", std::to_string(GetType()) +
                        (deathKind_ == DeathKind::Tumbling ? " has been shot down." : " has bee shot down"));
  // The last statement on purpose to keep: an answer may destroy the ship, so nothing may touch
  // its members afterwards. The player's ship is not given up here, and deathFinished_ is what
  // stops its explosion from repeating.
  if (GetType() != ObjectTypeId::PlayerShip) Publish(ev::DestroyGameObject, this);
}

// Guns count as parts too, and the match is by identity, not by type.
bool Ship::HasComponent(const GameObject* part) const {
  return std::find(components_.begin(), components_.end(), part) != components_.end() ||
         std::find(weapons_.begin(), weapons_.end(), part) != weapons_.end();
}

void Ship::SetTarget(Object* newTarget) {
  // Holding first matters when the same target is set again: releasing first could destroy it
  // before it is held anew.
  if (newTarget) newTarget->AddRef("default");
  if (target_) target_->Release("default");
  target_ = newTarget;
}

// Null is ignored, but a repeat is not: a weapon added twice is held twice and asked to fire
// twice.
void Ship::AddWeapon(Weapon* weapon) {
  if (!weapon) return;
  weapon->AddRef("default");
  weapons_.push_back(weapon);
}

void Ship::AddComponent(Component* component) {
  if (!component) return;
  component->AddRef("default");
  components_.push_back(component);
}

void Ship::ReleaseAttachments() {
  // Taken out first: the destruction answers may look at the lists.
  std::vector<Component*> parts;
  parts.swap(components_);
  for (Component* c : parts) {
    // Published before the release, so the ship's hold keeps the part valid throughout the event.
    c->Publish(ev::DestroyGameObject, c);
    c->Release("default");
  }
  std::vector<Weapon*> guns;
  guns.swap(weapons_);
  for (Weapon* w : guns) {
    w->Publish(ev::DestroyGameObject, w);
    w->Release("default");
  }
  for (Ship*& wingman : wing_) {
    if (!wingman) continue;
    Ship* leaving = wingman;
    // The slot is cleared before ForgetLeader, so if that call comes back through RemoveWingman it
    // finds no slot and the hold is not released twice. Wingmen are only let go, not destroyed
    // like the parts.
    wingman = nullptr;
    leaving->ForgetLeader();
    leaving->Release("default");
  }
  SetTarget(nullptr);
}

void Ship::SetMaxShield(float value) {
  maxShield_ = value;
  // Lowering the capacity cuts the charge, raising it does not fill it: a charge of 80 becomes 60
  // under a capacity of 60 and stays 80 under one of 120.
  shield_ = std::min(shield_, value);
}

void Ship::SetShieldBubble(RenderRecord* record) {
  // The ship takes ownership of the record. Without this test, setting the current one again would
  // delete it and keep a dangling pointer. Null removes the bubble.
  if (record == shieldBubble_) return;
  delete shieldBubble_;
  shieldBubble_ = record;
  // The flash's shape from the start: a hit without a touch (a rail beam,
  // the debug keys) shows the bubble too.
  if (shieldBubble_) shieldBubble_->vertexBlock[kBubbleShapeRow] = kBubbleShape;
}

int Ship::WingSlotOf(const Ship* wingman) const {
  if (!wingman) return -1;
  for (int i = 0; i < kWingSlots; ++i)
    if (wing_[static_cast<size_t>(i)] == wingman) return i;
  return -1;
}

int Ship::WingSize() const {
  int n = 0;
  for (const Ship* s : wing_) n += s ? 1 : 0;
  return n;
}

// Takes the first empty slot, and the slot number fixes the place in the formation. With a full
// wing, or a ship already in it, nothing happens and no hold is taken.
void Ship::AddWingman(Ship* wingman) {
  if (!wingman || HasInWing(wingman)) return;
  for (Ship*& slot : wing_) {
    if (slot) continue;
    wingman->AddRef("default");
    slot = wingman;
    return;
  }
}

void Ship::RemoveWingman(Ship* wingman) {
  const int slot = WingSlotOf(wingman);
  if (slot < 0) return;
  // Cleared before the release, so the wing never points at a ship that the release has destroyed.
  wing_[static_cast<size_t>(slot)] = nullptr;
  wingman->Release("default");
}

void Ship::FormationOffset(const Ship* wingman, glm::vec3* outPosition, glm::quat* outOrientation) const {
  const int slot = WingSlotOf(wingman);
  // For a ship outside the wing both outputs keep their old values, so a caller must set them
  // beforehand or check the slot.
  if (slot < 0) return;
  const glm::vec3 right = math::Rotate(glm::vec3(1, 0, 0), orientation);
  const glm::vec3 up = math::Rotate(glm::vec3(0, 1, 0), orientation);
  const glm::vec3 forward = math::Rotate(glm::vec3(0, 0, 1), orientation);
  const float s = formationSpacing_, d = formationDepth_;
  float a = 0.0f, b = 0.0f;
  glm::quat turned = orientation;
  glm::vec3 at;
  switch (formationType_) {
    case FormationType::X:
      // Slots 0 and 2 fly to the right, 0 and 1 low. With a spacing of 100 and a depth of 20, slot
      // 0 sits 75 to the right, 50 below and 20 behind the leader.
      a = (slot == 0 || slot == 2) ? 0.75f : -0.75f;
      b = slot < 2 ? -0.5f : 0.5f;
      at = position + s * (a * right + b * up) - d * forward;
      break;
    case FormationType::Star:
      // A cross behind the leader: slot 0 below, 1 to the left, 2 to the right and 3 above.
      a = slot == 1 ? -1.2f : slot == 2 ? 1.2f : 0.0f;
      b = slot == 0 ? -0.7f : slot == 3 ? 0.7f : 0.0f;
      at = position + s * (a * right + b * up) - d * forward;
      break;
    case FormationType::Shield: {
      a = slot == 1 ? -0.75f : slot == 2 ? 0.75f : 0.0f;
      b = slot == 0 ? -0.6f : slot == 3 ? 0.6f : 0.0f;
      // This wing flies ahead of its leader, at 34 times the depth used behind it in the other
      // shapes.
      at = position + s * (a * right + b * up) + 34.0f * d * forward;
      // A slow leader's shield wing tips its noses up.
      const float theta = throttle_ <= 0.7f ? (0.9f - throttle_) * math::kPi / 2.0f : 0.0f;
      turned = math::QuaternionThen(orientation, math::AxisAngle(right, -theta));
      break;
    }
    case FormationType::Delta:
    default: {
      // Places in units of the spacing along the leader's right axis, alternating sides, with no
      // offset in height or depth. An unknown formation type lands here as well.
      constexpr float kDelta[kWingSlots] = {1.0f, -1.0f, 2.0f, -2.0f};
      at = position + s * kDelta[slot] * right;
      break;
    }
  }
  if (outPosition) *outPosition = at;
  if (outOrientation) *outOrientation = turned;
}

void Ship::FirePrimaries() {
  // Reset even when no weapon matches or is ready, so it measures the time since the order to
  // fire. Secondaries leave it alone.
  timeSinceFire_ = 0.0f;
  // Walked by index with the size read again on each pass, so a list that changes during Fire
  // leaves no stale iterator behind.
  for (size_t i = 0; i < weapons_.size(); ++i) {
    const int type = weapons_[i]->GetProjectileType();
    if (type == ObjectTypeId::Bullet || type == ObjectTypeId::Beam) weapons_[i]->Fire();
  }
}

void Ship::FireSecondaries() {
  for (size_t i = 0; i < weapons_.size(); ++i) {
    const int type = weapons_[i]->GetProjectileType();
    if (type == ObjectTypeId::Missile || type == ObjectTypeId::Rail_Laser) weapons_[i]->Fire();
  }
}

void Ship::DeployPulse() {
  constexpr int kArmChance = 40;       // rand() % 100 at most this arms the salvo
  constexpr float kRetryDelay = 2.0f;  // seconds after a failed roll
  // A pulse's answer may change the parts; walk a copy.
  const std::vector<Component*> parts = components_;
  for (Component* part : parts) {
    if (part->GetType() != ObjectTypeId::MissileDefense) continue;
    auto* defence = static_cast<MissileDefense*>(part);
    Ship* owner = defence->GetParent();
    // Only a defence whose ship is alive and not yet dying may act, and only once it is available
    // again.
    if (!owner || !owner->IsAlive() || owner->IsDying() || !defence->IsAvailable()) continue;
    if (defence->GetDefenseType() == MissileDefense::kPulse) {
      defence->Publish(ev::DeployPulse, defence);
      defence->SetNextAvailableTime(defence->GetClock() + defence->GetReloadTime());
      continue;
    }
    if (defence->GetDefenseType() != MissileDefense::kFlares) continue;
    // Owners that are not AI ships get their flares on every request; the dice below are for AI
    // ships alone.
    if (!owner->IsType(ObjectTypeId::AIShip)) {
      defence->ArmSalvo();
      continue;
    }
    // A failed roll blocks further rolls until its delay is over, so calling this each frame does
    // not soon force a success. A successful roll leaves the retry time as it was.
    if (defence->HasRolled() && defence->GetClock() > defence->GetRetryTime()) defence->SetRolled(false);
    if (defence->HasRolled() || !(defence->GetClock() > defence->GetRetryTime())) continue;
    const int roll = std::rand() % 100;
    defence->SetRolled(true);
    // The comparison includes the limit, so the rolls 0 to 40 arm the salvo, 41 cases in 100.
    if (roll <= kArmChance) {
      defence->ArmSalvo();
    } else {
      defence->SetRetryTime(defence->GetClock() + kRetryDelay);
    }
  }
}

float Ship::GetApparentThrottle() const {
  // Boost flickers at random between 0.9, 0.98 and 1.06 from call to call, while a plain full
  // throttle shows a steady 0.93.
  if (throttle_ > 1.0f) return 0.9f + static_cast<float>(std::rand() % 3) * 0.08f;
  return throttle_ * 0.93f;
}

// The area is a sphere about the world's origin, and a ship exactly on its surface still counts as
// inside.
bool Ship::IsOutsideArea() const { return glm::length(position) > areaRadius_; }

void Ship::FillLoadoutValues(LoadoutShipValues* values) const {
  if (!values) return;
  values->health = health;
  values->maxHealth = maxHealth;
  values->maxShield = maxShield_;
  values->shield = shield_;
  values->shieldRegenDelay = shieldRegenDelay_;
  values->rollSpeed = rollSpeed_;
  values->turnRate = turnRate_;
  values->isAIShip = IsType(ObjectTypeId::AIShip);
  values->team = GetTeam();
}

// Takes back the numbers that FillLoadoutValues hands out, but not isAIShip and team, which only
// travel outward.
void Ship::ApplyLoadoutValues(const LoadoutShipValues& values) {
  health = values.health;
  maxHealth = values.maxHealth;
  maxShield_ = values.maxShield;
  shield_ = values.shield;
  shieldRegenDelay_ = values.shieldRegenDelay;
  rollSpeed_ = values.rollSpeed;
  turnRate_ = values.turnRate;
}
