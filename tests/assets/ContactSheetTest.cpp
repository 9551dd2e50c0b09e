// Every ship, the station and the asteroids from the game's manifest, drawn by
// the renderer with their textures, into one contact sheet.
//   KESTROVA_CONTACT_SHEET=<file.png> picks where the sheet is written
//   (default: contact-sheet.png in the build folder); the picture in docs/ is
//   made with KESTROVA_CONTACT_SHEET=$PWD/docs/contact-sheet.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/DebugConsole.h"
#include "core/GameSettings.h"
#include "graphics/assets/AssetManager.h"
#include "graphics/render/GpuAssetsUploader.h"
#include "platform/Paths.h"
#include "platform/SdlDisplay.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/support/GpuWindow.h"
#include "tests/support/PngFile.h"

namespace {

// Both names are manifest keys, looked up in the AssetManager.
struct Shot {
  const char* mesh;
  const char* texture;
};

// Order decides the place on the sheet: entry i goes to column i % 4 and row i / 4.
const Shot kShots[] = {
    {"PlayerShipMesh", "PlayerShipDiffuseOrange"}, {"PlayerShipMesh", "PlayerShipDiffuseBlack"},
    {"PlayerShipMesh", "PlayerShipDiffuseRed"},    {"ScoutShipMesh", "ScoutShipDiffuse"},
    {"HeavyShip", "HeavyShipTex"},                 {"FrigateMesh", "FrigateTex"},
    {"CruiserScaled", "Cruiser_Enemy"},            {"CruiserScaled", "Cruiser_Ally"},
    {"CapitalShipMesh", "CapitalShipTex"},         {"KV_SpaceStation", "StationTexture"},
    {"Rock01Mesh", "Rock01Tex"},                   {"Rock02Mesh", "Rock02Tex"},
    {"Rock04Mesh", "Rock04Tex"},                   {"PickUp", "PickUpTex"},
    {"KV_DetailedSphere", "SunTex"},               {"TurretScaled", "CapitalShipTex"},
};
constexpr int kColumns = 4, kTileW = 320, kTileH = 180;

TEST(ContactSheet, EveryShipStationAndAsteroidIsDrawnTextured) {
  platform::GameWindow* window = testsupport::SharedWindow();
  if (!window) GTEST_SKIP() << "no GL 4.5 context";
  // The gamma given to each record below is read from these settings.
  GameSettings::ApplyBuiltInDefaults();
  testsupport::SetWindowSize(*window, kTileW, kTileH);  // one frame per tile
  platform::SetContentRoot(BuildContent());
  Renderer renderer;
  ASSERT_TRUE(renderer.Initialize(std::make_unique<platform::SdlDisplay>(window->Handle())));
  renderer.Resize();
  GpuAssetsUploader uploader(renderer.Gpu());
  AssetManager assets(&uploader);
  assets.LoadManifest("Assets/assets.xml");
  renderer.SetLightCullingShaders(assets.GetShaderSet("Compute"), assets.GetComputeShader());
  renderer.SetFallbackTexture(assets.GetTexture("UVTest"));
  renderer.CreateSkybox(assets.GetShaderSet("AlwaysLit"), assets.GetMesh("Skybox"), assets.GetTexture("SkyboxTex"));

  // Rounded up so that a partly filled last row still gets space: 16 shots make 4 rows, a 17th
  // would make 5.
  const int rows = int((std::size(kShots) + kColumns - 1) / kColumns);
  std::vector<uint8_t> sheet(size_t(kColumns * kTileW) * size_t(rows * kTileH) * 4, 0);
  PointLight fill;
  for (size_t i = 0; i < std::size(kShots); ++i) {
    const Shot& shot = kShots[i];
    MeshRange* mesh = assets.GetMesh(shot.mesh);
    // An unknown key gives an all-zero range, not null, so the index count is what shows a missing
    // mesh.
    ASSERT_GT(mesh->indexCount, 0) << shot.mesh;
    // The corners start inside out, so the first vertex sets both.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int v = 0; v < mesh->vertexCount; ++v) {
      // All meshes share one vertex buffer; this one's run starts at baseVertex.
      const Vertex& vert = assets.SharedVertices()[size_t(mesh->baseVertex + v)];
      lo = glm::min(lo, glm::vec3(vert.position[0], vert.position[1], vert.position[2]));
      hi = glm::max(hi, glm::vec3(vert.position[0], vert.position[1], vert.position[2]));
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = glm::length(hi - lo) * 0.5f;
    // Every model is drawn at one size, seen from far.
    const float scale = 8000.0f / radius;
    const glm::vec3 toEye = glm::normalize(glm::vec3(0.9f, 0.55f, 1.0f));
    // The scaled radius is 8000, and the eye moves back until that sphere fits the view, plus 5
    // percent. A field of view of 60 degrees would give 8000 / 0.577 * 1.05, about 14550.
    const float distance = radius * scale / std::tan(glm::radians(ActiveCamera->fieldOfView * 0.5f)) * 1.05f;
    // The world matrix scales about the origin, not the model's centre, so the centre has to be
    // scaled too.
    const glm::vec3 eye = centre * scale + toEye * distance;
    SetCameraLookTo(ActiveCamera, glm::vec4(eye, 1), glm::vec4(-toEye, 0), {0, 1, 0, 0});
    fill.worldPosition = eye + glm::vec3(0, distance * 0.5f, 0);
    // The light is at most 1.5 distances from the centre, well within this range.
    fill.SetRange(distance * 3.0f);
    fill.colour = {0.55f, 0.55f, 0.6f, 1};
    renderer.AddPointLight(&fill);

    RenderRecord record;
    // The sphere carries the sun texture and is drawn unlit; every other model shows its shading.
    record.shaderSet = assets.GetShaderSet(std::string(shot.mesh) == "KV_DetailedSphere" ? "AlwaysLit" : "Default");
    record.meshRange = mesh;
    record.texture = assets.GetTexture(shot.texture);
    record.world = glm::scale(glm::mat4(1.0f), glm::vec3(scale));
    record.pixelBlock[RenderRecord::kGammaRow].x = 1.0f / GameSettings::Gamma;
    // The renderer gets a pointer to a local, so the frame is drawn before this pass of the loop
    // ends.
    renderer.AddToRenderList(&record);
    renderer.RenderFrame();
    // Removed again, or the next model would be lit by this light twice.
    renderer.RemovePointLight(&fill);
    const std::vector<uint8_t> frame = renderer.ReadLastFrame();
    // The frame is measured, not assumed to be tile sized, as a window's pixel size can differ
    // from the size asked for.
    const int fw = renderer.FrameWidth(), fh = renderer.FrameHeight();

    // Box-filter the frame into its tile (top row first); look at the model's pixels.
    const int tx = int(i) % kColumns, ty = int(i) / kColumns;
    std::set<uint32_t> colours;
    int modelPixels = 0;
    for (int y = 0; y < kTileH; ++y)
      for (int x = 0; x < kTileW; ++x) {
        glm::ivec4 sum(0);
        // Each tile pixel covers a block of the frame: with a frame 640 wide, x = 5 averages
        // columns 10 and 11.
        const int x0 = x * fw / kTileW, x1 = (x + 1) * fw / kTileW, y0 = y * fh / kTileH, y1 = (y + 1) * fh / kTileH;
        // Frame rows run bottom first, so the row is mirrored to fill the tile from the top.
        for (int sy = y0; sy < y1; ++sy)
          for (int sx = x0; sx < x1; ++sx) sum += testsupport::PixelAt(frame, fw, sx, fh - 1 - sy);
        // A frame smaller than the tile leaves some blocks empty; the 1 keeps the division valid
        // and gives black.
        const glm::ivec4 c = sum / std::max(1, (x1 - x0) * (y1 - y0));
        uint8_t* out = &sheet[(size_t(ty * kTileH + y) * size_t(kColumns * kTileW) + size_t(tx * kTileW + x)) * 4];
        for (int k = 0; k < 4; ++k) out[k] = uint8_t(c[k]);
        out[3] = 255;
        if (c.r + c.g + c.b > 60) {  // brighter than the night sky
          ++modelPixels;
          // Five bits a channel are kept, so shades less than 8 apart mostly merge and slight
          // noise does not pass for texture.
          colours.insert(uint32_t(c.r / 8) << 10 | uint32_t(c.g / 8) << 5 | uint32_t(c.b / 8));
        }
      }
    // A twelfth of the tile is 4800 pixels.
    EXPECT_GT(modelPixels, kTileW * kTileH / 12) << shot.mesh << " fills little of its tile";
    EXPECT_GT(colours.size(), 40u) << shot.mesh << " with " << shot.texture << " looks flat";
  }
  // ReadLastFrame rows run bottom first; the sheet was filled top first, so save it flipped back.
  std::vector<uint8_t> flipped(sheet.size());
  const size_t row = size_t(kColumns * kTileW) * 4;
  for (int y = 0; y < rows * kTileH; ++y)
    std::copy_n(&sheet[size_t(y) * row], row, &flipped[size_t(rows * kTileH - 1 - y) * row]);
  const char* out = std::getenv("KESTROVA_CONTACT_SHEET");
  EXPECT_TRUE(testsupport::SavePng(out ? out : KESTROVA_BUILD_DIR "/contact-sheet.png", flipped, kColumns * kTileW, rows * kTileH));
  // Textures are released through the uploader, which works on the renderer's GPU, so this comes
  // before Shutdown.
  assets.ReleaseAll();
  renderer.Shutdown();
}

}  // namespace
