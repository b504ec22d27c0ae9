/*
 * Computes the game's sound effects and music loops from noise, sines and filters instead of
 * reading recordings. Synthesize looks a name up in the Recipes table, seeds an Rng from the name
 * and the seed, and lets the recipe fill a Buffer of doubles; it then scales the peak to the
 * recipe's level and converts to 16 bits. The recipes are built from small pieces such as Click,
 * Thump and Whoosh, laid over one another with Buffer::Mix. They share one random stream, so an
 * added or removed draw changes whatever is drawn after it.
 */
#include "desktop/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace desktop {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = kSynthRate;

// ---- building blocks ------------------------------------------------------------------------------

// splitmix64: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        // The state moves on by a fixed step and the scrambling works on a copy, so a seed of 0 is
        // as good as another.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd, so
    // the result stays below 1.
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Noise() { return Unit() * 2.0 - 1.0; }                                              // [-1, 1)
    double Range(double a, double b) { return a + (b - a) * Unit(); }

private:
    uint64_t state_;
};

// FNV-1a with the seed mixed into its start value, so one name gives another stream for another
// seed. Reading the characters as unsigned gives bytes above 127 the same hash whether or not the
// platform's char is signed.
uint64_t HashName(const std::string& s, uint32_t seed) {
    uint64_t h = 1469598103934665603ull ^ seed;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A state-variable filter (Chamberlin): low, band and high pass from one state, cutoff settable per
// sample so sweeps are cheap.
struct Svf {
    // The state carries over from one sample to the next, so a filter belongs to one signal and
    // must be fed in time order.
    double low = 0, band = 0;
    double q = 0.7;  // damping: 2 is flat, small values ring
    double Band(double in, double cutoff) { Run(in, cutoff); return band; }
    double Low(double in, double cutoff) { Run(in, cutoff); return low; }
    // Low runs the filter first; q * band then uses the band of this same sample. Calling Low or
    // Band as well for one sample would advance the state twice.
    double High(double in, double cutoff) { return in - Low(in, cutoff) - q * band; }
    void Run(double in, double cutoff) {
        // At the upper limit the sine is that of 30 degrees, so f is at most 1. The limit keeps
        // the feedback stable, and a higher cutoff asked for by a recipe is simply held there.
        const double f = 2.0 * std::sin(M_PI * std::clamp(cutoff, 10.0, kRate / 6.0) / kRate);
        // The order matters: low moves with the old band, high is taken from the new low, and band
        // moves last. Another order is another filter and changes the sounds built on it.
        low += f * band;
        const double high = in - low - q * band;
        band += f * high;
    }
};

struct Buffer {
    std::vector<double> s;
    // At least one sample is made even for a length of zero, which the modulo in Mix and the
    // indexing from the end in FadeOut depend on.
    explicit Buffer(double seconds) : s(static_cast<size_t>(std::max(1.0, seconds * kRate)), 0.0) {}
    size_t size() const { return s.size(); }
    double seconds() const { return static_cast<double>(s.size()) / kRate; }
    // Adds `sound` starting at `at` seconds; with wrap the part past the end comes round to the start
    // (loops without a seam).
    void Mix(const Buffer& sound, double at, double gain, bool wrap = false) {
        const long start = std::lround(at * kRate);
        for (size_t i = 0; i < sound.size(); ++i) {
            long k = start + static_cast<long>(i);
            // The second modulo is for negative positions, where % gives a negative remainder: in
            // a buffer of 100 samples, -3 becomes 97 and 103 becomes 3.
            if (wrap) k = ((k % static_cast<long>(size())) + static_cast<long>(size())) % static_cast<long>(size());
            // Without wrap, samples outside the buffer are dropped, so a sound mixed in near the
            // end is cut off and the buffer does not grow.
            if (k < 0 || k >= static_cast<long>(size())) continue;
            s[static_cast<size_t>(k)] += sound.s[i] * gain;
        }
    }
};

double Time(size_t i) { return static_cast<double>(i) / kRate; }
// Falls to 37% after tau seconds and to about 5% after three times tau.
double Decay(double t, double tau) { return std::exp(-t / tau); }
// Rises over `attack` seconds, then decays with time constant tau.
double Env(double t, double attack, double tau) { return (t < attack ? t / attack : 1.0) * Decay(std::max(0.0, t - attack), tau); }
// Fades the last `seconds` of a sound to zero, so nothing clicks when it ends.
void FadeOut(Buffer& b, double seconds) {
    // Limited to the buffer's size, so a sound shorter than the fade is faded as a whole.
    const size_t n = std::min(b.size(), static_cast<size_t>(seconds * kRate));
    // Counts back from the end: the last sample is multiplied by 0, and with n = 4 those before it
    // by 0.25, 0.5 and 0.75.
    for (size_t i = 0; i < n; ++i) b.s[b.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(n);
}

// A short, bright metallic tick: a ringing band of noise and a sine partial.
Buffer Click(Rng& rng, double freq, double tau, double ring = 1.0) {
    // Eight time constants bring the sine down to about 0.0003 of its start, so the click ends
    // quietly without a FadeOut.
    Buffer b(tau * 8 + 0.01);
    Svf f;
    f.q = 0.15;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = Time(i);
        const double burst = rng.Noise() * Decay(t, tau * 0.4);
        // The partial lies at 1.47 times the band's frequency, not at a whole multiple, which
        // sounds like struck metal and not like a note. `ring` scales this sine alone; the noise
        // burst dies away 2.5 times as fast.
        b.s[i] = f.Band(burst, freq) * 1.5 + ring * 0.35 * std::sin(kTwoPi * freq * 1.47 * t) * Decay(t, tau);
    }
    return b;
}

// A dull knock: a falling sine and a little low noise.
Buffer Thump(Rng& rng, double freq, double tau) {
    Buffer b(tau * 7 + 0.01);
    Svf f;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = Time(i);
        // The pitch starts at 2.5 times freq and drops with a time constant of 15 ms: a 90 Hz
        // thump begins at 225 Hz. Adding up the phase keeps the wave continuous while its
        // frequency changes.
        phase += kTwoPi * freq * (1.0 + 1.5 * Decay(t, 0.015)) / kRate;
        b.s[i] = (std::sin(phase) * 0.9 + f.Low(rng.Noise(), freq * 4) * 0.6) * Env(t, 0.002, tau);
    }
    return b;
}

