/*
 * Polls one key and toggles the console on bit 0 of the answer, once a zero reading has armed it.
 */
#include "core/ConsoleToggle.h"

#include "core/DebugConsole.h"
#include "platform/Keys.h"

ConsoleToggle::ConsoleToggle(KeyQuery keys, DebugConsole& console, bool forceOpen)
    : keys_(keys), console_(console) {
  // forceOpen disarms too, so the first zero reading only arms.
  if (keys_(platform::VK_OEM_3) != 0 || forceOpen) {
    console_.Open();
    armed_ = false;
  }
}

void ConsoleToggle::Step() {
  if (!armed_) {
    if (keys_(platform::VK_OEM_3) == 0) armed_ = true;
    return;
  }
  if (keys_(platform::VK_OEM_3) & 1) {
    if (console_.IsOpen()) console_.Close();
    else console_.Open();
  }
}
