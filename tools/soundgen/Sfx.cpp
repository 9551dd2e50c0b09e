/*
 * Builds each sound effect sample by sample from oscillators, seeded noise and filters, and lists
 * the generators in a table. The building blocks return raw buffers, which the effect functions
 * layer with Mix, giving a layer its start offset and gain. Finish then closes a one-shot and
 * FinishLoop a loop, so the gains inside an effect set the balance of its layers and not its final
 * loudness. The generators share no state, as their oscillators, filters and random generators are
 * locals, and a sound is rendered only when its table entry is called.
 */
#include "tools/soundgen/Sfx.h"

namespace soundgen {
namespace {

// ------------------------------------------------------------ building blocks

// A bell-like tone: a few partials, each decaying at its own rate.
Buf Bell(double hz, double seconds, double tau, const std::vector<std::pair<double, double>>& partials) {
  // A partial is a pair: frequency as a multiple of hz, then amplitude. The amplitudes are not
  // scaled to sum to 1, so a bell can exceed full scale until the effect is finished.
  Buf b = Make(seconds);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    double v = 0.0;
    for (size_t p = 0; p < partials.size(); ++p) {
      // Later partials die faster: partial p decays with tau / (1 + 0.6p). With tau 0.35 the first
      // three get 0.35, 0.22 and 0.16 s, so the order of the list matters as well as its values.
      v += partials[p].second * std::sin(kTau * hz * partials[p].first * t) * std::exp(-t / (tau / (1.0 + p * 0.6)));
    }
    b[i] = static_cast<float>(v * std::min(1.0, t / 0.002));
  }
  return b;
}

// Filtered noise burst with its own envelope.
Buf NoiseBurst(uint32_t seed, double seconds, Biquad::Kind kind, double hz, double q, double attack, double tau) {
  Buf b = Make(seconds);
  Rng rng(seed);
  Biquad f;
  f.Set(kind, hz, q);
  for (size_t i = 0; i < b.size(); ++i) b[i] = f.Process(rng.Noise()) * Pluck(Time(i), attack, tau);
  return b;
}

// A pitch-dropping sine: kicks, thumps, booms.
Buf Thump(double fromHz, double toHz, double dropTau, double seconds, double tau) {
  Buf b = Make(seconds);
  Sine osc;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // The pitch closes in on toHz exponentially: from 160 to 60 Hz with dropTau 0.03 it is about
    // 97 Hz after 30 ms.
    const double hz = toHz + (fromHz - toHz) * std::exp(-t / dropTau);
    b[i] = osc.Next(hz) * Pluck(t, 0.002, tau);
  }
  return b;
}

// Explosion: a noise body whose brightness falls, a sub boom and crackle.
Buf Explosion(uint32_t seed, double seconds, double brightness, double boomHz, double bodyTau) {
  Buf b = Make(seconds);
  Rng rng(seed);
  Biquad low, low2;
  Sine boom;
  Rumble rumble(90.0);
  double crackle = 0.0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // Brightness is the extra height of the cutoff at the start, in Hz. With brightness 2600 and
    // bodyTau 0.8 the cutoff opens at 2780 Hz, is down to about 1136 Hz after 0.4 s and settles
    // towards 180.
    const double cutoff = 180.0 + brightness * std::exp(-t / (bodyTau * 0.5));
    low.Set(Biquad::Low, cutoff, 0.7);
    low2.Set(Biquad::Low, cutoff * 1.2, 0.6);
    // Body, rumble and crackle draw from one generator, so adding, removing or moving a draw
    // changes all the noise after it.
    const float n = rng.Noise();
    double v = low2.Process(low.Process(n)) * Pluck(t, 0.004, bodyTau) * 1.4;
    v += rumble.Next(rng) * 4.0 * Pluck(t, 0.02, bodyTau * 1.6);
    const double hz = boomHz * (0.55 + 0.45 * std::exp(-t / 0.12));
    v += boom.Next(hz) * Pluck(t, 0.003, bodyTau * 0.7) * 0.9;
    // A crackle is a random jump that shrinks by 7% per sample, halving in about ten samples. Its
    // chance fades with the body, so the pops thin out as the blast dies.
    if (rng.Unit() < 0.004 * std::exp(-t / (bodyTau * 0.8))) crackle = rng.Noise();
    crackle *= 0.93;
    v += crackle * 0.5;
    // tanh squeezes the sum of the layers into -1..1, adding grit where they pile up instead of
    // clipping hard.
    b[i] = static_cast<float>(std::tanh(v * 1.2));
  }
  return b;
}

