// The HUD and menu pictures drawn by the renderer through the "ScreenSpace"
// shaders on the game's quad meshes, at their pixel sizes at 1280 x 720:
// the HUD as it is laid out in flight, every piece labelled, the main menu
// with its five layers drawn as the menu draws them, the options screen, the
// controls sheet and the splash pictures, stacked into one contact sheet.
//   KESTROVA_INTERFACE_SHEET=<file.png> picks where the sheet is written
//   (default: interface-sheet.png in the build folder); the picture in docs/
//   is made with KESTROVA_INTERFACE_SHEET=$PWD/docs/ui-contact-sheet.png.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "core/GameSettings.h"
#include "core/Screen.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/text/Font.h"
#include "graphics/effects/GameEffectAssets.h"
#include "graphics/render/GpuAssetsUploader.h"
#include "graphics/text/ScreenText.h"
#include "platform/Paths.h"
#include "platform/SdlDisplay.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/support/FontQuads.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/PngFile.h"

namespace {

constexpr int kW = 1280, kH = 720;

using Glyphs = testsupport::FontQuadCollector;

// One frame of screen quads and texts.
class Page {
public:
  Page(AssetManager& assets, Font& font, Glyphs& glyphs) : assets_(assets), font_(font), glyphs_(glyphs) {}

  // A quad whose mesh origin sits at (x, y) pixels from the top-left, w x h
  // pixels (negative: mirrored), turned anticlockwise by angle radians.
  RenderRecord& Quad(const std::string& key, const std::string& mesh, float x, float y, float w, float h, float depth = 0.0f,
                     float angle = 0.0f) {
    RenderRecord& r = records_.emplace_back();
    r.shaderSet = assets_.GetShaderSet("ScreenSpace");
    r.meshRange = assets_.GetMesh(mesh);
    r.texture = assets_.GetTexture(key);
    const glm::vec3 at(2.0f * x / kW - 1.0f, 1.0f - 2.0f * y / kH, depth);
    // Turned in pixels, then into normalised device units.
    r.world = glm::translate(glm::mat4(1.0f), at) * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f / kW, 2.0f / kH, 1.0f)) *
              glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0, 0, 1)) * glm::scale(glm::mat4(1.0f), glm::vec3(w, h, 1.0f));
    r.pixelBlock[RenderRecord::kGammaRow].x = 1.0f / GameSettings::Gamma;
    return r;
  }
  // A centred quad (the "CenterQuad" convention of plain pictures).
  RenderRecord& Centred(const std::string& key, float cx, float cy, float w, float h, float depth = 0.0f) {
    return Quad(key, "CenterQuad", cx, cy, w, h, depth);
  }
  static void Tint(RenderRecord& r, const glm::vec4& colour) {
    r.pixelBlock[RenderRecord::kColorRow] = colour;
    r.pixelBlock[2].x = 1.0f;  // the colour switch
  }
  // A line of text whose glyph tops start at (x, y) pixels from the top-left.
  void Text(const std::string& text, float x, float y, const glm::vec4& colour = {0.75f, 0.85f, 0.95f, 1.0f}) {
    texts_.push_back(std::make_unique<ScreenText>(&font_, &glyphs_));
    texts_.back()->SetText(text.c_str(), TextAnchor::TopLeft, 0.0f, 0.0f, int(x), -int(y), colour);
  }
  void TextAt(const std::string& text, TextAnchor anchor, int offsetX, int offsetY, const glm::vec4& colour,
              int32_t alignment = ScreenText::Left) {
    texts_.push_back(std::make_unique<ScreenText>(&font_, &glyphs_));
    texts_.back()->SetAlignment(alignment);
    texts_.back()->SetText(text.c_str(), anchor, 0.0f, 0.0f, offsetX, offsetY, colour);
  }

  // Draws the page; the frame comes back top row first.
  std::vector<uint8_t> Draw(Renderer& renderer, const glm::vec4& clear) {
    renderer.clearColour = clear;
    for (RenderRecord& r : records_) renderer.AddToRenderList(&r);
    for (FontQuad* q : glyphs_.quads) {
      q->UpdateRenderRecord();
      renderer.AddToRenderList(q->GetRenderRecord());
    }
    renderer.RenderFrame();
    const std::vector<uint8_t> bottomFirst = renderer.ReadLastFrame();
    std::vector<uint8_t> frame(bottomFirst.size());
    const size_t row = size_t(kW) * 4;
    for (int y = 0; y < kH; ++y) std::copy_n(&bottomFirst[size_t(y) * row], row, &frame[size_t(kH - 1 - y) * row]);
    texts_.clear();
    return frame;
  }

