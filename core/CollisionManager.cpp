#include "core/CollisionManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "core/DebugConsole.h"

namespace {

constexpr const char* kTag = "CollisionManager";
constexpr int kCoordBits = 19;
constexpr uint64_t kCoordMask = (uint64_t{1} << kCoordBits) - 1;
constexpr int32_t kCoordBias = int32_t{1} << (kCoordBits - 1);
static_assert(CollisionManager::kCellLimit < kCoordBias);
static_assert(3 * kCoordBits + 6 <= 64);

using LevelTable = std::array<float, CollisionGrid::kLevelCount>;
// Cell size and its inverse per level: doubling and halving are exact.
constexpr LevelTable kCellSize = [] {
  LevelTable out{};
  out[0] = CollisionManager::kBaseCellSize;
  for (int level = 1; level < CollisionGrid::kLevelCount; ++level) out[level] = out[level - 1] * 2.0f;
  return out;
}();
constexpr LevelTable kInverseCellSize = [] {
  LevelTable out{};
  out[0] = 1.0f / CollisionManager::kBaseCellSize;
  for (int level = 1; level < CollisionGrid::kLevelCount; ++level) out[level] = out[level - 1] * 0.5f;
  return out;
}();

// floor(v) clamped to the cell range; NaN goes to the lowest cell.
int32_t CellIndex(float v) {
  constexpr float kLimit = static_cast<float>(CollisionManager::kCellLimit);
  if (!(v >= -kLimit)) return -CollisionManager::kCellLimit;
  if (v >= kLimit) return CollisionManager::kCellLimit;
  const int32_t t = static_cast<int32_t>(v);  // toward zero
  return t - (v < static_cast<float>(t));
}

uint64_t Pack(int level, int32_t x, int32_t y, int32_t z) {
  return (static_cast<uint64_t>(level) << (3 * kCoordBits)) |
         (static_cast<uint64_t>(x + kCoordBias) << (2 * kCoordBits)) |
         (static_cast<uint64_t>(y + kCoordBias) << kCoordBits) | static_cast<uint64_t>(z + kCoordBias);
}

CollisionCell Unpack(uint64_t key) {
  CollisionCell c;
  c.level = static_cast<int32_t>(key >> (3 * kCoordBits));
  c.x = static_cast<int32_t>((key >> (2 * kCoordBits)) & kCoordMask) - kCoordBias;
  c.y = static_cast<int32_t>((key >> kCoordBits) & kCoordMask) - kCoordBias;
  c.z = static_cast<int32_t>(key & kCoordMask) - kCoordBias;
  return c;
}

uint64_t PackedCellOf(const glm::vec3& p, int level) {
  const float inv = kInverseCellSize[level];
  return Pack(level, CellIndex(p.x * inv), CellIndex(p.y * inv), CellIndex(p.z * inv));
}

// Fibonacci hashing: the top bits of the product, as many as the table has.
size_t Home(uint64_t cell, int shift) { return static_cast<size_t>((cell * 0x9e3779b97f4a7c15ull) >> shift); }

// How far, in cells of its level, a proxy may have moved since its last
// refresh and still be found for certain.
constexpr float kSlackCells = 1.0f / 64.0f;

bool Touching(const glm::vec3& a, float ra, const glm::vec3& b, float rb) {
  const glm::vec3 d = b - a;
  const float reach = ra + rb + FLT_EPSILON;
  return glm::dot(d, d) <= reach * reach;
}

}  // namespace

CollisionManager::CollisionManager() = default;

CollisionManager::~CollisionManager() {
  const std::vector<Entry> left = TakeAll();
  if (!left.empty())
    DebugConsole::GetInstance()->Log(std::to_string(left.size()) + " proxies still inserted at shutdown, released",
                                     "COLLISION");
  for (const Entry& e : left) e.owner->Release(kTag);
}

int CollisionManager::LevelForRadius(float radius) {
  if (2.0f * radius <= 50.0f) return 0;
  for (int level = 1; level <= kMaxLevel; ++level)
    if (2.0f * radius <= kCellSize[level] * 0.25f) return level;
  return kMaxLevel + 1;  // also NaN
}

float CollisionManager::CellSize(int level) {
  return level >= 0 && level < CollisionGrid::kLevelCount ? kCellSize[level] : std::ldexp(kBaseCellSize, level);
}

CollisionCell CollisionManager::CellOf(const glm::vec3& position, int level) {
  if (level < 0 || level > kMaxLevel) return CollisionCell{};
  return Unpack(PackedCellOf(position, level));
}