// Beeps of one tone at the given start times.
Buf Beeps(double seconds, double hz, double length, const std::vector<double>& starts, double harmonic) {
  Buf b = Make(seconds);
  for (double s : starts) {
    for (size_t i = Samples(s); i < b.size(); ++i) {
      // Time counts from the beep's own start, so the beeps all begin near phase zero and sound
      // alike.
      const double t = Time(i) - s;
      // The extra 0.01 s leaves room for the release passed to Gate below; stopping at length
      // would cut the tone off with a click.
      if (t > length + 0.01) break;
      const double env = Gate(t, length, 0.004, 0.01);
      b[i] += static_cast<float>(env * (std::sin(kTau * hz * t) + harmonic * std::sin(kTau * 2 * hz * t)));
    }
  }
  return b;
}

// The order matters: an offset removed after the fades would lift the faded ends off zero, and
// both steps can change the peak, so the level is set last.
Buf Finish(Buf b, double fadeOut = 0.01) {
  RemoveDc(b);
  FadeEnds(b, 0.002, fadeOut);
  Normalise(b, 0.89f);
  return b;
}

// The render may run past loopSeconds, the surplus being material for the crossfade over the seam.
// There is no FadeEnds here, as fading the ends would leave a dip on every repeat.
Buf FinishLoop(const Buf& render, double loopSeconds) {
  Buf b = CrossfadeLoop(render, Samples(loopSeconds));
  RemoveDc(b);
  Normalise(b, 0.89f);
  return b;
}

// ------------------------------------------------------------ interface

Buf UiHover() {
  Buf b = Make(0.09);
  Sine a, c;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double hz = 1500.0 + 250.0 * std::min(1.0, t / 0.03);
    b[i] = (a.Next(hz) + 0.2f * c.Next(hz * 2.0)) * Pluck(t, 0.004, 0.022);
  }
  return Finish(b);
}

Buf UiClick() {
  Buf b = NoiseBurst(11, 0.08, Biquad::Band, 3200, 1.2, 0.0005, 0.004);
  // Scaling comes before the Mix, so it lifts only the noise tick and not the thump.
  Scale(b, 2.5f);
  Mix(b, Thump(1300, 800, 0.01, 0.08, 0.018));
  return Finish(b);
}

Buf UiRefuse() {
  Buf b = Make(0.32);
  Saw s1, s2;
  Biquad lp;
  lp.Set(Biquad::Low, 1400, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // Two pulses, 0 to 0.1 s and 0.15 to 0.27 s. The second Gate gets negative times until 0.15 s
    // and must be silent for them; its 0.04 s release ends at 0.31 s, just inside the 0.32 s
    // buffer.
    const double env = Gate(t, 0.1, 0.005, 0.02) + Gate(t - 0.15, 0.12, 0.005, 0.04);
    b[i] = lp.Process((s1.Next(170) + s2.Next(179)) * 0.5f) * static_cast<float>(env);
  }
  return Finish(b);
}

Buf Purchase() {
  Buf b = NoiseBurst(12, 0.9, Biquad::Band, 4500, 2.0, 0.0005, 0.008);
  Mix(b, Bell(1568, 0.85, 0.35, {{1, 1}, {2.76, 0.3}, {5.4, 0.1}}), Samples(0.04), 0.6f);
  Mix(b, Bell(2637, 0.75, 0.4, {{1, 1}, {2.76, 0.25}}), Samples(0.12), 0.5f);
  return Finish(b, 0.05);
}