private:
  AssetManager& assets_;
  Font& font_;
  Glyphs& glyphs_;
  std::deque<RenderRecord> records_;
  std::vector<std::unique_ptr<ScreenText>> texts_;
};

// Pieces laid out in rows, each labelled with its key under it; a piece
// drawn mirrored keeps its slot (its mesh origin moves to the far corner).
struct Piece {
  std::string key;
  float w, h;
  std::string mesh = "CenterQuad";
  glm::vec4 tint{0.0f};  // alpha 0: untinted
};

// Width of a text in the font, in pixels.
float TextWidth(const Font& font, const std::string& text) {
  float w = 0;
  for (char c : text)
    if (const Glyph* g = font.GetGlyph(static_cast<unsigned char>(c))) w += float(g->xadvance);
  return w;
}

// Lays pieces out in rows from the top, labelled under each; returns how
// many were placed before the page was full, and the height used.
size_t Lay(Page& page, const Font& font, const std::vector<Piece>& pieces, size_t first, int& used) {
  float x = 24, y = 24, rowHeight = 0;
  size_t i = first;
  for (; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    const float w = std::abs(p.w), h = std::abs(p.h);
    const float slot = std::max(w, TextWidth(font, p.key));
    if (x + slot > kW - 16) {
      x = 24;
      y += rowHeight + 48;
      rowHeight = 0;
    }
    if (y + h + 40 > kH) break;
    RenderRecord* r;
    if (p.mesh == "CenterQuad")
      r = &page.Centred(p.key, x + slot / 2, y + h / 2, w, h);
    else if (p.w < 0)
      r = &page.Quad(p.key, p.mesh, x + (slot + w) / 2, y, p.w, p.h);  // origin at the top-right corner
    else
      r = &page.Quad(p.key, p.mesh, x + (slot - w) / 2, y + h, p.w, p.h);  // origin at the bottom-left corner
    if (p.tint.a > 0) Page::Tint(*r, p.tint);
    page.Text(p.key, x + (slot - TextWidth(font, p.key)) / 2, y + h + 8);
    x += slot + 20;
    rowHeight = std::max(rowHeight, h);
  }
  used = std::min(kH, int(y + rowHeight + 48));
  return i - first;
}

