/*
 * Places objects on the screen in NDC, where the full width or height spans two units. The setters
 * turn pixels and screen fractions into position and scale using the screen size at the time of
 * the call, so a resize needs them called again. UpdateRenderRecord then carries the result into
 * the record, while colour and pulse write to the record directly and do nothing without one.
 */
#include "graphics/text/ScreenObject.h"

#include <cmath>

#include "core/GameSettings.h"
#include "graphics/effects/EffectAssets.h"
#include "core/Screen.h"

ScreenObject::ScreenObject() { scale = glm::vec3(1.0f); }

// The object owns its record; a subclass that embeds one must null the pointer first, as FontQuad
// does.
ScreenObject::~ScreenObject() { delete renderRecord; }

void ScreenObject::Update(float dt) {
  if (!renderRecord || renderRecord->pixelBlock[0][1] != 1.0f) return;
  // Timer and phase run at five units a second, so a pulsePeriod of 10 lasts two seconds.
  pulseTimer -= 5.0f * dt;
  if (pulseTimer <= 0.0f) {
    pulsePhase = 0.0f;
    renderRecord->pixelBlock[0][1] = 0.0f;
    pulseTimer = pulsePeriod;
    return;
  }
  pulsePhase -= 5.0f * dt;
  // Swings between 0 and -0.5, starting from 0 at phase zero.
  renderRecord->pixelBlock[2][2] = 0.25f * std::cos(pulsePhase) - 0.25f;
}

void ScreenObject::UpdateRenderRecord() {
  if (!renderRecord) return;
  renderRecord->world = math::ScaleRotateTranslate(scale, orientation, position);
  renderRecord->pixelBlock[RenderRecord::kGammaRow].x = 1.0f / GameSettings::Gamma;
}

void ScreenObject::SetColor(const glm::vec4& rgba) {
  if (!renderRecord) return;
  renderRecord->pixelBlock[RenderRecord::kColorRow] = rgba;
  renderRecord->pixelBlock[2][0] = 1.0f;
}

// Measured from the bottom left: px 320 of 1280 gives -0.5 before the pivot. Set the size first,
// since the pivot offset uses the current scale.
void ScreenObject::SetPositionPixelsFromCorner(int px, int py) {
  position.x = 2.0f * px / ScreenWidth - 1.0f - pivot.x * scale.x;
  position.y = 2.0f * py / ScreenHeight - 1.0f - pivot.y * scale.y;
}

// Zero is the right edge, so negative px moves inwards: -128 of 1280 gives 0.8.
void ScreenObject::SetPositionPixelsFromRight(int px, int py) {
  position.x = 2.0f * px / ScreenWidth + 1.0f;
  position.y = 2.0f * py / ScreenHeight - 1.0f;
}

void ScreenObject::SetPositionLeftMargin(int, int py) {
  position.x = 2.0f * 70.0f / ScreenWidth - 1.0f;
  position.y = 2.0f * py / ScreenHeight;
}

// Offsets count from the screen centre; fx 0.25 alone gives 0.5, halfway to the right edge.
void ScreenObject::SetPosition(float fx, float fy, int px, int py) {
  position.x = 2.0f * px / ScreenWidth + 2.0f * fx;
  position.y = 2.0f * py / ScreenHeight + 2.0f * fy;
}

void ScreenObject::SetPositionFromLeft(float fx, float fy, int px, int py) {
  position.x = 2.0f * px / ScreenWidth + 2.0f * fx - 1.0f;
  position.y = 2.0f * py / ScreenHeight + 2.0f * fy;
}

void ScreenObject::SetSizePixels(float w, float h) {
  scale.x = 2.0f * w / ScreenWidth;
  scale.y = 2.0f * h / ScreenHeight;
}

void ScreenObject::SetSize(float fx, float fy, int px, int py) {
  scale.x = 2.0f * px / ScreenWidth + 2.0f * fx;
  scale.y = 2.0f * py / ScreenHeight + 2.0f * fy;
}

ScreenObject* BuildTexturedQuad(const TexturedQuadDesc& desc, EffectAssets* assets) {
  auto* quad = new ScreenObject;
  const glm::mat4 transform = math::MatrixThen(
      glm::scale(glm::mat4(1.0f), glm::vec3(2.0f * desc.width / ScreenWidth, 2.0f * desc.height / ScreenHeight, 1.0f)),
      glm::translate(glm::mat4(1.0f),
                     glm::vec3(2.0f * desc.x / ScreenWidth - 1.0f, 1.0f - 2.0f * desc.y / ScreenHeight, desc.depth)));
  quad->SetTransform(&transform);
  // Allocated on its own because the quad's destructor deletes it.
  auto* record = new RenderRecord;
  if (assets) {
    record->shaderSet = assets->GetShaderSet("ScreenSpace");
    record->texture = assets->GetTexture(desc.textureName);
    record->meshRange = assets->GetMesh("CenterQuad");
  }
  quad->SetRenderRecord(record);
  return quad;
}