Buf Equip() {
  Buf b = Thump(110, 55, 0.03, 0.55, 0.09);
  Mix(b, Bell(420, 0.5, 0.16, {{1, 0.6}, {2.69, 0.5}, {5.5, 0.3}}), Samples(0.01), 0.5f);
  Mix(b, NoiseBurst(13, 0.1, Biquad::Band, 2500, 1.0, 0.0005, 0.01), 0, 1.5f);
  Mix(b, Bell(880, 0.4, 0.1, {{1, 1}, {2.4, 0.3}}), Samples(0.09), 0.25f);
  return Finish(b, 0.05);
}

Buf Unequip() {
  Buf b = Bell(520, 0.5, 0.12, {{1, 0.6}, {2.69, 0.4}, {5.5, 0.2}});
  Saw s;
  Biquad lp;
  lp.Set(Biquad::Low, 900, 0.7);
  for (size_t i = Samples(0.06); i < b.size(); ++i) {
    const double t = Time(i) - 0.06;
    b[i] += 0.4f * lp.Process(s.Next(500.0 * std::exp(-t / 0.12) + 120.0)) * Pluck(t, 0.005, 0.08);
  }
  Mix(b, Thump(90, 50, 0.02, 0.3, 0.05), Samples(0.05), 0.6f);
  return Finish(b, 0.05);
}

Buf Chime(double first, double second) {
  Buf b = Make(1.1);
  Mix(b, Bell(first, 0.9, 0.35, {{1, 1}, {2, 0.25}, {3, 0.1}}), 0, 0.7f);
  Mix(b, Bell(second, 0.9, 0.4, {{1, 1}, {2, 0.25}, {3, 0.1}}), Samples(0.14), 0.7f);
  return Finish(b, 0.1);
}

// ------------------------------------------------------------ weapons

Buf Laser(double top, double bottom, double drop, double seconds, double buzz, uint32_t seed) {
  Buf b = Make(seconds);
  Sine a;
  Saw s;
  Biquad lp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double hz = bottom + (top - bottom) * std::exp(-t / drop);
    lp.Set(Biquad::Low, 2500 + hz * 2, 0.8);
    // buzz is a 0..1 balance between the sine and a saw an octave below: 0.25 for the player, 0.6
    // for the rougher enemy shot.
    const float tone = a.Next(hz) * (1.0f - static_cast<float>(buzz)) + lp.Process(s.Next(hz * 0.5)) * static_cast<float>(buzz);
    // The envelope sits outside tanh, so the shot fades without losing its saturated tone. Its
    // decay time scales with the length: 0.078 s for a shot of 0.26 s.
    b[i] = static_cast<float>(std::tanh(2.0 * tone)) * Pluck(t, 0.001, seconds * 0.3);
  }
  Mix(b, NoiseBurst(seed, 0.04, Biquad::High, 3000, 0.7, 0.0005, 0.006), 0, 0.4f);
  return Finish(b);
}

Buf Overheat() {
  Buf b = Make(1.1);
  Rng rng(21);
  Biquad bp;
  Sine tone;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // The hiss darkens evenly from 3200 to 1400 Hz. The 1.1 is the buffer length, so the two must
    // change together, or a longer buffer drives the centre too low.
    bp.Set(Biquad::Band, 3200 - 1800 * (t / 1.1), 1.5);
    const double env = std::min(1.0, t / 0.03) * std::exp(-t / 0.45);
    b[i] = static_cast<float>(bp.Process(rng.Noise()) * env * 2.0);
    b[i] += 0.35f * tone.Next(620 - 300 * std::min(1.0, t / 0.5)) * Pluck(t, 0.01, 0.25);
  }
  return Finish(b, 0.1);
}

Buf ChargeLoop() {
  const double loop = 1.0, fade = 0.1;
  Buf b = Make(loop + fade);
  Rng rng(22);
  Biquad bp;
  bp.Set(Biquad::Band, 2400, 3.0);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double trem = 0.75 + 0.25 * std::sin(kTau * 8 * t);
    // These tones, the 8 Hz tremolo and the 6 Hz wobble all complete whole cycles in the 1 s loop,
    // so they meet themselves at the seam and only the noise relies on the crossfade.
    const double v = std::sin(kTau * 200 * t) + 0.5 * std::sin(kTau * 300 * t) + 0.3 * std::sin(kTau * 401 * t) +
                     0.15 * std::sin(kTau * 600 * t + 3 * std::sin(kTau * 6 * t));
    b[i] = static_cast<float>(v * trem * 0.5 + bp.Process(rng.Noise()) * 0.6);
  }
  return FinishLoop(b, loop);
}

