/*
 * Reads a font description into glyph metrics and page textures, then builds its quads up front
 * and lends them out. Load fills a pool for each character; TakeQuad hands over the front quad,
 * UpdateRenderRecord fills its record from the glyph and the sheet size, and ReturnQuad puts it
 * back. A second list holds the quads whether lent or not, and the destructor works through that
 * one.
 */
#include "graphics/text/Font.h"

#include <tinyxml2.h>

#include "graphics/effects/EffectAssets.h"
#include "core/Screen.h"
#include "platform/Paths.h"

FontQuad::FontQuad(Font* f, unsigned char c) : font(f), character(c) { renderRecord = &record; }

// The record is the quad's own member, not a separate allocation.
FontQuad::~FontQuad() { renderRecord = nullptr; }

// Only the position enters the world matrix; the size travels in the geometry block, so scale and
// orientation have no effect here.
void FontQuad::UpdateRenderRecord() {
  record.world = glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, 0.0f));
  const Glyph* g = font ? font->GetGlyph(character) : nullptr;
  // The sheet size stays -1 until a file supplies it, so this also guards the divisions. Without a
  // glyph the geometry block keeps its earlier values.
  if (g && font->ScaleW() > 0 && font->ScaleH() > 0) {
    const float w = static_cast<float>(font->ScaleW());
    const float h = static_cast<float>(font->ScaleH());
    record.geometryBlock[0] = glm::vec4(g->x / w, g->y / h, g->width / w, g->height / h);
    // NDC spans two units, hence the half screen: a 64-pixel glyph on a 1280-pixel-wide screen
    // becomes 0.1.
    record.geometryBlock[1][0] = g->width / (ScreenWidth / 2.0f);
    record.geometryBlock[1][1] = g->height / (ScreenHeight / 2.0f);
  }
  record.pixelBlock[0][0] = 1.0f;
  record.pixelBlock[1][0] = 1.0f;
  record.pixelBlock[2][0] = 1.0f;
  record.pixelBlock[3][0] = 1.0f;
}

Font::~Font() {
  // Quads still held elsewhere stay valid objects but forget the font.
  for (FontQuad* q : quadStore) {
    // Cleared before the releases, as the quad may not outlive them; a surviving quad then skips
    // the glyph lookup.
    q->font = nullptr;
    q->Release("default");
    q->Release("Font");
  }
}

void Font::Load(const std::string& path, EffectAssets* assets, int quadsPerGlyph) {
  const std::optional<std::filesystem::path> file = platform::ResolveContentPath(path);
  tinyxml2::XMLDocument doc;
  if (!file || doc.LoadFile(file->string().c_str()) != tinyxml2::XML_SUCCESS) return;
  const tinyxml2::XMLElement* font = doc.FirstChildElement("font");
  if (!font) return;
  if (const auto* common = font->FirstChildElement("common")) {
    common->QueryIntAttribute("scaleW", &scaleW);
    common->QueryIntAttribute("scaleH", &scaleH);
    common->QueryIntAttribute("base", &base);
  }
  if (const auto* pageList = font->FirstChildElement("pages")) {
    for (const auto* page = pageList->FirstChildElement(); page; page = page->NextSiblingElement()) {
      const char* name = page->Attribute("file");
      if (!name) continue;
      Texture* texture = nullptr;
      if (assets) {
        assets->LoadPng(std::string("Assets\\Fonts\\") + name, name);
        texture = assets->GetTexture(name);
      }
      pages.push_back(texture);
    }
  }
  if (const auto* chars = font->FirstChildElement("chars")) {
    for (const auto* c = chars->FirstChildElement(); c; c = c->NextSiblingElement()) {
      Glyph g;
      int id = 255;
      c->QueryIntAttribute("id", &id);
      // Only the low eight bits count, so 321 lands on 65, and the later of two equal ids wins.
      g.id = static_cast<uint8_t>(id & 0xFF);
      c->QueryIntAttribute("x", &g.x);
      c->QueryIntAttribute("y", &g.y);
      c->QueryIntAttribute("width", &g.width);
      c->QueryIntAttribute("height", &g.height);
      c->QueryIntAttribute("xoffset", &g.xoffset);
      c->QueryIntAttribute("yoffset", &g.yoffset);
      c->QueryIntAttribute("xadvance", &g.xadvance);
      c->QueryIntAttribute("page", &g.page);
      glyphs[g.id] = g;
    }
  }
  (void)font->FirstChildElement("kernings");  // no kerning is applied

  Texture* pageTexture = pages.empty() ? nullptr : pages.front();
  ShaderSet* set = assets ? assets->GetShaderSet("ScreenFont") : nullptr;
  Sampler* sampler = assets ? assets->GetSampler() : nullptr;
  MeshRange* mesh = assets ? assets->GetMesh("unitVert") : nullptr;
  // Memory grows with glyphs times quadsPerGlyph: 95 glyphs at the default 500 make 47,500 quads.
  for (const auto& [character, glyph] : glyphs) {
    std::deque<FontQuad*>& pool = pools[character];
    for (int i = 0; i < quadsPerGlyph; ++i) {
      auto* quad = new FontQuad(this, character);
      quad->record.shaderSet = set;
      quad->record.sampler = sampler;
      quad->record.texture = pageTexture;
      quad->record.meshRange = mesh;
      quad->AddRef("default");  // never deleted while pooled or shown
      quadStore.push_back(quad);
      pool.push_back(quad);
    }
  }
}

FontQuad* Font::TakeQuad(unsigned char character) {
  // Indexing creates an empty pool for an unknown character, which then yields null like an
  // exhausted one.
  std::deque<FontQuad*>& pool = pools[character];
  if (pool.empty()) return nullptr;
  FontQuad* quad = pool.front();
  pool.pop_front();
  return quad;
}

// Joins the back of the queue, so it is reused last. Return a quad once only, or two callers could
// be handed the same one.
void Font::ReturnQuad(FontQuad* quad) {
  if (quad) pools[quad->GetCharacter()].push_back(quad);
}

// The pointer leads into the map's node, which stays put when other glyphs are added.
const Glyph* Font::GetGlyph(unsigned char character) const {
  auto it = glyphs.find(character);
  return it == glyphs.end() ? nullptr : &it->second;
}

size_t Font::FreeQuads(unsigned char character) const {
  auto it = pools.find(character);
  return it == pools.end() ? 0 : it->second.size();
}
