#pragma once
// The object manager owns every live object of the world and of the screen
// in sixteen lists (world/ObjectLayer.h), runs their update, the broad and
// narrow phase and the collision responses, submits their render records,
// removes objects one update after they ask to go, and serves projectiles
// from fixed pools. It is also the event hub of the game side: HandleEvent
// answers the creation and world events by name from a table whose rows
// each part of the game registers (world/EventRows.h).
//
// Lifetime rules:
// - every list entry holds one reference (tag "ObjectManager"); so does
//   every entry of the destroy queue and of the projectile return queue;
// - nothing leaves a list inside a handler: "DestroyGameObject" and
//   "InActiveProjectile" only queue, the next Update applies the queues;
// - lists survive appends while they are walked (objects added during the
//   update are updated in the same frame when their layer comes later).

#include <array>
#include <list>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/CollisionManager.h"
#include "core/EventBus.h"
#include "core/EventDispatch.h"
#include "platform/math/Math.h"

class AssetManager;
class EffectManager;
class FadeEffect;
class FileLoader;
class Font;
class InputManager;
class MissionSink;
class ObjectFactory;
class PlayerShip;
class ProjectilePools;
class Renderer;
struct FadeTimings;

// The shared AI missile cooldown: counted down by every update, read and
// reset by the AI ships that fire a missile (no AI ship fires while it is
// above 0).
extern float SharedAiFireCooldown;

class ObjectManager : public Subscriber, public Publisher {
public:
  static constexpr const char* kTag = "ObjectManager";
  using Layer = std::list<Object*>;

  ObjectManager(Renderer* renderer, AssetManager* assets, InputManager* input, EffectManager* effects,
                MissionSink* missions, Font* font, Font* largeFont);
  ~ObjectManager();
  ObjectManager(const ObjectManager&) = delete;
  ObjectManager& operator=(const ObjectManager&) = delete;

  // Appends and holds; the object joins the broad phase when it collides,
  // and its effect requests are relayed unless it is a shot or a screen object.
  void AddObject(Object* object, int layer);
  // layer 0..15: out of the broad phase and of the effect relays, every
  // entry of it taken out of that list, one reference released per entry.
  // layer -1: the first entry in layer order only; nothing when in no list.
  void RemoveObject(Object* object, int layer);
  // The object of the layer nearest to position (squared distance; of equal
  // distances the first in list order), skipping the excluded; null when none.
  Object* FindNearest(const glm::vec3& position, int layer, Object* const* excluded = nullptr,
                      unsigned excludedCount = 0) const;
  const Layer& GetLayer(int layer) const;
  // The first object of layer 0 (the player ship), or null.
  Object* Player() const;
  size_t ObjectCount() const;

  // One frame: fade, AI cooldown, return queue, destroy queue, re-bucketing,
  // collision, object updates.
  void Update(float dt);
  // Every visible record with a shader set to the renderer, game objects
  // outside a cone of about 72.5 degrees about the view culled (unless
  // their broad-phase radius exceeds 1000).
  void SubmitRenderRecords(Renderer* renderer);
  // The narrow phase of a broad-phase pair: true when a solid pair touched
  // (both collision responses then ran).
  bool CollideObjects(GameObject* a, GameObject* b);
  // The world goes (back to the menu): everything but the font quads leaves
  // at the next update; shots go back to their pools.
  void Clear();
  // The four pools; once.
  void CreateProjectilePools();
  // Starts the fade (nothing without one).
  void StartFade(const FadeTimings* timings);

  // The hub: the row of the name, if any.
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;
  EventDispatch& Rows() { return rows_; }

  // Used by the rows.
  // Holds the object (tag "ObjectManager") until the next update removes it.
  void QueueDestroy(Object* object);
  bool InDestroyQueue(const Object* object) const { return queued_.count(object) != 0; }
  size_t DestroyQueueSize() const { return destroyQueue_.size(); }
  // The creation event published on target's own bus with this manager as
  // its answer: subscribed for the call unless already subscribed.
  void SelfRouted(Object* target, const char* eventName, void* data, void* out = nullptr);
  // The relay of the object's effect requests.
  void SubscribeEffects(Object* object);
  void UnsubscribeEffects(Object* object);
  // Out of everything the manager hears from it (an object leaving the world).
  void ForgetObject(Object* object) { object->UnsubscribeAll(this); }
  // The input's hold on a station, if it listens: withdrawn and released.
  static void StopListening(Object* station);
  // The player ship hears the input's keys and mouse; the input holds it
  // once for each of its three events. Once (a second player is ignored).
  void ListenToInput(PlayerShip* player);
  // That hold withdrawn and released.
  void StopPlayerInput();
  PlayerShip* InputPlayer() const { return inputPlayer_; }
  // Detaches every light of owner.
  static void DetachLights(GameObject* owner);

  ProjectilePools& Pools() { return *pools_; }
  ObjectFactory& Factory() { return *factory_; }
  CollisionManager& Collision() { return collision_; }
  FadeEffect* Fade() const { return fade_.get(); }
  Renderer* GetRenderer() const { return renderer_; }
  AssetManager* Assets() const { return assets_; }
  InputManager* Input() const { return input_; }
  EffectManager* Effects() const { return effects_; }
  MissionSink* Missions() const { return missions_; }
  Font* NormalFont() const { return font_; }
  Font* LargeFont() const { return largeFont_; }
  FileLoader* Loader() const { return loader_; }
  void SetLoader(FileLoader* loader) { loader_ = loader; }
  // The station menu's mission-progress counter: 0 when the manager is
  // built and never reset (neither Clear nor the shutdown touches it).
  int MissionProgress() const { return missionProgress_; }
  void SetMissionProgress(int value) { missionProgress_ = value; }
  // The renderer and the missions are forgotten: at shutdown nothing may
  // reach them once they are gone.
  void DetachLinks();

private:
  void ProcessDestroyQueue();
  // The layer walk shared by Clear and DestroyAll.
  void QueueEverything(bool clearing);
  void DestroyAll();
  Layer& MutableLayer(int layer) { return layers_[static_cast<size_t>(layer)]; }

  std::array<Layer, 16> layers_;
  EventDispatch rows_;
  Renderer* renderer_;
  AssetManager* assets_;
  InputManager* input_;
  EffectManager* effects_;
  MissionSink* missions_;
  Font* font_;
  Font* largeFont_;
  FileLoader* loader_ = nullptr;
  std::unique_ptr<ObjectFactory> factory_;
  std::unique_ptr<FadeEffect> fade_;
  CollisionManager collision_;
  std::unique_ptr<ProjectilePools> pools_;
  std::vector<Object*> destroyQueue_;
  PlayerShip* inputPlayer_ = nullptr;  // the ship the input holds
  std::unordered_set<const Object*> queued_;  // what the destroy queue holds
  int missionProgress_ = 0;
};

// The collision filter: game objects that are neither screen objects nor
// markers (and never point lights) take part in the broad phase.
bool Collides(const Object* object);
