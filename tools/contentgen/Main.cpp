// Writes the game's generated content into a content folder's Assets:
//   kestrova_contentgen <content>/Assets <folder of the Jura font files>
// Deterministic: the same program writes the same bytes, and files whose
// bytes are unchanged are not touched.
#include <cstdio>
#include <exception>

#include "Content.h"

namespace {

// A model whose faces disagree with their normals would render inside out.
bool Check(const gen::ModelAsset& model) {
  const int bad = gen::NormalWindingMismatches(model.mesh);
  if (bad * 50 > int(model.mesh.indices.size() / 3)) {
    std::fprintf(stderr, "contentgen: %s has %d faces wound against their normals\n", model.node.c_str(), bad);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <content>/Assets <Jura font folder>\n", argv[0]);
    return 2;
  }
  try {
    gen::Output out(argv[1]);
    std::vector<gen::ModelAsset> models;
    std::vector<gen::BoundsAsset> bounds;
    gen::BuildModels(models, bounds);
    bool ok = true;
    for (const gen::ModelAsset& m : models) {
      ok = Check(m) && ok;
      out.Model(m.file, m.node, m.mesh, m.pivots);
    }
    for (const gen::BoundsAsset& b : bounds) out.Bounds(b.file, b.boxes);
    gen::WriteTextures(out);
    const gen::UiFonts fonts(argv[2]);
    gen::WriteHudTextures(out, fonts);
    gen::WriteMenuTextures(out, fonts);
    gen::WriteManeuvers(out);
    std::printf("contentgen: %d files written, %d unchanged\n", out.written, out.unchanged);
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contentgen: %s\n", e.what());
    return 1;
  }
}
