/*
 * Supplies the building blocks for rendering sound offline into float buffers at one fixed sample
 * rate. Oscillators and filters are small structs that carry their state from sample to sample, so
 * each voice needs its own instance and must be stepped once per sample in order. Envelopes are
 * plain functions of time instead and can be asked for any moment. Finished notes are added into a
 * longer buffer, which then goes through reverb, loop making and level setting.
 */
#pragma once
// Small synthesis kit of the sound generator: oscillators, noise, filters,
// envelopes, reverb and loop making. Everything is deterministic.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2.0 * kPi;

using Buf = std::vector<float>;

// Both sides must keep the same length: Size reads the left one, and MixPan uses it as the bound
// for both.
struct Stereo {
  Buf left, right;
  explicit Stereo(size_t n = 0) : left(n, 0.0f), right(n, 0.0f) {}
  size_t Size() const { return left.size(); }
};

// Rounds to the nearest sample, so 0.5 s is 22050. Seconds must not be negative, because the
// result is unsigned.
inline size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
inline Buf Make(double seconds) { return Buf(Samples(seconds), 0.0f); }
inline double Time(size_t i) { return static_cast<double>(i) / kRate; }
// Note 69 is 440 Hz and 12 steps double the pitch, so 57 gives 220 Hz and 81 gives 880 Hz.
inline double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// xorshift32: the same noise on every machine.
struct Rng {
  uint32_t state;
  // A zero state would stay zero through every shift and xor, so seed 0 is replaced by a fixed
  // non-zero value.
  explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  uint32_t NextU() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float Noise() { return static_cast<float>(NextU() >> 8) / 8388608.0f - 1.0f; }  // [-1, 1)
  float Unit() { return static_cast<float>(NextU() >> 8) / 16777216.0f; }         // [0, 1)
};

// Band-limited-enough saw via polyBLEP.
struct Saw {
  double phase = 0.0;
  float Next(double hz) {
    const double dt = hz / kRate;
    phase += dt;
    // One subtraction is enough to wrap the phase as long as hz stays below the sample rate.
    if (phase >= 1.0) phase -= 1.0;
    double v = 2.0 * phase - 1.0;
    // The jump from 1 to -1 is rounded off over one sample on either side of the wrap, which
    // weakens aliasing. Right at the wrap both corrections bring the value to 0: -1 + 1 on this
    // side, 1 - 1 on the other.
    if (phase < dt) {
      const double t = phase / dt;
      v -= t + t - t * t - 1.0;
    } else if (phase > 1.0 - dt) {
      const double t = (phase - 1.0) / dt;
      v -= t * t + t + t + 1.0;
    }
    return static_cast<float>(v);
  }
};

struct Sine {
  double phase = 0.0;
  float Next(double hz) {
    phase += hz / kRate;
    phase -= std::floor(phase);
    return static_cast<float>(std::sin(kTau * phase));
  }
};

// RBJ biquad.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  enum Kind { Low, High, Band };
  // Replaces the coefficients but leaves the past samples alone, so the cutoff can be swept while
  // sound runs through. q must not be 0.
  void Set(Kind kind, double hz, double q) {
    // Keeps the cutoff above zero and below half the sample rate, at most 19845 Hz, where the
    // formulas still give a stable filter.
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    const double w = kTau * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double n0, n1, n2;
    if (kind == Low) {
      n0 = (1 - c) / 2; n1 = 1 - c; n2 = (1 - c) / 2;
    } else if (kind == High) {
      n0 = (1 + c) / 2; n1 = -(1 + c); n2 = (1 + c) / 2;
    } else {
      n0 = alpha; n1 = 0; n2 = -alpha;
    }
    const double d0 = 1 + alpha;
    b0 = n0 / d0; b1 = n1 / d0; b2 = n2 / d0; a1 = -2 * c / d0; a2 = (1 - alpha) / d0;
  }
  float Process(float x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1; x1 = x; y2 = y1; y1 = y;
    return static_cast<float>(y);
  }
};

