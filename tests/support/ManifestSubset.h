#pragma once
// The part of the game's manifest a test needs, loaded as the asset manager
// loads the whole one.

#include <string>
#include <vector>

class AssetManager;

namespace testsupport {

// Loads the manifest's entries whose keys are given (every element of a key:
// a shader set's stages too), then the built-in point mesh and the shared
// geometry, as AssetManager::LoadManifest does. Returns the keys it found no
// entry for.
std::vector<std::string> LoadManifestKeys(AssetManager& assets, const std::vector<std::string>& keys,
                                          const std::string& manifest = "Assets/assets.xml");

}  // namespace testsupport
