/*
 * Turns window messages and pad polls into input events in two steps. Messages and polls only
 * change a control's phase and put its code in a queue; Update then walks the queues once a frame,
 * publishes what changed and drops codes whose presses are over. Mouse moves and the close event
 * skip the queues and are published at once. Keys and pad controls have separate record tables and
 * queues but share the same release logic.
 */
#include "core/InputManager.h"

#include <algorithm>

#include "core/Events.h"
#include "core/GameSettings.h"
#include "core/Screen.h"
#include "platform/Keys.h"
#include "platform/Window.h"


InputManager* InputManager::GetInstance() {
  // The pad is constructed before the manager that points to it, so it is also destroyed after it.
  static platform::SdlGamePad pad;
  static InputManager instance(&platform::SdlCursor::Instance(), &pad);
  return &instance;
}

InputManager::InputManager(platform::CursorControl* cursor, platform::GamePadReader* pad)
    : cursor_(cursor), gamePad_(pad) {
  // The first poll and the centre calculation use both pointers straight away, so neither may be
  // null.
  PollGamePad();
  ComputeCursorCentre();
}

void InputManager::HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case platform::WM_DESTROY:
      Publisher::Publish(ev::Close, nullptr, nullptr);
      break;
    // The mask keeps the code within 0 to 255, the bounds of keys_. Mouse buttons use codes 1 and
    // 2 of the same table.
    case platform::WM_KEYDOWN: PressKey(static_cast<uint8_t>(wParam & 0xFF)); break;
    case platform::WM_LBUTTONDOWN: PressKey(1); break;
    case platform::WM_RBUTTONDOWN: PressKey(2); break;
    case platform::WM_KEYUP: ReleaseKey(static_cast<uint8_t>(wParam & 0xFF)); break;
    case platform::WM_LBUTTONUP: ReleaseKey(1); break;
    case platform::WM_RBUTTONUP: ReleaseKey(2); break;
    // A button let go outside the window may send no button-up message here, so both buttons are
    // released when the pointer leaves.
    case platform::WM_NCMOUSELEAVE:
      ReleaseKey(1);
      ReleaseKey(2);
      break;
    case platform::WM_MOUSEMOVE:
      // Only the first move message after each Update is looked at; the counter goes back to zero
      // there.
      if (++mouseMovesThisFrame_ == 1) {
        const platform::CursorPoint p = cursor_->ScreenToClient(cursor_->GetCursorPos());
        if (p.x != mouse_.prevX || p.y != mouse_.prevY) OnMouseMove(lParam);
      }
      break;
    default:
      break;
  }
}

// Marks the release but leaves pressCount and the queue alone, because Update still has to find
// the code there to report it.
void InputManager::ReleaseKey(uint8_t code) {
  KeyState& k = keys_[code];
  if (k.state != KeyPhase::Up) {
    k.state = KeyPhase::Released;
    k.heldTime = 0;
  }
}

void InputManager::PressKey(uint8_t code) {
  KeyState& k = keys_[code];
  // A key that is already down keeps its phase, so repeated key-down messages cause no second
  // KeyDown. They still raise pressCount, while the code is queued only once.
  if (k.state == KeyPhase::Up || k.state == KeyPhase::ReleaseReported) k.state = KeyPhase::Pressed;
  if (k.pressCount == 0) heldCodes_.push_back(code);
  ++k.pressCount;
}

void InputManager::Publish(const char* name, const KeyState& record, uint8_t code) {
  // Handlers get a pointer to this local copy and must copy it themselves if they keep the event
  // for later.
  InputEvent e{record.state, record.heldTime, record.pressCount, code};
  Publisher::Publish(name, &e, nullptr);
}

