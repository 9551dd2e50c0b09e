/*
 * Composes and renders the game's music in code, one function per piece. Instrument functions
 * return single notes as mono buffers, and a Song places them by beat into a stereo mix that runs
 * past the loop's end. Finish then adds reverb, folds the overhang back onto the start and sets
 * the level, so it comes after all notes have been added. Ambience and short cues end differently:
 * the drone is cross-faded into a loop, while the cues just fade out. Fixed seeds make a piece
 * come out the same on each run.
 */
#include "tools/soundgen/Music.h"

#include <array>

namespace soundgen {
namespace {

// ------------------------------------------------------------ instruments

Buf PadNote(double hz, double seconds, double brightness) {
  const double release = 1.2;
  // The buffer is longer than the note by its release, so in a row of pads each one fades out
  // under the start of the next.
  Buf b = Make(seconds + release);
  Saw s1, s2, s3;
  Biquad lp1, lp2;
  lp1.Set(Biquad::Low, std::min(4000.0, hz * brightness), 0.6);
  lp2.Set(Biquad::Low, std::min(4000.0, hz * brightness), 0.6);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // Two saws detuned by 0.4 percent down and up beat slowly against each other, and a quieter
    // one adds the octave below.
    const float v = s1.Next(hz * 0.996) + s2.Next(hz * 1.004) + 0.5f * s3.Next(hz * 0.5);
    b[i] = lp2.Process(lp1.Process(v)) * Gate(t, seconds, 0.45, release) * 0.3f;
  }
  return b;
}

// Karplus-Strong string.
Buf PluckNote(double hz, double seconds, uint32_t seed, double damping) {
  Buf b = Make(seconds);
  Rng rng(seed);
  // The line holds one period of the string, so its length sets the pitch: 220 Hz needs 200
  // samples. At least 2 are kept so that each sample has a neighbour to average with.
  const size_t n = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / hz)));
  std::vector<float> line(n);
  OnePole soft;
  // The starting noise is softened relative to the pitch, so low strings begin duller than high
  // ones.
  for (float& x : line) x = soft.Low(rng.Noise(), hz * 6);
  size_t k = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const size_t next = (k + 1) % n;
    const float y = line[k];
    // Averaging neighbours takes the high tones out a little on each pass, and damping shrinks the
    // rest. At 220 Hz and 0.996 about 0.41 of the level is left after a second from damping alone;
    // higher notes make more passes and die sooner.
    line[k] = static_cast<float>(0.5 * (line[k] + line[next]) * damping);
    // The line starts at an arbitrary noise value, so a 2 ms ramp prevents a click.
    b[i] = y * std::min(1.0f, static_cast<float>(Time(i) / 0.002));
    k = next;
  }
  FadeEnds(b, 0.0, 0.05);
  return b;
}

Buf BassNote(double hz, double seconds) {
  const double release = 0.08;
  Buf b = Make(seconds + release);
  Sine s;
  Saw w;
  Biquad lp;
  lp.Set(Biquad::Low, 420, 0.8);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // The level settles from full to three quarters within the first moments, which gives the note
    // an accent before it holds.
    const double env = Gate(t, seconds, 0.006, release) * (0.75 + 0.25 * std::exp(-t / 0.15));
    b[i] = static_cast<float>((s.Next(hz) + 0.45 * lp.Process(w.Next(hz))) * env * 0.7);
  }
  return b;
}

Buf LeadNote(double hz, double seconds) {
  const double release = 0.25;
  Buf b = Make(seconds + release);
  Sine s;
  Saw w;
  Biquad lp;
  lp.Set(Biquad::Low, std::min(5000.0, hz * 3), 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // Vibrato waits 0.15 s and reaches its full depth of 0.4 percent at 0.45 s, so short notes
    // stay straight.
    const double vibrato = 1.0 + 0.004 * std::sin(kTau * 5.2 * t) * std::min(1.0, std::max(0.0, t - 0.15) / 0.3);
    const float v = s.Next(hz * vibrato) * 0.8f + lp.Process(w.Next(hz * vibrato)) * 0.3f;
    b[i] = v * Gate(t, seconds, 0.03, release) * 0.5f;
  }
  return b;
}

Buf Kick() {
  Buf b = Make(0.45);
  Sine s;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // The pitch drops from 135 Hz towards 45 Hz with a 30 ms time constant, which makes the thump.
    b[i] = s.Next(45 + 90 * std::exp(-t / 0.03)) * Pluck(t, 0.001, 0.14);
  }
  return b;
}

