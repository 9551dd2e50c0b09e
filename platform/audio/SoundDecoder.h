#pragma once
// Decodes a sound file (WAV, Ogg Vorbis, anything libsndfile reads) to floats.

#include <string>
#include <vector>

namespace audio {

struct DecodedSound {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;  // interleaved, channels × frames
  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Reads the whole file as float samples. Returns false (and logs on "AUDIO")
// when the file is missing or unreadable.
bool DecodeSoundFile(const std::string& path, DecodedSound& out);

// Averages the channels into one (3D sources must be mono in OpenAL).
void DownmixToMono(DecodedSound& sound);

}  // namespace audio
