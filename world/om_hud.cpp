// The object manager's HUD factory: the player HUD (hull, shield, speed and
// boost gauges, the two reticles and the drag line, the wing-order panel,
// heat bars and ready icons), the target bars, and the buttons, quads,
// sliders and text glyphs of every screen. Everything lands in a layer
// (1 HUD, 12 glyphs, 13 world-space bars) and the player's pieces also in
// HUD layer "PlayerHUD", so that they show and hide together.

#include "core/Events.h"
#include "core/InputManager.h"
#include "core/Screen.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/text/Font.h"
#include "ships/Component.h"
#include "ships/PlayerShip.h"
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
#include "world/EventRows.h"
#include "world/ObjectFactory.h"
#include "world/ObjectLayer.h"
#include "world/ObjectManager.h"

namespace {

constexpr float kWarningDepth = 0.5f;
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kCyan{0.0f, 1.0f, 1.0f, 1.0f};

HUDManager& Hud() { return *HUDManager::Instance(); }

// The player ship, or null when layer 0 holds none.
PlayerShip* ThePlayer(const ObjectManager& om) {
  Object* first = om.Player();
  return first && first->IsType(ObjectTypeId::PlayerShip) ? static_cast<PlayerShip*>(first) : nullptr;
}

RenderRecord* Record(ObjectManager& om, const char* texture, const char* mesh = "CenterQuad") {
  return om.Factory().MakeRecord("ScreenSpace", texture, mesh);
}

// With the asset manager's shared sampler.
RenderRecord* SampledRecord(ObjectManager& om, const char* texture, const char* mesh) {
  RenderRecord* record = Record(om, texture, mesh);
  if (AssetManager* assets = om.Assets()) record->sampler = assets->GetSampler();
  return record;
}

struct Joins {
  bool playerHud = false;  // also HUD layer "PlayerHUD"
  bool mayDie = false;     // the manager hears its "DestroyGameObject"
  bool built = true;       // the creation reference is ours to give up
};

// Into a layer (and "PlayerHUD" when asked). A piece built here is held by
// its layers from here on; one built by someone else keeps that holder too.
void Register(ObjectManager& om, ScreenObject* object, int layer, Joins joins) {
  if (joins.mayDie) object->SubscribeOnce(&om, ev::DestroyGameObject);
  om.AddObject(object, layer);
  if (joins.playerHud) Hud().AddToLayer(HudLayer::PlayerHud, object);
  if (joins.built) object->Release(ObjectManager::kTag);
}

constexpr Joins kPlayerHud{true, false, true};

void CreateHealthBar(ObjectManager& om) {
  PlayerShip* player = ThePlayer(om);
  if (!player) return;
  const float W = ScreenWidth, H = ScreenHeight;
  ObjectFactory& factory = om.Factory();
  HealthBar* bar = factory.CreateHealthBar(56, 237, W / 2 - 460, H / 2, Record(om, "HealthBar"));
  bar->SetShip(player);
  if (InputManager* input = om.Input()) bar->ListenTo(input);
  Register(om, bar, ObjectLayer::Hud, kPlayerHud);
  ScreenObject* lowHull = factory.CreateScreenObject(100, 60, W / 2 - 470, H / 2 + 148.5f, kWarningDepth,
                                                     Record(om, "LowHealthText"));
  ScreenObject* repair = factory.CreateScreenObject(100, 20, W / 4, H / 4, kWarningDepth, Record(om, "RepairText"));
  for (ScreenObject* quad : {lowHull, repair}) quad->GetRenderRecord()->visible = false;
  bar->SetWarningQuads(lowHull, repair);
  Register(om, lowHull, ObjectLayer::Hud, {});
  Register(om, repair, ObjectLayer::Hud, {});
}

void CreateShieldBar(ObjectManager& om) {
  PlayerShip* player = ThePlayer(om);
  if (!player) return;
  ShieldBar* bar = om.Factory().CreateShieldBar(80, 266, ScreenWidth / 2 - 460, ScreenHeight / 2, Record(om, "ShieldBar"));
  bar->SetShip(player);
  Register(om, bar, ObjectLayer::Hud, kPlayerHud);
}

void CreateSpeedBar(ObjectManager& om) {
  PlayerShip* player = ThePlayer(om);
  if (!player) return;
  SpeedBar* speed =
      om.Factory().CreateSpeedBar(70, 250, ScreenWidth / 2 + 450, ScreenHeight / 2 - 12, Record(om, "SpeedBar"));
  speed->SetShip(player);
  Register(om, speed, ObjectLayer::Hud, kPlayerHud);
  // Sized and placed in fractions of the screen, from the centre.
  auto* boost = new BoostBar;
  boost->SetSize(80.0f / ScreenWidth, 266.0f / ScreenHeight, 0, 0);
  boost->SetPosition(460.0f / ScreenWidth, 0.0f, 0, 0);
  boost->SetRenderRecord(Record(om, "BoostBar"));
  boost->SetShip(player);
  Register(om, boost, ObjectLayer::Hud, kPlayerHud);
}

void CreateMouseReticle(ObjectManager& om) {
  PlayerShip* player = ThePlayer(om);
  if (!player) return;
  const float cx = ScreenWidth / 2, cy = ScreenHeight / 2;
  ObjectFactory& factory = om.Factory();
  MouseReticle* look = factory.CreateMouseReticle(100, 100, cx, cy, Record(om, "MouseReticle"));
  ShipReticle* hull = factory.CreateShipReticle(41, 41, cx, cy, Record(om, "AimCross"));
  MouseDrag* drag = factory.CreateMouseDrag(300, 300, cx, cy, Record(om, "MouseDrag", "UnitQuadCenterX"));
  look->SetShip(player);
  hull->SetShip(player);
  drag->SetShip(player);
  for (ScreenObject* widget : std::initializer_list<ScreenObject*>{look, hull, drag})
    Register(om, widget, ObjectLayer::Hud, kPlayerHud);
}

void CreateHeatBar(ObjectManager& om, Publisher* sender) {
  if (!sender) return;
  Object* source = ObjectOf(sender);
  if (!source->IsType(ObjectTypeId::Component)) return;
  auto* weapon = static_cast<Component*>(source);
  float w = 0, h = 0, x = 0, y = 0;
  switch (weapon->GetType()) {
    case ObjectTypeId::LaserGun:
      w = 100, h = 10, x = 0.15f * ScreenWidth, y = 0.7f * ScreenHeight;
      break;
    case ObjectTypeId::ChargeGun:
      w = 120, h = 10, x = 0.15f * ScreenWidth, y = 0.7f * ScreenHeight;
      break;
    case ObjectTypeId::RailGun:
      w = 120, h = 20, x = 0.15f * ScreenWidth, y = 0.75f * ScreenHeight;
      break;
    default:
      break;
  }
  OverHeatBar* bar = om.Factory().CreateOverHeatBar(weapon, w, h, x, y);
  bar->SetRenderRecord(new RenderRecord);
  bar->GetRenderRecord()->visible = false;
  // The bar made its pictures and keeps them.
  for (ScreenObject* picture : {bar->FramePicture(), bar->FillPicture()})
    Register(om, picture, ObjectLayer::Hud, {true, true, false});
  Register(om, bar, ObjectLayer::Hud, {false, true, true});
}

void CreateAllyCommandsHUD(ObjectManager& om) {
  PlayerShip* player = ThePlayer(om);
  if (!player) return;
  ObjectFactory& factory = om.Factory();
  // The wing-order icons, mirrored on both axes (a half turn) on "UnitQuad".
  const std::pair<const char*, int> icons[] = {{"IconAlliesSplitOff", 120},
                                               {"IconAlliesFormUp", 50},
                                               {"IconAlliesFocusFire", -20},
                                               {"IconAlliesFormation", -90}};
  for (const auto& [texture, y] : icons) {
    ScreenObject* icon = factory.CreateScreenObject(-60, -60, 0, 0, 0.0f, SampledRecord(om, texture, "UnitQuad"));
    icon->SetPositionLeftMargin(0, y);
    icon->SetColor(kWhite);
    // The player ship's wing orders take the icons here with the wing.
    Register(om, icon, ObjectLayer::Hud, {true, true, true});
  }
  // The comms panel's frame and portrait: they join the comms panel with it.
  auto* background = new ScreenObject;  // sized after: mirrored on both axes
  background->SetRenderRecord(SampledRecord(om, "CommBackground", "UnitQuad"));
  background->SetSizePixels(-663, -141);
  background->SetPositionPixelsFromRight(0, 20);
  const glm::vec3 behind(background->Position().x, background->Position().y, ScreenDepth::kMenuBackground);
  background->SetPosition(&behind);
  background->SetColor(kWhite);
  Register(om, background, ObjectLayer::Hud, kPlayerHud);
  ScreenObject* portrait = factory.CreateScreenObject(134, 134, 0, 0, 0.0f, SampledRecord(om, "Red", "UnitQuad"));
  portrait->SetPositionPixelsFromRight(-500, 20);
  portrait->SetColor(kWhite);
  Register(om, portrait, ObjectLayer::Hud, kPlayerHud);
  // The formation indicator: the ship shows the shape for 2 s after a change.
  ScreenObject* formation = factory.CreateScreenObject(200, 200, 0, 0, 0.0f, SampledRecord(om, "Red", "CenterQuad"));
  formation->SetPosition(0.0f, 0.3f, 0, 0);
  formation->SetColor(kWhite);
  if (AssetManager* assets = om.Assets())
    player->SetFormationTextures({assets->GetTexture("FormationDelta"), assets->GetTexture("FormationX"),
                                  assets->GetTexture("FormationStar"), assets->GetTexture("FormationShield")});
  player->SetFormationIcon(formation);
  Register(om, formation, ObjectLayer::Hud, kPlayerHud);
}

void CreateReadyIcon(ObjectManager& om, Publisher* sender) {
  if (!sender) return;
  Object* source = ObjectOf(sender);
  float x = 0;
  if (source->IsType(ObjectTypeId::Weapon)) {
    x = 0.15f * ScreenWidth;
  } else if (source->IsType(ObjectTypeId::MissileDefense)) {
    x = 0.85f * ScreenWidth;
  } else {
    return;
  }
  ReadyIcon* icon = om.Factory().CreateReadyIcon(static_cast<Component*>(source), 50, 50, x, 0.75f * ScreenHeight);
  icon->SetRenderRecord(new RenderRecord);
  icon->GetRenderRecord()->visible = false;
  for (ScreenObject* picture : {icon->ReadyPicture(), icon->NotReadyPicture()})
    Register(om, picture, ObjectLayer::Hud, {true, true, false});
  Register(om, icon, ObjectLayer::Hud, {false, true, true});
}

// A target bar the player ship made and keeps: it gets its geometry and
// record here and joins layer 13 (and "PlayerHUD" for the outline). The ship
// holds its own reference; the layers hold theirs.
void FinishTargetBar(ObjectManager& om, ScreenObject* bar, const char* texture, bool outline) {
  if (!bar) return;
  ObjectFactory::PlaceInPixels(bar, 400, 125, ScreenWidth / 2, ScreenHeight / 2, 0.0f);
  RenderRecord* fresh = Record(om, texture);
  if (RenderRecord* own = bar->GetRenderRecord()) {  // a bar made with a record keeps it, refilled
    *own = *fresh;
    delete fresh;
  } else {
    bar->SetRenderRecord(fresh);
  }
  const glm::vec3 half(0.5f);
  bar->SetScale(&half);
  if (outline) bar->SetColor(kCyan);
  Register(om, bar, ObjectLayer::WorldMarkers, {outline, false, false});
}

void CreateButton(ObjectManager& om, const ButtonDesc* request, Button** out) {
  if (!request) return;
  const ButtonDesc desc = *request;
  Button* button = om.Factory().CreateButton(desc, new RenderRecord);
  if (InputManager* input = om.Input()) button->SubscribeInput(input);
  if (desc.clickListener) button->Subscribe(desc.clickListener, ev::Click);
  Register(om, button, ObjectLayer::Hud, {false, true, true});
  if (out) *out = button;
}

void CreateTexturedQuad(ObjectManager& om, const TexturedQuadDesc* request, ScreenObject** out) {
  if (!request) return;
  const TexturedQuadDesc desc = *request;
  ScreenObject* quad = om.Factory().CreateScreenObject(desc.width, desc.height, desc.x, desc.y, desc.depth,
                                                       Record(om, desc.textureName.c_str()));
  Register(om, quad, ObjectLayer::Hud, {desc.textureName == "RadialHUD", true, true});
  if (out) *out = quad;
}

void CreateOptionsBar(ObjectManager& om, const OptionsBarDesc* request) {
  if (!request) return;
  const OptionsBarDesc desc = *request;
  OptionsBar* bar = om.Factory().CreateOptionsBar(desc.width, desc.height, desc.x, desc.y,
                                                  Record(om, desc.textureName.c_str()));
  bar->SetTarget(desc.target);
  bar->SetMaximum(desc.maximum);
  Register(om, bar, ObjectLayer::Hud, {});
}

// Glyphs belong to their font's pool: the layers only add their references.
void ShowGlyph(ObjectManager& om, FontQuad* glyph) {
  if (!glyph) return;
  Hud().AddToLayer(HudLayer::PlayerHud, glyph);
  om.AddObject(glyph, ObjectLayer::FontQuads);
}

void HideGlyph(ObjectManager& om, FontQuad* glyph) {
  if (!glyph) return;
  Hud().RemoveFromLayer(HudLayer::PlayerHud, glyph);
  om.RemoveObject(glyph, ObjectLayer::FontQuads);
}

}  // namespace