// Noise through a band that sweeps from one frequency to another, shaped like a swing of the arm.
Buffer Whoosh(Rng& rng, double seconds, double from, double to, double peakAt = 0.4) {
    Buffer b(seconds);
    Svf f;
    f.q = 0.5;
    for (size_t i = 0; i < b.size(); ++i) {
        // x runs from 0 to just below 1. The envelope is zero at the start and close to zero at
        // the end, so no fade is needed.
        const double x = Time(i) / seconds;
        const double env = x < peakAt ? x / peakAt : (1.0 - x) / (1.0 - peakAt);
        // The sweep moves by equal ratios, as the ear hears pitch: from 500 to 3500 it passes
        // about 1323 halfway. `from` must be above zero, as it is divided by.
        b.s[i] = f.Band(rng.Noise(), from * std::pow(to / from, x)) * env * env * 2.0;
    }
    return b;
}

// ---- weapons --------------------------------------------------------------------------------------

struct ShotRecipe {
    double seconds;  // the whole sound, tail included
    double tail;     // time constant of the blast's noise
    double body;     // pitch of the chest-thumping low end
    double bright;   // the crack's cutoff at the start
    double echo;     // level of the reflections off the surroundings
};

// One noise sample feeds three layers: a high crack over within milliseconds, a blast whose
// lowpass closes, and a low boom. The echoes are added after the dry shot is complete.
Buffer Shot(Rng& rng, const ShotRecipe& r) {
    Buffer b(r.seconds);
    Svf crack, blast, boom;
    crack.q = 0.9;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = Time(i);
        const double n = rng.Noise();
        const double c = crack.High(n, 1800) * Decay(t, 0.004);
        // The cutoff slides from `bright` down to 15% of it: a pistol's 6000 ends near 900, which
        // makes the tail duller than the start.
        const double cutoff = r.bright * (0.15 + 0.85 * Decay(t, r.tail * 0.6));
        const double bl = blast.Low(n, cutoff) * Env(t, 0.0008, r.tail);
        // The boom starts at three times `body` and settles in a few hundredths of a second: 450
        // Hz down to 150 for the pistol.
        phase += kTwoPi * r.body * (1.0 + 2.0 * Decay(t, 0.01)) / kRate;
        const double bo = std::sin(phase) * Env(t, 0.001, r.tail * 0.8) + boom.Low(n, r.body * 3) * Decay(t, r.tail);
        b.s[i] = c * 0.9 + bl * 1.4 + bo * 0.9;
    }
    // Reflections: a few later, duller copies.
    if (r.echo > 0) {
        // A copy is needed because Mix writes into b; reading from b itself would echo the echoes
        // too.
        Buffer dry = b;
        Svf dull;
        for (auto& v : dry.s) v = dull.Low(v, 1500);
        // Uneven gaps keep the copies from blending into a pitched ring. With an echo of 0.35
        // their gains are 0.35, 0.21, 0.126 and about 0.076.
        const double delays[] = {0.045, 0.083, 0.131, 0.197};
        double gain = r.echo;
        for (double d : delays) {
            b.Mix(dry, d, gain);
            gain *= 0.6;
        }
    }
    // Has to follow the echoes, which can still be sounding where the buffer ends.
    FadeOut(b, 0.03);
    return b;
}

// A reload: magazine out, magazine in, the slide or bolt forward; times as fractions of its length.
struct ReloadRecipe {
    double seconds;
    double pitch;  // the metal's ring; heavier guns ring lower
    std::vector<std::pair<double, char>> events;  // 'o' out, 'i' in, 'r' rack, 's' shell, 'c' cylinder
};