Buf BeamFire() {
  Buf b = Make(0.9);
  Saw s1, s2;
  Biquad lp;
  Rng rng(23);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double hz = 55 + 300 * std::exp(-t / 0.12);
    lp.Set(Biquad::Low, 600 + 7000 * std::exp(-t / 0.15), 1.0);
    const float v = lp.Process(s1.Next(hz) + s2.Next(hz * 1.503) * 0.6f + rng.Noise() * 0.4f);
    b[i] = static_cast<float>(std::tanh(1.5 * v)) * Pluck(t, 0.002, 0.28);
  }
  Mix(b, Thump(140, 45, 0.05, 0.6, 0.2), 0, 0.9f);
  return Finish(b, 0.08);
}

Buf RailBeamLoop() {
  const double loop = 1.0, fade = 0.15;
  Buf b = Make(loop + fade);
  Saw s1, s2;
  Biquad lp, bp;
  lp.Set(Biquad::Low, 1500, 0.9);
  bp.Set(Biquad::Band, 3500, 2.0);
  Rng rng(24);
  float crackle = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const float am = static_cast<float>(0.8 + 0.2 * std::sin(kTau * 12 * t));
    if (rng.Unit() < 0.0015f) crackle = rng.Noise();
    crackle *= 0.97f;
    // The 0.7 Hz beat between the saws does not fit a 1 s loop, so the 0.15 s of surplus is needed
    // to hide the jump.
    b[i] = lp.Process(s1.Next(110) + s2.Next(110.7) * 0.8f) * am + bp.Process(rng.Noise()) * 0.5f + crackle * 0.4f;
  }
  return FinishLoop(b, loop);
}

Buf RailBeamEnd() {
  Buf b = Make(0.5);
  Sine s;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // Falls from 440 towards 110 Hz, the pitch of the first saw in RailBeamLoop, so it can follow
    // on from that loop.
    b[i] = s.Next(110 + 330 * std::exp(-t / 0.1)) * Pluck(t, 0.003, 0.12);
  }
  Mix(b, NoiseBurst(25, 0.4, Biquad::High, 2500, 0.7, 0.002, 0.08), 0, 0.5f);
  return Finish(b, 0.05);
}

Buf MissileLaunch() {
  Buf b = Make(1.5);
  Rng rng(26);
  Biquad bp;
  Rumble rumble(150.0);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    bp.Set(Biquad::Band, 500 + 2500 * std::min(1.0, t / 0.6), 1.2);
    const double env = std::min(1.0, t / 0.08) * std::exp(-t / 0.5);
    b[i] = static_cast<float>(bp.Process(rng.Noise()) * env * 2.2 + rumble.Next(rng) * 3.5 * env);
  }
  Mix(b, NoiseBurst(27, 0.1, Biquad::Low, 1500, 0.7, 0.001, 0.02), 0, 1.5f);
  Mix(b, Thump(160, 60, 0.03, 0.3, 0.06), 0, 0.7f);
  return Finish(b, 0.1);
}

// The buffer has no surplus beyond the loop, but the second beep is over by 0.33 s, so the seam
// falls in silence. Starts 0.25 s apart keep the beat even across it.
Buf LockSeekLoop() { return FinishLoop(Beeps(0.5, 1000, 0.07, {0.0, 0.25}, 0.2), 0.5); }

Buf LockOn() {
  Buf b = Beeps(0.5, 1600, 0.04, {0.0, 0.06, 0.12}, 0.15);
  Mix(b, Beeps(0.5, 1600, 0.26, {0.18}, 0.15));
  return Finish(b, 0.03);
}

Buf FlareLaunch() {
  Buf b = Thump(300, 120, 0.02, 0.8, 0.05);
  Rng rng(28);
  Biquad hp;
  hp.Set(Biquad::High, 2500, 0.7);
  float crackle = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    if (rng.Unit() < 0.01f) crackle = rng.Noise();
    crackle *= 0.9f;
    b[i] += (hp.Process(rng.Noise()) * 0.6f + crackle * 0.5f) * Pluck(t, 0.01, 0.25);
  }
  return Finish(b, 0.05);
}

