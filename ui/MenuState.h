#pragma once
// The base of the menu screens (main menu, options, pause, how-to and
// credits): the managers they work with, the key and pad releases they queue
// for their Input step, and the calls they share.
//
// A queued record remembers whether it came from the keyboard or the pad:
// pad controls reuse small numbers (Y is 13, as Enter is), so a screen asks
// for a key or for a pad control, never for a bare code.

#include <cstdint>
#include <deque>

#include "core/EventDispatch.h"
#include "core/IState.h"

class AssetManager;
class AudioSystemWwise;
class DisplayControl;
class Font;
class InputManager;
class MissionManager;
class ObjectManager;
class Renderer;

// What the menus work with, handed over by the game's top level.
struct MenuLinks {
  Renderer* renderer = nullptr;
  ObjectManager* objects = nullptr;
  AssetManager* assets = nullptr;
  InputManager* input = nullptr;
  MissionManager* missions = nullptr;
  AudioSystemWwise* audio = nullptr;
  DisplayControl* display = nullptr;
  Font* font = nullptr;       // the normal font
  Font* largeFont = nullptr;  // "PAUSE"
};

class MenuState : public IState {
public:
  // Virtual-key codes and pad controls the menus answer.
  static constexpr uint8_t kEnter = 13, kEscape = 27, kF1 = 112;
  static constexpr uint8_t kPadStart = 4, kPadBack = 5, kPadLeftStick = 6, kPadA = 10;

  virtual void SetLinks(const MenuLinks& links) { links_ = links; }
  const MenuLinks& Links() const { return links_; }

  // "Close" asks to quit; then the state's rows. "KeyUp" and "ButtonUp" are
  // queued by the base's rows.
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;

  struct QueuedInput {
    uint8_t code;
    bool pad;  // a "ButtonUp" of the pad, else a "KeyUp"
    bool IsKey(uint8_t key) const { return !pad && code == key; }
    bool IsPad(uint8_t control) const { return pad && code == control; }
  };
  const std::deque<QueuedInput>& Queued() const { return queued_; }

protected:
  MenuState();
  // A key release, after it was queued (the main menu answers Enter at once).
  virtual void KeyReleased(uint8_t) {}
  void DropInput() { queued_.clear(); }
  // The queued records, oldest first; the queue is left empty.
  std::deque<QueuedInput> TakeInput();
  // An interface sound or music event on listener 0.
  void Post(uint32_t event);
  // "ChangeState" on the state's bus.
  void RequestState(StateId stateId, bool push);

  EventDispatch rows_;
  MenuLinks links_;

private:
  std::deque<QueuedInput> queued_;
};