Buf Snare(uint32_t seed) {
  Buf b = Make(0.3);
  Rng rng(seed);
  Biquad bp;
  bp.Set(Biquad::Band, 1900, 0.8);
  Sine s;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // The filtered noise outlasts the 190 Hz tone, so the tone is heard mainly in the hit itself.
    b[i] = bp.Process(rng.Noise()) * Pluck(t, 0.001, 0.09) * 1.6f + s.Next(190) * Pluck(t, 0.001, 0.05) * 0.5f;
  }
  return b;
}

Buf Hat(uint32_t seed, double tau) {
  Buf b = Make(0.15);
  Rng rng(seed);
  Biquad hp;
  hp.Set(Biquad::High, 7000, 0.7);
  for (size_t i = 0; i < b.size(); ++i) b[i] = hp.Process(rng.Noise()) * Pluck(Time(i), 0.0005, tau);
  return b;
}

// ------------------------------------------------------------ arranging

using Chord = std::array<int, 3>;  // MIDI notes, root first

// Holds one piece while it is being built. All parts add into mix and those with random choices
// draw from the shared rng, so changing the order of such calls changes the notes.
struct Song {
  double beat;    // seconds per beat
  size_t length;  // loop length in samples
  Stereo mix;
  Rng rng;

  // Bars have four beats. The members are initialised in the order they are declared, and mix
  // needs length, so length must stay above it. At 96 BPM, 16 bars last 40 s or 1764000 samples,
  // and mix gets 5 s more for ringing notes and reverb.
  Song(double bpm, int bars, uint32_t seed)
      : beat(60.0 / bpm), length(Samples(bars * 4 * 60.0 / bpm)), mix(length + Samples(5.0)), rng(seed) {}

  // Positions are worked out from the start of the piece, so rounding to samples does not add up
  // over the bars.
  size_t At(double beats) const { return Samples(beats * beat); }
  void Add(const Buf& note, double atBeat, float gain, float pan) { MixPan(mix, note, At(atBeat), gain, pan); }

