// sound_maker: synthesises the game's sound effects and its music loop as small WAV files (16-bit PCM, 44.1 kHz,
// mono), one file per clip, named by the clip's library item name.
//
//   sound_maker OUTDIR     writes OUTDIR/<name>.wav for every clip (the folder is made when missing)
//   sound_maker --list     prints the clip names, one a line
//
// The output is the same byte for byte on every run and every machine: the synthesis uses only IEEE arithmetic of
// its own (sine, exponential and noise are computed here, not taken from the C library), with no clock and no
// shared random state.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;

// --- deterministic arithmetic ----------------------------------------------------------------------------------------

/// sin(2π·cycles), from a polynomial on [-π/2, π/2] (error below 1e-7).
double Sine(double cycles) {
    double x = cycles - std::floor(cycles);       // [0, 1)
    double t = (x < 0.5 ? x : x - 1.0) * 2 * kPi; // [-π, π)
    if (t > kPi / 2)
        t = kPi - t;
    else if (t < -kPi / 2)
        t = -kPi - t;
    const double t2 = t * t;
    return t * (1 - t2 / 6 * (1 - t2 / 20 * (1 - t2 / 42 * (1 - t2 / 72 * (1 - t2 / 110 * (1 - t2 / 156))))));
}

/// e^x, by x = k·ln2 + r with |r| <= ln2/2 and a series for e^r.
double Exp(double x) {
    if (x < -700) return 0;
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;
    double term = 1, sum = 1;
    for (int i = 1; i <= 14; ++i) {
        term *= r / i;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

/// The natural logarithm of x > 0, by x = m·2^e with m in [0.5, 1) and a series for ln m.
double Log(double x) {
    int e = 0;
    const double m = std::frexp(x, &e);
    const double z = (m - 1) / (m + 1); // |z| <= 1/3
    const double z2 = z * z;
    double power = z, sum = 0;
    for (int k = 1; k <= 41; k += 2) {
        sum += power / k;
        power *= z2;
    }
    return e * kLn2 + 2 * sum;
}

/// Hz of a MIDI note number (69 is A4, 440 Hz).
double Note(double midi) {
    return 440.0 * Exp((midi - 69.0) / 12.0 * kLn2);
}

/// A small linear congruential generator: the same noise everywhere.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed) {}
    /// Uniform in [-1, 1).
    double Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t m_state;
};

// --- building blocks -------------------------------------------------------------------------------------------------

/// A mono signal, samples at kRate. Notes that run past the end wrap to the start when `circular` (a seamless loop)
/// and are cut otherwise.
struct Signal {
    explicit Signal(double seconds, bool circular = false)
        : samples(static_cast<size_t>(seconds * kRate + 0.5), 0.0), circular(circular) {}
    std::vector<double> samples;
    bool circular;

    void Add(long index, double value) {
        const long n = static_cast<long>(samples.size());
        if (circular)
            index = ((index % n) + n) % n;
        else if (index < 0 || index >= n)
            return;
        samples[static_cast<size_t>(index)] += value;
    }
};

/// A struck tone: partials at the given ratios and weights, a linear attack, then an exponential decay with time
/// constant `decay` (seconds); each higher partial decays `damping` times faster per ratio step.
struct Tone {
    double frequency = 440;
    double amplitude = 0.5;
    double attack = 0.002;
    double decay = 0.2;
    double length = 1.0;
    std::vector<std::pair<double, double>> partials{{1.0, 1.0}};
    double damping = 1.0;
};

void AddTone(Signal& s, double start, const Tone& tone) {
    const long first = static_cast<long>(start * kRate + 0.5);
    const long count = static_cast<long>(tone.length * kRate + 0.5);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double rise = tone.attack > 0 && t < tone.attack ? t / tone.attack : 1.0;
        // A short fade at the cut keeps the note's end from clicking.
        const double fall = std::min(1.0, (tone.length - t) / 0.004);
        double v = 0;
        for (const auto& [ratio, weight] : tone.partials) {
            const double tau = tone.decay / (1.0 + (ratio - 1.0) * (tone.damping - 1.0) / 2.0);
            v += weight * Sine(tone.frequency * ratio * t) * Exp(-t / tau);
        }
        s.Add(first + i, tone.amplitude * rise * fall * v);
    }
}

/// A sine whose frequency glides exponentially from `from` to `to` Hz over `length` seconds, with an attack and an
/// exponential decay.
void AddGlide(Signal& s, double start, double length, double from, double to, double amplitude, double attack,
              double decay) {
    const long first = static_cast<long>(start * kRate + 0.5);
    const long count = static_cast<long>(length * kRate + 0.5);
    const double ratio = Log(to / from);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = from * Exp(t / length * ratio);
        const double rise = attack > 0 && t < attack ? t / attack : 1.0;
        const double fall = std::min(1.0, (length - t) / 0.004);
        s.Add(first + i, amplitude * rise * fall * Exp(-t / decay) * Sine(phase));
        phase += f / kRate;
    }
}

