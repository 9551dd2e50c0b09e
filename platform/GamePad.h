#pragma once
// The first game pad, read the way XInput reports it: a connected flag, a
// packet number that changes with the state, 14 buttons, triggers 0..1 and
// sticks -1..1 with the dead zones removed (up positive).

#include <array>
#include <cstdint>

typedef struct _SDL_GameController SDL_GameController;

namespace platform {

// Button order of the pad control codes 0..13.
enum PadButton : int {
  PadDpadUp, PadDpadDown, PadDpadLeft, PadDpadRight, PadStart, PadBack, PadLeftStick, PadRightStick,
  PadLeftShoulder, PadRightShoulder, PadA, PadB, PadX, PadY, PadButtonCount
};

struct PadState {
  bool connected = false;
  uint32_t packet = 0;
  std::array<bool, PadButtonCount> buttons{};
  float leftTrigger = 0, rightTrigger = 0;
  float leftX = 0, leftY = 0, rightX = 0, rightY = 0;
};

class GamePadReader {
public:
  virtual ~GamePadReader() = default;
  virtual PadState GetState(int player) = 0;
};

// XInput's dead-zone and threshold handling on raw SDL values.
float PadStickValue(int16_t raw, int deadZone, bool negate);
float PadTriggerValue(int16_t raw);
constexpr int kLeftStickDeadZone = 7849;
constexpr int kRightStickDeadZone = 8689;
constexpr int kTriggerThreshold = 30;  // of 255

// The first SDL game controller; the packet number is bumped whenever a value
// differs from the previous read.
class SdlGamePad final : public GamePadReader {
public:
  ~SdlGamePad() override;
  PadState GetState(int player) override;

private:
  SDL_GameController* controller_ = nullptr;
  PadState last_;
};

// A pad whose state tests set; Set bumps the packet number.
class FakeGamePad final : public GamePadReader {
public:
  PadState GetState(int) override { ++reads; return state; }
  void Set(const PadState& s) {
    const uint32_t packet = state.packet + 1;
    state = s;
    state.packet = packet;
  }
  PadState state;
  int reads = 0;
};

}  // namespace platform