Buffer Reload(Rng& rng, const ReloadRecipe& r) {
    Buffer b(r.seconds);
    for (const auto& [at, kind] : r.events) {
        // In the pistol's 1.1 s reload the event at 0.55 begins at 0.605 s. The parts inside an
        // event keep their own length, so a longer reload spreads the events without slowing them.
        const double t = at * r.seconds;
        switch (kind) {
        case 'o':  // the magazine slides out and drops into the hand
            b.Mix(Whoosh(rng, 0.12, 900, 2500, 0.7), t, 0.35);
            b.Mix(Thump(rng, 180 * r.pitch, 0.02), t + 0.1, 0.5);
            break;
        case 'i':  // the magazine seats with a clack
            b.Mix(Thump(rng, 140 * r.pitch, 0.015), t, 0.6);
            b.Mix(Click(rng, 2600 * r.pitch, 0.012), t + 0.01, 0.9);
            break;
        case 'r':  // slide back and forward
            b.Mix(Click(rng, 1900 * r.pitch, 0.01), t, 0.7);
            b.Mix(Whoosh(rng, 0.09, 1500, 4000, 0.5), t + 0.01, 0.3);
            b.Mix(Click(rng, 2300 * r.pitch, 0.018), t + 0.11, 1.0);
            break;
        case 's':  // a shell pushed into the tube
            b.Mix(Thump(rng, 220 * r.pitch, 0.012), t, 0.5);
            b.Mix(Click(rng, 1700 * r.pitch, 0.01, 0.5), t + 0.03, 0.7);
            break;
        case 'c':  // a revolver's cylinder: a ratchet of small ticks
            // Six ticks 35 ms apart, the last one 0.175 s after the event begins.
            for (int k = 0; k < 6; ++k) b.Mix(Click(rng, 3200 * r.pitch, 0.005, 0.4), t + k * 0.035, 0.5);
            break;
        }
    }
    // The pistol's last click starts at 0.968 s and lasts 0.154 s, past the end at 1.1 s; the fade
    // hides the cut.
    FadeOut(b, 0.02);
    return b;
}

// ---- footsteps ------------------------------------------------------------------------------------

Buffer Step(Rng& rng, char ground) {
    // Metal has no case of its own: the 'm' from Recipes reaches the default, as would a letter
    // not listed here.
    switch (ground) {
    case 'c': {  // concrete: a firm heel and grit
        Buffer b(0.18);
        b.Mix(Thump(rng, 90, 0.018), 0, 0.8);
        Svf f;
        for (size_t i = 0; i < b.size(); ++i) b.s[i] += f.Band(rng.Noise(), 3500) * Env(Time(i), 0.003, 0.025) * 0.5;
        FadeOut(b, 0.02);
        return b;
    }
    case 's': {  // sand: a soft crunch of many grains
        Buffer b(0.26);
        Svf f;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = Time(i);
            // About one sample in twelve carries a strong grain, and the steady noise under it
            // fills the gaps. The lowpass then rounds the grains into a crunch.
            const double grain = rng.Unit() < 0.08 ? rng.Noise() : 0.0;
            b.s[i] = f.Low(grain * 3 + rng.Noise() * 0.3, 2200) * Env(t, 0.03, 0.06);
        }
        FadeOut(b, 0.03);
        return b;
    }
    case 'g': {  // grass: a swish and a soft thud
        Buffer b(0.24);
        b.Mix(Thump(rng, 70, 0.02), 0, 0.4);
        b.Mix(Whoosh(rng, 0.22, 2500, 5000, 0.25), 0, 0.5);
        FadeOut(b, 0.03);
        return b;
    }
    case 'w': {  // wood: a hollow knock
        Buffer b(0.22);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = Time(i);
            // The three tones are not multiples of one another, so they are heard as a knock on
            // something hollow and not as a musical note.
            b.s[i] = (std::sin(kTwoPi * 190 * t) * 0.7 + std::sin(kTwoPi * 340 * t) * 0.4 + std::sin(kTwoPi * 610 * t) * 0.2) *
                     Env(t, 0.002, 0.03);
        }
        b.Mix(Click(rng, 1200, 0.006, 0.2), 0, 0.3);
        FadeOut(b, 0.02);
        return b;
    }
    default: {  // metal: a clang that rings on
        Buffer b(0.4);
        const double partials[] = {410, 1130, 1870, 2760};
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = Time(i);
            double v = 0, g = 0.6;
            for (double p : partials) {
                // The fainter, higher partials ring longer: as g falls from 0.6 to about 0.21, the
                // time constant rises from 0.12 to about 0.2 s.
                v += std::sin(kTwoPi * p * t) * g * Decay(t, 0.12 / (g + 0.4));
                g *= 0.7;
            }
            // A rise over 2 ms takes the edge off the start.
            b.s[i] = v * std::min(1.0, t / 0.002);
        }
        b.Mix(Thump(rng, 100, 0.015), 0, 0.6);
        FadeOut(b, 0.05);
        return b;
    }
    }
}

// ---- voices ---------------------------------------------------------------------------------------

struct Vowel {
    // Centres, in hertz, of the three bands that Voice lets through; their spacing is what makes
    // one vowel sound different from another.
    double f1, f2, f3;
};
constexpr Vowel kAh{730, 1090, 2440}, kUh{640, 1190, 2390}, kOh{570, 840, 2410}, kEh{530, 1840, 2480},
    kHm{300, 900, 2300};

struct VoiceRecipe {
    double seconds;
    double pitchFrom, pitchTo;  // the voice's pitch glides between these
    Vowel vowel;
    double attack;
    double breath;  // share of noise in the voice
    double rough;   // random wobble of the pitch
    double gurgle;  // water: the voice bubbles and chokes
};