// The HUD in flight, placed as the HUD factory places it.
void Hud(Page& page) {
  const float W = kW, H = kH;
  page.Centred("RadialHUD", W / 2, H / 2, 1000, 500, 0.01f);
  page.Centred("HealthBar", W / 2 - 460, H / 2, 56, 237);
  Page::Tint(page.Centred("ShieldBar", W / 2 - 460, H / 2, 80, 266), {0, 1, 1, 1});
  const float speed = 0.93f, boost = 0.6f;
  Page::Tint(page.Centred("SpeedBar", W / 2 + 450, H / 2 - 12, 70, 250), {1 - speed, speed, 0, 1});
  Page::Tint(page.Centred("BoostBar", W / 2 + 460, H / 2, 80, 266), {1 - boost, boost, 0, 1});
  page.Centred("LowHealthText", W / 2 - 470, H / 2 + 148.5f, 100, 60, 0.5f);
  // The look reticle up and right of the ship's; the drag line between them,
  // drawn to the length its fill would show.
  const glm::vec2 ship(W / 2, H / 2), look(W / 2 + 90, H / 2 - 70);
  page.Centred("AimCross", ship.x, ship.y, 41, 41);
  page.Centred("MouseReticle", look.x, look.y, 100, 100);
  const glm::vec2 d = ship - look;
  page.Quad("MouseDrag", "UnitQuadCenterX", look.x, look.y, 300, glm::length(d), 0.0f, std::atan2(-d.x, -d.y));
  page.Centred("OverHeatBar", 0.15f * W, 0.7f * H, 100, 10);
  page.Centred("OverHeatFill", 0.15f * W, 0.7f * H, 100, 10);
  page.Centred("MissileReady", 0.15f * W, 0.75f * H, 50, 50);
  page.Centred("FlareReady", 0.85f * W, 0.75f * H, 50, 50);
  // Wing orders: -60 x -60 from 70 px off the left edge, their key labels beside.
  const char* icons[] = {"IconAlliesSplitOff", "IconAlliesFormUp", "IconAlliesFocusFire", "IconAlliesFormation"};
  const float iconY[] = {120, 50, -20, -90};
  const int labelY[] = {105, 35, -35, -105};
  const char* keys[] = {"1", "2", "3", "4"};
  for (int i = 0; i < 4; ++i) {
    Page::Tint(page.Quad(icons[i], "UnitQuad", 70, H / 2 - iconY[i], -60, -60), {1, 1, 1, 1});
    page.TextAt(keys[i], TextAnchor::CentreLeft, 75, labelY[i], {1, 1, 1, 1});
  }
  // The comms panel at the bottom right (its rectangle: 663 x 141 from 20 px
  // up), the portrait standing on it, a line of text.
  Page::Tint(page.Quad("CommBackground", "UnitQuad", W, H - 161, -663, -141, 0.05f), {1, 1, 1, 1});
  page.Quad("Red", "UnitQuad", W - 526, H - 156, 134, 134);
  page.TextAt("Station control: the docking lane is clear.", TextAnchor::BottomRight, -488, 120, {1, 1, 1, 1});
  page.Centred("FormationDelta", W / 2, H / 2 - 0.3f * H, 200, 200);
  // Markers: the target with its lead pip and lock, an objective, the
  // station, an ally, and arrows at the edges.
  Page::Tint(page.Centred("EnemyOutline", 905, 230, 64, 64), {1, 0, 0, 1});
  page.Centred("missileLockTex", 905, 230, 40, 40);
  Page::Tint(page.Centred("LeadIndicator", 936, 214, 20, 20), {1, 0, 0, 1});
  Page::Tint(page.Centred("EnemyOutline", 470, 280, 40, 40), {1, 1, 1, 0.8f});
  Page::Tint(page.Centred("TargetObjective", 330, 180, 60, 60), {1, 1, 1, 0.75f});
  Page::Tint(page.Centred("TargetStation", 1010, 420, 50, 50), {1, 128.0f / 255, 0, 0.75f});
  Page::Tint(page.Centred("TargetObjective", 560, 430, 25, 25), {0.1f, 1, 0.1f, 1});
  Page::Tint(page.Quad("BlankTracker", "CenterQuad", W - 40, 300, 32, 27, 0, -1.5708f), {1, 1, 1, 0.9f});
  Page::Tint(page.Quad("TrackObjective", "CenterQuad", 40, 560, 32, 27, 0, 2.2f), {1, 1, 1, 0.9f});
  page.Quad("TrackWarp_Step_2", "CenterQuad", 60, 140, 160, 90, 0, 0.9f);
  // The target's bars at the bottom left.
  Page::Tint(page.Centred("targetBar", 160, 0.94f * H, 320, 90), {0.3f, 0.7f, 0, 1});
  Page::Tint(page.Centred("ShieldBarOutline", 160, 0.94f * H, 320, 90), {0, 1, 1, 1});
}

void MenuBackground(Page& page, bool front) {
  // Created front first at one depth, as the menus do; the first drawn wins.
  if (front) page.Centred("MenuLayer5", kW / 2.0f, kH / 2.0f, kW, kH, 0.05f);
  for (const char* key : {"MenuLayer4", "MenuLayer3", "MenuLayer2"}) page.Centred(key, kW / 2.0f, kH / 2.0f, 1.65f * kW, 1.65f * kH, 0.05f);
  page.Centred("MenuLayer1", kW / 2.0f, kH / 2.0f, kW, kH, 0.05f);
}

