// Synthesises every sound of the game into a sound-bank folder:
//   kestrova_soundgen <folder>   writes <folder>/Sfx/*.wav and <folder>/Music/*.ogg
// The output depends on nothing but this code.

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/soundgen/Music.h"
#include "tools/soundgen/Sfx.h"

namespace {

bool Write(const std::filesystem::path& path, int format, int channels, const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.samplerate = soundgen::kRate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.string().c_str(), sf_strerror(nullptr));
    return false;
  }
  // The quality, a value from 0 to 1, applies only to Vorbis and must be set before the first
  // samples are written.
  if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS) {
    double quality = 0.45;
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }
  // Samples outside -1..1 are clipped when converted to integers instead of wrapping round to the
  // opposite sign.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // libsndfile counts frames, one sample per channel: 200 floats in stereo are 100 frames.
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / static_cast<size_t>(channels));
  const bool ok = sf_writef_float(file, interleaved.data(), frames) == frames;
  sf_close(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <sound-bank folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::filesystem::create_directories(root / "Sfx");
  std::filesystem::create_directories(root / "Music");
  bool ok = true;
  for (const auto& recipe : soundgen::SfxRecipes()) {
    // Write stands before && ok so that it still runs after an earlier failure: one bad file does
    // not stop the rest, but the exit code becomes 1.
    ok = Write(root / "Sfx" / recipe.file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, recipe.make()) && ok;
  }
  for (const auto& recipe : soundgen::MusicRecipes()) {
    const soundgen::Stereo s = recipe.make();
    // Write expects the channels alternating, left first: frame i lies at 2i and 2i + 1.
    std::vector<float> interleaved(s.Size() * 2);
    for (size_t i = 0; i < s.Size(); ++i) {
      interleaved[2 * i] = s.left[i];
      interleaved[2 * i + 1] = s.right[i];
    }
    ok = Write(root / "Music" / recipe.file, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, interleaved) && ok;
  }
  return ok ? 0 : 1;
}
