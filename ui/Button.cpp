/*
 * Turns mouse events from an input publisher into hover and click behaviour. A move inside the
 * rectangle sets hovered_, and a later left press publishes ev::Click only if that flag is still
 * set, so a press is judged by the last move and not by its own position. Each input subscription
 * adds one reference to the button, which UnsubscribeInput gives back.
 */
#include "ui/Button.h"

#include <cstring>

#include "core/AudioSystemWwise.h"
#include "core/Events.h"
#include "core/InputManager.h"
#include "core/Screen.h"

namespace {

void PostOnListener(uint32_t event) {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->PostEventOnListener(event, 0);
}

}  // namespace

Button::Button() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->RegisterEntity(this, "Button");
}

Button::~Button() {
  if (AudioSystemWwise* audio = AudioSystemWwise::GetInstance()) audio->UnregisterEntity(AudioSystemWwise::IdOf(this));
  // Only a holder-less button can get here while still subscribed (the
  // subscriptions hold it): the input must not keep calling it.
  if (input_) {
    input_->Unsubscribe(this, ev::MouseMove);
    input_->Unsubscribe(this, ev::KeyUp);
    input_->Unsubscribe(this, ev::KeyDown);
  }
}

void Button::Update(float) {
  if (Visible() && !renderRecord->texture) {
    renderRecord->texture = baseTexture;
    hovered_ = false;
    hoverSoundPlayed_ = false;
  }
}

void Button::HandleEvent(const char* eventName, Publisher*, void* data, void*) {
  if (disabled_ || !data) return;
  if (std::strcmp(eventName, ev::MouseMove) == 0) {
    const auto* move = static_cast<const MouseMoveEvent*>(data);
    // Pixels become -1..1 coordinates with y pointing up, so the middle of the screen is (0, 0);
    // position is the rectangle's lower left corner.
    const float cx = 2.0f * static_cast<float>(move->x) / ScreenWidth - 1.0f;
    const float cy = 1.0f - 2.0f * static_cast<float>(move->y) / ScreenHeight;
    if (position.x < cx && cx < position.x + scale.x && position.y < cy && cy < position.y + scale.y) {
      Hover();
    } else {
      SetTexture(baseTexture);
      hoverSoundPlayed_ = false;
      hovered_ = false;
    }
  } else if (std::strcmp(eventName, ev::KeyDown) == 0) {
    if (static_cast<const InputEvent*>(data)->code == kLeftMouseButton && Visible()) Click();
  }
}

void Button::Hover() {
  if (disabled_ || locked_) return;
  SetTexture(hoverTexture_);
  hovered_ = true;
  if (!hoverSoundPlayed_ && Visible()) {
    PostOnListener(kHoverSound);
    hoverSoundPlayed_ = true;
  }
}

void Button::Click() {
  if (disabled_) return;
  if (hoverSoundPlayed_) {
    PostOnListener(kClickSound);
    hoverSoundPlayed_ = false;
  }
  if (!hovered_) return;
  if (locked_) {
    PostOnListener(kRefusalSound);
    return;
  }
  SetTexture(clickTexture_);
  Publish(ev::Click, this);
}

void Button::SubscribeInput(Publisher* input) {
  // A second call is ignored until UnsubscribeInput has run, which keeps the count at one
  // reference per subscription.
  if (!input || input_) return;
  input_ = input;
  input->Subscribe(this, ev::MouseMove);
  AddRef(kTag);
  input->Subscribe(this, ev::KeyUp);
  AddRef(kTag);
  input->Subscribe(this, ev::KeyDown);
  AddRef(kTag);
}

void Button::UnsubscribeInput() {
  Publisher* input = input_;
  if (!input) return;
  // Cleared before the releases: if the last one deletes the button, the destructor then finds no
  // input and does not unsubscribe again. Nothing may touch a member after that Release.
  input_ = nullptr;
  input->Unsubscribe(this, ev::MouseMove);
  input->Unsubscribe(this, ev::KeyUp);
  input->Unsubscribe(this, ev::KeyDown);
  Release(kTag);
  Release(kTag);
  Release(kTag);  // may delete the button
}