Buffer Voice(Rng& rng, const VoiceRecipe& r) {
    Buffer b(r.seconds);
    Svf f1, f2, f3, lp;
    // Low damping makes the filters ring at the vowel's frequencies. At the default of 0.7 the
    // bands would be wide and the vowels hard to tell apart.
    f1.q = 0.18;
    f2.q = 0.22;
    f3.q = 0.25;
    double phase = 0, wobble = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = Time(i), x = t / r.seconds;
        // Follows the noise by 0.2% a sample, which leaves a slow drift instead of a hiss in the
        // pitch.
        wobble += (rng.Noise() * 0.5 - wobble) * 0.002;
        // The square root makes the glide quickest at the start: from 210 to 140 Hz, the voice is
        // already at 175 after a quarter of its length.
        const double pitch = (r.pitchFrom + (r.pitchTo - r.pitchFrom) * std::sqrt(x)) * (1.0 + wobble * r.rough);
        phase += pitch / kRate;
        // This phase counts cycles from 0 to 1, not radians as in Thump, so 1 - 2 * phase is a saw
        // falling from 1 to -1.
        phase -= std::floor(phase);
        // A glottal pulse: a saw with its corner softened, plus breath.
        const double glottal = lp.Low(1.0 - 2.0 * phase, 3000) * (1.0 - r.breath) + rng.Noise() * r.breath;
        double v = f1.Band(glottal, r.vowel.f1) * 1.0 + f2.Band(glottal, r.vowel.f2) * 0.6 + f3.Band(glottal, r.vowel.f3) * 0.3;
        double env = (t < r.attack ? t / r.attack : 1.0) * std::pow(1.0 - x, 0.7);
        // The factor swings between 1 - gurgle and 1: at 0.8 the voice dips to a fifth, at 1 it is
        // choked off entirely. The inner sine makes the rhythm uneven.
        if (r.gurgle > 0) env *= 1.0 - r.gurgle * 0.5 * (1.0 + std::sin(kTwoPi * 11 * t + 3 * std::sin(kTwoPi * 3 * t)));
        b.s[i] = v * env;
    }
    // About fourteen bubbles a second: 7 in the half second of pain_drown, 15 in the 1.1 s of
    // player_die_drown.
    if (r.gurgle > 0) {
        // Bubbles: short rising chirps.
        for (int k = 0; k < static_cast<int>(r.seconds * 14); ++k) {
            const double at = rng.Range(0, r.seconds * 0.9), f0 = rng.Range(300, 700);
            Buffer bubble(0.03);
            for (size_t i = 0; i < bubble.size(); ++i) {
                const double t = Time(i);
                // The factor (1 + 30t) sits inside the phase, so the pitch heard climbs twice as
                // fast, as 1 + 60t: a 500 Hz bubble reaches 1400 Hz after its 30 ms.
                bubble.s[i] = std::sin(kTwoPi * f0 * (1 + t * 30) * t) * Decay(t, 0.008);
            }
            b.Mix(bubble, at, 0.25 * r.gurgle);
        }
    }
    FadeOut(b, 0.03);
    return b;
}

// Breathing hard: air in and out through an open mouth.
Buffer Breath(Rng& rng, double seconds, int breaths) {
    Buffer b(seconds);
    Svf f1, f2;
    f1.q = 0.4;
    f2.q = 0.5;
    // One slot is one breath, in or out: four in a second last 0.25 s apiece. `breaths` must be
    // above zero.
    const double each = seconds / breaths;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = Time(i), x = std::fmod(t, each) / each;
        // Half a sine opens and closes the slot at silence, so the change of level between slots
        // is not heard as a jump. Slots 0, 2 and so on are the softer ones.
        const double env = std::sin(M_PI * x) * (static_cast<int>(t / each) % 2 == 0 ? 0.7 : 1.0);
        const double n = rng.Noise();
        b.s[i] = (f1.Band(n, 1100) + f2.Band(n, 2500) * 0.5) * env * env;
    }
    FadeOut(b, 0.03);
    return b;
}

// ---- explosions -----------------------------------------------------------------------------------

Buffer Explosion(Rng& rng, double seconds, double size) {
    // `size` stretches the decays and adds debris, while `seconds` sets just the length, so a
    // larger size needs more seconds for its tail to die away.
    Buffer b(seconds);
    Svf body, rumble, crack;
    double phase = 0, drift = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = Time(i);
        const double n = rng.Noise();
        drift += (rng.Noise() - drift) * 0.0005;
        // The lowpass closes from 3650 Hz towards 150, more slowly for a larger size: the time
        // constant is 0.08 s at size 1 and 0.144 s at 1.8.
        const double cutoff = 150 + 3500 * Decay(t, 0.08 * size);
        const double blast = body.Low(n, cutoff) * Env(t, 0.002, 0.35 * size);
        // A tone falling from 68 to 38 Hz, with the slow random drift bending it slightly so that
        // it does not hum.
        phase += kTwoPi * (38 + 30 * Decay(t, 0.1)) * (1 + drift * 0.3) / kRate;
        const double low = (std::sin(phase) * 0.8 + rumble.Low(n, 90) * 2.0) * Env(t, 0.005, 0.5 * size);
        const double snap = crack.High(n, 2500) * Decay(t, 0.01);
        b.s[i] = blast * 1.6 + low + snap * 0.8;
    }
    // Debris falling back: scattered small knocks.
    for (int k = 0; k < static_cast<int>(12 * size); ++k) {
        // Knocks begin after the first 0.15 s, clear of the blast, and stop being started at 70%
        // of the length. Size 1 gives 12 of them, size 1.8 gives 21.
        const double at = rng.Range(0.15, seconds * 0.7);
        b.Mix(Click(rng, rng.Range(800, 2500), 0.006, 0.3), at, 0.12 * rng.Unit());
    }
    FadeOut(b, 0.2);
    return b;
}

