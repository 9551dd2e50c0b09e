/*
 * Reads a whole sound file through libsndfile into interleaved floats and, as a separate step, can
 * fold the channels of the result into one.
 */
#include "platform/audio/SoundDecoder.h"

#include <sndfile.h>

#include "platform/Log.h"

namespace audio {

bool DecodeSoundFile(const std::string& path, DecodedSound& out) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    platform::Log("Cannot read sound file " + path + ": " + sf_strerror(nullptr), "AUDIO");
    return false;
  }
  out.channels = info.channels;
  out.sampleRate = info.samplerate;
  out.samples.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0.0f);
  // Float reads keep float files intact (reading them as shorts gives zeros).
  const sf_count_t got = sf_readf_float(file, out.samples.data(), info.frames);
  sf_close(file);
  if (got < 0 || info.channels <= 0) return false;
  // The header's frame count sized the buffer, but a truncated file can deliver fewer, so the
  // unread silent tail is cut off.
  out.samples.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
  return true;
}

void DownmixToMono(DecodedSound& sound) {
  if (sound.channels <= 1) return;
  const size_t frames = sound.Frames();
  const size_t ch = static_cast<size_t>(sound.channels);
  // Working in place is possible because writing never overtakes reading: stereo frame 3 reads
  // samples 6 and 7 and writes sample 3.
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0.0f;
    for (size_t c = 0; c < ch; ++c) sum += sound.samples[f * ch + c];
    sound.samples[f] = sum / static_cast<float>(ch);
  }
  sound.samples.resize(frames);
  sound.channels = 1;
}

}  // namespace audio