  void Pads(const std::vector<Chord>& chords, float gain, double brightness) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
      for (int k = 0; k < 3; ++k) {
        // The three chord tones sit at left, centre and right.
        Add(PadNote(MidiHz(chords[bar][k]), 4 * beat, brightness), bar * 4.0, gain, -0.4f + 0.4f * k);
      }
    }
  }
  void Bass(const std::vector<Chord>& chords, float gain, const std::vector<double>& pattern, bool octaves) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
      for (size_t p = 0; p < pattern.size(); ++p) {
        // A note lasts until the next start in the pattern, the last one until the bar ends: {0,
        // 2.5} gives 2.5 and 1.5 beats. The pattern must therefore be in rising order, within 0 to
        // 4.
        const double len = (p + 1 < pattern.size() ? pattern[p + 1] : 4.0) - pattern[p];
        // The root goes two octaves down, 57 to 33; with octaves on, every second note of the
        // pattern is one octave higher.
        const int note = chords[bar][0] - 24 + (octaves && p % 2 == 1 ? 12 : 0);
        Add(BassNote(MidiHz(note), len * beat * 0.9), bar * 4.0 + pattern[p], gain, 0.0f);
      }
    }
  }
  // Chord tones up and down over two octaves, step beats apart.
  void Arp(const std::vector<Chord>& chords, float gain, double step, int octave, double damping) {
    // Steps 3 and 4 are the root and second tone an octave up. For chord {57, 60, 64} and octave
    // 12, step 4 gives 60 + 12 + 12 = 84.
    const int shape[] = {0, 1, 2, 3, 4, 3, 2, 1};
    int k = 0;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
      // The small margin stops a step whose sum lands just under 4 from adding a note that belongs
      // to the next bar. k runs on across bars, so the shape does not restart.
      for (double b = 0; b < 4.0 - 1e-9; b += step, ++k) {
        const int s = shape[k % 8];
        const int note = chords[bar][s % 3] + 12 * (s / 3) + octave;
        Add(PluckNote(MidiHz(note), 1.4, 1000 + static_cast<uint32_t>(k), damping), bar * 4.0 + b, gain,
            (k % 2) ? 0.45f : -0.45f);
      }
    }
  }
  // A melody of chord tones on a rhythm of note lengths per bar.
  void Melody(const std::vector<Chord>& chords, float gain, const std::vector<double>& rhythm, int octave) {
    // Starts from the top tone of the first chord, so chords must not be empty.
    int last = chords[0][2] + octave;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
      double b = 0.0;
      for (double len : rhythm) {
        // The chord tone nearest to the last note, nudged up or down.
        int best = last;
        int bestScore = 1 << 20;
        // Moves the target by -4 to 4 semitones in steps of two, so the line wanders instead of
        // settling on one tone.
        const int drift = static_cast<int>(rng.NextU() % 5) - 2;
        for (int o = -1; o <= 1; ++o) {
          for (int n : chords[bar]) {
            const int cand = n + octave + 12 * o;
            // Repeating the last note costs 3. With last = 67, no drift and tones 60, 64 and 67,
            // both 64 and 67 score 3; the first one found wins, so the melody moves to 64.
            const int score = std::abs(cand - (last + drift * 2)) + (cand == last ? 3 : 0);
            // Candidates outside 64 to 86 are passed over; if none is left, the last note is
            // played again.
            if (score < bestScore && cand >= 64 && cand <= 86) {
              bestScore = score;
              best = cand;
            }
          }
        }
        Add(LeadNote(MidiHz(best), len * beat * 0.92), bar * 4.0 + b, gain, 0.1f);
        last = best;
        b += len;
      }
    }
  }
  void Drums(int bars, const std::vector<double>& kicks, const std::vector<double>& snares, double hatStep,
             float gain) {
    // The kick has no random part, so one render serves all hits.
    const Buf kick = Kick();
    for (int bar = 0; bar < bars; ++bar) {
      for (double k : kicks) Add(kick, bar * 4.0 + k, gain, 0.0f);
      for (double s : snares) Add(Snare(500 + static_cast<uint32_t>(bar)), bar * 4.0 + s, gain * 0.55f, 0.05f);
      int h = 0;
      for (double t = 0; t < 4.0 - 1e-9; t += hatStep, ++h) {
        // Bars are 16 seeds apart, so hats differ from each other as long as a bar holds at most
        // 16 of them, which means a hatStep of 0.25 or more.
        Add(Hat(700 + static_cast<uint32_t>(bar * 16 + h), h % 2 ? 0.02 : 0.035), bar * 4.0 + t, gain * 0.22f, 0.3f);
      }
    }
  }

  Stereo Finish(float reverb, float feedback) {
    // Reverb runs while mix still has its extra seconds, so its tail is folded into the loop start
    // as well. Level comes last because folding can raise the peak. mix is changed in place, so a
    // second call would add reverb twice.
    Reverb(mix, reverb, feedback, 0);
    Stereo out;
    out.left = FoldTail(mix.left, length);
    out.right = FoldTail(mix.right, length);
    RemoveDc(out.left);
    RemoveDc(out.right);
    Normalise(out, 0.85f);
    return out;
  }
};

std::vector<Chord> Repeat(const std::vector<Chord>& chords, int times) {
  std::vector<Chord> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), chords.begin(), chords.end());
  return out;
}

// A minor: Am F C G / Am F Em G.
Stereo MenuMusic() {
  Song song(76, 8, 1);
  const std::vector<Chord> chords = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62},
                                     {57, 60, 64}, {53, 57, 60}, {52, 55, 59}, {55, 59, 62}};
  song.Pads(chords, 0.22f, 3.0);
  song.Bass(chords, 0.35f, {0.0, 2.5}, false);
  song.Arp(chords, 0.16f, 0.5, 12, 0.996);
  // Each row is start beat, length in beats and MIDI note. The last one ends at beat 32, the end
  // of the eight bars.
  const double melody[][3] = {{2, 1.5, 76},  {3.5, 0.5, 74}, {4, 2, 72},   {6, 2, 69},   {8, 1, 67},
                              {9, 1, 72},    {10, 2, 76},    {12, 3, 74},  {16, 1, 76},  {17, 2, 81},
                              {19, 1, 79},   {20, 2, 77},    {22, 1, 76},  {23, 1, 72},  {24, 2, 71},
                              {26, 2, 76},   {28, 2, 74},    {30, 2, 71}};
  for (const auto& n : melody) song.Add(LeadNote(MidiHz(n[2]), n[1] * song.beat * 0.95), n[0], 0.2f, 0.1f);
  return song.Finish(0.4f, 0.82f);
}

