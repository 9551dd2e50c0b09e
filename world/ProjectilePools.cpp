/*
 * Builds four arrays of shots once and afterwards moves only pointers and references between free
 * list, layer and return queue. A shot is peeked at the front of its list, Launch puts it into a
 * layer and records it in shots_ as flying, QueueReturn marks it returning, and ReturnQueued takes
 * it out of the layer and appends it to its list. List, layer and queue each hold a reference of
 * their own. Until Create has run the lists are empty and nothing pooled can be launched.
 */
#include "world/ProjectilePools.h"

#include <algorithm>
#include <cfloat>
#include <functional>

#include "core/Events.h"
#include "graphics/assets/AssetManager.h"
#include "ships/Beam.h"
#include "ships/Bullet.h"
#include "ships/Flare.h"
#include "ships/Missile.h"
#include "world/ObjectManager.h"

namespace {

// AddObject does not relay effect requests for shots, so Create subscribes the manager to these.
// With InActiveProjectile that makes nine subscriptions per shot.
constexpr const char* kEffectEvents[] = {
    ev::Event_CreateEmitter,  ev::Event_DeactivateEmitter, ev::Event_ActivateEmitter,  ev::Event_DestroyEmitter,
    ev::Event_UpdateEmitter,  ev::Event_CreateMeshEffect,  ev::Event_ActivateMeshEffect, ev::Event_UpdateMeshEffect,
};

// Tests an address range with both ends included, so count must be at least 1. std::less also
// orders pointers into unrelated arrays, where a plain < is unspecified.
template <class T>
bool Within(const T* array, size_t count, const Object* o) {
  if (!array) return false;
  std::less<const Object*> before;
  const Object* first = array;
  const Object* last = array + (count - 1);
  return !before(o, first) && !before(last, o);
}

void Park(Projectile* shot) {
  const glm::vec3 far(FLT_MAX);
  shot->SetPosition(&far);
}

}  // namespace

ProjectilePools::ProjectilePools(ObjectManager& manager) : manager_(manager) {}

// Defined here because the element types are incomplete in the header and unique_ptr needs them
// complete to delete the arrays.
ProjectilePools::~ProjectilePools() = default;

void ProjectilePools::Create(AssetManager* assets) {
  // A second build would free the arrays while free lists and layers still point into them.
  if (created_) return;
  created_ = true;
  bullets_ = std::make_unique<Bullet[]>(kBullets);
  beams_ = std::make_unique<Beam[]>(kBeams);
  missiles_ = std::make_unique<Missile[]>(kMissiles);
  flares_ = std::make_unique<Flare[]>(kFlares);

  // One shot: record (hidden), scale, one solid sphere, the manager's
  // subscriptions for the pool's life, a reference for its free list.
  auto build = [&](Projectile& shot, std::deque<Projectile*>& freeList, const char* shaderSet, const char* texture,
                   const char* mesh, const glm::vec3& scale, float radius) {
    auto* record = new RenderRecord;
    if (assets) {
      record->shaderSet = assets->GetShaderSet(shaderSet);
      record->texture = assets->GetTexture(texture);
      record->meshRange = assets->GetMesh(mesh);
    }
    record->visible = false;
    shot.SetRenderRecord(record);
    shot.SetScale(&scale);
    BoundingSphere sphere;
    sphere.radius = radius;
    shot.AddSphereCollider(&sphere, false);
    Park(&shot);
    shot.Subscribe(&manager_, ev::InActiveProjectile);
    for (const char* name : kEffectEvents) shot.Subscribe(&manager_, name);
    shot.AddRef(ObjectManager::kTag);
    freeList.push_back(&shot);
  };
  for (size_t i = 0; i < kBullets; ++i)
    build(bullets_[i], freeBullets_, "AlwaysLit", "red", "Bullet", glm::vec3(1.0f), 60.0f);
  for (size_t i = 0; i < kBeams; ++i)
    build(beams_[i], freeBeams_, "Default", "red", "UnitSphere", glm::vec3(0.125f, 0.125f, 0.5f), 100.0f);
  for (size_t i = 0; i < kMissiles; ++i) {
    build(missiles_[i], freeMissiles_, "Default", "missileTex", "missileMesh", glm::vec3(1.0f), 60.0f);
    // The reverse direction: here the missile hears the manager, while the subscriptions in build
    // let the manager hear the shot.
    manager_.Subscribe(&missiles_[i], ev::Chaffing);
  }
  for (size_t i = 0; i < kFlares; ++i)
    build(flares_[i], freeFlares_, "Default", "SunTex", "UnitSphere", glm::vec3(1.0f), 100.0f);
}

Bullet* ProjectilePools::FrontBullet() const {
  return freeBullets_.empty() ? nullptr : static_cast<Bullet*>(freeBullets_.front());
}
Beam* ProjectilePools::FrontBeam() const { return freeBeams_.empty() ? nullptr : static_cast<Beam*>(freeBeams_.front()); }
Missile* ProjectilePools::FrontMissile() const {
  return freeMissiles_.empty() ? nullptr : static_cast<Missile*>(freeMissiles_.front());
}
Flare* ProjectilePools::FrontFlare() const {
  return freeFlares_.empty() ? nullptr : static_cast<Flare*>(freeFlares_.front());
}

