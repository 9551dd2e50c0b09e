/*
 * Runs effects through their life by moving them between an inactive, an active and a dying list.
 * Events reach the public methods through rows_, and requests find their effect by name, for
 * emitters also by owner. New emitters wait in the inactive list until activated, while new mesh
 * effects start in the active one. Ended effects go to the dying list, where an emitter runs on
 * until its particles are gone. The manager's reference to an effect is given back when it leaves
 * the dying list or in Clear.
 */
#include "graphics/effects/EffectManager.h"

#include <algorithm>

#include "core/DebugConsole.h"
#include "core/Events.h"
#include "graphics/effects/EffectAssets.h"
#include "graphics/effects/Emitter.h"
#include "graphics/effects/MeshEffect.h"

namespace {

const char* const kChannel = "Effects";

// A null name matches nothing, so requests without a name find no effect.
bool SameName(const Effect* e, const char* name) { return name && e->GetName() == name; }

bool IsEmitter(const Effect* e) { return e->IsType(ObjectTypeId::Emitter); }
bool IsMeshEffect(const Effect* e) { return e->IsType(ObjectTypeId::MeshEffect); }

// Index of the first emitter of that name and owner, or -1.
int FindEmitter(const std::vector<Effect*>& list, const char* name, const Object* owner) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (IsEmitter(list[i]) && SameName(list[i], name) && list[i]->GetOwner() == owner) return static_cast<int>(i);
  }
  return -1;
}

// Unlike FindEmitter this ignores the owner; UpdateMeshEffect, which needs it, does its own
// search.
int FindMeshEffect(const std::vector<Effect*>& list, const char* name) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (IsMeshEffect(list[i]) && SameName(list[i], name)) return static_cast<int>(i);
  }
  return -1;
}

int IndexOf(const std::vector<Effect*>& list, const Effect* e) {
  auto it = std::find(list.begin(), list.end(), e);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The index must be valid, so callers rule out -1 first. The order of the rest is kept, which
// matters because lookups take the first match.
void EraseAt(std::vector<Effect*>& list, int index) { list.erase(list.begin() + index); }

}  // namespace

EffectManager::EffectManager(EffectAssets* assets, Renderer* renderer) : assets_(assets), renderer_(renderer) {
  // Every request carries its record; one without is ignored.
  rows_.On(ev::Event_CreateEmitter, [this](EffectDesc* d, Publisher*, void*) {
    if (d) CreateEmitter(*d);
  });
  rows_.On(ev::Event_DeactivateEmitter, [this](EffectDesc* d, Publisher*, void*) {
    if (d) DeactivateEmitter(d->name, d->owner);
  });
  rows_.On(ev::Event_ActivateEmitter, [this](EffectDesc* d, Publisher*, void*) {
    if (d) ActivateEmitter(d->name, d->owner);
  });
  rows_.On(ev::Event_DestroyEmitter, [this](EffectDesc* d, Publisher*, void*) {
    if (d) DestroyEmitter(d->name, d->owner);
  });
  rows_.On(ev::Event_UpdateEmitter, [this](EffectUpdateDesc* d, Publisher*, void*) {
    if (d) UpdateEmitter(*d);
  });
  rows_.On(ev::Event_CreateMeshEffect, [this](EffectDesc* d, Publisher*, void*) {
    if (d) CreateMeshEffect(*d);
  });
  rows_.On(ev::Event_ActivateMeshEffect, [this](EffectDesc* d, Publisher*, void*) {
    if (d) ActivateMeshEffect(d->name);
  });
  rows_.On(ev::Event_UpdateMeshEffect, [this](EffectUpdateDesc* d, Publisher*, void*) {
    if (d) UpdateMeshEffect(*d);
  });
}

EffectManager::~EffectManager() { Clear(); }

void EffectManager::HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) {
  rows_.Dispatch(eventName, sender, data, out);
}

