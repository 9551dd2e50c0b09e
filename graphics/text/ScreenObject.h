#pragma once
// ScreenObject: a flat textured quad in screen space. Position and scale are
// normalised device coordinates (x -1 left .. +1 right, y -1 bottom .. +1 top,
// z smaller in front); a scale of 2 spans the client area. Pixels become NDC
// through ScreenWidth and ScreenHeight. It owns its render record.
//
// Pixel floats n of the record are pixelBlock[n / 4][n % 4]: 0 bar fill,
// 1 highlight, 4 and 5 slider and heat fill, 8 colour switch, 10 pulse,
// 12 the gamma reciprocal, 16-19 the colour.

#include <string>

#include "core/Object.h"
#include "core/RenderRecord.h"

class EffectAssets;

// Depths of the screen layers (smaller in front).
namespace ScreenDepth {
constexpr float kText = 0.0f;
constexpr float kCounterIcons = 0.01f;
constexpr float kStationStats = 0.025f;
constexpr float kMenuBackground = 0.05f;
}  // namespace ScreenDepth

// Payload of "CreateTexturedQuad": a quad's size and centre in pixels, y
// measured from the top edge (downwards).
struct TexturedQuadDesc {
  float width = 0.0f;
  float height = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
  std::string textureName;
};

class ScreenObject : public Object {
public:
  static constexpr float kPulsePeriod = 6.28f;

  ScreenObject();
  ~ScreenObject() override;

  bool IsType(int typeId) const override {
    return typeId == ObjectTypeId::ScreenObject || typeId == ObjectTypeId::Object;
  }
  // The highlight pulse.
  void Update(float dt) override;
  void UpdateRenderRecord() override;
  int GetType() const override { return ObjectTypeId::ScreenObject; }
  RenderRecord* GetRenderRecord() override { return renderRecord; }

  // Ownership passes to the object.
  void SetRenderRecord(RenderRecord* record) { renderRecord = record; }
  void SetBaseTexture(Texture* texture) { baseTexture = texture; }
  Texture* GetBaseTexture() const { return baseTexture; }
  void SetPivot(float fx, float fy) { pivot = {fx, fy}; }
  const glm::vec2& GetPivot() const { return pivot; }
  // Colour into floats 16-19, colour switch (float 8) := 1.
  void SetColor(const glm::vec4& rgba);
  // Pixels from the bottom-left corner, shifted by pivot x own size.
  void SetPositionPixelsFromCorner(int px, int py);
  // x from the right edge (negative goes left), y from the bottom edge.
  void SetPositionPixelsFromRight(int px, int py);
  // 70 pixels from the left edge (px unused); y from the centre.
  void SetPositionLeftMargin(int px, int py);
  // Fractions plus pixels from the centre.
  void SetPosition(float fx, float fy, int px, int py);
  // x from the left edge, y from the centre.
  void SetPositionFromLeft(float fx, float fy, int px, int py);
  void SetSizePixels(float w, float h);
  void SetSize(float fx, float fy, int px, int py);
  using Object::SetPosition;

  float PulseTimer() const { return pulseTimer; }
  void SetPulseTimer(float t) { pulseTimer = t; }
  float PulsePhase() const { return pulsePhase; }

protected:
  RenderRecord* renderRecord = nullptr;
  Texture* baseTexture = nullptr;
  float pulsePeriod = kPulsePeriod;
  float pulseTimer = kPulsePeriod;
  float pulsePhase = 0.0f;
  glm::vec2 pivot{0.0f};
};

// A plain quad from a request: shader set "ScreenSpace", mesh "CenterQuad",
// the named texture. assets may be null (no GPU resources).
ScreenObject* BuildTexturedQuad(const TexturedQuadDesc& desc, EffectAssets* assets);
