#pragma once
// FadeEffect: a full-screen quad that fades the view to its colour and back
// (the player's death, scripted transitions, the menu's splashes). States:
// 2 fading out (clear to covered), 0 holding, 1 fading in (covered to clear),
// 3 done. The quad is asked for once with "CreateTexturedQuad" on the fade's
// own bus, held (tag "FadeEffect") and kept in HUD layer "FadeEffect".
//
// A phase of length 0 ends at once: covered at the end of fading out,
// clear at the end of fading in. Alpha always lies in 0..1.

#include <string>

#include "core/EventBus.h"

class Renderer;
class ScreenObject;

// Payload of "FadeTransition".
struct FadeTimings {
  float fadeInSeconds = 0.0f;   // the last phase, from the colour back to clear
  float fadeOutSeconds = 0.0f;  // the first phase, from clear to the colour
  float holdSeconds = 0.0f;     // fully covered in between
};

class FadeEffect : public Publisher {
public:
  enum class State : int { Holding = 0, FadingIn = 1, FadingOut = 2, Done = 3 };
  static constexpr const char* kTag = "FadeEffect";
  static constexpr const char* kLayer = "FadeEffect";
  // In front of everything on screen.
  static constexpr float kDepth = 0.0f;

  explicit FadeEffect(Renderer* renderer = nullptr) : renderer_(renderer) {}
  // The quad leaves its layer and is released.
  ~FadeEffect();
  FadeEffect(const FadeEffect&) = delete;
  FadeEffect& operator=(const FadeEffect&) = delete;

  // Only while there is no quad yet: a full-screen quad of the texture.
  void CreateQuad(const std::string& textureName);
  // One step; the quad gets (1, 1, 1, alpha), goes to the renderer at once,
  // and its layer is shown.
  void Update(float dt);
  // Starts over from fading out, also while a fade runs.
  void Start(const FadeTimings& timings);

  State GetState() const { return state_; }
  float Alpha() const { return alpha_; }
  float FadeInRemaining() const { return fadeInRemaining_; }
  float FadeOutRemaining() const { return fadeOutRemaining_; }
  float HoldRemaining() const { return holdRemaining_; }
  ScreenObject* Quad() const { return quad_; }
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }

private:
  float fadeInRemaining_ = 0.0f, fadeInTotal_ = 0.0f;
  float fadeOutRemaining_ = 0.0f, fadeOutTotal_ = 0.0f;
  float holdRemaining_ = 0.0f;
  float alpha_ = 0.0f;
  ScreenObject* quad_ = nullptr;
  State state_ = State::Done;
  Renderer* renderer_;
};