void RegisterHudRows(ObjectManager& om) {
  EventDispatch& rows = om.Rows();
  rows.On(ev::CreateHealthBar, [&om](void*, Publisher*, void*) { CreateHealthBar(om); });
  rows.On(ev::CreateShieldBar, [&om](void*, Publisher*, void*) { CreateShieldBar(om); });
  rows.On(ev::CreateSpeedBar, [&om](void*, Publisher*, void*) { CreateSpeedBar(om); });
  rows.On(ev::CreateMouseReticle, [&om](void*, Publisher*, void*) { CreateMouseReticle(om); });
  rows.On(ev::CreateHeatBar, [&om](void*, Publisher* sender, void*) { CreateHeatBar(om, sender); });
  rows.On(ev::CreateAllyCommandsHUD, [&om](void*, Publisher*, void*) { CreateAllyCommandsHUD(om); });
  rows.On(ev::CreateReadyIcon, [&om](void*, Publisher* sender, void*) { CreateReadyIcon(om, sender); });
  rows.On(ev::CreateBar, [&om](ScreenObject* bar, Publisher*, void*) { FinishTargetBar(om, bar, "targetBar", false); });
  rows.On(ev::CreateShielBarOutline,
          [&om](ScreenObject* bar, Publisher*, void*) { FinishTargetBar(om, bar, "ShieldBarOutline", true); });
  rows.On(ev::CreateButton, [&om](ButtonDesc* desc, Publisher*, Button** out) { CreateButton(om, desc, out); });
  rows.On(ev::CreateTexturedQuad,
          [&om](TexturedQuadDesc* desc, Publisher*, ScreenObject** out) { CreateTexturedQuad(om, desc, out); });
  rows.On(ev::CreateOptionsBar, [&om](OptionsBarDesc* desc, Publisher*, void*) { CreateOptionsBar(om, desc); });
  rows.On(ev::CreateFontQuad, [&om](FontQuad* glyph, Publisher*, void*) { ShowGlyph(om, glyph); });
  rows.On(ev::ReleaseFontQuad, [&om](FontQuad* glyph, Publisher*, void*) { HideGlyph(om, glyph); });
}