void InputManager::Update(float dt) {
  mouseMovesThisFrame_ = 0;
  // Index walk: a handler may press keys (appending) while we go.
  for (size_t i = 0; i < heldCodes_.size();) {
    const uint8_t code = heldCodes_[i];
    KeyState& k = keys_[code];
    const size_t before = heldCodes_.size();
    switch (k.state) {
      case KeyPhase::Pressed:
        // The phase changes before publishing, so the event carries Held and the next pass does
        // not report the key again.
        k.state = KeyPhase::Held;
        Publish(ev::KeyDown, k, code);
        break;
      case KeyPhase::Held:
        k.heldTime += dt;
        break;
      case KeyPhase::Released:
        k.state = KeyPhase::ReleaseReported;
        Publish(ev::KeyUp, k, code);
        // This follows the publish so that KeyUp still counts the press that is ending. With two
        // presses counted, the count drops to 1 and the code stays queued as ReleaseReported, from
        // where PressKey can start a new press.
        ReleaseQueued(heldCodes_, keys_, code);
        break;
      default:
        break;
    }
    // If the queue shrank, the next code has moved into slot i, so i must stay. With 65, 66, 67
    // queued and 66 erased at index 1, 67 is now at index 1.
    if (heldCodes_.size() >= before) ++i;
  }

  // The pad is polled every frame, so one plugged in (again) is seen at once.
  PollGamePad();
  for (size_t i = 0; i < heldPadControls_.size();) {
    const uint8_t code = heldPadControls_[i];
    KeyState& k = padControls_[code];
    const size_t before = heldPadControls_.size();
    switch (k.state) {
      case KeyPhase::Pressed:
        k.state = KeyPhase::Held;
        Publish(ev::ButtonDown, k, code);
        break;
      case KeyPhase::Held:
        k.heldTime += dt;
        break;
      case KeyPhase::Released:
        k.state = KeyPhase::ReleaseReported;
        Publish(ev::ButtonUp, k, code);
        ReleasePadControl(code);
        break;
      case KeyPhase::TiltedPositive:
      case KeyPhase::TiltedNegative:
        k.heldTime += dt;
        // Unlike buttons, a tilted axis is reported on every pass, with its growing held time.
        Publish(ev::Tilt, k, code);
        break;
      case KeyPhase::BackInside:
        // No event is sent. Each pass takes off one count, so an axis queued three times leaves
        // the queue on the third pass.
        ReleasePadControl(code);
        break;
      default:
        break;
    }
    if (heldPadControls_.size() >= before) ++i;
  }
}

void InputManager::QueuePadControl(uint8_t code) {
  KeyState& k = padControls_[code];
  if (k.pressCount == 0) heldPadControls_.push_back(code);
  ++k.pressCount;
}

void InputManager::ReleasePadControl(uint8_t code) { ReleaseQueued(heldPadControls_, padControls_, code); }

void InputManager::ReleaseQueued(std::deque<uint8_t>& queue, KeyState* records, uint8_t code) {
  KeyState& k = records[code];
  if (k.pressCount > 0) --k.pressCount;
  if (k.pressCount == 0) {
    auto it = std::find(queue.begin(), queue.end(), code);
    if (it != queue.end()) queue.erase(it);
    k.state = KeyPhase::Up;
    k.heldTime = 0;
  }
}

// Compares the new pad state with the previous one. Triggers and buttons act on changes, while
// stick axes are judged by their present value alone.
void InputManager::PollGamePad() {
  platform::PadState s = gamePad_->GetState(0);
  if (!s.connected) {
    padConnected_ = false;
    if (!previousPad_.connected) return;
    // Just unplugged: whatever it held is let go, as if released.
    s = platform::PadState{};
  } else {
    padConnected_ = true;
    // An unchanged packet number means nothing new to read. The connected test makes sure a pad
    // that has just come back is read even if its number matches the old one.
    if (s.packet == previousPad_.packet && previousPad_.connected) return;
  }
  for (uint8_t b = 0; b < platform::PadButtonCount; ++b) {
    KeyState& k = padControls_[b];
    if (s.buttons[b] && !previousPad_.buttons[b]) {
      if (k.state == KeyPhase::Up || k.state == KeyPhase::ReleaseReported) k.state = KeyPhase::Pressed;
      QueuePadControl(b);
    } else if (!s.buttons[b] && previousPad_.buttons[b] && k.state != KeyPhase::Up) {
      k.state = KeyPhase::Released;
      k.heldTime = 0;
    }
  }
  UpdateTrigger(s.leftTrigger, previousPad_.leftTrigger, PadLeftTrigger);
  UpdateTrigger(s.rightTrigger, previousPad_.rightTrigger, PadRightTrigger);
  UpdateStickAxis(s.leftX, PadLeftStickX);
  UpdateStickAxis(s.leftY, PadLeftStickY);
  UpdateStickAxis(s.rightX, PadRightStickX);
  UpdateStickAxis(s.rightY, PadRightStickY);
  previousPad_ = s;
}