// The main menu's four buttons (anchor 1, 200 px in), Play under the cursor.
void MainMenu(Page& page) {
  const char* keys[] = {"MenuButtonPlayHover", "MenuButtonOptions", "MenuButtonCredits", "MenuButtonQuit"};
  const float y[] = {-150, -190, -230, -270};
  for (int i = 0; i < 4; ++i) page.Quad(keys[i], "UnitQuad", 200, kH / 2.0f - y[i], 150, 40);
  MenuBackground(page, true);
}

void Options(Page& page) {
  const float W = kW, H = kH;
  const char* labels[] = {"Sensitivity:  ", "Master Volume:", "BG Volume:    ", "SFX Volume:   ",
                          "Dialog Volume:", "Gamma:        ", "Fullscreen:   ", "Resolution:   "};
  const float fills[] = {0.4f, 0.8f, 0.6f, 0.7f, 0.9f, 0.5f};
  const float barY[] = {-65, -15, 35, 85, 135, 185};
  for (int r = 0; r < 8; ++r) {
    page.TextAt(labels[r], TextAnchor::TopLeft, int(W / 2 - 350), -int(H / 4 + 50 * r - 85), {1, 1, 1, 1}, ScreenText::Centred);
    const float y = H / 4 + 50 * r - 50;  // the buttons' bottom edge, from the top
    const bool last = r == 7;
    page.Quad(r == 1 ? "PlusButtonHover" : "PlusButton", "UnitQuad", W / 2 + (last ? 210 : 110), y, 30, 30);
    page.Quad("MinusButton", "UnitQuad", W / 2 - 110, y, 30, 30);
    if (r < 6) {
      // The shader fills from the left; the sheet shows the fill by width.
      const float f = fills[r];
      page.Quad("OptionsBar", "CenterQuad", W / 2 + 15 - 80 + 80 * f, H / 4 + barY[r], 160 * f, 20);
    }
  }
  page.TextAt("True", TextAnchor::TopLeft, int(W / 2 + 15), -int(H / 4 + 215), {1, 1, 1, 1}, ScreenText::Centred);
  page.TextAt("1280x720 @ 60Hz", TextAnchor::TopLeft, int(W / 2 + 65), -int(H / 4 + 265), {1, 1, 1, 1}, ScreenText::Centred);
  page.TextAt("Options Saved", TextAnchor::TopLeft, int(W / 2 + 15), -int(H / 4 + 365), {1, 1, 1, 1}, ScreenText::Centred);
  const char* buttons[] = {"MenuButtonBack", "MenuButtonApplyHover", "MenuButtonDefault"};
  for (int i = 0; i < 3; ++i) page.Quad(buttons[i], "UnitQuad", 200 + 150.0f * float(i), H - 75, 150, 40);
  MenuBackground(page, false);
}

// The clear colour showing through: red-dominated pixels of a menu frame
// drawn with the main menu's red clear colour.
int ClearColourPixels(const std::vector<uint8_t>& frame) {
  int count = 0;
  for (size_t i = 0; i < frame.size(); i += 4)
    if (frame[i] > 40 && frame[i] > 2 * frame[i + 1] + 12 && frame[i] > 2 * frame[i + 2] + 12) ++count;
  return count;
}