/// Noise through a one-pole low-pass whose cutoff moves from `fromHz` to `toHz`, minus a slower low-pass (so it is
/// a band), shaped by an envelope of `attack` seconds up and an exponential `decay`.
void AddNoise(Signal& s, double start, double length, double fromHz, double toHz, double amplitude, double attack,
              double decay, uint32_t seed) {
    Noise noise(seed);
    const long first = static_cast<long>(start * kRate + 0.5);
    const long count = static_cast<long>(length * kRate + 0.5);
    double low = 0, lower = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cutoff = fromHz + (toHz - fromHz) * (t / length);
        const double a = 1.0 - Exp(-2 * kPi * cutoff / kRate);
        const double b = 1.0 - Exp(-2 * kPi * cutoff * 0.25 / kRate);
        const double x = noise.Next();
        low += a * (x - low);
        lower += b * (x - lower);
        const double rise = attack > 0 && t < attack ? t / attack : 1.0;
        const double fall = std::min(1.0, (length - t) / 0.004);
        s.Add(first + i, amplitude * rise * fall * Exp(-t / decay) * (low - lower));
    }
}

/// Scales the signal so that its loudest sample is `peak` of full scale.
void Normalise(Signal& s, double peak) {
    double top = 0;
    for (double v : s.samples)
        top = std::max(top, std::fabs(v));
    if (top <= 0) return;
    for (double& v : s.samples)
        v *= peak / top;
}

// --- the clips -------------------------------------------------------------------------------------------------------

Signal Click(double pitch, uint32_t seed) {
    Signal s(0.04);
    AddNoise(s, 0, 0.03, 9000, 5000, 1.0, 0.0005, 0.006, seed);
    AddTone(s, 0, Tone{pitch, 0.6, 0.0005, 0.008, 0.04, {{1.0, 1.0}, {2.0, 0.3}}});
    Normalise(s, 0.8);
    return s;
}

Signal Tap() {
    Signal s(0.07);
    AddGlide(s, 0, 0.07, 1300, 800, 1.0, 0.001, 0.02);
    Normalise(s, 0.8);
    return s;
}

/// A small bell: a bright fundamental with the inharmonic partials of a struck bar.
Signal Ping(double midi) {
    Signal s(0.3);
    AddTone(s, 0, Tone{Note(midi), 1.0, 0.001, 0.09, 0.3, {{1.0, 1.0}, {2.76, 0.35}, {5.40, 0.12}}, 2.5});
    Normalise(s, 0.85);
    return s;
}

Signal BumperThump() {
    Signal s(0.28);
    AddGlide(s, 0, 0.28, 150, 55, 1.0, 0.002, 0.09);
    AddNoise(s, 0, 0.03, 3000, 800, 0.8, 0.0005, 0.01, 7);
    AddTone(s, 0, Tone{330, 0.25, 0.001, 0.03, 0.1, {{1.0, 1.0}, {1.5, 0.5}}});
    Normalise(s, 0.9);
    return s;
}

Signal LightChime() {
    Signal s(0.7);
    const Tone bell{0, 1.0, 0.002, 0.22, 0.55, {{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.08}}, 2.0};
    Tone first = bell, second = bell;
    first.frequency = Note(88);  // E6
    second.frequency = Note(95); // B6
    AddTone(s, 0, first);
    AddTone(s, 0.09, second);
    Normalise(s, 0.8);
    return s;
}

Signal HoleDrop() {
    Signal s(0.5);
    AddGlide(s, 0, 0.32, 700, 140, 0.9, 0.003, 0.25);
    AddGlide(s, 0.3, 0.2, 90, 50, 0.8, 0.002, 0.06);
    AddNoise(s, 0.3, 0.05, 1500, 400, 0.4, 0.0005, 0.015, 11);
    Normalise(s, 0.85);
    return s;
}

Signal NewBall() {
    Signal s(0.32);
    AddGlide(s, 0, 0.22, 380, 950, 1.0, 0.004, 0.12);
    AddTone(s, 0.12, Tone{Note(84), 0.35, 0.002, 0.07, 0.2, {{1.0, 1.0}, {2.76, 0.2}}, 2.0});
    Normalise(s, 0.8);
    return s;
}

/// A breath of air: noise whose band sweeps up (opening) or down (closing).
Signal Swish(bool opening) {
    Signal s(0.3);
    if (opening)
        AddNoise(s, 0, 0.3, 600, 7000, 1.0, 0.12, 0.12, 21);
    else
        AddNoise(s, 0, 0.3, 7000, 600, 1.0, 0.04, 0.09, 22);
    Normalise(s, 0.7);
    return s;
}