const CollisionGrid::Entry* CollisionManager::EntryOf(const CollisionProxy* proxy) const {
  if (proxy->bucket < 0 || static_cast<size_t>(proxy->bucket) >= grid_.entries.size()) return nullptr;
  const Entry& e = grid_.entries[proxy->bucket];
  return e.proxy == proxy ? &e : nullptr;
}

CollisionCell CollisionManager::StoredCell(const CollisionProxy* proxy) const {
  const Entry* e = proxy && proxy->level != -1 ? EntryOf(proxy) : nullptr;
  return e ? Unpack(e->cell) : CollisionCell{};
}

void CollisionManager::UpdateLevelBit(int level) {
  // Level 32 shares bit 0 with level 0: the bit stays while either holds a proxy.
  const int bit = level % 32;
  const bool occupied = grid_.levelCount[bit] > 0 || (bit == 0 && grid_.levelCount[32] > 0);
  if (occupied)
    grid_.occupiedLevels |= (1u << bit);
  else
    grid_.occupiedLevels &= ~(1u << bit);
}

// ---- the cell table: linear probing, at most a quarter full ----

int64_t CollisionManager::FindSlot(uint64_t cell) const {
  const size_t mask = grid_.slots.size() - 1;
  for (size_t s = Home(cell, grid_.slotShift); SlotUsed(s); s = (s + 1) & mask)
    if (grid_.slots[s].cell == cell) return static_cast<int64_t>(s);
  return -1;
}

void CollisionManager::GrowSlots() {
  std::vector<Slot> old(grid_.slots.size() * 2);
  old.swap(grid_.slots);
  grid_.slotUsed.assign(grid_.slots.size() / 64, 0);
  grid_.slotShift -= 1;
  const size_t mask = grid_.slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.cell == 0) continue;
    size_t s = Home(slot.cell, grid_.slotShift);
    while (SlotUsed(s)) s = (s + 1) & mask;
    grid_.slots[s] = slot;
    grid_.slotUsed[s >> 6] |= uint64_t{1} << (s & 63);
  }
}

void CollisionManager::EraseSlot(size_t slot) {
  // Backward shift: later slots of the same probe run move into the hole
  // unless their home lies between the hole and them.
  const size_t mask = grid_.slots.size() - 1;
  size_t hole = slot;
  for (size_t j = (slot + 1) & mask; SlotUsed(j); j = (j + 1) & mask) {
    const size_t home = Home(grid_.slots[j].cell, grid_.slotShift);
    const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (stays) continue;
    grid_.slots[hole] = grid_.slots[j];
    hole = j;
  }
  grid_.slots[hole] = Slot{};
  grid_.slotUsed[hole >> 6] &= ~(uint64_t{1} << (hole & 63));
  grid_.cellCount -= 1;
}

void CollisionManager::Link(int32_t e) {
  Entry& entry = grid_.entries[e];
  int64_t s = FindSlot(entry.cell);
  if (s < 0) {
    if (static_cast<size_t>(grid_.cellCount + 1) * CollisionGrid::kSlotsPerCell > grid_.slots.size()) GrowSlots();
    const size_t mask = grid_.slots.size() - 1;
    size_t free = Home(entry.cell, grid_.slotShift);
    while (SlotUsed(free)) free = (free + 1) & mask;
    grid_.slots[free] = Slot{entry.cell, -1, 0};
    grid_.slotUsed[free >> 6] |= uint64_t{1} << (free & 63);
    grid_.cellCount += 1;
    s = static_cast<int64_t>(free);
  }
  Slot& slot = grid_.slots[s];
  entry.prev = -1;
  entry.next = slot.first;
  if (slot.first >= 0) grid_.entries[slot.first].prev = e;
  slot.first = e;
  slot.count += 1;
}

void CollisionManager::Unlink(int32_t e) {
  Entry& entry = grid_.entries[e];
  const int64_t s = FindSlot(entry.cell);
  Slot& slot = grid_.slots[s];
  if (entry.prev >= 0)
    grid_.entries[entry.prev].next = entry.next;
  else
    slot.first = entry.next;
  if (entry.next >= 0) grid_.entries[entry.next].prev = entry.prev;
  entry.next = entry.prev = -1;
  if (--slot.count == 0) EraseSlot(static_cast<size_t>(s));
}

// ---- proxies ----