// Goes by address, not by type, so a beam allocated outside the pool gives null and is not
// mistaken for a pooled one.
std::deque<Projectile*>* ProjectilePools::FreeListOf(const Projectile* shot) {
  if (Within(bullets_.get(), kBullets, shot)) return &freeBullets_;
  if (Within(beams_.get(), kBeams, shot)) return &freeBeams_;
  if (Within(missiles_.get(), kMissiles, shot)) return &freeMissiles_;
  if (Within(flares_.get(), kFlares, shot)) return &freeFlares_;
  return nullptr;
}

bool ProjectilePools::IsPooled(const Object* o) const {
  return Within(bullets_.get(), kBullets, o) || Within(beams_.get(), kBeams, o) ||
         Within(missiles_.get(), kMissiles, o) || Within(flares_.get(), kFlares, o);
}

size_t ProjectilePools::TimesFree(const Projectile* shot) const {
  size_t n = 0;
  for (const auto* list : {&freeBullets_, &freeBeams_, &freeMissiles_, &freeFlares_})
    n += static_cast<size_t>(std::count(list->begin(), list->end(), shot));
  return n;
}

std::vector<Projectile*> ProjectilePools::All() const {
  std::vector<Projectile*> all;
  if (!created_) return all;
  for (size_t i = 0; i < kBullets; ++i) all.push_back(&bullets_[i]);
  for (size_t i = 0; i < kBeams; ++i) all.push_back(&beams_[i]);
  for (size_t i = 0; i < kMissiles; ++i) all.push_back(&missiles_[i]);
  for (size_t i = 0; i < kFlares; ++i) all.push_back(&flares_[i]);
  return all;
}

void ProjectilePools::Launch(Projectile* shot, int layer) {
  std::deque<Projectile*>* freeList = FreeListOf(shot);
  if (!freeList || freeList->empty() || freeList->front() != shot) return;
  // Added before the list's hold is released, so the count cannot reach zero in between.
  manager_.AddObject(shot, layer);
  freeList->pop_front();
  shot->Release(ObjectManager::kTag);  // the list's hold passes to the layer's
  shots_[shot] = Shot{layer, Phase::Flying};
}

void ProjectilePools::LaunchUnpooled(Projectile* shot, int layer) {
  manager_.AddObject(shot, layer);
  shot->Release(ObjectManager::kTag);  // the creation reference: the layer holds it
  shots_[shot] = Shot{layer, Phase::Flying};
}

bool ProjectilePools::IsFlying(const Projectile* shot) const {
  auto it = shots_.find(shot);
  return it != shots_.end() && it->second.phase == Phase::Flying;
}

bool ProjectilePools::IsQueued(const Projectile* shot) const {
  auto it = shots_.find(shot);
  return it != shots_.end() && it->second.phase == Phase::Returning;
}

int ProjectilePools::LayerOf(const Projectile* shot) const {
  auto it = shots_.find(shot);
  return it == shots_.end() ? -1 : it->second.layer;
}

// The shot stays in its layer until ReturnQueued, since the lists may be walked right now. A
// repeated announcement finds Returning and adds neither entry nor reference.
bool ProjectilePools::QueueReturn(Projectile* shot) {
  auto it = shots_.find(shot);
  if (it == shots_.end() || it->second.phase != Phase::Flying) return false;
  it->second.phase = Phase::Returning;
  shot->AddRef(ObjectManager::kTag);
  returnQueue_.push_back(shot);
  return true;
}

void ProjectilePools::ReturnQueued() {
  std::vector<Projectile*> work;
  // Shots queued while this batch is handled land in the emptied returnQueue_ and wait for the
  // next call.
  work.swap(returnQueue_);
  // For a pooled shot the holds are one each for the layer, the queue and the guard below, three
  // in all. RemoveObject and the last Release drop two, and the one left belongs to the free list.
  for (Projectile* shot : work) {
    shot->AddRef(ObjectManager::kTag);  // held across its removal
    int layer = -1;
    if (auto it = shots_.find(shot); it != shots_.end()) {
      layer = it->second.layer;
      shots_.erase(it);
    }
    if (std::deque<Projectile*>* freeList = FreeListOf(shot)) {
      if (shot->GetType() != ObjectTypeId::Flare) Park(shot);
      freeList->push_back(shot);  // the queue's hold passes to the list
    } else {
      // Not pooled (a rail beam): destroyed instead.
      manager_.QueueDestroy(shot);
      shot->Release(ObjectManager::kTag);  // the queue's hold
    }
    // A forgotten shot has layer -1, which RemoveObject would take as a search through the lists,
    // so it is skipped.
    if (layer >= 0) manager_.RemoveObject(shot, layer);
    shot->Release(ObjectManager::kTag);
  }
}

// Flying and queued shots are on no free list and keep their trail flag and shooter, so returns
// must be applied first to include them.
void ProjectilePools::ResetResting() {
  for (const auto* list : {&freeBullets_, &freeBeams_, &freeMissiles_, &freeFlares_}) {
    for (Projectile* shot : *list) {
      shot->SetTrailCreated(false);
      shot->SetShooter(nullptr);
    }
  }
}