struct OnePole {
  double z = 0.0;
  float Low(float x, double hz) {
    // The share of the remaining distance covered in one sample; the exponential keeps it between
    // 0 and 1 however high hz is.
    const double a = 1.0 - std::exp(-kTau * hz / kRate);
    z += a * (x - z);
    return static_cast<float>(z);
  }
};

// Noise through two low-pass stages: a rumble without hiss.
struct Rumble {
  Biquad a, b;
  explicit Rumble(double hz) {
    a.Set(Biquad::Low, hz, 0.7);
    b.Set(Biquad::Low, hz, 0.7);
  }
  float Next(Rng& rng) { return b.Process(a.Process(rng.Noise())); }
};

// Attack then exponential decay with time constant tau.
inline float Pluck(double t, double attack, double tau) {
  if (t < 0) return 0.0f;
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / tau));
}

// Attack, hold, release: a gate of length dur.
inline float Gate(double t, double dur, double attack, double release) {
  if (t < 0 || t > dur + release) return 0.0f;
  double a = t < attack ? t / attack : 1.0;
  // The release scales whatever level the attack reached, so a note shorter than its attack does
  // not jump up first. With dur 2 and release 1.2, t = 2.6 gives half the level.
  if (t > dur) a *= 1.0 - (t - dur) / release;
  return static_cast<float>(std::max(0.0, a));
}

inline void Mix(Buf& into, const Buf& from, size_t at = 0, float gain = 1.0f) {
  for (size_t i = 0; i < from.size() && at + i < into.size(); ++i) into[at + i] += gain * from[i];
}

inline void MixPan(Stereo& into, const Buf& from, size_t at, float gain, float pan) {
  // Equal-power panning: pan -1 is fully left, 1 fully right, and 0 gives each side about 0.707,
  // so the squares of l and r always add up to gain squared.
  const float l = gain * static_cast<float>(std::cos((pan + 1.0) * kPi / 4.0));
  const float r = gain * static_cast<float>(std::sin((pan + 1.0) * kPi / 4.0));
  // Whatever would land past the end of the target is dropped, not wrapped.
  for (size_t i = 0; i < from.size() && at + i < into.Size(); ++i) {
    into.left[at + i] += l * from[i];
    into.right[at + i] += r * from[i];
  }
}

inline float Peak(const Buf& b) {
  float p = 0.0f;
  for (float s : b) p = std::max(p, std::fabs(s));
  return p;
}

inline void Scale(Buf& b, float g) {
  for (float& s : b) s *= g;
}

inline void RemoveDc(Buf& b) {
  double mean = 0.0;
  for (float s : b) mean += s;
  mean /= std::max<size_t>(1, b.size());
  for (float& s : b) s -= static_cast<float>(mean);
}

