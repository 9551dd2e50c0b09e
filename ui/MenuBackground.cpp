/*
 * Builds the stacked menu pictures and shifts some of them against the mouse. Build asks the
 * object manager for each picture and keeps a reference until Release. Mouse events only store a
 * position; Update turns the stored position into layer offsets, so a move shows at the next
 * Update.
 */
#include "ui/MenuBackground.h"

#include <string>

#include "core/Events.h"
#include "core/InputManager.h"
#include "core/Screen.h"
#include "graphics/text/ScreenObject.h"

namespace {
constexpr float kWideAspect = 1.7777778f;  // the pictures' 16:9
constexpr float kDriftOversize = 1.65f;    // drifting layers, in screen widths
constexpr int32_t kMaxMouseX = 9000;
}  // namespace

MenuBackground::~MenuBackground() { Release(); }

void MenuBackground::Build(Subscriber* objects, Publisher* sender, bool withFront, const int32_t* mouse) {
  // A second Build first gives back the references of the one before.
  Release();
  if (objects) {
    const float aspect = ScreenWidth / ScreenHeight;
    // On a 4:3 screen k is 1.333: the picture keeps its full height and runs past the right edge.
    const float k = kWideAspect / aspect;
    for (int number = withFront ? 5 : 4; number >= 1; --number) {
      const bool drifts = number >= 2 && number <= 4;
      TexturedQuadDesc desc;
      desc.width = drifts ? 2300.0f : 1920.0f;
      desc.height = drifts ? 1200.0f : 1080.0f;
      desc.x = ScreenWidth * 0.5f;
      desc.y = ScreenHeight * 0.5f;
      desc.depth = kDepth;
      desc.textureName = "MenuLayer" + std::to_string(number);
      ScreenObject* quad = nullptr;
      objects->HandleEvent(ev::CreateTexturedQuad, sender, &desc, &quad);
      // A picture that could not be made leaves its slot null, and Update skips it.
      if (!quad) continue;
      quad->AddRef(kTag);
      if (drifts) {
        quad->SetSize(kDriftOversize, aspect / kWideAspect * kDriftOversize, 0, 0);
      } else {
        quad->SetSize(k, 1.0f, 0, 0);
        quad->SetPositionFromLeft(k * 0.5f, 0.0f, 0, 0);
      }
      layers_[static_cast<size_t>(number - 1)] = quad;
    }
  }
  if (mouse) {
    mouseX_ = mouse[0];
    mouseY_ = mouse[1];
  }
  // Places the drifting layers at once, before the owner's first Update.
  Update();
}

void MenuBackground::Release() {
  for (ScreenObject*& layer : layers_) {
    if (layer) layer->Release(kTag);
    // A cleared slot makes a repeated Release harmless, as when the destructor follows Exit.
    layer = nullptr;
  }
}

void MenuBackground::OnMouseMove(const MouseMoveEvent& move) {
  mouseX_ = move.x >= 0 && move.x <= kMaxMouseX ? move.x : 0;
  mouseY_ = move.y;
}

float MenuBackground::DriftX(int32_t mouseX, float width, int across, float pivotX, float scaleX) {
  // Mouse at the left edge, 1920 wide, across 300: -0.5 * -300 = 150 pixels, or 0.156 in NDC, to
  // the right.
  const int pixels = static_cast<int>((static_cast<float>(mouseX) / width - 0.5f) * static_cast<float>(-across));
  return static_cast<float>(pixels) / width * 2.0f - pivotX * scaleX;
}

float MenuBackground::DriftY(int32_t mouseY, float height, int upDown, float pivotY, float scaleY) {
  // No minus here, since mouse y grows downwards and NDC y upwards: a mouse at the top gives a
  // negative offset, so the layer moves down.
  const int pixels = static_cast<int>((static_cast<float>(mouseY) / height - 0.5f) * static_cast<float>(upDown));
  return static_cast<float>(pixels) / height * 2.0f - pivotY * scaleY;
}

void MenuBackground::Update() {
  for (const Drift& drift : kDrifts) {
    ScreenObject* layer = Layer(drift.layer);
    if (!layer) continue;
    const glm::vec2 pivot = layer->GetPivot();
    const glm::vec3 scale = layer->Scale();
    const glm::vec3 p(DriftX(mouseX_, ScreenWidth, drift.across, pivot.x, scale.x),
                      DriftY(mouseY_, ScreenHeight, drift.upDown, pivot.y, scale.y), layer->Position().z);
    layer->SetPosition(&p);
  }
}
