/*
 * Steps a fade through covering, holding and clearing, and writes the resulting alpha to a
 * full-screen quad. Start only loads the timers; Update does all the rest, one phase per call at
 * most. Without a quad the timing runs just the same, so GetState and Alpha stay usable.
 */
#include "ui/FadeEffect.h"

#include <algorithm>

#include "core/Events.h"
#include "core/Screen.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/ScreenObject.h"
#include "ui/HUDManager.h"

// The layer's reference goes first; the fade's own keeps the quad alive until the last line.
FadeEffect::~FadeEffect() {
  if (!quad_) return;
  ScreenObject* quad = quad_;
  quad_ = nullptr;
  HUDManager::Instance()->RemoveFromLayer(kLayer, quad);
  quad->Release(kTag);
}

void FadeEffect::CreateQuad(const std::string& textureName) {
  if (quad_) return;
  TexturedQuadDesc desc;
  desc.width = ScreenWidth;
  desc.height = ScreenHeight;
  desc.x = ScreenWidth * 0.5f;
  desc.y = ScreenHeight * 0.5f;
  desc.depth = kDepth;
  desc.textureName = textureName;
  ScreenObject* quad = nullptr;
  Publish(ev::CreateTexturedQuad, &desc, &quad);
  if (!quad) return;  // nobody builds quads: the fade runs unseen
  quad->AddRef(kTag);
  quad_ = quad;
  HUDManager::Instance()->AddToLayer(kLayer, quad);
}

void FadeEffect::Start(const FadeTimings& t) {
  state_ = State::FadingOut;
  fadeInRemaining_ = fadeInTotal_ = t.fadeInSeconds;
  fadeOutRemaining_ = fadeOutTotal_ = t.fadeOutSeconds;
  holdRemaining_ = t.holdSeconds;
}

void FadeEffect::Update(float dt) {
  switch (state_) {
    case State::Holding:
      holdRemaining_ -= dt;
      alpha_ = 1.0f;
      if (holdRemaining_ <= 0.0f) state_ = State::FadingIn;
      break;
    case State::FadingIn:
      fadeInRemaining_ -= dt;
      alpha_ = fadeInTotal_ > 0.0f ? fadeInRemaining_ / fadeInTotal_ : 0.0f;
      if (fadeInRemaining_ <= 0.0f) {
        state_ = State::Done;
        fadeInRemaining_ = 0.0f;
      }
      break;
    // With a fade-out of 2 s and a step of 0.5 s, the first step leaves 1.5 s and gives alpha
    // 0.25. Overshoot is not carried into the next phase.
    case State::FadingOut:
      fadeOutRemaining_ -= dt;
      alpha_ = fadeOutTotal_ > 0.0f ? 1.0f - fadeOutRemaining_ / fadeOutTotal_ : 1.0f;
      if (fadeOutRemaining_ <= 0.0f) {
        fadeOutRemaining_ = 0.0f;
        // A fade-in without a hold still passes through Holding for one covered step. With
        // neither, the state stays FadingOut and the view stays covered until the next Start.
        if (holdRemaining_ > 0.0f || fadeInRemaining_ > 0.0f) state_ = State::Holding;
      }
      break;
    default:
      alpha_ = 0.0f;
      break;
  }
  // The last frame of a phase overshoots by up to one dt.
  alpha_ = std::clamp(alpha_, 0.0f, 1.0f);
  if (quad_) {
    quad_->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, alpha_));
    if (renderer_) {
      quad_->UpdateRenderRecord();
      renderer_->AddToRenderList(quad_->GetRenderRecord());
    }
  }
  HUDManager::Instance()->ShowLayer(kLayer);
}