// C major, hopeful: C G Am F / C G F G / Am F C G / F G C C.
Stereo CreditsMusic() {
  Song song(96, 16, 2);
  const std::vector<Chord> chords = {{48, 52, 55}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60},
                                     {48, 52, 55}, {55, 59, 62}, {53, 57, 60}, {55, 59, 62},
                                     {57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62},
                                     {53, 57, 60}, {55, 59, 62}, {48, 52, 55}, {48, 52, 55}};
  song.Pads(chords, 0.16f, 3.5);
  song.Bass(chords, 0.32f, {0.0, 1.5, 2.0, 3.5}, true);
  song.Arp(chords, 0.12f, 0.5, 12, 0.995);
  // The rhythm adds up to four beats, so each bar's melody ends where the next begins.
  song.Melody(chords, 0.2f, {1.0, 0.5, 0.5, 2.0}, 12);
  song.Drums(16, {0.0, 2.0}, {}, 1.0, 0.35f);
  return song.Finish(0.35f, 0.8f);
}

// D minor, slow and wide: Dm Bb F C / Dm Bb Gm A.
Stereo ExploreMusic() {
  Song song(66, 8, 3);
  const std::vector<Chord> chords = {{50, 53, 57}, {46, 50, 53}, {53, 57, 60}, {48, 52, 55},
                                     {50, 53, 57}, {46, 50, 53}, {55, 58, 62}, {57, 61, 64}};
  song.Pads(chords, 0.24f, 2.2);
  song.Bass(chords, 0.3f, {0.0}, false);
  for (size_t bar = 0; bar < chords.size(); ++bar) {  // sparse bell-like plucks
    for (int k = 0; k < 3; ++k) {
      // Picks a random tone of the bar's chord, two octaves up, so the plucks fit the pads under
      // them.
      const int note = chords[bar][song.rng.NextU() % 3] + 24;
      song.Add(PluckNote(MidiHz(note), 1.4, 300 + static_cast<uint32_t>(bar * 3 + k), 0.998), bar * 4.0 + k * 1.5,
               0.14f, k % 2 ? 0.6f : -0.6f);
    }
  }
  return song.Finish(0.5f, 0.86f);
}

// E minor, driving: Em C D Bm ×2, Em C Am B ×2.
Stereo MissionMusic() {
  Song song(118, 16, 4);
  const std::vector<Chord> a = {{52, 55, 59}, {48, 52, 55}, {50, 54, 57}, {47, 50, 54}};
  const std::vector<Chord> b = {{52, 55, 59}, {48, 52, 55}, {45, 48, 52}, {47, 51, 54}};
  // Two passes of each four-bar pattern make 16 chords, matching the 16 bars given to Song. More
  // chords than bars would spill past the loop's end and be folded over its start.
  std::vector<Chord> chords = Repeat(a, 2);
  const auto second = Repeat(b, 2);
  chords.insert(chords.end(), second.begin(), second.end());
  song.Pads(chords, 0.12f, 3.0);
  song.Bass(chords, 0.34f, {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5}, false);
  song.Arp(chords, 0.1f, 0.25, 12, 0.993);
  song.Drums(16, {0.0, 1.5, 2.0}, {1.0, 3.0}, 0.5, 0.5f);
  song.Melody(chords, 0.12f, {1.5, 1.5, 1.0}, 12);
  return song.Finish(0.25f, 0.78f);
}

// C minor, intense: Cm Ab Bb G.
Stereo BattleMusic() {
  Song song(140, 16, 5);
  // Four chords four times over fill the 16 bars.
  const std::vector<Chord> chords = Repeat({{48, 51, 55}, {44, 48, 51}, {46, 50, 53}, {43, 47, 50}}, 4);
  song.Pads(chords, 0.12f, 5.0);
  song.Bass(chords, 0.34f, {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5}, true);
  song.Arp(chords, 0.1f, 0.25, 24, 0.992);
  song.Drums(16, {0.0, 1.0, 2.0, 3.0, 3.5}, {1.0, 3.0}, 0.25, 0.55f);
  for (size_t bar = 0; bar < chords.size(); ++bar) {  // stabs on the off-beats
    // Each stab is the whole chord an octave up, one tone per side and one in the middle.
    for (double at : {0.5, 1.75, 3.0}) {
      for (int k = 0; k < 3; ++k) {
        song.Add(LeadNote(MidiHz(chords[bar][k] + 12), 0.18 * song.beat * 2), bar * 4.0 + at, 0.08f, -0.3f + 0.3f * k);
      }
    }
  }
  return song.Finish(0.22f, 0.75f);
}

