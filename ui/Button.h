#pragma once
// Button: a clickable screen quad of the menus and the station. Its mesh is
// "UnitQuad", so its rectangle runs from its position (bottom-left corner)
// to position + scale; the cursor test is strict on both axes.
//
// Input ("MouseMove", "KeyDown" code 1, "KeyUp") comes from the input
// manager while subscribed (SubscribeInput; each subscription holds a
// reference, tag "Button"). A click publishes "Click" (payload the button)
// on its own bus. A disabled button ignores everything; a locked one does not
// react to the cursor, and a click on it while it is still hovered is
// refused with a sound.

#include <cstdint>
#include <string>

#include "core/EventBus.h"
#include "core/SoundIds.h"
#include "graphics/text/ScreenObject.h"

class Button : public ScreenObject, public Subscriber {
public:
  static constexpr const char* kTag = "Button";
  static constexpr uint32_t kHoverSound = sound::kPlayUiHover;
  static constexpr uint32_t kClickSound = sound::kPlayUiClick;
  static constexpr uint32_t kRefusalSound = sound::kPlayUiRefuse;
  static constexpr uint8_t kLeftMouseButton = 1;

  Button();
  ~Button() override;

  bool IsType(int typeId) const override { return typeId == ObjectTypeId::Button || ScreenObject::IsType(typeId); }
  int GetType() const override { return ObjectTypeId::Button; }
  // A visible record without a texture gets the normal texture back and
  // forgets the hover. No pulse.
  void Update(float dt) override;
  void HandleEvent(const char* eventName, Publisher* sender, void* data, void* out) override;
  virtual void Hover();
  virtual void Click();

  // "MouseMove", "KeyUp" and "KeyDown" of input, one reference each; a
  // button subscribed already is left as it is.
  void SubscribeInput(Publisher* input);
  // Undoes SubscribeInput (nothing when not subscribed). The releases come
  // last: the button may be gone when this returns.
  void UnsubscribeInput();
  bool IsInputSubscribed() const { return input_ != nullptr; }

  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  void SetHoverTexture(Texture* texture) { hoverTexture_ = texture; }
  void SetClickTexture(Texture* texture) { clickTexture_ = texture; }
  Texture* GetHoverTexture() const { return hoverTexture_; }
  Texture* GetClickTexture() const { return clickTexture_; }
  bool IsHovered() const { return hovered_; }
  bool HoverSoundPlayed() const { return hoverSoundPlayed_; }
  bool IsDisabled() const { return disabled_; }
  void SetDisabled(bool value) { disabled_ = value; }
  bool IsLocked() const { return locked_; }
  void SetLocked(bool value) { locked_ = value; }

private:
  bool Visible() const { return renderRecord && renderRecord->visible; }
  void SetTexture(Texture* texture) {
    if (renderRecord) renderRecord->texture = texture;
  }

  std::string name_;
  bool hovered_ = false;
  Texture* hoverTexture_ = nullptr;
  Texture* clickTexture_ = nullptr;
  bool hoverSoundPlayed_ = false;
  bool disabled_ = false;
  bool locked_ = false;
  Publisher* input_ = nullptr;
};