// ---- music ----------------------------------------------------------------------------------------

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A warm pad note: three detuned saws through a soft lowpass, slow attack and release.
Buffer Pad(double freq, double seconds, double bright) {
    // The extra 0.6 s holds the release: four time constants, down to about 2%. The result is
    // therefore longer than `seconds`.
    Buffer b(seconds + 0.6);
    Svf f;
    // Different starting points keep the three saws from jumping together at the first sample.
    double p[3] = {0, 0.33, 0.66};
    // At 440 Hz the copies lie about 1.8 Hz above and below, and their slow beating gives the pad
    // its warmth.
    const double detune[3] = {1.0, 1.004, 0.996};
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = Time(i);
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            p[k] += freq * detune[k] / kRate;
            p[k] -= std::floor(p[k]);
            v += 1.0 - 2.0 * p[k];
        }
        const double env = std::min(1.0, t / 0.4) * (t > seconds ? Decay(t - seconds, 0.15) : 1.0);
        b.s[i] = f.Low(v / 3.0, freq * bright) * env;
    }
    return b;
}

// A plucked note: a square through a closing lowpass.
Buffer Pluck(double freq, double seconds) {
    Buffer b(seconds);
    Svf f;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = Time(i);
        phase += freq / kRate;
        phase -= std::floor(phase);
        const double sq = phase < 0.5 ? 1.0 : -1.0;
        // The cutoff falls from 7.5 times the note to 1.5 times it, so the pluck starts bright and
        // ends almost as a pure tone.
        b.s[i] = f.Low(sq, freq * (1.5 + 6 * Decay(t, 0.06))) * Env(t, 0.003, 0.12);
    }
    FadeOut(b, 0.01);
    return b;
}

Buffer Bass(double freq, double seconds) {
    Buffer b(seconds);
    Svf f;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = Time(i);
        phase += freq / kRate;
        phase -= std::floor(phase);
        // The cutoff closes from 6 to 2 times the note. The decay depends on `seconds`, so a
        // longer note also dies away more slowly.
        b.s[i] = f.Low(1.0 - 2.0 * phase, freq * (2 + 4 * Decay(t, 0.05))) * Env(t, 0.004, seconds * 0.6);
    }
    FadeOut(b, 0.01);
    return b;
}

Buffer Kick(Rng& rng) { return Thump(rng, 55, 0.08); }
// Noise above 1500 Hz for the wires and a short 190 Hz tone for the skin. At 0.2 s the noise has
// had five time constants, so no fade is needed.
Buffer Snare(Rng& rng) {
    Buffer b(0.2);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = Time(i);
        b.s[i] = f.High(rng.Noise(), 1500) * Decay(t, 0.04) * 0.8 + std::sin(kTwoPi * 190 * t) * Decay(t, 0.02) * 0.5;
    }
    return b;
}
Buffer Hat(Rng& rng) {
    Buffer b(0.05);
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) b.s[i] = f.High(rng.Noise(), 7000) * Decay(Time(i), 0.008);
    return b;
}

// Music takes remainders by the number of chords and of notes in a chord, so neither list may be
// empty. The first note of a chord serves as its root.
struct Song {
    double bpm;
    int bars;
    std::vector<std::vector<int>> chords;  // one chord a bar (midi notes), repeating
    std::vector<int> bassline;             // eighth notes over a bar, offsets from the chord's root, -99 rest
    // Music also reads 'b', a kick and a hat together. It indexes steps 0 to 15 without looking
    // for the end, so the string needs at least 16 characters.
    const char* drums;                     // 16 steps a bar: k kick, s snare, h hat, '.' nothing
    bool arpeggio;
    // The cutoff of the pad's lowpass as a multiple of the note's frequency.
    double padBright;
};

Buffer Music(Rng& rng, const Song& song) {
    // At 120 bpm a beat is 0.5 s and a bar 2 s, so eight bars last 16 s; at 96 bpm they last 20 s.
    // The buffer is exactly that long, since its length is the loop's period.
    const double beat = 60.0 / song.bpm, bar = beat * 4;
    Buffer out(bar * song.bars);
    // Drawn once and reused, so the drum hits of a song are identical. These are the parts of the
    // music that use the random stream.
    const Buffer kick = Kick(rng), snare = Snare(rng), hat = Hat(rng);
    for (int b = 0; b < song.bars; ++b) {
        const auto& chord = song.chords[static_cast<size_t>(b) % song.chords.size()];
        const double t0 = b * bar;
        // A pad with its release outlasts the bar: 1.9 + 0.6 s in a bar of 2 s. The overlap joins
        // the chords, and the last bar's tail wraps round to the first, which hides the loop's
        // seam.
        for (int note : chord) out.Mix(Pad(Midi(note), bar * 0.95, song.padBright), t0, 0.16, true);
        for (size_t k = 0; k < song.bassline.size(); ++k) {
            if (song.bassline[k] == -99) continue;
            // Two octaves below the chord: a root of 57 becomes 33, which is 55 Hz. The steps are
            // eighth notes, half a beat apart.
            out.Mix(Bass(Midi(chord[0] - 24 + song.bassline[k]), beat * 0.45), t0 + k * beat / 2, 0.35, true);
        }
        if (song.arpeggio)
            for (int s = 0; s < 8; ++s) {
                // Walks up the chord and goes an octave higher for the second half of the bar: 57,
                // 60, 64 gives 57, 60, 64, 57, 72, 76, 69, 72.
                const int note = chord[static_cast<size_t>(s) % chord.size()] + 12 * (s / 4 % 2);
                // The last two notes of a fourth bar get no volume, which leaves a breath before
                // the chords come round again.
                out.Mix(Pluck(Midi(note), beat * 0.5), t0 + s * beat / 2, b % 4 == 3 && s > 5 ? 0.0 : 0.12, true);
            }
        for (int s = 0; s < 16; ++s) {
            const double at = t0 + s * beat / 4;
            switch (song.drums[s]) {
            case 'k': out.Mix(kick, at, 0.7, true); break;
            case 's': out.Mix(snare, at, 0.35, true); break;
            case 'h': out.Mix(hat, at, 0.15, true); break;
            case 'b': out.Mix(kick, at, 0.7, true); out.Mix(hat, at, 0.15, true); break;
            default: break;
            }
        }
    }
    // No FadeOut here: it would put a gap at the point where the loop joins.
    return out;
}

