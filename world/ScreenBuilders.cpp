// The object factory's 2D builders: plain quads, the HUD gauges, reticles,
// the options slider, heat bars, ready icons and buttons, placed on the
// screen from pixel measures. Textures, colours, subscriptions and layers
// are the callers'.

#include "core/Screen.h"
#include "graphics/assets/AssetManager.h"
#include "ships/Component.h"
#include "ui/Button.h"
#include "ui/HUDManager.h"
#include "ui/HealthBar.h"
#include "ui/MouseDrag.h"
#include "ui/OptionsBar.h"
#include "ui/OverHeatBar.h"
#include "ui/ReadyIcon.h"
#include "ui/ShieldBar.h"
#include "ui/ShipReticle.h"
#include "ui/SpeedBar.h"
#include "world/ObjectFactory.h"

namespace {

// Places the widget, attaches the record and hands the widget back as its own type, so a simple
// builder is one expression. A null record is passed for widgets whose pictures carry the records.
template <class T>
T* Built(T* widget, float w, float h, float x, float y, float depth, RenderRecord* record) {
  ObjectFactory::PlaceInPixels(widget, w, h, x, y, depth);
  widget->SetRenderRecord(record);
  return widget;
}

// The origin of a button's corner by anchor (a TextAnchor): -1, 0 or +1 on
// each axis; false for an anchor outside 0..8.
bool AnchorOrigin(int anchor, glm::vec2& origin) {
  // The order snakes through the columns: up the left side (0 to 2), down the middle (3 to 5), up
  // the right side (6 to 8). Anchor 4 is the centre, anchor 8 the top right.
  static constexpr glm::vec2 kOrigins[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {0, 0},
                                           {0, -1},  {1, -1}, {1, 0},  {1, 1}};
  if (anchor < 0 || anchor > 8) return false;
  origin = kOrigins[anchor];
  return true;
}

}  // namespace

// Pixels count from the top left with y downwards; the result runs from -1 to 1 with y upwards. On
// a 1920 by 1080 screen, w 192 gives scale 0.2, x 960 gives 0 and y 270 gives 1 - 0.5 = 0.5. The
// scale comes first, so it does not shrink the offset.
void ObjectFactory::PlaceInPixels(ScreenObject* quad, float w, float h, float x, float y, float depth) {
  const glm::mat4 transform = math::MatrixThen(
      glm::scale(glm::mat4(1.0f), glm::vec3(2.0f * w / ScreenWidth, 2.0f * h / ScreenHeight, 1.0f)),
      glm::translate(glm::mat4(1.0f), glm::vec3(2.0f * x / ScreenWidth - 1.0f, 1.0f - 2.0f * y / ScreenHeight, depth)));
  quad->SetTransform(&transform);
}

ScreenObject* ObjectFactory::CreateScreenObject(float w, float h, float x, float y, float depth,
                                                RenderRecord* record) {
  return Built(new ScreenObject, w, h, x, y, depth, record);
}

// The gauge and reticle builders fix the depth at 0, while CreateScreenObject takes it from the
// caller.
HealthBar* ObjectFactory::CreateHealthBar(float w, float h, float x, float y, RenderRecord* record) {
  return Built(new HealthBar, w, h, x, y, 0.0f, record);
}

ShieldBar* ObjectFactory::CreateShieldBar(float w, float h, float x, float y, RenderRecord* record) {
  return Built(new ShieldBar, w, h, x, y, 0.0f, record);
}

SpeedBar* ObjectFactory::CreateSpeedBar(float w, float h, float x, float y, RenderRecord* record) {
  return Built(new SpeedBar, w, h, x, y, 0.0f, record);
}

MouseReticle* ObjectFactory::CreateMouseReticle(float w, float h, float x, float y, RenderRecord* record) {
  return Built(new MouseReticle, w, h, x, y, 0.0f, record);
}

ShipReticle* ObjectFactory::CreateShipReticle(float w, float h, float x, float y, RenderRecord* record) {
  return Built(new ShipReticle, w, h, x, y, 0.0f, record);
}

MouseDrag* ObjectFactory::CreateMouseDrag(float w, float h, float x, float y, RenderRecord* record) {
  return Built(new MouseDrag, w, h, x, y, 0.0f, record);
}