Buf FlareBurnout() {
  Buf b = NoiseBurst(29, 0.55, Biquad::High, 3000, 0.7, 0.02, 0.12);
  return Finish(b, 0.05);
}

// ------------------------------------------------------------ impacts and explosions

Buf ShieldHit(uint32_t seed) {
  Buf b = Make(0.6);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double wob = 1.0 + 0.03 * std::sin(kTau * 40 * t);
    // The ratios 1 : 1.503 : 2.344 are not whole, which gives a glassy ring. The seed reaches only
    // the noise tick, so the variants differ in nothing else.
    const double v = std::sin(kTau * 900 * wob * t) + 0.6 * std::sin(kTau * 1353 * wob * t) + 0.4 * std::sin(kTau * 2110 * t);
    b[i] = static_cast<float>(v * std::exp(-t / 0.12) * std::min(1.0, t / 0.002));
  }
  Mix(b, NoiseBurst(seed, 0.1, Biquad::High, 4000, 0.7, 0.0005, 0.015), 0, 1.2f);
  return Finish(b, 0.05);
}

Buf HullHit(uint32_t seed, double base) {
  Buf b = Bell(base, 0.6, 0.18, {{1, 0.7}, {2.54, 0.6}, {4.56, 0.4}, {7.13, 0.25}});
  Mix(b, NoiseBurst(seed, 0.2, Biquad::Low, 2500, 0.7, 0.0005, 0.03), 0, 1.6f);
  Mix(b, Thump(130, 60, 0.02, 0.3, 0.06), 0, 0.8f);
  return Finish(b, 0.05);
}

Buf ShieldBreak() {
  Buf b = Make(1.3);
  Rng rng(31);
  for (int g = 0; g < 60; ++g) {  // glassy shards
    // The product of two random numbers crowds the shards towards the start: with numbers from 0
    // to 1 the mean is 0.1 s, not 0.2 s, while the last can still begin near 0.4 s.
    const double start = 0.4 * rng.Unit() * rng.Unit();
    const double hz = 2500 + 5000 * rng.Unit();
    Mix(b, Bell(hz, 0.25, 0.05, {{1, 1}, {1.9, 0.3}}), Samples(start), 0.12f);
  }
  Sine s;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    b[i] += 0.7f * s.Next(200 + 1800 * std::exp(-t / 0.2)) * Pluck(t, 0.003, 0.3);
  }
  Mix(b, NoiseBurst(32, 0.6, Biquad::High, 1500, 0.7, 0.001, 0.1), 0, 0.8f);
  return Finish(b, 0.1);
}

Buf ShieldRechargeLoop() {
  const double loop = 2.0, fade = 0.2;
  Buf b = Make(loop + fade);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double swell = 0.7 + 0.3 * std::sin(kTau * 2 * t);
    // All the tones and modulators are whole numbers of Hz, so they repeat exactly in the 2 s
    // loop; keep that when retuning.
    const double v = std::sin(kTau * 220 * t) + 0.5 * std::sin(kTau * 330 * t) + 0.3 * std::sin(kTau * 440 * t) +
                     0.2 * std::sin(kTau * 880 * t) * (0.5 + 0.5 * std::sin(kTau * 3 * t));
    b[i] = static_cast<float>(v * swell);
  }
  return FinishLoop(b, loop);
}

Buf ShieldFull() {
  Buf b = Make(1.0);
  Mix(b, Bell(MidiHz(84), 0.9, 0.3, {{1, 1}, {2, 0.2}}), 0, 0.6f);
  Mix(b, Bell(MidiHz(88), 0.8, 0.3, {{1, 1}, {2, 0.2}}), Samples(0.07), 0.5f);
  Mix(b, Bell(MidiHz(91), 0.7, 0.35, {{1, 1}, {2, 0.2}}), Samples(0.14), 0.5f);
  return Finish(b, 0.1);
}