bool CollisionManager::Insert(CollisionProxy* proxy) {
  if (!proxy || !proxy->owner) return false;
  if (proxy->owner->GetType() == ObjectTypeId::PointLight) return false;
  if (LevelForRadius(proxy->radius) > kMaxLevel) return false;
  if (walking_) {
    if (proxy->level != -1 && !std::any_of(pending_.begin(), pending_.end(), [proxy](const Pending& p) {
          return p.proxy == proxy || p.op == Op::Clear;
        }))
      return false;  // already inserted
    proxy->owner->AddRef(kTag);  // keeps the owner until the insert is applied
    pending_.push_back({Op::Insert, proxy});
    return true;
  }
  return DoInsert(proxy);
}

bool CollisionManager::DoInsert(CollisionProxy* proxy) {
  if (proxy->level != -1 || proxy->bucket != -1) return false;
  const int level = LevelForRadius(proxy->radius);
  if (level > kMaxLevel) return false;
  int32_t e = grid_.freeEntry;
  if (e >= 0) {
    grid_.freeEntry = grid_.entries[e].next;
  } else {
    e = static_cast<int32_t>(grid_.entries.size());
    grid_.entries.emplace_back();
  }
  const glm::vec3& position = proxy->owner->Position();
  grid_.entries[e] = Entry{PackedCellOf(position, level), proxy, proxy->owner, -1, -1, position};
  Link(e);
  proxy->level = level;
  proxy->bucket = e;
  grid_.levelCount[level] += 1;
  grid_.proxyCount += 1;
  UpdateLevelBit(level);
  proxy->owner->AddRef(kTag);
  return true;
}

bool CollisionManager::IsQueuedForInsert(const CollisionProxy* proxy) const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [proxy](const Pending& p) { return p.op == Op::Insert && p.proxy == proxy; });
}

bool CollisionManager::Remove(CollisionProxy* proxy) {
  if (!proxy) return false;
  if (walking_) {
    // Only proxies the grid (or the queue) keeps alive may wait in the queue.
    if (proxy->level == -1 && !IsQueuedForInsert(proxy)) return false;
    pending_.push_back({Op::Remove, proxy});
    return true;
  }
  return DoRemove(proxy);
}

bool CollisionManager::DoRemove(CollisionProxy* proxy) {
  if (proxy->level == -1 || proxy->bucket == -1) return false;
  const int level = proxy->level;
  const int32_t e = EntryOf(proxy) ? proxy->bucket : -1;
  proxy->level = -1;
  proxy->bucket = -1;
  if (e < 0) return true;  // its entry is gone: nothing to release
  Unlink(e);
  grid_.entries[e] = Entry{};
  grid_.entries[e].next = grid_.freeEntry;
  grid_.freeEntry = e;
  grid_.levelCount[level] -= 1;
  grid_.proxyCount -= 1;
  UpdateLevelBit(level);
  proxy->owner->Release(kTag);  // may delete the owner and its proxy
  return true;
}

void CollisionManager::Clear() {
  if (walking_) {
    pending_.push_back({Op::Clear, nullptr});
    return;
  }
  DoClear();
}

std::vector<CollisionGrid::Entry> CollisionManager::TakeAll() {
  std::vector<Entry> all;
  all.reserve(static_cast<size_t>(grid_.proxyCount));
  for (const Entry& e : grid_.entries) {
    if (!e.proxy) continue;
    e.proxy->level = -1;
    e.proxy->bucket = -1;
    all.push_back(e);
  }
  grid_.entries.clear();
  grid_.freeEntry = -1;
  std::fill(grid_.slots.begin(), grid_.slots.end(), Slot{});
  std::fill(grid_.slotUsed.begin(), grid_.slotUsed.end(), 0);
  grid_.cellCount = 0;
  grid_.levelCount.fill(0);
  grid_.occupiedLevels = 0;
  grid_.proxyCount = 0;
  return all;
}

void CollisionManager::DoClear() {
  // The grid is empty before the first release: a destructor that calls back
  // finds it consistent.
  for (const Entry& e : TakeAll()) e.owner->Release(kTag);
}

void CollisionManager::ApplyPending() {
  // Applying may queue nothing more: we are no longer walking.
  std::vector<Pending> work;
  work.swap(pending_);
  for (const Pending& p : work) {
    switch (p.op) {
      case Op::Insert:
        DoInsert(p.proxy);
        p.proxy->owner->Release(kTag);  // the queue's hold
        break;
      case Op::Remove: DoRemove(p.proxy); break;
      case Op::Clear: DoClear(); break;
    }
  }
}

