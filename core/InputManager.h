#pragma once
// Window messages and pad polls become events on the input manager's
// publisher: "KeyDown"/"KeyUp" (keys and the two mouse buttons),
// "ButtonDown"/"ButtonUp"/"Tilt" (pad), "MouseMove" and "Close". Key and pad
// events are gathered while messages are pumped and published once a frame.

#include <cstdint>
#include <deque>

#include "core/EventBus.h"
#include "platform/Cursor.h"
#include "platform/GamePad.h"

// Where a key, button or stick axis stands. A key goes Up -> Pressed ->
// Held -> Released -> ReleaseReported (-> Up once its last press is over);
// a stick axis Up -> TiltedPositive or TiltedNegative -> BackInside -> Up.
enum class KeyPhase : int32_t {
  Up = 0,
  Pressed = 1,          // not yet reported
  Held = 2,             // reported down
  Released = 3,         // not yet reported
  ReleaseReported = 4,
  TiltedPositive = 5,
  TiltedNegative = 6,
  BackInside = 7,       // to be dropped
};

struct KeyState {
  KeyPhase state = KeyPhase::Up;
  float heldTime = 0;
  int32_t pressCount = 0;
};

struct InputEvent {
  KeyPhase state;
  float heldTime;
  int32_t pressCount;
  uint8_t code;
};
static_assert(sizeof(InputEvent) == 16, "InputEvent is copied as 16 bytes");

struct MouseMoveEvent {
  int32_t x, y, prevX, prevY;
};

// Pad control codes beyond the 14 buttons.
enum PadControl : uint8_t {
  PadLeftTrigger = 14, PadRightTrigger = 15, PadLeftStickX = 16, PadLeftStickY = 17,
  PadRightStickX = 18, PadRightStickY = 19, PadControlCount = 20
};

class InputManager : public Publisher {
public:
  // Stick values beyond this count as tilted.
  static constexpr float kTiltThreshold = 0.5f;

  static InputManager* GetInstance();

  // The singleton uses the SDL cursor and pad; tests make their own with fakes.
  InputManager(platform::CursorControl* cursor, platform::GamePadReader* pad);

  void HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void Update(float dt);

  void PressKey(uint8_t code);
  void QueuePadControl(uint8_t code);
  void ReleasePadControl(uint8_t code);
  // Reads the pad: edges become queued controls. A pad that goes away
  // releases what it held; one that comes back is read from an all-up state.
  void PollGamePad();
  void UpdateTrigger(float value, float previous, uint8_t code);
  void UpdateStickAxis(float value, uint8_t code);
  void OnMouseMove(intptr_t lParam);
  void CaptureMouse();
  void ReleaseMouse();  // clears the capture and shows the cursor
  void ComputeCursorCentre();
  const int32_t* GetMousePosition() const { return &mouse_.x; }

  bool MouseCaptured() const { return mouseCaptured_; }
  bool PadConnected() const { return padConnected_; }  // as of the last poll
  const KeyState& Key(uint8_t code) const { return keys_[code]; }
  const KeyState& PadRecord(uint8_t code) const { return padControls_[code]; }
  const std::deque<uint8_t>& HeldCodes() const { return heldCodes_; }
  int32_t CentreX() const { return centreX_; }
  int32_t CentreY() const { return centreY_; }

private:
  void ReleaseKey(uint8_t code);
  // One press of a queued code is over; the last one takes it out of the queue.
  static void ReleaseQueued(std::deque<uint8_t>& queue, KeyState* records, uint8_t code);
  void Publish(const char* name, const KeyState& record, uint8_t code);

  KeyState keys_[256];
  KeyState padControls_[PadControlCount];
  MouseMoveEvent mouse_{};
  std::deque<uint8_t> heldCodes_;
  std::deque<uint8_t> heldPadControls_;
  bool mouseCaptured_ = false;
  int32_t borderWidth_ = 0, borderHeight_ = 0;
  int32_t centreX_ = 0, centreY_ = 0;
  int32_t mouseMovesThisFrame_ = 0;
  bool padConnected_ = true;
  platform::CursorControl* cursor_;
  platform::GamePadReader* gamePad_;
  platform::PadState previousPad_;
};