Buf Pickup() {
  Buf b = Make(0.75);
  const double notes[] = {84, 88, 91, 96};
  for (int k = 0; k < 4; ++k) Mix(b, Bell(MidiHz(notes[k]), 0.5, 0.15, {{1, 1}, {3, 0.15}}), Samples(0.055 * k), 0.45f);
  return Finish(b, 0.08);
}

Buf Bump() {
  Buf b = Thump(95, 45, 0.04, 0.6, 0.12);
  Mix(b, Bell(210, 0.5, 0.1, {{1, 0.5}, {2.47, 0.4}}), 0, 0.4f);
  Mix(b, NoiseBurst(33, 0.3, Biquad::Low, 700, 0.7, 0.001, 0.05), 0, 2.0f);
  return Finish(b, 0.05);
}

Buf AsteroidImpact() {
  Buf b = Thump(80, 42, 0.05, 0.7, 0.14);
  Mix(b, NoiseBurst(34, 0.5, Biquad::Low, 900, 0.7, 0.001, 0.08), 0, 2.0f);
  Rng rng(35);
  for (int g = 0; g < 12; ++g) {
    Mix(b, NoiseBurst(100 + g, 0.05, Biquad::Band, 800 + 1500 * rng.Unit(), 2.0, 0.001, 0.008),
        Samples(0.15 * rng.Unit()), 0.6f);
  }
  return Finish(b, 0.05);
}

Buf AsteroidBreak() {
  Buf b = Explosion(36, 1.8, 2500, 55, 0.45);
  Rng rng(37);
  for (int g = 0; g < 40; ++g) {  // grinding rock
    Mix(b, NoiseBurst(200 + g, 0.06, Biquad::Band, 600 + 2000 * rng.Unit(), 1.5, 0.001, 0.012),
        Samples(0.5 * rng.Unit()), 0.35f);
  }
  return Finish(b, 0.1);
}

// ------------------------------------------------------------ ship

Buf EngineLoop() {
  const double loop = 2.0, fade = 0.25;
  Buf b = Make(loop + fade);
  Saw s1, s2;
  Biquad lp;
  lp.Set(Biquad::Low, 420, 0.8);
  Rumble rumble(260.0);
  Rng rng(41);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // The 1.5 Hz wobble makes three whole turns in 2 s, but the 82.6 Hz saw makes 165.2, so the
    // seam depends on the 0.25 s surplus.
    const double wobble = 1.0 + 0.004 * std::sin(kTau * 1.5 * t);
    const float tone = lp.Process(s1.Next(55 * wobble) + s2.Next(82.6) * 0.5f);
    const float hum = static_cast<float>(0.6 * std::sin(kTau * 110 * t) + 0.25 * std::sin(kTau * 165 * t));
    b[i] = tone * 0.9f + hum * 0.5f + rumble.Next(rng) * 2.0f;
  }
  return FinishLoop(b, loop);
}

Buf ThrusterPuff() {
  Buf b = NoiseBurst(42, 0.35, Biquad::Band, 1100, 0.8, 0.012, 0.07);
  Mix(b, NoiseBurst(43, 0.35, Biquad::Low, 400, 0.7, 0.01, 0.06), 0, 1.5f);
  return Finish(b, 0.05);
}

Buf BoostStart() {
  Buf b = Make(0.8);
  Rng rng(44);
  Biquad bp;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    bp.Set(Biquad::Band, 400 + 2200 * std::min(1.0, t / 0.35), 1.0);
    b[i] = static_cast<float>(bp.Process(rng.Noise()) * std::min(1.0, t / 0.05) * std::exp(-t / 0.3) * 2.0);
  }
  Mix(b, Thump(120, 50, 0.04, 0.4, 0.1), 0, 0.7f);
  return Finish(b, 0.05);
}

