/*
 * Polls one SDL controller and converts its raw values into a PadState. GetState first drops a
 * detached pad and looks for another, then reads buttons and axes, and last compares the result
 * with last_ to decide the packet number. The two value functions hold no state.
 */
#include "platform/GamePad.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

// Removing the dead zone before scaling lets the value grow from zero at its edge instead of
// jumping. With a dead zone of 7849, raw 20000 gives 12151 / 24918, about 0.49.
float PadStickValue(int16_t raw, int deadZone, bool negate) {
  float v = static_cast<float>(raw);
  if (negate) v = -v - 1.0f;  // SDL has down positive; -32768 maps to +32767
  if (v > static_cast<float>(deadZone)) v -= static_cast<float>(deadZone);
  else if (v < -static_cast<float>(deadZone)) v += static_cast<float>(deadZone);
  else return 0.0f;
  // Raw -32768 lies one step beyond the positive range and would come out just below -1 without
  // the clamp.
  return std::clamp(v / static_cast<float>(32767 - deadZone), -1.0f, 1.0f);
}

float PadTriggerValue(int16_t raw) {
  // SDL gives 0..32767; XInput 0..255 with a threshold of 30.
  const float v = static_cast<float>(std::max<int16_t>(raw, 0)) * 255.0f / 32767.0f;
  if (v <= static_cast<float>(kTriggerThreshold)) return 0.0f;
  // Raw 16384 becomes about 127.5 of 255, and (127.5 - 30) / 225 gives about 0.43.
  return std::clamp((v - kTriggerThreshold) / (255.0f - kTriggerThreshold), 0.0f, 1.0f);
}

SdlGamePad::~SdlGamePad() {
  // SDL_Quit may already have shut the controller subsystem down, and the handle must not be
  // closed after that.
  if (controller_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(controller_);
}

PadState SdlGamePad::GetState(int) {
  if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
  if (!controller_) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i) && (controller_ = SDL_GameControllerOpen(i))) break;
    }
  }
  PadState s;
  if (!controller_) {
    // Clearing last_ makes the first read after a reconnect count as changed, with the packet
    // number starting again from 0 and so becoming 1.
    last_ = s;
    return s;
  }
  SDL_GameControllerUpdate();
  s.connected = true;
  // Entries must follow the order of PadButton, because the same index picks the SDL button and
  // the slot in buttons.
  static constexpr SDL_GameControllerButton kOrder[PadButtonCount] = {
      SDL_CONTROLLER_BUTTON_DPAD_UP,      SDL_CONTROLLER_BUTTON_DPAD_DOWN,     SDL_CONTROLLER_BUTTON_DPAD_LEFT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT,   SDL_CONTROLLER_BUTTON_START,         SDL_CONTROLLER_BUTTON_BACK,
      SDL_CONTROLLER_BUTTON_LEFTSTICK,    SDL_CONTROLLER_BUTTON_RIGHTSTICK,    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_A,            SDL_CONTROLLER_BUTTON_B,
      SDL_CONTROLLER_BUTTON_X,            SDL_CONTROLLER_BUTTON_Y};
  for (int b = 0; b < PadButtonCount; ++b) s.buttons[b] = SDL_GameControllerGetButton(controller_, kOrder[b]) != 0;
  auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(controller_, a); };
  s.leftTrigger = PadTriggerValue(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  s.rightTrigger = PadTriggerValue(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  s.leftX = PadStickValue(axis(SDL_CONTROLLER_AXIS_LEFTX), kLeftStickDeadZone, false);
  s.leftY = PadStickValue(axis(SDL_CONTROLLER_AXIS_LEFTY), kLeftStickDeadZone, true);
  s.rightX = PadStickValue(axis(SDL_CONTROLLER_AXIS_RIGHTX), kRightStickDeadZone, false);
  s.rightY = PadStickValue(axis(SDL_CONTROLLER_AXIS_RIGHTY), kRightStickDeadZone, true);

  const bool changed = !last_.connected || s.buttons != last_.buttons || s.leftTrigger != last_.leftTrigger ||
                       s.rightTrigger != last_.rightTrigger || s.leftX != last_.leftX || s.leftY != last_.leftY ||
                       s.rightX != last_.rightX || s.rightY != last_.rightY;
  s.packet = last_.packet + (changed ? 1 : 0);
  last_ = s;
  return s;
}

}  // namespace platform
