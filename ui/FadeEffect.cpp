#include "ui/FadeEffect.h"

#include "core/Events.h"
#include "core/Screen.h"
#include "graphics/render/Renderer.h"
#include "graphics/text/ScreenObject.h"

FadeEffect::~FadeEffect() {
  if (quad_) quad_->Release("FadeEffect");
}

void FadeEffect::CreateQuad(const std::string& textureName) {
  if (quad_) return;
  TexturedQuadDesc desc;
  desc.width = ScreenWidth;
  desc.height = ScreenHeight;
  desc.x = ScreenWidth * 0.5f;
  desc.y = ScreenHeight * 0.5f;
  desc.textureName = textureName;
  ScreenObject* quad = nullptr;
  Publish(ev::CreateTexturedQuad, &desc, &quad);
  if (!quad) return;  // nobody builds quads (yet): the fade runs unseen
  quad->AddRef("FadeEffect");
  quad_ = quad;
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
    case State::FadingOut:
      fadeOutRemaining_ -= dt;
      alpha_ = fadeOutTotal_ > 0.0f ? 1.0f - fadeOutRemaining_ / fadeOutTotal_ : 1.0f;
      if (fadeOutRemaining_ <= 0.0f) {
        fadeOutRemaining_ = 0.0f;
        if (holdRemaining_ > 0.0f || fadeInRemaining_ > 0.0f) state_ = State::Holding;
      }
      break;
    default:
      alpha_ = 0.0f;
      break;
  }
  if (quad_) {
    quad_->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, alpha_));
    if (renderer_) renderer_->AddToRenderList(quad_->GetRenderRecord());
  }
}