TEST(InterfaceSheet, TheHudAndMenusAreDrawnAndTheSheetIsSaved) {
  platform::GameWindow* window = testsupport::SharedWindow();
  if (!window) GTEST_SKIP() << "no GL 4.5 context";
  GameSettings::ApplyBuiltInDefaults();
  ScreenWidth = float(kW);
  ScreenHeight = float(kH);
  platform::SetContentRoot(BuildContent());
  Renderer renderer;
  ASSERT_TRUE(renderer.Initialize(std::make_unique<platform::SdlDisplay>(window->Handle())));
  // Windowed at 1280 x 720 whatever the display offers; X applies a new
  // size asynchronously, so wait until the drawable has it.
  renderer.displayModes = {platform::DisplayMode{kW, kH, 60, 0}};
  GameSettings::ResolutionMode = 0;
  GameSettings::Fullscreen = false;
  for (int tries = 0; tries < 100 && (renderer.FrameWidth() != kW || renderer.FrameHeight() != kH); ++tries) {
    renderer.Resize();
    SDL_PumpEvents();
    SDL_Delay(20);
  }
  ASSERT_EQ(renderer.FrameWidth(), kW);
  ASSERT_EQ(renderer.FrameHeight(), kH);
  GpuAssetsUploader uploader(renderer.Gpu());
  AssetManager assets(&uploader);
  assets.LoadManifest("Assets/assets.xml");
  renderer.SetFallbackTexture(assets.GetTexture("UVTest"));
  GameEffectAssets fx(assets);
  Font font;
  font.Load("Assets\\Fonts\\audiowide.fnt", &fx, 300);
  Font large;
  large.Load("Assets\\Fonts\\audiowideLarge.fnt", &fx, 20);
  ASSERT_GT(font.GlyphCount(), 90u);
  Glyphs glyphs;
  const glm::vec4 dark(0.025f, 0.04f, 0.065f, 1.0f);
  std::vector<std::vector<uint8_t>> pages;

  {  // The HUD in flight.
    Page page(assets, font, glyphs);
    Hud(page);
    pages.push_back(page.Draw(renderer, dark));
  }
  // Every HUD piece at its size, labelled, on as many pages as they need.
  auto pieces = [&](const std::vector<Piece>& all) {
    for (size_t done = 0; done < all.size();) {
      Page page(assets, font, glyphs);
      int used = kH;
      const size_t placed = Lay(page, font, all, done, used);
      ASSERT_GT(placed, 0u) << all[done].key << " does not fit a page";
      done += placed;
      std::vector<uint8_t> frame = page.Draw(renderer, dark);
      frame.resize(size_t(kW) * 4 * size_t(used));  // only the rows used
      pages.push_back(std::move(frame));
    }
  };
  pieces({{"HealthBar", 56, 237}, {"ShieldBar", 80, 266, "CenterQuad", {0, 1, 1, 1}},
          {"SpeedBar", 70, 250, "CenterQuad", {0.2f, 0.8f, 0, 1}}, {"BoostBar", 80, 266, "CenterQuad", {0.5f, 0.5f, 0, 1}},
          {"MouseReticle", 100, 100}, {"AimCross", 41, 41}, {"LowHealthText", 100, 60}, {"RepairText", 100, 20},
          {"LeavingArea", 110, 70}, {"OverHeatBar", 120, 20}, {"OverHeatFill", 120, 20}, {"MissileReady", 50, 50},
          {"MissileNOTReady", 50, 50}, {"FlareReady", 50, 50}, {"FlareNOTReady", 50, 50},
          {"IconAlliesSplitOff", -60, -60, "UnitQuad"}, {"IconAlliesFormUp", -60, -60, "UnitQuad"},
          {"IconAlliesFocusFire", -60, -60, "UnitQuad"}, {"IconAlliesFormation", -60, -60, "UnitQuad"},
          {"CommBackground", -663, -141, "UnitQuad"}, {"targetBar", 200, 62.5f, "CenterQuad", {0.4f, 0.6f, 0, 1}},
          {"ShieldBarOutline", 200, 62.5f, "CenterQuad", {0, 1, 1, 1}}, {"FormationDelta", 200, 200},
          {"FormationX", 200, 200}, {"FormationStar", 200, 200}, {"FormationShield", 200, 200}, {"EnemyOutline", 100, 100},
          {"TargetObjective", 100, 100}, {"TargetStation", 100, 100, "CenterQuad", {1, 128.0f / 255, 0, 1}},
          {"BlankTracker", 50, 40}, {"TrackObjective", 50, 40}, {"LeadIndicator", 20, 20}, {"missileLockTex", 64, 64},
          {"TrackWarp", 192, 108}, {"TrackWarp_Step_0", 192, 108}, {"TrackWarp_Step_1", 192, 108},
          {"TrackWarp_Step_2", 192, 108}, {"TrackWarp_Step_3", 192, 108}});
  {  // The main menu, drawn with its own clear colour.
    Page page(assets, font, glyphs);
    MainMenu(page);
    pages.push_back(page.Draw(renderer, {0.75f, 0, 0, 1}));
    EXPECT_LT(ClearColourPixels(pages.back()), kW * kH / 200) << "the menu's red clear colour shows through the layers";
  }
  {  // The options screen over layers 1-4, with its green clear colour.
    Page page(assets, font, glyphs);
    Options(page);
    pages.push_back(page.Draw(renderer, {0, 0.75f, 0, 1}));
  }
  {  // Every menu button in its looks, the steppers and the slider.
    std::vector<Piece> all;
    for (const char* base : {"MenuButtonPlay", "MenuButtonOptions", "MenuButtonCredits", "MenuButtonQuit", "MenuButtonBack",
                             "MenuButtonApply", "MenuButtonDefault"}) {
      all.push_back({base, 150, 40, "UnitQuad"});
      all.push_back({std::string(base) + "Hover", 150, 40, "UnitQuad"});
    }
    all.push_back({"MenuButtonDown", 150, 40, "UnitQuad"});
    for (const char* base : {"BackButton", "ExitButton"})
      for (const char* look : {"", "Hover", "Click"}) all.push_back({std::string(base) + look, 300, 100, "UnitQuad"});
    for (const char* base : {"PlusButton", "MinusButton"})
      for (const char* look : {"", "Hover", "Click"}) all.push_back({std::string(base) + look, 30, 30, "UnitQuad"});
    all.push_back({"OptionsBar", 160, 20});
    pieces(all);
  }
  {  // The controls sheet with its Back button, as the how-to screen shows them.
    Page page(assets, font, glyphs);
    page.Centred("HowTo", kW / 2.0f, kH / 2.0f, 800, 600, 0.5f);
    page.Quad("BackButton", "UnitQuad", kW / 2.0f - 150, kH - 50.0f, 300, 100);
    pages.push_back(page.Draw(renderer, dark));
  }
  {  // The two splash pictures, side by side at half size.
    Page page(assets, font, glyphs);
    page.Centred("ZDLogo", kW / 4.0f, kH / 2.0f, kW / 2.0f, kH / 2.0f);
    page.Centred("TeamLogoSplash", 3 * kW / 4.0f, kH / 2.0f, kW / 2.0f, kH / 2.0f);
    std::vector<uint8_t> frame = page.Draw(renderer, dark);
    frame.erase(frame.begin(), frame.begin() + ptrdiff_t(size_t(kW) * 4 * (kH / 4)));
    frame.resize(size_t(kW) * 4 * (kH / 2));
    pages.push_back(std::move(frame));
  }

  // Every page shows something besides its background.
  for (size_t i = 0; i < pages.size(); ++i) {
    int lit = 0;
    for (size_t p = 0; p < pages[i].size(); p += 4) lit += pages[i][p] + pages[i][p + 1] + pages[i][p + 2] > 150;
    EXPECT_GT(lit, int(pages[i].size() / 4 / 200)) << "page " << i;
  }
  std::vector<uint8_t> sheet;
  for (const auto& p : pages) sheet.insert(sheet.end(), p.begin(), p.end());
  for (size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  const int height = int(sheet.size() / (size_t(kW) * 4));
  // SavePng takes frames bottom row first.
  std::vector<uint8_t> flipped(sheet.size());
  const size_t row = size_t(kW) * 4;
  for (int y = 0; y < height; ++y) std::copy_n(&sheet[size_t(y) * row], row, &flipped[size_t(height - 1 - y) * row]);
  const char* out = std::getenv("KESTROVA_INTERFACE_SHEET");
  EXPECT_TRUE(testsupport::SavePng(out ? out : KESTROVA_BUILD_DIR "/interface-sheet.png", flipped, kW, height));
  assets.ReleaseAll();
  renderer.Shutdown();
}

}  // namespace