bool CollisionManager::Excluded(GameObject* tested, GameObject* other) {
  if (tested->IsType(ObjectTypeId::Ship) && tested->HasComponent(other)) return true;
  if (other->IsType(ObjectTypeId::Ship) && other->HasComponent(tested)) return true;
  return false;
}

void CollisionManager::Test(CollisionProxy* proxy) {
  if (!proxy || !proxy->owner || walking_) return;
  GameObject* owner = proxy->owner;
  if (owner->GetType() == ObjectTypeId::PointLight) return;
  const float r = proxy->radius;
  const int firstLevel = LevelForRadius(r);
  if (firstLevel >= 32) return;  // checked before the shift: shifting by 32 is undefined
  const glm::vec3 pos = owner->Position();
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z)) return;

  uint32_t mask = grid_.occupiedLevels >> firstLevel;
  owner->AddRef(kTag);  // the handler may release the tested object
  walking_ = true;

  const size_t slotMask = grid_.slots.size() - 1;
  for (int level = firstLevel; mask != 0 && level < 32; ++level, mask >>= 1) {
    if (!(mask & 1u)) continue;
    // Every proxy of this level has a radius of at most an eighth of the
    // cell; the rest of the margin absorbs a little staleness.
    const float inv = kInverseCellSize[level];
    const float levelReach = kCellSize[level] * 0.125f;
    const float slack = kCellSize[level] * kSlackCells;
    const float margin = r + levelReach + slack + FLT_EPSILON;
    // A range spans at most two cells (three allowed for rounding far out).
    const int32_t x0 = CellIndex((pos.x - margin) * inv), x1 = std::min(CellIndex((pos.x + margin) * inv), x0 + 2);
    const int32_t y0 = CellIndex((pos.y - margin) * inv), y1 = std::min(CellIndex((pos.y + margin) * inv), y0 + 2);
    const int32_t z0 = CellIndex((pos.z - margin) * inv), z1 = std::min(CellIndex((pos.z + margin) * inv), z0 + 2);
    for (int32_t i = x0; i <= x1; ++i) {
      for (int32_t j = y0; j <= y1; ++j) {
        for (int32_t k = z0; k <= z1; ++k) {
          const uint64_t cell = Pack(level, i, j, k);
          for (size_t s = Home(cell, grid_.slotShift); SlotUsed(s); s = (s + 1) & slotMask) {
            if (grid_.slots[s].cell != cell) continue;
            for (int32_t e = grid_.slots[s].first; e >= 0; e = grid_.entries[e].next) {
              const Entry& other = grid_.entries[e];
              if (other.proxy == proxy) continue;
              // Where it was refreshed, with the largest radius of the
              // level and the slack (on every axis: twice it covers the
              // diagonal); then where it is.
              if (!Touching(pos, r, other.position, levelReach + 2.0f * slack)) continue;
              if (!Touching(pos, r, other.owner->Position(), other.proxy->radius)) continue;
              if (Excluded(owner, other.owner)) continue;
              if (pairHandler_) pairHandler_(owner, other.owner);
            }
            break;
          }
        }
      }
    }
  }

  walking_ = false;
  ApplyPending();
  owner->Release(kTag);
}

bool CollisionManager::Refresh(CollisionProxy* proxy) {
  if (!proxy || proxy->level == -1 || walking_) return false;
  GameObject* owner = proxy->owner;
  const glm::vec3 moved = glm::abs(owner->Position() - owner->PreviousPosition());
  const bool movedEnough = moved.x >= kMoveThreshold || moved.y >= kMoveThreshold || moved.z >= kMoveThreshold;
  const int level = LevelForRadius(proxy->radius);
  Entry* entry = EntryOf(proxy) ? &grid_.entries[proxy->bucket] : nullptr;
  if (entry && level == proxy->level) {
    // Same level: only the cell can be stale. Taking the entry out and back
    // into the cell it is in would change nothing, so that is skipped.
    entry->position = owner->Position();
    const uint64_t cell = PackedCellOf(entry->position, level);
    if (cell == entry->cell) return movedEnough;
    Unlink(proxy->bucket);
    grid_.entries[proxy->bucket].cell = cell;
    Link(proxy->bucket);
    return true;
  }
  // A new level (or none), or an entry lost: out and in again. The grid's
  // reference keeps the owner alive across the pair.
  owner->AddRef(kTag);
  DoRemove(proxy);
  DoInsert(proxy);
  owner->Release(kTag);
  return true;
}
