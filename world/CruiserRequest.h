#pragma once
// Payload of "CreateCruiser". Kind and team default to an enemy cruiser with
// targetable parts, so a publisher that sets neither asks for that.

#include <cstdint>

#include "core/Events.h"

class IMission;

struct CruiserRequest {
  LevelPlacement placement{1.0f};
  uint64_t unused = 0;
  IMission* mission = nullptr;  // the requesting mission, if any (not acted on)
  int32_t kind = 2;             // 3: parts without target markers
  int32_t team = 1;
  float scale = 1.0f;  // multiplies every part's pivot offset
};