OverHeatBar* ObjectFactory::CreateOverHeatBar(Component* weapon, float w, float h, float x, float y) {
  auto* bar = Built(new OverHeatBar, w, h, x, y, 0.0f, nullptr);
  bar->SetWeapon(weapon);
  // Linked both ways; without a weapon the bar is still built, with a null weapon.
  if (weapon) weapon->SetHudWidget(bar);
  const std::pair<ScreenObject*, const char*> pictures[] = {{bar->FillPicture(), "OverHeatFill"},
                                                           {bar->FramePicture(), "OverHeatBar"}};
  for (const auto& [picture, texture] : pictures) {
    // The pictures are screen objects of their own and take the bar's exact rectangle, so fill and
    // frame coincide.
    PlaceInPixels(picture, w, h, x, y, 0.0f);
    picture->SetRenderRecord(MakeRecord("ScreenSpace", texture, "CenterQuad"));
  }
  return bar;
}

OptionsBar* ObjectFactory::CreateOptionsBar(float w, float h, float x, float y, RenderRecord* record) {
  return Built(new OptionsBar, w, h, x, y, 0.0f, record);
}

// A null part or one of another type still gets a placed icon, but without component link or
// picture records.
ReadyIcon* ObjectFactory::CreateReadyIcon(Component* part, float w, float h, float x, float y) {
  auto* icon = Built(new ReadyIcon, w, h, x, y, 0.0f, nullptr);
  const char* ready = nullptr;
  const char* notReady = nullptr;
  if (part && part->IsType(ObjectTypeId::Weapon)) {
    ready = "MissileReady";
    notReady = "MissileNOTReady";
  } else if (part && part->IsType(ObjectTypeId::MissileDefense)) {
    ready = "FlareReady";
    notReady = "FlareNOTReady";
  }
  for (ScreenObject* picture : {icon->ReadyPicture(), icon->NotReadyPicture()}) PlaceInPixels(picture, w, h, x, y, 0.0f);
  if (!ready) return icon;
  icon->SetComponent(part);
  part->SetHudWidget(icon);
  icon->ReadyPicture()->SetRenderRecord(MakeRecord("ScreenSpace", ready, "CenterQuad"));
  icon->NotReadyPicture()->SetRenderRecord(MakeRecord("ScreenSpace", notReady, "CenterQuad"));
  // Nothing reported yet: the not-ready picture shows until the part is ready.
  icon->ReadyPicture()->GetRenderRecord()->visible = false;
  return icon;
}

Button* ObjectFactory::CreateButton(const ButtonDesc& desc, RenderRecord* record) {
  auto* button = new Button;
  // Pixels and screen fractions add up: width 192 on a 1920 wide screen with relSize.x 0.1 gives
  // 0.2 + 0.2 = 0.4.
  const glm::vec3 scale(2.0f * static_cast<float>(desc.width) / ScreenWidth + 2.0f * desc.relSize.x,
                        2.0f * static_cast<float>(desc.height) / ScreenHeight + 2.0f * desc.relSize.y, 1.0f);
  button->SetScale(&scale);
  glm::vec2 origin(0.0f);
  glm::vec3 corner(0.0f);
  // Offsets go right and up from the anchor, unlike PlaceInPixels, where y goes down: anchor 0
  // with x 96 at width 1920 and no relPos gives -1 + 0.1 = -0.9. An unknown anchor leaves the
  // corner at the screen centre and ignores both offsets.
  if (AnchorOrigin(desc.anchor, origin)) {
    corner.x = origin.x + 2.0f * desc.relPos.x + 2.0f * static_cast<float>(desc.x) / ScreenWidth;
    corner.y = origin.y + 2.0f * desc.relPos.y + 2.0f * static_cast<float>(desc.y) / ScreenHeight;
  }
  button->SetPosition(&corner);
  button->SetName(desc.name);
  if (assets_) {
    Texture* normal = assets_->GetTexture(desc.normalTexture);
    button->SetBaseTexture(normal);
    button->SetHoverTexture(assets_->GetTexture(desc.hoverTexture));
    button->SetClickTexture(assets_->GetTexture(desc.clickTexture));
    // The caller's record is overwritten with the normal texture, shader set and mesh; without an
    // asset manager it is attached as it came.
    if (record) {
      record->texture = normal;
      record->shaderSet = assets_->GetShaderSet("ScreenSpace");
      record->meshRange = assets_->GetMesh("UnitQuad");
    }
  }
  button->SetRenderRecord(record);
  return button;
}