// Short fades at both ends so a one-shot starts and stops without a click.
inline void FadeEnds(Buf& b, double inSeconds, double outSeconds) {
  // Fades are cut to the buffer's length, and a fade of no samples skips its loop, so nothing is
  // divided by zero.
  const size_t in = std::min(b.size(), Samples(inSeconds));
  const size_t out = std::min(b.size(), Samples(outSeconds));
  for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

inline void Normalise(Buf& b, float peak) {
  const float p = Peak(b);
  // A silent buffer has no peak to scale by and is left as it is.
  if (p > 0.0f) Scale(b, peak / p);
}

inline void Normalise(Stereo& s, float peak) {
  // One factor for both sides, taken from the louder, keeps the stereo balance.
  const float p = std::max(Peak(s.left), Peak(s.right));
  if (p > 0.0f) {
    Scale(s.left, peak / p);
    Scale(s.right, peak / p);
  }
}

// A loop from a longer render: the material past the loop length is
// cross-faded over the loop's start, so the end runs into the start. The fade
// keeps the power even whether the two overlapping parts are alike or not.
inline Buf CrossfadeLoop(const Buf& render, size_t length) {
  // render must be at least length long, or this unsigned subtraction wraps round. The fade uses
  // all the extra material, up to one loop length.
  const size_t fade = std::min(render.size() - length, length);
  Buf out(render.begin(), render.begin() + static_cast<long>(length));
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (size_t i = 0; i < fade; ++i) {
    ab += static_cast<double>(out[i]) * render[length + i];
    aa += static_cast<double>(out[i]) * out[i];
    bb += static_cast<double>(render[length + i]) * render[length + i];
  }
  // How alike the two overlapping parts are: 1 for the same waveform, 0 for unrelated, opposed or
  // silent ones.
  const double r = aa > 0 && bb > 0 ? std::clamp(ab / std::sqrt(aa * bb), 0.0, 1.0) : 0.0;
  for (size_t i = 0; i < fade; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(fade);
    const double a = std::sin(x * kPi / 2), b = std::cos(x * kPi / 2);
    // At the start a = 0 and b = 1, so out[0] is render[length], the sample that follows the
    // loop's last one. Halfway, identical parts would add up to 1.414 times their level; with r =
    // 1 norm is 0.707 and brings that back to 1.
    const double norm = 1.0 / std::sqrt(1.0 + 2.0 * r * a * b);
    out[i] = static_cast<float>((out[i] * a + render[length + i] * b) * norm);
  }
  return out;
}

// A musical loop: notes ring past the loop's end; that tail is added onto the
// start, where the next repetition is heard.
inline Buf FoldTail(const Buf& render, size_t length) {
  Buf out(render.begin(), render.begin() + static_cast<long>(length));
  // The modulo lets a tail longer than the loop wrap round more than once.
  for (size_t i = length; i < render.size(); ++i) out[(i - length) % length] += render[i];
  return out;
}

// Schroeder reverb, a different set of delays per side.
inline void Reverb(Stereo& s, float wet, float feedback, uint32_t variant) {
  const int lengths[2][4] = {{1557, 1617, 1491, 1422}, {1277, 1356, 1188, 1116}};
  const int allpass[2] = {556, 441};
  for (int side = 0; side < 2; ++side) {
    Buf& b = side == 0 ? s.left : s.right;
    Buf out(b.size(), 0.0f);
    for (int c = 0; c < 4; ++c) {
      // An odd variant swaps the two delay sets between the sides; the extra 23 samples on the
      // right apply either way.
      const int n = lengths[(side + variant) % 2][c] + (side ? 23 : 0);
      std::vector<float> line(static_cast<size_t>(n), 0.0f);
      float damp = 0.0f;
      size_t k = 0;
      for (size_t i = 0; i < b.size(); ++i) {
        const float y = line[k];
        // The echo is low-passed before it is fed back, so high tones die out sooner. feedback
        // must stay below 1 for the echoes to fade.
        damp = y * 0.6f + damp * 0.4f;
        line[k] = b[i] + damp * feedback;
        out[i] += y * 0.25f;
        if (++k == line.size()) k = 0;
      }
    }
    // Two all-pass stages in series smear the comb echoes into a denser tail.
    for (int pass = 0; pass < 2; ++pass) {
      const int n = allpass[pass] + side * 17;
      std::vector<float> line(static_cast<size_t>(n), 0.0f);
      size_t k = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        const float d = line[k];
        const float y = -out[i] + d;
        line[k] = out[i] + d * 0.5f;
        out[i] = y;
        if (++k == line.size()) k = 0;
      }
    }
    // The dry part drops by only half of wet: at 0.4 it keeps 0.8. The length does not change, so
    // callers must leave room for the tail.
    for (size_t i = 0; i < b.size(); ++i) b[i] = b[i] * (1.0f - wet * 0.5f) + out[i] * wet;
  }
}

}  // namespace soundgen