Buf BoostLoop() {
  const double loop = 1.5, fade = 0.25;
  Buf b = Make(loop + fade);
  Rng rng(45);
  Biquad lp, bp;
  lp.Set(Biquad::Low, 900, 0.7);
  bp.Set(Biquad::Band, 2400, 1.2);
  Saw s;
  Biquad slp;
  slp.Set(Biquad::Low, 300, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // 21 flutter cycles and 120 saw cycles fit the 1.5 s loop exactly, leaving only the noise to
    // be crossfaded.
    const float flutter = static_cast<float>(0.85 + 0.15 * std::sin(kTau * 14 * t));
    b[i] = (lp.Process(rng.Noise()) * 1.4f + bp.Process(rng.Noise()) * 0.4f) * flutter + slp.Process(s.Next(80)) * 0.5f;
  }
  return FinishLoop(b, loop);
}

Buf HullRepair() {
  Buf b = Make(0.22);
  Mix(b, Bell(660, 0.1, 0.03, {{1, 1}, {2, 0.2}}), 0, 0.6f);
  Mix(b, Bell(990, 0.12, 0.035, {{1, 1}, {2, 0.2}}), Samples(0.07), 0.6f);
  return Finish(b, 0.03);
}

Buf WarningSlowLoop() { return FinishLoop(Beeps(1.0, 880, 0.12, {0.0, 0.5}, 0.35), 1.0); }

Buf WarningFastLoop() {
  // Starts are a sixth of a second apart, and the next would fall at 3/6 = 0.5 s, where the loop
  // restarts, so the rate stays at six a second across the seam.
  return FinishLoop(Beeps(0.5, 1320, 0.06, {0.0, 1.0 / 6, 2.0 / 6}, 0.3), 0.5);
}

Buf LowHullWarning() {
  Buf b = Make(1.2);
  Saw a, c;
  Biquad lp;
  lp.Set(Biquad::Low, 1800, 0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double env = Gate(t, 0.3, 0.01, 0.05) + Gate(t - 0.45, 0.3, 0.01, 0.08);
    // A blast is 0.15 s of the high tone and then the low one. The 0.45 in fmod must equal the
    // second gate's offset, or the second blast would start at the wrong point of the pattern.
    const double hz = std::fmod(t, 0.45) < 0.15 ? 554.0 : 440.0;
    b[i] = lp.Process(a.Next(hz) + c.Next(hz * 1.005)) * static_cast<float>(env) * 0.5f;
  }
  return Finish(b, 0.1);
}

Buf WarpJump() {
  Buf b = Make(3.4);
  Saw s1, s2;
  Biquad lp, bp;
  Rng rng(46);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double rise = std::min(1.0, t / 2.5);
    // The exponent makes the pitch climb by equal musical steps in equal times: 70 Hz at the
    // start, about 221 Hz at 1.25 s and 700 Hz at 2.5 s.
    const double hz = 70 * std::pow(10.0, rise);
    lp.Set(Biquad::Low, 300 + 4000 * rise, 1.2);
    bp.Set(Biquad::Band, 300 + 3000 * rise, 1.0);
    // Both branches give 1 at 2.5 s, so the swell turns into the collapse without a step.
    const double env = t < 2.5 ? 0.2 + 0.8 * rise : std::exp(-(t - 2.5) / 0.25);
    b[i] = static_cast<float>((lp.Process(s1.Next(hz) + s2.Next(hz * 1.01)) * 0.6 + bp.Process(rng.Noise()) * 1.2) * env);
  }
  // The blast starts where the rise ends, and its 0.9 s fills the 3.4 s buffer exactly; move one
  // of these times and the others must follow.
  Mix(b, Explosion(47, 0.9, 1500, 60, 0.25), Samples(2.5), 0.8f);
  return Finish(b, 0.1);
}

Buf CruiserWarp() {
  Buf b = Make(4.0);
  Rng rng(48);
  Biquad bp;
  Sine low;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    // The square keeps the swell low for long, 0.25 at 0.8 s, before it reaches 1 at 1.6 s and
    // drops.
    const double swell = t < 1.6 ? std::pow(t / 1.6, 2.0) : std::exp(-(t - 1.6) / 0.15);
    bp.Set(Biquad::Band, 200 + 1800 * std::min(1.0, t / 1.6), 0.9);
    b[i] = static_cast<float>((bp.Process(rng.Noise()) * 1.6 + low.Next(40 + 40 * std::min(1.0, t / 1.6)) * 0.8) * swell);
  }
  Mix(b, Explosion(49, 2.4, 1200, 45, 0.7), Samples(1.6), 1.0f);
  return Finish(b, 0.2);
}

}  // namespace

