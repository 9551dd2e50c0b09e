#include "core/CollisionManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "core/DebugConsole.h"

namespace {

constexpr const char* kTag = "CollisionManager";

// |trunc(v) mod 100| in single precision, the remainder taking the sign of
// the dividend. Positions parked at infinity land in bucket 0.
int BucketFromValue(float v) {
  const float m = std::fmod(std::trunc(v), 100.0f);
  if (!std::isfinite(m)) return 0;
  return static_cast<int>(std::fabs(m));
}

float LevelOffset(int level) { return static_cast<float>(level * 1777); }

bool Touching(const glm::vec3& a, float ra, const glm::vec3& b, float rb) {
  const glm::vec3 d = b - a;
  const float reach = ra + rb + FLT_EPSILON;
  return glm::dot(d, d) <= reach * reach;
}

}  // namespace

CollisionManager::CollisionManager() = default;

CollisionManager::~CollisionManager() {
  for (auto& bucket : grid_.buckets) {
    for (CollisionProxy* p : bucket) {
      GameObject* owner = p->owner;
      DebugConsole::GetInstance()->Log(std::to_string(owner->RefCount()), "COLLISION");
      p->level = -1;
      p->bucket = -1;
      owner->Release(kTag);
    }
    bucket.clear();
  }
}

int CollisionManager::LevelForRadius(float radius) {
  if (2.0f * radius <= 50.0f) return 0;
  for (int level = 1; level <= kMaxLevel; ++level)
    if (2.0f * radius <= CellSize(level) * 0.25f) return level;
  return kMaxLevel + 1;  // also NaN
}

float CollisionManager::CellSize(int level) { return std::ldexp(kBaseCellSize, level); }

int CollisionManager::BucketOf(float x, float y, int level) {
  const float c = CellSize(level);
  return BucketFromValue(y / c + x / c - LevelOffset(level));
}

int CollisionManager::BucketOfCell(float i, float j, int level) {
  return BucketFromValue(j + i - LevelOffset(level));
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
  const glm::vec3& p = proxy->owner->Position();
  proxy->level = level;
  proxy->bucket = BucketOf(p.x, p.y, level);
  grid_.buckets[proxy->bucket].push_back(proxy);
  grid_.levelCount[level] += 1;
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
  auto& bucket = grid_.buckets[proxy->bucket];
  const auto end = std::remove(bucket.begin(), bucket.end(), proxy);
  const bool found = end != bucket.end();
  bucket.erase(end, bucket.end());
  proxy->level = -1;
  proxy->bucket = -1;
  if (found) {
    grid_.levelCount[level] -= 1;
    UpdateLevelBit(level);
    proxy->owner->Release(kTag);  // may delete the owner and its proxy
  }
  return true;
}

void CollisionManager::Clear() {
  if (walking_) {
    pending_.push_back({Op::Clear, nullptr});
    return;
  }
  DoClear();
}

void CollisionManager::DoClear() {
  for (auto& bucket : grid_.buckets) {
    // Copy out first: a release may delete an owner and with it its proxy.
    std::vector<CollisionProxy*> entries;
    entries.swap(bucket);
    for (CollisionProxy* p : entries) {
      p->level = -1;
      p->bucket = -1;
    }
    for (CollisionProxy* p : entries) p->owner->Release(kTag);
  }
  grid_.levelCount.fill(0);
  grid_.occupiedLevels = 0;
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
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return;

  uint32_t mask = grid_.occupiedLevels >> firstLevel;
  const int32_t stamp = ++grid_.queryStamp;
  owner->AddRef(kTag);  // the handler may release the tested object
  walking_ = true;

  float c = CellSize(firstLevel);
  for (int level = firstLevel; mask != 0 && level < 32; ++level, mask >>= 1, c *= 2.0f) {
    if (!(mask & 1u)) continue;
    const float margin = c * 0.25f + r + FLT_EPSILON;
    const float i0 = std::floor((pos.x - margin) / c), i1 = std::ceil((pos.x + margin) / c);
    const float j0 = std::floor((pos.y - margin) / c), j1 = std::ceil((pos.y + margin) / c);
    // A range spans at most three cells; far out, floats can no longer count
    // cells one by one, so the count is bounded rather than stepped.
    const int ni = static_cast<int>(std::min(i1 - i0, 3.0f));
    const int nj = static_cast<int>(std::min(j1 - j0, 3.0f));
    for (int a = 0; a <= ni; ++a) {
      for (int b = 0; b <= nj; ++b) {
        const int bucket = BucketOfCell(i0 + static_cast<float>(a), j0 + static_cast<float>(b), level);
        if (grid_.bucketStamp[bucket] == stamp) continue;
        grid_.bucketStamp[bucket] = stamp;
        for (CollisionProxy* other : grid_.buckets[bucket]) {
          if (other == proxy) continue;
          if (!Touching(pos, r, other->owner->Position(), other->radius)) continue;
          if (Excluded(owner, other->owner)) continue;
          if (pairHandler_) pairHandler_(owner, other->owner);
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
  const GameObject* owner = proxy->owner;
  const glm::vec3 moved = glm::abs(owner->Position() - owner->PreviousPosition());
  const int level = LevelForRadius(proxy->radius);
  const bool stale = level != proxy->level ||
                     (level <= kMaxLevel && BucketOf(owner->Position().x, owner->Position().y, level) != proxy->bucket);
  if (!stale && moved.x < kMoveThreshold && moved.y < kMoveThreshold && moved.z < kMoveThreshold) return false;
  // The grid's reference keeps the owner alive across the pair.
  proxy->owner->AddRef(kTag);
  DoRemove(proxy);
  DoInsert(proxy);
  proxy->owner->Release(kTag);
  return true;
}