// A low, slowly breathing drone, every cycle a whole number per loop.
Stereo SpaceAmbience() {
  // The slow swings of 6, 8 and 12 s and all three drone pitches fit a whole number of times into
  // 24 s; 82.5 Hz makes 1980 cycles. The drone thus meets itself at the seam, and the 2 s extra
  // are there to blend the noise.
  const double loop = 24.0, fade = 2.0;
  Stereo s(Samples(loop + fade));
  for (int side = 0; side < 2; ++side) {
    Buf& b = side ? s.right : s.left;
    Rng rng(900 + static_cast<uint32_t>(side));
    Biquad lp;
    for (size_t i = 0; i < b.size(); ++i) {
      const double t = Time(i);
      // The cutoff moves between 100 and 340 Hz. Using side as a phase offset makes the two
      // channels swell at different moments.
      lp.Set(Biquad::Low, 220 + 120 * std::sin(kTau * t / 8.0 + side), 0.9);
      const double drone = 0.5 * std::sin(kTau * 55 * t) + 0.3 * std::sin(kTau * 82.5 * t + side) +
                           0.15 * std::sin(kTau * 110 * t) * (0.5 + 0.5 * std::sin(kTau * t / 12.0));
      b[i] = static_cast<float>(lp.Process(rng.Noise()) * 2.5 + drone * (0.7 + 0.3 * std::sin(kTau * t / 6.0)));
    }
    // This shortens the channel to the loop length; both sides are the same length again once the
    // second pass is done.
    b = CrossfadeLoop(b, Samples(loop));
    RemoveDc(b);
  }
  Normalise(s, 0.8f);
  return s;
}

// Short musical cues: a rising fanfare, a falling one and a dark swell.
Stereo Stinger(const std::vector<std::array<double, 3>>& notes, const Chord& chord, double seconds, float padGain) {
  // At 60 BPM one beat is one second, so the start and length of each note are given in seconds.
  const double bpm = 60.0;
  Song song(bpm, 1, 6);
  // Replaces the one-bar length and its 5 s overhang, because a cue plays once and has nothing to
  // fold.
  song.length = Samples(seconds);
  song.mix = Stereo(Samples(seconds));
  // The pad is 1.4 s shorter than the cue and rings for 1.2 s more, so it ends 0.2 s before the
  // buffer does.
  for (int k = 0; k < 3; ++k) song.Add(PadNote(MidiHz(chord[k]), seconds - 1.4, 3.0), 0.0, padGain, -0.4f + 0.4f * k);
  for (const auto& n : notes) song.Add(LeadNote(MidiHz(n[2]), n[1] * 0.95), n[0], 0.35f, 0.0f);
  Reverb(song.mix, 0.35f, 0.8f, 1);
  // The reverb is cut off at the end of the buffer, and the 0.4 s fade hides that. Levelling
  // follows, as fading can lower the peak.
  FadeEnds(song.mix.left, 0.003, 0.4);
  FadeEnds(song.mix.right, 0.003, 0.4);
  Normalise(song.mix, 0.85f);
  return song.mix;
}

}  // namespace

// Pairs each file name with the function that renders it. The pieces are only named here, not
// called, so building the list renders no sound.
std::vector<MusicRecipe> MusicRecipes() {
  return {
      {"MenuMusic.ogg", MenuMusic},
      {"CreditsMusic.ogg", CreditsMusic},
      {"ExploreMusic.ogg", ExploreMusic},
      {"MissionMusic.ogg", MissionMusic},
      {"BattleMusic.ogg", BattleMusic},
      {"SpaceAmbience.ogg", SpaceAmbience},
      {"MissionSuccess.ogg",
       [] { return Stinger({{0, 0.25, 72}, {0.25, 0.25, 76}, {0.5, 0.25, 79}, {0.75, 1.5, 84}}, {60, 64, 67}, 3.2, 0.2f); }},
      {"MissionFailure.ogg",
       [] { return Stinger({{0, 0.5, 69}, {0.5, 0.5, 65}, {1.0, 1.6, 62}}, {50, 53, 57}, 3.4, 0.2f); }},
      {"DeathStinger.ogg", [] { return Stinger({{0.3, 2.0, 50}}, {38, 45, 53}, 4.0, 0.35f); }},
  };
}

}  // namespace soundgen