// The loop flag has to agree with the generator: true for those ending in FinishLoop. Functions
// without parameters are listed as they are, and lambdas bind the values of the variants. The
// plain explosions are finished here because Explosion returns a raw buffer that other effects
// also mix in.
std::vector<SfxRecipe> SfxRecipes() {
  return {
      {"UiHover.wav", false, UiHover},
      {"UiClick.wav", false, UiClick},
      {"UiRefuse.wav", false, UiRefuse},
      {"Purchase.wav", false, Purchase},
      {"Equip.wav", false, Equip},
      {"Unequip.wav", false, Unequip},
      {"StationOpen.wav", false, [] { return Chime(MidiHz(76), MidiHz(81)); }},
      {"StationClose.wav", false, [] { return Chime(MidiHz(81), MidiHz(76)); }},
      {"LaserPlayer.wav", false, [] { return Laser(1900, 320, 0.035, 0.26, 0.25, 51); }},
      {"LaserEnemy.wav", false, [] { return Laser(1200, 200, 0.05, 0.3, 0.6, 52); }},
      {"Overheat.wav", false, Overheat},
      {"ChargeLoop.wav", true, ChargeLoop},
      {"BeamFire.wav", false, BeamFire},
      {"RailBeamLoop.wav", true, RailBeamLoop},
      {"RailBeamEnd.wav", false, RailBeamEnd},
      {"MissileLaunch.wav", false, MissileLaunch},
      {"LockSeekLoop.wav", true, LockSeekLoop},
      {"LockOn.wav", false, LockOn},
      {"FlareLaunch.wav", false, FlareLaunch},
      {"FlareBurnout.wav", false, FlareBurnout},
      {"ShieldHit1.wav", false, [] { return ShieldHit(61); }},
      {"ShieldHit2.wav", false, [] { return ShieldHit(62); }},
      {"HullHit1.wav", false, [] { return HullHit(63, 310); }},
      {"HullHit2.wav", false, [] { return HullHit(64, 370); }},
      {"ShieldBreak.wav", false, ShieldBreak},
      {"ShieldRechargeLoop.wav", true, ShieldRechargeLoop},
      {"ShieldFull.wav", false, ShieldFull},
      {"Pickup.wav", false, Pickup},
      {"Bump.wav", false, Bump},
      {"AsteroidImpact.wav", false, AsteroidImpact},
      {"AsteroidBreak.wav", false, AsteroidBreak},
      {"ExplosionLarge1.wav", false, [] { return Finish(Explosion(71, 3.2, 2600, 48, 0.8), 0.3); }},
      {"ExplosionLarge2.wav", false, [] { return Finish(Explosion(72, 3.4, 2200, 42, 0.9), 0.3); }},
      {"ExplosionMedium1.wav", false, [] { return Finish(Explosion(73, 1.6, 4000, 65, 0.35), 0.2); }},
      {"ExplosionMedium2.wav", false, [] { return Finish(Explosion(74, 1.6, 3600, 70, 0.32), 0.2); }},
      {"ExplosionMedium3.wav", false, [] { return Finish(Explosion(75, 1.7, 4400, 60, 0.38), 0.2); }},
      {"ExplosionMissile.wav", false, [] { return Finish(Explosion(76, 1.8, 5000, 75, 0.4), 0.2); }},
      {"EngineLoop.wav", true, EngineLoop},
      {"ThrusterPuff.wav", false, ThrusterPuff},
      {"BoostStart.wav", false, BoostStart},
      {"BoostLoop.wav", true, BoostLoop},
      {"HullRepair.wav", false, HullRepair},
      {"MissileWarningSlow.wav", true, WarningSlowLoop},
      {"MissileWarningFast.wav", true, WarningFastLoop},
      {"LowHullWarning.wav", false, LowHullWarning},
      {"WarpJump.wav", false, WarpJump},
      {"CruiserWarp.wav", false, CruiserWarp},
  };
}

}  // namespace soundgen