void InputManager::UpdateTrigger(float value, float previous, uint8_t code) {
  KeyState& k = padControls_[code];
  if (value > 0.0f && previous == 0.0f) {
    if (k.state == KeyPhase::Up || k.state == KeyPhase::ReleaseReported) k.state = KeyPhase::Pressed;
    QueuePadControl(code);
  } else if (value == 0.0f && previous > 0.0f && k.state != KeyPhase::Up) {
    k.state = KeyPhase::Released;
    k.heldTime = 0;
  }
}

void InputManager::UpdateStickAxis(float value, uint8_t code) {
  KeyState& k = padControls_[code];
  // Exactly 0.5 or -0.5 still counts as inside.
  if (value > kTiltThreshold || value < -kTiltThreshold) {
    if (k.state == KeyPhase::Up) k.state = value > 0 ? KeyPhase::TiltedPositive : KeyPhase::TiltedNegative;
    QueuePadControl(code);
  } else if (k.state != KeyPhase::Up) {
    k.state = KeyPhase::BackInside;
    k.heldTime = 0;
  }
}

void InputManager::OnMouseMove(intptr_t lParam) {
  const platform::CursorPoint msg{platform::PointParamX(lParam), platform::PointParamY(lParam)};
  if (mouseCaptured_) {
    const platform::CursorPoint screen = cursor_->ClientToScreen(msg);
    // SetCursorPos below causes a move message of its own; without this return it would be
    // published as movement.
    if (screen.x == centreX_ && screen.y == centreY_) return;  // our own re-centring
    const platform::CursorPoint p =
        GameSettings::Fullscreen ? cursor_->ScreenToClient(cursor_->GetCursorPos()) : screen;
    mouse_.x = p.x;
    mouse_.y = p.y;
    // While captured, the previous point is the centre, so x - prevX is the offset from it. With
    // the centre at 640 and the cursor at 650, handlers see a movement of 10.
    mouse_.prevX = centreX_;
    mouse_.prevY = centreY_;
    cursor_->SetCursorPos({centreX_, centreY_});
  } else {
    // The old position must be saved before it is overwritten.
    mouse_.prevX = mouse_.x;
    mouse_.prevY = mouse_.y;
    const platform::CursorPoint p = cursor_->ScreenToClient(cursor_->GetCursorPos());
    mouse_.x = p.x;
    mouse_.y = p.y;
  }
  Publisher::Publish(ev::MouseMove, &mouse_, nullptr);
}

void InputManager::CaptureMouse() {
  // The window may have moved since the centre was last computed.
  ComputeCursorCentre();
  mouseCaptured_ = true;
  cursor_->SetCursorPos({centreX_, centreY_});
  cursor_->ShowCursor(false);
  // Current and previous points are made equal so that capturing the mouse does not show up as a
  // movement.
  mouse_.x = mouse_.prevX = centreX_;
  mouse_.y = mouse_.prevY = centreY_;
}

void InputManager::ReleaseMouse() {
  mouseCaptured_ = false;
  cursor_->ShowCursor(true);
}

void InputManager::ComputeCursorCentre() {
  const int w = static_cast<int>(ScreenWidth), h = static_cast<int>(ScreenHeight);
  if (GameSettings::Fullscreen) {
    borderWidth_ = borderHeight_ = 0;
    centreX_ = static_cast<int32_t>(ScreenWidth * 0.5f);
    centreY_ = static_cast<int32_t>(ScreenHeight * 0.5f);
    return;
  }
  // The border is the window's size less the drawing area's. For a 1280 by 720 area in a window
  // from (100, 50) to (1396, 809), the borders are 16 and 39, giving x = 100 + 8 + 640 = 748 and y
  // = 50 + 39 + 360 - 8 = 441.
  const platform::WindowRect r = cursor_->GetWindowRect();
  borderWidth_ = (r.right - r.left) - w;
  borderHeight_ = (r.bottom - r.top) - h;
  centreX_ = r.left + borderWidth_ / 2 + static_cast<int32_t>(ScreenWidth * 0.5f);
  centreY_ = r.top + borderHeight_ + static_cast<int32_t>(ScreenHeight * 0.5f) - 8;
}