// ---- the set --------------------------------------------------------------------------------------

struct Entry {
    std::function<Buffer(Rng&)> make;
    double level;  // the peak the sound is brought to, so the set sits well together
    // Both flags are copied into the result by Synthesize; they do not change how the sound is
    // made.
    bool music = false;
    bool loops = false;
};

// The table is built on the first call and kept. The recipes copy their parameters, since the
// helpers' arguments are gone by the time a recipe runs. The helpers reach `t` by reference, which
// is fine because they are used just while the table is being filled.
const std::map<std::string, Entry>& Recipes() {
    static const std::map<std::string, Entry> table = [] {
        std::map<std::string, Entry> t;
        auto shot = [&](const std::string& name, ShotRecipe r, double level = 0.95) {
            t[name] = {[r](Rng& rng) { return Shot(rng, r); }, level};
        };
        //    name                seconds tail   body  bright  echo
        shot("kit_shot",         {0.40, 0.05, 150, 6000, 0.35});  // the pistol
        shot("shotgun_shot",     {0.80, 0.14, 75, 3500, 0.45});
        shot("smg_shot",         {0.20, 0.025, 190, 6500, 0.2});
        shot("rifle_shot",       {0.45, 0.07, 115, 5000, 0.4});
        shot("revolver_shot",    {0.60, 0.09, 100, 4200, 0.45});
        shot("lmg_shot",         {0.28, 0.045, 105, 4200, 0.3});
        shot("dmr_shot",         {0.55, 0.085, 95, 5200, 0.45});
        shot("carbine_shot",     {0.32, 0.055, 135, 5600, 0.35});
        shot("sniper_shot",      {1.10, 0.16, 65, 4000, 0.6});
        shot("kit_npc_shot",     {0.45, 0.06, 120, 3200, 0.4}, 0.8);

        auto reload = [&](const std::string& name, ReloadRecipe r) {
            t[name] = {[r](Rng& rng) { return Reload(rng, r); }, 0.7};
        };
        reload("kit_reload",       {1.1, 1.15, {{0.08, 'o'}, {0.55, 'i'}, {0.78, 'r'}}});  // the pistol
        reload("shotgun_reload",   {0.45, 0.9, {{0.1, 's'}}});                               // one shell a stage
        reload("smg_reload",       {1.5, 1.05, {{0.1, 'o'}, {0.5, 'i'}, {0.75, 'r'}}});
        reload("rifle_reload",     {1.7, 1.0, {{0.1, 'o'}, {0.48, 'i'}, {0.78, 'r'}}});
        reload("revolver_reload",  {1.9, 1.2, {{0.05, 'c'}, {0.3, 's'}, {0.42, 's'}, {0.54, 's'}, {0.8, 'c'}}});
        reload("lmg_reload",       {2.8, 0.8, {{0.08, 'r'}, {0.25, 'o'}, {0.6, 'i'}, {0.85, 'r'}}});
        reload("dmr_reload",       {1.9, 0.95, {{0.1, 'o'}, {0.5, 'i'}, {0.8, 'r'}}});
        reload("carbine_reload",   {1.6, 1.0, {{0.1, 'o'}, {0.5, 'i'}, {0.77, 'r'}}});
        reload("sniper_reload",    {2.4, 0.85, {{0.1, 'r'}, {0.3, 'o'}, {0.62, 'i'}, {0.85, 'r'}}});

        auto empty = [&](const std::string& name, double freq) {
            t[name] = {[freq](Rng& rng) {
                           Buffer b(0.1);
                           b.Mix(Click(rng, freq, 0.008, 0.6), 0, 1.0);
                           return b;
                       },
                       0.5};
        };
        empty("kit_empty", 2800);
        empty("shotgun_empty", 1900);
        empty("smg_empty", 3100);
        empty("rifle_empty", 2500);
        empty("revolver_empty", 2200);
        empty("lmg_empty", 1800);
        empty("dmr_empty", 2400);
        empty("carbine_empty", 2700);
        empty("sniper_empty", 2000);

        t["kit_knife"] = {[](Rng& rng) { return Whoosh(rng, 0.28, 500, 3500, 0.45); }, 0.6};
        t["kit_throw"] = {[](Rng& rng) {
                              Buffer b(0.45);
                              b.Mix(Click(rng, 3000, 0.006, 0.8), 0, 0.5);  // the pin
                              b.Mix(Whoosh(rng, 0.35, 400, 1800, 0.5), 0.08, 1.0);
                              return b;
                          },
                          0.6};
        // A grenade strikes the ground: a dull knock of its weight, then the rattle of its casing as
        // it rolls to a stop, quick enough to warn before the blast.
        t["grenade_land"] = {[](Rng& rng) {
                                 Buffer b(0.42);
                                 // Three contacts at 0, 0.14 and 0.23 s, each weaker and higher
                                 // than the one before, as a bouncing object loses its energy.
                                 b.Mix(Thump(rng, 150, 0.025), 0, 1.0);
                                 b.Mix(Click(rng, 2300, 0.012, 0.9), 0.002, 0.6);
                                 b.Mix(Thump(rng, 190, 0.015), 0.14, 0.45);
                                 b.Mix(Click(rng, 2600, 0.008, 0.7), 0.141, 0.35);
                                 b.Mix(Click(rng, 2900, 0.006, 0.5), 0.23, 0.2);
                                 FadeOut(b, 0.05);
                                 return b;
                             },
                             0.6};
        t["kit_explosion"] = {[](Rng& rng) { return Explosion(rng, 1.8, 1.0); }, 0.98};
        t["bomb_explosion"] = {[](Rng& rng) { return Explosion(rng, 3.0, 1.8); }, 0.98};

        for (const auto& [ground, key] : std::vector<std::pair<std::string, char>>{
                 {"concrete", 'c'}, {"sand", 's'}, {"grass", 'g'}, {"wood", 'w'}, {"metal", 'm'}})
            t["step_" + ground] = {[k = key](Rng& rng) { return Step(rng, k); }, 0.45};

        // The two drowning voices are the ones with a gurgle above zero, so they alone get the
        // choking and the bubbles in Voice.
        auto voice = [&](const std::string& name, VoiceRecipe r, double level = 0.75) {
            t[name] = {[r](Rng& rng) { return Voice(rng, r); }, level};
        };
        //                          secs  from  to    vowel atk   breath rough gurgle
        voice("pain_little",        {0.30, 175, 135, kUh, 0.015, 0.15, 0.3, 0});
        voice("pain_big",           {0.55, 210, 140, kAh, 0.02, 0.25, 0.6, 0});
        voice("pain_drown",         {0.50, 160, 120, kOh, 0.03, 0.3, 0.4, 0.8});
        voice("player_die",         {1.10, 190, 75, kAh, 0.03, 0.3, 0.7, 0});
        voice("player_die_drown",   {1.10, 150, 70, kOh, 0.04, 0.35, 0.5, 1.0});
        voice("enemy_pain",         {0.32, 140, 110, kEh, 0.015, 0.2, 0.4, 0}, 0.7);
        voice("enemy_death",        {0.75, 150, 65, kOh, 0.02, 0.3, 0.6, 0}, 0.7);
        voice("kit_jump",           {0.18, 130, 115, kHm, 0.01, 0.4, 0.2, 0}, 0.35);
        t["catch_breath"] = {[](Rng& rng) { return Breath(rng, 1.0, 4); }, 0.4};

        t["headshot"] = {[](Rng& rng) {
                             Buffer b(0.32);
                             b.Mix(Click(rng, 4200, 0.01, 1.0), 0, 1.0);
                             b.Mix(Thump(rng, 85, 0.04), 0.005, 0.9);
                             Svf f;
                             for (size_t i = 0; i < b.size(); ++i)
                                 b.s[i] += f.Band(rng.Noise(), 900) * Env(Time(i), 0.004, 0.03) * 0.8;
                             return b;
                         },
                         0.7};
        // A kill confirmed: two quick low ticks, below the hit marker's ping and apart from the headshot's crack.
        t["kill_confirm"] = {[](Rng& rng) {
                                 Buffer b(0.18);
                                 for (size_t i = 0; i < b.size(); ++i) {
                                     const double t = Time(i);
                                     // The second tone starts 70 ms later with its own clock, so
                                     // its sine and its envelope both begin at zero. 1320 Hz is
                                     // one and a half times 880, a fifth higher.
                                     b.s[i] = std::sin(kTwoPi * 880 * t) * Env(t, 0.001, 0.03) +
                                              (t > 0.07 ? std::sin(kTwoPi * 1320 * (t - 0.07)) * Env(t - 0.07, 0.001, 0.04) : 0);
                                 }
                                 b.Mix(Click(rng, 2600, 0.003, 0.3), 0, 0.3);
                                 FadeOut(b, 0.03);
                                 return b;
                             },
                             0.5};
        t["hit_marker"] = {[](Rng& rng) {
                               Buffer b(0.07);
                               for (size_t i = 0; i < b.size(); ++i)
                                   b.s[i] = std::sin(kTwoPi * 2400 * Time(i)) * Env(Time(i), 0.001, 0.012);
                               b.Mix(Click(rng, 5000, 0.003, 0.2), 0, 0.4);
                               return b;
                           },
                           0.45};
        t["ui_click"] = {[](Rng& rng) {
                             Buffer b(0.06);
                             // The pitch falls: with t inside the bracket as well, the frequency
                             // heard is 1600 - 12000t, or 1480 Hz after 10 ms.
                             for (size_t i = 0; i < b.size(); ++i)
                                 b.s[i] = std::sin(kTwoPi * (1600 - 6000 * Time(i)) * Time(i)) * Env(Time(i), 0.001, 0.01);
                             b.Mix(Click(rng, 3500, 0.002, 0.1), 0, 0.3);
                             return b;
                         },
                         0.4};
        t["pickup"] = {[](Rng&) {
                           Buffer b(0.4);
                           for (size_t i = 0; i < b.size(); ++i) {
                               const double t = Time(i);
                               b.s[i] = std::sin(kTwoPi * 1319 * t) * Env(t, 0.002, 0.06) +
                                        (t > 0.07 ? std::sin(kTwoPi * 1760 * (t - 0.07)) * Env(t - 0.07, 0.002, 0.12) : 0);
                           }
                           FadeOut(b, 0.05);
                           return b;
                       },
                       0.45};
        // The heart pounds once a second: lub, dub.
        t["health_warning"] = {[](Rng& rng) {
                                   // The buffer's length sets the pulse: it repeats as a whole, so
                                   // a shorter one would beat faster. Both thumps are over by
                                   // 0.585 s, and the loop joins in silence.
                                   Buffer b(1.0);
                                   b.Mix(Thump(rng, 55, 0.05), 0, 1.0);
                                   b.Mix(Thump(rng, 48, 0.045), 0.26, 0.7);
                                   return b;
                               },
                               0.7, false, true};
        // The bomb's timer beeps once a second.
        t["bomb_beep"] = {[](Rng&) {
                              Buffer b(1.0);
                              for (size_t i = 0; i < b.size(); ++i) {
                                  const double t = Time(i);
                                  // The rest of the second stays at the zeros the Buffer began
                                  // with. Going on would turn (0.12 - t) negative and bring the
                                  // tone back, growing louder.
                                  if (t > 0.12) break;
                                  const double sq = std::sin(kTwoPi * 2100 * t) + 0.3 * std::sin(kTwoPi * 6300 * t);
                                  b.s[i] = sq * std::min(1.0, t / 0.003) * std::min(1.0, (0.12 - t) / 0.01);
                              }
                              return b;
                          },
                          0.4, false, true};
        t["bullet_time_enter"] = {[](Rng& rng) {
                                      // Sweeps down on the way in; the exit sound sweeps the same
                                      // range upwards.
                                      Buffer b = Whoosh(rng, 0.6, 3000, 200, 0.2);
                                      b.Mix(Thump(rng, 45, 0.12), 0.05, 0.8);
                                      return b;
                                  },
                                  0.6};
        t["bullet_time_exit"] = {[](Rng& rng) { return Whoosh(rng, 0.5, 200, 3000, 0.8); }, 0.6};

        // The menu: a slow, moody loop in A minor.
        t["menu_music"] = {[](Rng& rng) {
                               // Four chords over eight bars, so the progression is heard twice
                               // before the loop starts again.
                               Song s{96, 8, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}},
                                      {0, -99, -99, 0, 7, -99, 5, -99}, "k.......k.......", true, 6.0};
                               return Music(rng, s);
                           },
                           0.6, true, true};
        // The levels: a driving loop in D minor.
        t["gameplay_music"] = {[](Rng& rng) {
                                   Song s{120, 8, {{50, 53, 57}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55}},
                                          {0, 0, 12, 0, 0, 10, 0, 7}, "k.h.s.h.k.khs.hh", false, 3.0};
                                   return Music(rng, s);
                               },
                               0.55, true, true};
        return t;
    }();
    return table;
}

}  // namespace

