#pragma once
// The console key (grave/tilde): disarmed while the key held at start is
// still down; armed, each new press opens or closes the console.

#include <cstdint>

class DebugConsole;

class ConsoleToggle {
public:
  using KeyQuery = int16_t (*)(int virtualKey);
  // Reads the key once: held at start opens the console and disarms.
  ConsoleToggle(KeyQuery keys, DebugConsole& console, bool forceOpen = false);
  void Step();  // once per frame
  bool Armed() const { return armed_; }

private:
  KeyQuery keys_;
  DebugConsole& console_;
  bool armed_ = true;
};