void EffectManager::CreateEmitter(const EffectDesc& desc) {
  const std::string key = desc.key ? desc.key : "";
  // Without assets there is no template either, so everything after the check below can use
  // assets_ directly.
  const Emitter* source = assets_ ? assets_->GetEmitterTemplate(key) : nullptr;
  if (!source) {
    DebugConsole::GetInstance()->Log(key, kChannel);
    DebugConsole::GetInstance()->Log("Effect Failed to Load", kChannel);
    return;
  }
  // The template is copied, so the name, owner, placement and scale set below belong to this
  // emitter.
  auto* emitter = new Emitter(*source);
  const std::string name = desc.name ? desc.name : "";
  // The death explosion's holder comes with the reference it keeps for us.
  if (name == kDeathExplosion) {
    emitter->AdoptOwner(desc.owner);
  } else {
    emitter->SetOwner(desc.owner);
  }
  emitter->SetName(name);
  emitter->SetRenderer(renderer_);
  emitter->SetDrawResources(assets_->GetMesh("unitVert"), assets_->GetTexture(source->TextureKey()),
                            assets_->GetShaderSet("Geometry"));
  emitter->SetPlacement(desc.position, desc.attachMode, desc.localOffset);
  emitter->ScaleSizes(desc.scale);
  // It stays here until ActivateEmitter is called with the same name and owner.
  inactive_.push_back(emitter);
}

// Moves one emitter per call, the first match. Several with the same name and owner need as many
// calls.
void EffectManager::ActivateEmitter(const char* name, const Object* owner) {
  const int i = FindEmitter(inactive_, name, owner);
  if (i < 0) return;
  Effect* e = inactive_[static_cast<size_t>(i)];
  e->Activate();
  active_.push_back(e);
  EraseAt(inactive_, i);
}

// Puts the emitter back for later use, with its particles killed at once. DestroyEmitter instead
// lets them run out in the dying list.
void EffectManager::DeactivateEmitter(const char* name, const Object* owner) {
  const int i = FindEmitter(active_, name, owner);
  if (i < 0) return;
  // The cast holds because FindEmitter returns only emitters.
  auto* e = static_cast<Emitter*>(active_[static_cast<size_t>(i)]);
  e->KillAllParticles();
  e->Deactivate();
  inactive_.push_back(e);
  EraseAt(active_, i);
}

// Takes the effect by pointer, so it cannot hit another of the same name. One that is already
// dying or not listed is left alone, which keeps it from being queued, and later released, twice.
void EffectManager::EndEffect(Effect* effect) {
  int i = IndexOf(active_, effect);
  if (i >= 0) {
    effect->Deactivate();
    dying_.push_back(effect);
    EraseAt(active_, i);
    return;
  }
  i = IndexOf(inactive_, effect);
  if (i >= 0) {
    dying_.push_back(effect);
    EraseAt(inactive_, i);
  }
}

// Ends one emitter per call and prefers a running one to a waiting one.
void EffectManager::DestroyEmitter(const char* name, const Object* owner) {
  int i = FindEmitter(active_, name, owner);
  if (i >= 0) {
    EndEffect(active_[static_cast<size_t>(i)]);
    return;
  }
  i = FindEmitter(inactive_, name, owner);
  if (i >= 0) EndEffect(inactive_[static_cast<size_t>(i)]);
}

void EffectManager::DestroyMeshEffect(const char* name) {
  int i = FindMeshEffect(active_, name);
  if (i >= 0) {
    EndEffect(active_[static_cast<size_t>(i)]);
    return;
  }
  i = FindMeshEffect(inactive_, name);
  if (i >= 0) EndEffect(inactive_[static_cast<size_t>(i)]);
}