// The names come out sorted, because the table is a std::map. The list is built once, and the
// reference stays valid while the program runs.
const std::vector<std::string>& SynthNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, entry] : Recipes()) n.push_back(name);
        return n;
    }();
    return names;
}

bool CanSynthesize(const std::string& bareName) { return Recipes().count(bareName) > 0; }

// An unknown name returns a SynthSound that nothing has been written to; CanSynthesize tells
// beforehand. The same name and seed start the same random stream.
SynthSound Synthesize(const std::string& bareName, uint32_t seed) {
    SynthSound out;
    auto it = Recipes().find(bareName);
    if (it == Recipes().end()) return out;
    Rng rng(HashName(bareName, seed));
    Buffer b = it->second.make(rng);
    double peak = 0;
    for (double v : b.s) peak = std::max(peak, std::fabs(v));
    // Scales the loudest sample to the recipe's level: a peak of 2.5 and a level of 0.95 give a
    // gain of 0.38. Silence gets a gain of 0 instead of a division by zero.
    const double gain = peak > 0 ? it->second.level / peak : 0.0;
    out.music = it->second.music;
    out.loops = it->second.loops;
    out.pcm.resize(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        out.pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b.s[i] * gain, -1.0, 1.0) * 32767.0));
    return out;
}

// Takes the running hash as an argument, so several sounds can be chained into one value. The low
// byte goes in first whatever the machine's byte order: 0x0102 is hashed as 02, then 01.
uint64_t HashPcm(const std::vector<int16_t>& pcm, uint64_t hash) {
    for (int16_t v : pcm) {
        const auto u = static_cast<uint16_t>(v);
        for (unsigned char byte : {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)}) {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// Builds a mono 16-bit WAV in memory: a 44-byte header, then the samples. Numbers are written byte
// by byte, lowest first, as the format wants on whatever machine this runs.
std::string EncodeWav(const SynthSound& sound) {
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    const auto bytes = static_cast<uint32_t>(sound.pcm.size() * 2);
    out += "RIFF";
    // The size that follows this field: the 44 header bytes less the first 8, plus the samples.
    u32(36 + bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(sound.rate));
    // Bytes a second: one channel of two bytes, so 22050 samples a second would be 44100. With
    // more channels, this field, the channel count and the frame size below must change together.
    u32(static_cast<uint32_t>(sound.rate * 2));
    u16(2);
    u16(16);
    out += "data";
    u32(bytes);
    for (int16_t v : sound.pcm) u16(static_cast<uint16_t>(v));
    return out;
}

}  // namespace desktop