Signal WinJingle() {
    Signal s(1.5);
    const Tone voice{0, 0.6, 0.005, 0.35, 0.5, {{1.0, 1.0}, {2.0, 0.45}, {3.0, 0.2}}, 1.5};
    const double arpeggio[] = {72, 76, 79, 84}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        Tone t = voice;
        t.frequency = Note(arpeggio[i]);
        AddTone(s, 0.11 * i, t);
    }
    for (double midi : {72.0, 76.0, 79.0, 84.0, 88.0}) {
        Tone t = voice;
        t.frequency = Note(midi);
        t.amplitude = 0.4;
        t.decay = 0.45;
        t.length = 1.0;
        AddTone(s, 0.48, t);
    }
    Normalise(s, 0.8);
    return s;
}

/// Eight beats at 150 per minute (3.2 s) that loop without a seam: Am, F, C, G, two beats each, with a plucked
/// bass on every beat, an arpeggio in eighths and a soft hat on the off-beats.
Signal Music() {
    constexpr double beat = 0.4;
    Signal s(8 * beat, true);
    const int roots[] = {57, 53, 48, 55};                                             // A3 F3 C3 G3
    const int chords[][3] = {{69, 72, 76}, {65, 69, 72}, {67, 72, 76}, {67, 71, 74}}; // Am F C/G G
    const Tone bass{0, 0.55, 0.004, 0.22, 0.38, {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.1}}, 2.0};
    const Tone pluck{0, 0.22, 0.002, 0.12, 0.3, {{1.0, 1.0}, {2.0, 0.3}, {4.0, 0.08}}, 2.5};
    for (int bar = 0; bar < 4; ++bar) {
        for (int b = 0; b < 2; ++b) {
            const double at = (bar * 2 + b) * beat;
            Tone t = bass;
            t.frequency = Note(roots[bar] - (b == 1 ? 0 : 12) + 12);
            AddTone(s, at, t);
            AddNoise(s, at + beat / 2, 0.05, 9000, 7000, 0.12, 0.001, 0.012, static_cast<uint32_t>(31 + bar * 2 + b));
        }
        const int order[] = {0, 1, 2, 1};
        for (int e = 0; e < 4; ++e) {
            Tone t = pluck;
            t.frequency = Note(chords[bar][order[e]]);
            AddTone(s, bar * 2 * beat + e * beat / 2, t);
        }
    }
    Normalise(s, 0.7);
    return s;
}

struct Clip {
    const char* name;
    std::function<Signal()> make;
};

/// Every clip the game's library items use. Board items play names of five characters or more; "click" is a group
/// of click1..3 and "pinPing" a group of pinPing1..3.
const std::vector<Clip>& Clips() {
    static const std::vector<Clip> clips = {
        {"click1", [] { return Click(2400, 1); }},
        {"click2", [] { return Click(2000, 2); }},
        {"click3", [] { return Click(2800, 3); }},
        {"tap", Tap},
        {"pinPing1", [] { return Ping(91); }}, // G6
        {"pinPing2", [] { return Ping(93); }}, // A6
        {"pinPing3", [] { return Ping(96); }}, // C7
        {"bumperThump", BumperThump},
        {"lightChime", LightChime},
        {"holeDrop", HoleDrop},
        {"newBall", NewBall},
        {"dialogOpen", [] { return Swish(true); }},
        {"dialogClose", [] { return Swish(false); }},
        {"winJingle", WinJingle},
        {"music1", Music},
    };
    return clips;
}

// --- output ----------------------------------------------------------------------------------------------------------

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Wav(const Signal& s) {
    const uint32_t dataBytes = static_cast<uint32_t>(s.samples.size() * 2);
    std::string out = "RIFF";
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, 1, 2); // mono
    PutLE(out, kRate, 4);
    PutLE(out, kRate * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    for (double v : s.samples) {
        const double scaled = std::clamp(v, -1.0, 1.0) * 32767.0;
        const auto sample = static_cast<int16_t>(std::floor(scaled + 0.5));
        PutLE(out, static_cast<uint16_t>(sample), 2);
    }
    return out;
}

int Usage() {
    std::fprintf(stderr, "usage: sound_maker OUTDIR | --list\n");
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Usage();
    const std::string_view arg = argv[1];
    if (arg == "--list") {
        for (const auto& clip : Clips())
            std::printf("%s\n", clip.name);
        return 0;
    }
    if (arg.empty() || arg.front() == '-') return Usage();

    const std::filesystem::path folder(arg);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "sound_maker: cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& clip : Clips()) {
        const std::filesystem::path file = folder / (std::string(clip.name) + ".wav");
        const std::string bytes = Wav(clip.make());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "sound_maker: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
