#pragma once
// The game's generated content: every model, texture, bounds file and
// manoeuvre that "Assets/assets.xml" names.

#include <string>
#include <vector>

#include "Output.h"
#include "Typeface.h"

namespace gen {

// Texture regions every ship skin shares, so one mesh takes any side's skin.
constexpr UvRect kHull{0.004f, 0.004f, 0.996f, 0.496f};
constexpr UvRect kHull2{0.004f, 0.504f, 0.996f, 0.746f};
constexpr UvRect kMetal{0.004f, 0.754f, 0.496f, 0.996f};
constexpr UvRect kGlow{0.504f, 0.754f, 0.746f, 0.996f};
constexpr UvRect kGlass{0.754f, 0.754f, 0.996f, 0.996f};

struct ModelAsset {
  std::string file;  // under Assets/
  std::string node;  // the model node's name
  Mesh mesh;
  std::vector<NamedPoint> pivots;
};

struct BoundsAsset {
  std::string file;
  std::vector<Obb> boxes;
};

void BuildModels(std::vector<ModelAsset>& models, std::vector<BoundsAsset>& bounds);
void WriteTextures(Output& out);
// The HUD and the menus: pictures, buttons and the texts inside them.
void WriteHudTextures(Output& out, const UiFonts& fonts);
void WriteMenuTextures(Output& out, const UiFonts& fonts);
void WriteManeuvers(Output& out);

}  // namespace gen
