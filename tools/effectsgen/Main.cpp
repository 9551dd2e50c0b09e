// The effects generator: particle sprite sheets and the two bitmap fonts,
// written into the build's content folder.
//
//   kestrova_effectsgen <content>/Assets <regular font file> <bold font file>

#include <cstdio>
#include <exception>

#include "Image.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <assets folder> <regular font> <bold font>\n", argv[0]);
    return 2;
  }
  try {
    fxgen::WriteParticleTextures(argv[1]);
    fxgen::BakeFont(argv[2], 22, argv[1], "audiowide");
    fxgen::BakeFont(argv[3], 44, argv[1], "audiowideLarge");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "effects generator: %s\n", e.what());
    return 1;
  }
  return 0;
}