void EffectManager::UpdateEmitter(const EffectUpdateDesc& desc) {
  // The lists are searched in this order and only the first match is changed. Dying emitters are
  // included, so one that is fading out can still be moved.
  for (std::vector<Effect*>* list : {&active_, &inactive_, &dying_}) {
    const int i = FindEmitter(*list, desc.name, desc.owner);
    if (i < 0) continue;
    auto* e = static_cast<Emitter*>((*list)[static_cast<size_t>(i)]);
    // From here on the emitter is found under the new owner; requests that name the old one no
    // longer reach it.
    e->SetOwner(desc.newOwner);
    e->SetName(desc.name);
    e->SetRenderer(renderer_);
    e->SetTexture(assets_ ? assets_->GetTexture(e->TextureKey()) : nullptr);
    // Sets the flag only. The emitter stays in its list, and it is the list that decides whether
    // it is updated and drawn.
    e->SetActive(desc.active);
    e->SetPlacement(desc.position, desc.attachMode, desc.localOffset);
    return;
  }
}

void EffectManager::CreateMeshEffect(const EffectDesc& desc) {
  auto* effect = new MeshEffect;
  effect->SetName(desc.name ? desc.name : "");
  effect->meshKind = desc.meshKind;
  effect->startScale = desc.startScale;
  effect->currentScale = desc.startScale;
  effect->endScale = desc.endScale;
  effect->uvSpeed = desc.uvSpeed;
  effect->effectSpinAxis = desc.spinAxis;
  effect->effectSpinSpeed = desc.spinSpeed;
  effect->SetDuration(desc.duration);
  effect->SetPosition(&desc.position);
  // A zero quaternion (the record's default) stands for no rotation.
  const glm::quat start = glm::length(desc.orientation) > 0.0f ? glm::normalize(desc.orientation) : glm::quat(1, 0, 0, 0);
  effect->SetOrientation(&start);
  effect->SetVelocity(&desc.velocity);
  effect->SetOwner(desc.owner);
  effect->SetLocalOffset(desc.localOffset);
  effect->SetLooping(desc.looping);
  effect->SetRenderer(renderer_);
  const glm::vec3 startScale = desc.startScale;
  effect->SetScale(&startScale);

  auto* record = new RenderRecord;
  if (assets_) {
    record->texture = assets_->GetTexture(desc.key ? desc.key : "");
    record->shaderSet = assets_->GetShaderSet(desc.shaderKey);
    static const char* const kKindMeshes[] = {"CenterQuad", "UnitSphere", "UnitCube", "ME_Torus", "ME_Cone"};
    // Kinds 0 to 4 index the table, so 3 gives ME_Torus. Kind 5 takes the mesh named in the
    // request, or UnitCube if none is named; other kinds get no mesh assigned.
    if (desc.meshKind >= 0 && desc.meshKind <= 4) {
      record->meshRange = assets_->GetMesh(kKindMeshes[desc.meshKind]);
    } else if (desc.meshKind == 5) {
      record->meshRange = assets_->GetMesh(desc.meshKey ? desc.meshKey : "UnitCube");
    }
  }
  record->visible = true;
  // x decides for all three values: (0, 2, 3) writes nothing and leaves the block as the record
  // was created.
  if (desc.pixelParameters.x != 0.0f) {
    record->pixelBlock[2][1] = desc.pixelParameters.x;
    record->pixelBlock[2][2] = desc.pixelParameters.y;
    record->pixelBlock[2][3] = desc.pixelParameters.z;
  }
  effect->SetRenderRecord(record);
  // Done after position, orientation and scale are set, so the record has a placement before the
  // first Update.
  effect->GetWorldMatrix(&record->world);
  active_.push_back(effect);
}

void EffectManager::ActivateMeshEffect(const char* name) {
  const int i = FindMeshEffect(inactive_, name);
  if (i < 0) return;
  Effect* e = inactive_[static_cast<size_t>(i)];
  e->Activate();
  active_.push_back(e);
  EraseAt(inactive_, i);
}

