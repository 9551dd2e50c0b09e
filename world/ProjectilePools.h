#pragma once
// The object manager's shots: four fixed pools (3,000 bullets, 500 beams,
// 500 missiles, 500 flares) built once with their records, colliders and
// subscriptions, their free lists (taken from the front, given back at the
// back) and the return queue of spent shots.
//
// Every shot remembers the layer it was put into and whether it is flying:
// a spent shot goes back from that layer, and an announcement of a shot
// that is not flying (already spent, already queued, resting) is ignored,
// so no shot is ever on a free list twice.

#include <cstddef>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

class AssetManager;
class Beam;
class Bullet;
class Flare;
class Missile;
class Object;
class ObjectManager;
class Projectile;

class ProjectilePools {
public:
  static constexpr size_t kBullets = 3000;
  static constexpr size_t kBeams = 500;
  static constexpr size_t kMissiles = 500;
  static constexpr size_t kFlares = 500;
  static constexpr const char* kPoolTag = "default";

  explicit ProjectilePools(ObjectManager& manager);
  ~ProjectilePools();
  ProjectilePools(const ProjectilePools&) = delete;
  ProjectilePools& operator=(const ProjectilePools&) = delete;

  // Builds the pools (once); records from the asset manager when there is one.
  void Create(AssetManager* assets);
  bool Created() const { return created_; }

  // The front of a free list, or null when it is empty.
  Bullet* FrontBullet() const;
  Beam* FrontBeam() const;
  Missile* FrontMissile() const;
  Flare* FrontFlare() const;
  size_t FreeBullets() const { return freeBullets_.size(); }
  size_t FreeBeams() const { return freeBeams_.size(); }
  size_t FreeMissiles() const { return freeMissiles_.size(); }
  size_t FreeFlares() const { return freeFlares_.size(); }
  // How often the shot is on its free list (0 or 1 unless something is wrong).
  size_t TimesFree(const Projectile* shot) const;

  // A shot at the front of its free list goes into layer: added to the
  // manager (which holds it now instead of the free list) and flying.
  void Launch(Projectile* shot, int layer);
  // A shot not from a pool (a rail beam) flies in layer, held by it.
  void LaunchUnpooled(Projectile* shot, int layer);
  // "InActiveProjectile" for a flying shot: queued with a reference; true
  // when it was queued, false (nothing done) when it was not flying.
  bool QueueReturn(Projectile* shot);
  bool IsFlying(const Projectile* shot) const;
  bool IsQueued(const Projectile* shot) const;
  size_t ReturnQueueSize() const { return returnQueue_.size(); }
  // The layer the shot was put into, or -1.
  int LayerOf(const Projectile* shot) const;
  // The shot is an element of a pool.
  bool IsPooled(const Object* object) const;

  // Update step: every queued shot back to its free list (parked far away)
  // and out of its layer; a rail beam is destroyed instead.
  void ReturnQueued();
  // Back to the menu: every resting shot creates its trail again on its
  // next flight and lets its shooter go.
  void ResetResting();

  // A shot that left the world some other way is forgotten.
  void Forget(const Projectile* shot) { shots_.erase(shot); }
  // Every pooled shot, in pool order.
  std::vector<Projectile*> All() const;

private:
  enum class Phase { Flying, Returning };
  struct Shot {
    int layer = -1;
    Phase phase = Phase::Flying;
  };
  std::deque<Projectile*>* FreeListOf(const Projectile* shot);

  ObjectManager& manager_;
  bool created_ = false;
  std::unique_ptr<Bullet[]> bullets_;
  std::unique_ptr<Beam[]> beams_;
  std::unique_ptr<Missile[]> missiles_;
  std::unique_ptr<Flare[]> flares_;
  std::deque<Projectile*> freeBullets_, freeBeams_, freeMissiles_, freeFlares_;
  std::vector<Projectile*> returnQueue_;
  std::unordered_map<const Projectile*, Shot> shots_;  // shots in a layer
};
