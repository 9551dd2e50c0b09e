#pragma once
// The game's music loops and the space ambience, stereo at kRate.

#include <functional>
#include <vector>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

struct MusicRecipe {
  const char* file;  // under Music/
  std::function<Stereo()> make;
};

std::vector<MusicRecipe> MusicRecipes();

}  // namespace soundgen
