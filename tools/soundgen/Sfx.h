#pragma once
// The game's sound effects, each a mono buffer at kRate.

#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

struct SfxRecipe {
  const char* file;  // under Sfx/
  bool loop;
  std::function<Buf()> make;
};

std::vector<SfxRecipe> SfxRecipes();

}  // namespace soundgen
