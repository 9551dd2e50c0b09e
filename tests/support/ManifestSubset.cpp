/*
 * Walks the manifest once, hands each entry whose key was asked for to the loader matching its
 * element name, and strikes that key off the missing set. The built-in mesh and the shared
 * geometry buffers follow after the loop, once the requested meshes are loaded.
 */
#include "tests/support/ManifestSubset.h"

#include <tinyxml2.h>

#include <algorithm>
#include <set>

#include "graphics/assets/AssetManager.h"
#include "platform/Paths.h"

namespace testsupport {

std::vector<std::string> LoadManifestKeys(AssetManager& assets, const std::vector<std::string>& keys,
                                          const std::string& manifest) {
  std::set<std::string> missing(keys.begin(), keys.end());
  const auto file = platform::ResolveContentPath(manifest);
  tinyxml2::XMLDocument doc;
  const tinyxml2::XMLElement* root = nullptr;
  // If the manifest is absent or does not parse, root stays null, the loop is skipped and the
  // requested keys come back as missing.
  if (file && doc.LoadFile(file->c_str()) == tinyxml2::XML_SUCCESS) root = doc.FirstChildElement("Assets");
  for (const tinyxml2::XMLElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    const char* path = e->Attribute("path");
    const char* key = e->Attribute("keyName");
    // The search uses the full key list, not the shrinking missing set, so several entries sharing
    // a key are all loaded.
    if (!path || !key || std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
    missing.erase(key);
    const std::string name = e->Name();
    if (name == "FBX") {
      const char* cache = e->Attribute("altPath");
      assets.LoadFbxMesh(path, key, cache ? cache : "");
    } else if (name == "Shader") {
      const char* type = e->Attribute("type");
      assets.LoadShader(path, key, type ? type : "", e->IntAttribute("layer", 1));
    } else if (name == "DDS") {
      assets.LoadDds(path, key);
    } else if (name == "PNG") {
      assets.LoadPng(path, key);
    } else if (name == "Bounds") {
      assets.LoadBounds(path, key);
    } else if (name == "Maneuver") {
      assets.LoadManeuver(path, key);
    }
  }
  assets.AddUnitVertMesh();
  assets.BuildGeometryBuffers();
  missing.erase("unitVert");  // built in, not in the manifest
  return {missing.begin(), missing.end()};
}

}  // namespace testsupport
