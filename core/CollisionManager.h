#pragma once
// The broad phase: a hierarchical spatial hash. Every colliding GameObject
// enters through its CollisionProxy, a sphere at the owner's position.
// Test(proxy) hands every other proxy whose sphere touches it to the pair
// handler (the narrow phase), except a ship paired with one of its own
// components.
//
// Level L has cubic cells of 200 * 2^L units; a proxy of radius r lives on
// level 0 when r <= 25, else on the smallest level with r <= 25 * 2^L (at
// most 32). A query looks at its own level and those above, so a pair on
// different levels is reported once, when the smaller proxy is tested, and a
// pair on the same level is reported from both sides.
//
// Storage: the occupied cells (level, x, y, z) sit in an open-addressing
// table that grows with them; each lists its proxies through a pool of
// entries, and a proxy's `bucket` is the index of its entry. A proxy is
// stored where its owner was at its last Insert or Refresh and is found for
// certain while the owner stays within 1/64 of a cell of that on every
// axis: refresh every proxy once a frame, then test.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/GameObject.h"

// A cell of the hash: its level and integer coordinates along x, y and z.
struct CollisionCell {
  int32_t level = -1;
  int32_t x = 0, y = 0, z = 0;
  bool operator==(const CollisionCell&) const = default;
};

struct CollisionGrid {
  static constexpr int kLevelCount = 33;  // levels 0-32
  static constexpr size_t kMinSlots = 256;
  // The cell table holds at least this many slots per occupied cell.
  static constexpr size_t kSlotsPerCell = 4;

  struct Slot {
    uint64_t cell = 0;  // packed cell; 0 for a free slot
    int32_t first = -1;  // its first entry
    int32_t count = 0;
  };
  struct Entry {
    uint64_t cell = 0;
    CollisionProxy* proxy = nullptr;  // null: on the free list
    GameObject* owner = nullptr;
    int32_t next = -1, prev = -1;
    glm::vec3 position{0.0f};  // the owner's, as of the last insert or refresh
  };

  uint32_t occupiedLevels = 0;  // bit (level mod 32) while the level holds a proxy
  std::array<int32_t, kLevelCount> levelCount{};
  int32_t proxyCount = 0;
  int32_t cellCount = 0;
  std::vector<Slot> slots = std::vector<Slot>(kMinSlots);  // a power of two
  std::vector<uint64_t> slotUsed = std::vector<uint64_t>(kMinSlots / 64);  // a bit per slot
  int slotShift = 64 - 8;  // 64 - log2(slots)
  std::vector<Entry> entries;
  int32_t freeEntry = -1;
};

class CollisionManager {
public:
  static constexpr int kMaxLevel = 32;
  static constexpr float kBaseCellSize = 200.0f;
  // Re-bucketing threshold: a move of this much on one axis in a frame.
  static constexpr float kMoveThreshold = 0.5f;
  // Cell coordinates are clamped to +-kCellLimit; far-out cells are shared.
  static constexpr int32_t kCellLimit = (1 << 18) - 1;

  // The narrow phase: (tested owner, other owner).
  using PairHandler = std::function<void(GameObject* tested, GameObject* other)>;

  CollisionManager();
  // Releases the owners still inserted; says how many on "COLLISION".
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
  // when the owner's position no longer lies in the cell (or level) it is
  // stored in. Returns true when it re-inserted.
  bool Refresh(CollisionProxy* proxy);

  static int LevelForRadius(float radius);  // kMaxLevel + 1 when too big
  static float CellSize(int level);
  // The cell holding a position at a level.
  static CollisionCell CellOf(const glm::vec3& position, int level);
  // The cell an inserted proxy is stored in; level -1 when it is not inserted.
  CollisionCell StoredCell(const CollisionProxy* proxy) const;

  const CollisionGrid& Grid() const { return grid_; }

private:
  enum class Op { Insert, Remove, Clear };
  struct Pending {
    Op op;
    CollisionProxy* proxy;
  };
  using Entry = CollisionGrid::Entry;
  using Slot = CollisionGrid::Slot;

  bool DoInsert(CollisionProxy* proxy);
  bool DoRemove(CollisionProxy* proxy);
  void DoClear();
  // Empties the grid and hands back its entries, proxies already reset.
  std::vector<Entry> TakeAll();
  void ApplyPending();
  bool IsQueuedForInsert(const CollisionProxy* proxy) const;
  void UpdateLevelBit(int level);

  // The proxy's entry, or null when it has none (not inserted, or lost).
  const Entry* EntryOf(const CollisionProxy* proxy) const;
  // The slot of a packed cell, or -1.
  int64_t FindSlot(uint64_t cell) const;
  // Links entry index e into its cell, making the cell when it is new.
  void Link(int32_t e);
  // Unlinks entry index e from its cell, dropping the cell when it empties.
  void Unlink(int32_t e);
  void EraseSlot(size_t slot);
  void GrowSlots();
  bool SlotUsed(size_t slot) const { return (grid_.slotUsed[slot >> 6] >> (slot & 63)) & 1u; }
  static bool Excluded(GameObject* tested, GameObject* other);

  CollisionGrid grid_;
  PairHandler pairHandler_;
  bool walking_ = false;  // a query is walking the cells
  std::vector<Pending> pending_;  // inserts and removals asked for during a walk
};
