#pragma once
// The broad phase: a hierarchical spatial hash over world x and y. Every
// colliding GameObject enters through its CollisionProxy, a sphere at the
// owner's position. Test(proxy) hands every other proxy whose sphere touches
// it to the pair handler (the narrow phase), except a ship paired with one of
// its own components.
//
// Level L has cells of 200 * 2^L units; a proxy of radius r lives on level 0
// when r <= 25, else on the smallest level with r <= 25 * 2^L (at most 32).
// The 100 buckets are shared by all levels. A query looks at its own level
// and those above, so a cross-level pair is found from the smaller side.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/GameObject.h"

struct CollisionGrid {
  static constexpr int kBuckets = 100;
  static constexpr int kLevels = 100;  // counts kept per level; levels 0-32 are used

  uint32_t occupiedLevels = 0;  // bit (level mod 32) while the level holds a proxy
  std::array<int32_t, kLevels> levelCount{};
  std::array<std::vector<CollisionProxy*>, kBuckets> buckets;
  std::array<int32_t, kBuckets> bucketStamp{};
  int32_t queryStamp = 0;
};

class CollisionManager {
public:
  static constexpr int kMaxLevel = 32;
  static constexpr float kBaseCellSize = 200.0f;
  // Re-bucketing threshold: a move of this much on one axis in a frame.
  static constexpr float kMoveThreshold = 0.5f;

  // The narrow phase: (tested owner, other owner).
  using PairHandler = std::function<void(GameObject* tested, GameObject* other)>;

  CollisionManager();
  ~CollisionManager();
  CollisionManager(const CollisionManager&) = delete;
  CollisionManager& operator=(const CollisionManager&) = delete;

  void SetPairHandler(PairHandler handler) { pairHandler_ = std::move(handler); }

  // False, and nothing changes, for a proxy needing a level above 32, for a
  // point light (lights never collide) and for a proxy already inserted.
  bool Insert(CollisionProxy* proxy);
  // False for a proxy that is not inserted.
  bool Remove(CollisionProxy* proxy);
  // Reports every touching pair involving the proxy. Inserts, removals and
  // clears asked for by the pair handler wait until the walk has ended; a
  // query asked for from inside the handler is ignored.
  void Test(CollisionProxy* proxy);
  // Empties the grid; every proxy ends outside it.
  void Clear();

  // Per-frame re-bucketing of an inserted proxy: re-inserts it when its owner
  // moved kMoveThreshold or more on an axis since its previous position, or
  // when the owner's position no longer hashes to the bucket (or level) it
  // is stored in. Returns true when it re-inserted.
  bool Refresh(CollisionProxy* proxy);

  // The hash (exposed for tests and tools).
  static int LevelForRadius(float radius);  // kMaxLevel + 1 when too big
  static float CellSize(int level);
  static int BucketOf(float x, float y, int level);
  static int BucketOfCell(float i, float j, int level);

  const CollisionGrid& Grid() const { return grid_; }

private:
  enum class Op { Insert, Remove, Clear };
  struct Pending {
    Op op;
    CollisionProxy* proxy;
  };

  bool DoInsert(CollisionProxy* proxy);
  bool DoRemove(CollisionProxy* proxy);
  void DoClear();
  void ApplyPending();
  bool IsQueuedForInsert(const CollisionProxy* proxy) const;
  void UpdateLevelBit(int level);
  static bool Excluded(GameObject* tested, GameObject* other);

  CollisionGrid grid_;
  PairHandler pairHandler_;
  bool walking_ = false;  // a query is walking the buckets
  std::vector<Pending> pending_;  // inserts and removals asked for during a walk
};