// Changes the first mesh effect that matches both name and owner, then returns. Like the emitter
// update, it does not move the effect between lists.
void EffectManager::UpdateMeshEffect(const EffectUpdateDesc& desc) {
  for (std::vector<Effect*>* list : {&active_, &inactive_, &dying_}) {
    for (Effect* e : *list) {
      if (!IsMeshEffect(e) || !SameName(e, desc.name) || e->GetOwner() != desc.owner) continue;
      auto* m = static_cast<MeshEffect*>(e);
      m->SetName(desc.name);
      m->SetActive(desc.active);
      m->SetPosition(&desc.position);
      m->SetLocalOffset(desc.localOffset);
      if (RenderRecord* record = m->GetRenderRecord()) {
        // An unknown set leaves the record without one: it is not drawn.
        record->shaderSet = assets_ ? assets_->GetShaderSet(desc.shaderKey) : nullptr;
        if (desc.pixelParameters.x != 0.0f) {
          record->pixelBlock[2][1] = desc.pixelParameters.x;
          record->pixelBlock[2][2] = desc.pixelParameters.y;
          record->pixelBlock[2][3] = desc.pixelParameters.z;
        }
      }
      return;
    }
  }
}

void EffectManager::EndEffectsOfGoneOwners() {
  // Collected first because EndEffect erases from the lists being walked.
  std::vector<Effect*> gone;
  for (Effect* e : active_) {
    if (e->OwnerAbandoned()) gone.push_back(e);
  }
  for (Effect* e : inactive_) {
    if (e->OwnerAbandoned()) gone.push_back(e);
  }
  for (Effect* e : gone) EndEffect(e);
}

void EffectManager::UpdateActive(float dt) {
  // Comes before the loop so that effects whose owner has gone get no further active update.
  EndEffectsOfGoneOwners();
  size_t i = 0;
  while (i < active_.size()) {
    Effect* e = active_[i];
    e->Update(dt);
    // Reaching the duration exactly ends the effect; a looping one runs on whatever its elapsed
    // time.
    if (e->GetElapsed() >= e->GetDuration() && !e->IsLooping()) {
      // Ended by identity: another emitter of the same name and owner keeps running.
      EndEffect(e);
      // EndEffect normally removes e, and the next effect slides into place i, so i must not
      // advance or that one would miss its update. It advances only if e is still there.
      if (i < active_.size() && active_[i] == e) ++i;
    } else {
      ++i;
    }
  }
}

void EffectManager::UpdateInactive(float dt) {
  for (size_t i = 0; i < inactive_.size(); ++i) {
    Effect* e = inactive_[i];
    if (IsEmitter(e) && static_cast<Emitter*>(e)->UpdatesWhileInactive()) e->Update(dt);
  }
}

// Emitters stay while they have live particles; mesh effects have none to wait for and are
// released on their first pass.
void EffectManager::UpdateDying(float dt) {
  size_t i = 0;
  while (i < dying_.size()) {
    Effect* e = dying_[i];
    if (IsEmitter(e) && static_cast<Emitter*>(e)->LiveCount() > 0) {
      e->Update(dt);
      ++i;
      continue;
    }
    // Taken out of the list before the event and the release, so code run by either no longer
    // finds this effect here.
    dying_.erase(dying_.begin() + static_cast<long>(i));
    if (IsEmitter(e) && e->GetName() == kDeathExplosion) {
      // Must come before the release: the effect's reference still keeps the holder alive while it
      // publishes.
      if (Object* holder = e->GetOwner()) holder->Publish(ev::DestroyGameObject, holder);
    }
    e->Release(kTag);  // drops the owner reference with it
  }
}

// Inactive effects are not drawn; dying ones are, so remaining particles stay visible until they
// run out.
void EffectManager::Render() {
  for (Effect* e : active_) e->Render();
  for (Effect* e : dying_) e->Render();
}

// Empties all three lists before releasing anything, so a call back into the manager during a
// release finds no half-destroyed effects.
void EffectManager::Clear() {
  std::vector<Effect*> all;
  for (std::vector<Effect*>* list : {&active_, &inactive_, &dying_}) {
    all.insert(all.end(), list->begin(), list->end());
    list->clear();
  }
  for (Effect* e : all) e->Release(kTag);
}
