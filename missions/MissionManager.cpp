/*
 * Forwards events between the missions and the world and keeps the mission state that outlasts a
 * single event. HandleEvent looks the event up in rows_, filled by the constructor, and the
 * matching row publishes it again on this object's own bus, where GameState has subscribed the
 * receivers. Separately, Update clears the result text on a timer, and SetPlayer holds a counted
 * reference to the player.
 */
#include "missions/MissionManager.h"

#include "core/EffectDesc.h"
#include "core/Events.h"
#include "core/Object.h"
#include "graphics/readers/FileLoader.h"
#include "graphics/text/ScreenObject.h"
#include "graphics/text/ScreenText.h"
#include "world/CruiserRequest.h"
#include "world/ObjectManager.h"

namespace {
// The events of ours the object manager may be subscribed to.
constexpr const char* kWorldEvents[] = {
    ev::CreatePickUp,          ev::MissionWon,
    ev::MissionLost,           ev::DestroyGameObject,
    ev::WavesInfo,             ev::MissionBegin,
    ev::EnemiesRemaining,      ev::CollectionMissionSpawnFrigate,
    ev::MissionSpawnEnemyFighter, ev::MissionSpawnEnemyScout,
    ev::MissionSpawnEnemyHeavy, ev::SpawnAllyFighter,
    ev::MissionSpawnCaptialShip, ev::CreateTexturedQuad,
    ev::FadeTransition,
};
}  // namespace

MissionManager::MissionManager() {
  // Spawn and effect requests go on without their result; the ship and
  // quad requests carry it back to the mission.
  for (auto event : {ev::MissionSpawnEnemyFighter, ev::MissionSpawnEnemyScout, ev::MissionSpawnEnemyHeavy,
                     ev::SpawnAllyFighter})
    rows_.On(event, [this, event](LevelPlacement* p, Publisher*, SpawnedObjects*) { Publish(event, p); });
  for (auto event : {ev::Event_CreateEmitter, ev::Event_ActivateEmitter})
    rows_.On(event, [this, event](EffectDesc* d, Publisher*, void*) { Publish(event, d); });
  rows_.On(ev::MissionSpawnCaptialShip,
           [this](LevelPlacement* p, Publisher*, Object** out) { Publish(ev::MissionSpawnCaptialShip, p, out); });
  rows_.On(ev::CreateCruiser, [this](CruiserRequest* r, Publisher*, Object** out) { Publish(ev::CreateCruiser, r, out); });
  rows_.On(ev::CreateTexturedQuad,
           [this](TexturedQuadDesc* d, Publisher*, ScreenObject** out) { Publish(ev::CreateTexturedQuad, d, out); });
  rows_.On(ev::CreatePickUp, [this](LevelPlacement* p, Publisher*, void*) {
    if (!p) return;
    // Works on a copy, so the sender's matrix keeps its values. A pick-up at x 10 with the mission
    // at x 100 goes out at x 110; the added w of 0 leaves the matrix's own w alone.
    LevelPlacement placed = *p;
    if (kind_ != MissionKind::None) placed[3] += glm::vec4(missionPosition_, 0.0f);
    Publish(ev::CreatePickUp, &placed);
  });
  // Destroyed objects and the player's death reach the running mission,
  // which joins here with the missions.
  rows_.On(ev::DestroyGameObject, [](Object*, Publisher*, void*) {});
  rows_.On(ev::PlayerDeath, [](void*, Publisher*, void*) {});
}

// Clearing the text uses the font and the object manager, so both must still exist here.
MissionManager::~MissionManager() {
  Reset();
  SetPlayer(nullptr);
  delete resultText_;
}

// Reads objects_ for the text's subscriber, so SetObjectManager has to come first. A repeated call
// replaces the text, and a null font just removes it.
void MissionManager::Init(Font* font) {
  font_ = font;
  delete resultText_;
  resultText_ = nullptr;
  if (!font) return;
  resultText_ = new ScreenText(font, objects_);
  resultText_->SetAlignment(ScreenText::Centred);
}

void MissionManager::SetLoader(FileLoader* loader) {
  if (loader_) Unsubscribe(loader_, ev::LoadMission);
  loader_ = loader;
  if (loader_) Subscribe(loader_, ev::LoadMission);
}

void MissionManager::Update(float dt) {
  if (resultText_) {
    // The countdown also runs while no text is shown. A text put up with 0.5 seconds left would
    // vanish after 0.5, so whoever shows one has to restart the timer.
    resultTimer_ -= dt;
    if (resultTimer_ <= 0.0f) {
      resultText_->Clear();
      resultTimer_ = kResultTextSeconds;
    }
  }
}

void MissionManager::HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) {
  rows_.Dispatch(eventName, sender, data, out);
}

void MissionManager::Reset() {
  // Without a kind, pick-ups pass through without the mission offset. The player and the number of
  // missions won are kept.
  kind_ = MissionKind::None;
  if (resultText_) resultText_->Clear();
}

void MissionManager::UnsubscribeAll(Subscriber* subscriber) {
  // Repeats until no subscription is left, since one subscriber may be listed several times for an
  // event.
  for (const char* name : kWorldEvents)
    while (IsSubscribed(subscriber, name)) Unsubscribe(subscriber, name);
}

void MissionManager::SetPlayer(Object* player) {
  // The new reference is taken before the old one is dropped, so setting the same player again
  // cannot destroy it in between.
  if (player) player->AddRef("Mission Man");
  if (player_) player_->Release("Mission Man");
  player_ = player;
}
