/*
 * Turns a JSON sound definition into 16-bit PCM. Prepare reads the global settings first, then the
 * instruments, then notes and tracks, because the later parts look up the tempo and the instrument
 * names. Both kinds of list end as one flat list of notes in frames, held in a Ctx that lives for
 * a single call. Measure stops there and gives length and shape only. Render goes on to add each
 * note into a float mix and converts it at the end. Parsers return false on bad input, and the
 * first error recorded is the one reported.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace eng::synth {
namespace {

using nlohmann::json;
constexpr double kTwoPi = 6.283185307179586;

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass };

// Attack, decay and release are in seconds, sustain is a level from 0 to 1.
struct Envelope {
  double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.05;
};

// The settings of one voice. The initial values here are what a note gets for keys that neither it
// nor its instrument gives.
struct Params {
  Wave wave = Wave::Sine;
  double duty = 0.5;
  std::vector<double> harmonics;  // extra partials of a sine: weight of 2f, 3f, ...
  double volume = 0.5;
  double pan = 0;
  double detuneCents = 0;
  Envelope env;
  // pitch sweep
  bool sweep = false;
  double sweepRatio = 1;     // end frequency / start frequency
  double sweepTo = 0;        // absolute end frequency (wins over the ratio when > 0)
  double sweepTime = -1;     // seconds; < 0: the note's gate
  bool sweepLinear = false;
  // vibrato
  double vibRate = 0, vibDepth = 0, vibDelay = 0;  // Hz, semitones, seconds
  // filter
  FilterType filter = FilterType::None;
  double cutoff = 1000, cutoffTo = -1;  // Hz; cutoffTo < 0: fixed
  int poles = 1;
};

// One sounding pitch; a chord becomes several of these sharing one Params. The pointer is borrowed
// from Ctx::params, so a Note must not outlive its Ctx.
struct Note {
  const Params* p;
  double freq;
  int64_t start;   // frame
  int64_t gate;    // frames the key is held
  double velocity;
  uint32_t seed;
};

struct Ctx {
  std::string error;
  double tempo = 0;
  // Stays 0 without a tempo. It is a whole number, so whole beats fall on exact frames and a
  // length in beats matches the notes placed in it.
  int framesPerBeat = 0;
  std::map<std::string, json> instruments;
  // Held by pointer so that the addresses kept in the notes stay valid while this vector grows.
  std::vector<std::unique_ptr<Params>> params;
  std::vector<Note> notes;
  uint32_t seed = 1;
  // Keeps the first error only and returns false, so callers can return its result directly.
  bool fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where + ": " + what;
    return false;
  }
};

// Reads an optional number within lo..hi, both ends included. A missing key succeeds and leaves v
// alone, which is how defaults and instrument settings show through. On failure v is also
// unchanged.
bool Num(const json& o, const char* key, double& v, Ctx& c, const std::string& where, double lo, double hi) {
  auto it = o.find(key);
  if (it == o.end()) return true;
  if (!it->is_number()) return c.fail(where + "." + key, "expected a number");
  double x = it->get<double>();
  if (!std::isfinite(x) || x < lo || x > hi) {
    std::ostringstream s;
    s << "out of range [" << lo << ", " << hi << "]";
    return c.fail(where + "." + key, s.str());
  }
  v = x;
  return true;
}

bool ParseWave(const std::string& s, Wave& w) {
  static const std::pair<const char*, Wave> kWaves[] = {
      {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw}, {"noise", Wave::Noise}};
  for (auto& [n, v] : kWaves)
    if (s == n) { w = v; return true; }
  return false;
}

// Reads the voice settings of `o` over `p` (which holds the defaults).
bool ParseParams(const json& o, Params& p, Ctx& c, const std::string& where) {
  if (!o.is_object()) return c.fail(where, "expected an object");
  // The instrument is applied first, so keys written on the note or track itself win. An
  // instrument may name another one, which is applied beneath it in the same way.
  if (auto it = o.find("instrument"); it != o.end()) {
    if (!it->is_string()) return c.fail(where + ".instrument", "expected a name");
    auto ins = c.instruments.find(it->get<std::string>());
    if (ins == c.instruments.end()) return c.fail(where + ".instrument", "unknown instrument '" + it->get<std::string>() + "'");
    if (!ParseParams(ins->second, p, c, "instruments." + ins->first)) return false;
  }
  if (auto it = o.find("wave"); it != o.end()) {
    if (!it->is_string() || !ParseWave(it->get<std::string>(), p.wave))
      return c.fail(where + ".wave", "expected sine, square, triangle, saw or noise");
  }
  if (!Num(o, "duty", p.duty, c, where, 0.05, 0.95)) return false;
  if (!Num(o, "volume", p.volume, c, where, 0, 4)) return false;
  if (!Num(o, "pan", p.pan, c, where, -1, 1)) return false;
  if (!Num(o, "detune", p.detuneCents, c, where, -1200, 1200)) return false;
  if (auto it = o.find("harmonics"); it != o.end()) {
    if (!it->is_array() || it->size() > 16) return c.fail(where + ".harmonics", "expected a list of up to 16 numbers");
    // A list replaces the inherited one as a whole, unlike the envelope below, where single keys
    // can be overridden.
    p.harmonics.clear();
    for (auto& h : *it) {
      if (!h.is_number()) return c.fail(where + ".harmonics", "expected numbers");
      p.harmonics.push_back(h.get<double>());
    }
  }
  if (auto it = o.find("env"); it != o.end()) {
    if (!it->is_object()) return c.fail(where + ".env", "expected an object");
    if (!Num(*it, "attack", p.env.attack, c, where + ".env", 0, 30)) return false;
    if (!Num(*it, "decay", p.env.decay, c, where + ".env", 0, 30)) return false;
    if (!Num(*it, "sustain", p.env.sustain, c, where + ".env", 0, 1)) return false;
    if (!Num(*it, "release", p.env.release, c, where + ".env", 0, 30)) return false;
  }
  if (auto it = o.find("sweep"); it != o.end()) {
    if (!it->is_object()) return c.fail(where + ".sweep", "expected an object");
    p.sweep = true;
    // A new sweep drops the inherited target, ratio and time, so an old absolute target cannot
    // override this one's semitones. The curve is inherited when not given.
    p.sweepTo = 0;
    p.sweepRatio = 1;
    double semis = 0;
    if (!Num(*it, "semitones", semis, c, where + ".sweep", -96, 96)) return false;
    // 12 semitones give a ratio of 2, -12 give 0.5.
    p.sweepRatio = std::pow(2.0, semis / 12.0);
    if (!Num(*it, "to", p.sweepTo, c, where + ".sweep", 0, 20000)) return false;
    if (auto n = it->find("toNote"); n != it->end()) {
      if (!n->is_string() || NoteFrequency(n->get<std::string>()) <= 0) return c.fail(where + ".sweep.toNote", "expected a note name");
      // Read after "to", so a note name wins when both are present.
      p.sweepTo = NoteFrequency(n->get<std::string>());
    }
    // Back to the note's gate unless a time is given.
    p.sweepTime = -1;
    if (!Num(*it, "time", p.sweepTime, c, where + ".sweep", 0.001, 60)) return false;
    if (auto cv = it->find("curve"); cv != it->end()) {
      if (!cv->is_string() || (*cv != "linear" && *cv != "exp")) return c.fail(where + ".sweep.curve", "expected linear or exp");
      p.sweepLinear = *cv == "linear";
    }
  }
  if (auto it = o.find("vibrato"); it != o.end()) {
    if (!it->is_object()) return c.fail(where + ".vibrato", "expected an object");
    if (!Num(*it, "rate", p.vibRate, c, where + ".vibrato", 0, 40)) return false;
    if (!Num(*it, "depth", p.vibDepth, c, where + ".vibrato", 0, 12)) return false;
    if (!Num(*it, "delay", p.vibDelay, c, where + ".vibrato", 0, 30)) return false;
  }
  if (auto it = o.find("filter"); it != o.end()) {
    if (!it->is_object()) return c.fail(where + ".filter", "expected an object");
    auto t = it->find("type");
    if (t == it->end() || !t->is_string() || (*t != "lowpass" && *t != "highpass" && *t != "none"))
      return c.fail(where + ".filter.type", "expected lowpass, highpass or none");
    p.filter = *t == "lowpass" ? FilterType::Lowpass : *t == "highpass" ? FilterType::Highpass : FilterType::None;
    if (!Num(*it, "cutoff", p.cutoff, c, where + ".filter", 10, 20000)) return false;
    // A filter without "to" has a fixed cutoff, even if the instrument's filter moved.
    p.cutoffTo = -1;
    if (!Num(*it, "to", p.cutoffTo, c, where + ".filter", 10, 20000)) return false;
    double poles = p.poles;
    if (!Num(*it, "poles", poles, c, where + ".filter", 1, 4)) return false;
    // The fraction is dropped, so 2.7 means 2. The limit of 4 matches the filter state array in
    // RenderNote.
    p.poles = static_cast<int>(poles);
  }
  return true;
}

// Scrambles the bits so that neighbouring inputs give unrelated noise seeds.
uint32_t Mix32(uint32_t x) {
  x ^= x >> 16; x *= 0x7feb352dU; x ^= x >> 15; x *= 0x846ca68bU; x ^= x >> 16;
  return x;
}

// Adds a note's frequency list from a token "C4+E4+G4" or a number.
bool ParseFreqs(const json& j, std::vector<double>& out) {
  out.clear();
  if (j.is_number()) {
    double f = j.get<double>();
    // Written as a negated range so that NaN is refused too.
    if (!(f > 0 && f < 20000)) return false;
    out.push_back(f);
    return true;
  }
  if (!j.is_string()) return false;
  std::string s = j.get<std::string>();
  size_t pos = 0;
  // The <= lets an empty last part be seen: "C4+" leads to an empty name, which NoteFrequency
  // refuses.
  while (pos <= s.size()) {
    size_t plus = s.find('+', pos);
    std::string part = s.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
    double f = NoteFrequency(part);
    if (f <= 0) return false;
    out.push_back(f);
    if (plus == std::string::npos) break;
    pos = plus + 1;
  }
  // At most 8 pitches in a chord.
  return !out.empty() && out.size() <= 8;
}

// Converts seconds to frames and stores the note. Fails once kMaxNotes is reached, which also
// bounds what long patterns with many repeats can produce.
bool AddNote(Ctx& c, const Params* p, double freq, double startSec, double gateSec, double velocity, const std::string& where) {
  if (c.notes.size() >= kMaxNotes) return c.fail(where, "too many notes");
  Note n;
  n.p = p;
  // 1200 cents are an octave, so a detune of 1200 doubles the frequency.
  n.freq = freq * std::pow(2.0, p->detuneCents / 1200.0);
  n.start = static_cast<int64_t>(std::llround(startSec * kSampleRate));
  // At least one frame, which keeps the sweep in RenderNote from dividing by zero.
  n.gate = std::max<int64_t>(1, static_cast<int64_t>(std::llround(gateSec * kSampleRate)));
  n.velocity = velocity;
  // The seed depends on the definition's seed and the note's index only. The same definition thus
  // renders the same noise each time, while its notes differ from each other.
  n.seed = Mix32(c.seed * 0x9E3779B9U + static_cast<uint32_t>(c.notes.size()) * 0x85EBCA6BU + 1);
  c.notes.push_back(n);
  return true;
}

// Stores a copy in the Ctx and returns its lasting address for the notes to point at.
const Params* Keep(Ctx& c, const Params& p) {
  c.params.push_back(std::make_unique<Params>(p));
  return c.params.back().get();
}

// Reads the explicit notes. Each begins from fresh default settings, so nothing carries over from
// the note before it.
bool ParseNotes(const json& list, Ctx& c) {
  if (!list.is_array()) return c.fail("notes", "expected a list");
  for (size_t i = 0; i < list.size(); ++i) {
    std::string where = "notes[" + std::to_string(i) + "]";
    const json& o = list[i];
    Params p;
    if (!ParseParams(o, p, c, where)) return false;
    double start = 0, dur = 0.1, vel = 1;
    if (!Num(o, "start", start, c, where, 0, kMaxSeconds)) return false;
    if (!Num(o, "duration", dur, c, where, 0.0001, kMaxSeconds)) return false;
    if (o.contains("beat") || o.contains("beats")) {
      if (c.tempo <= 0) return c.fail(where, "beat times need a tempo");
      double b = 0, bs = 0;
      if (!Num(o, "beat", b, c, where, 0, 10000)) return false;
      if (!Num(o, "beats", bs, c, where, 0, 10000)) return false;
      // Beat times replace "start". At tempo 120 a beat is half a second, so beat 3 starts at 1.5
      // s. With "beats" but no "beat" the note starts at 0.
      start = b * c.framesPerBeat / double(kSampleRate);
      // Without "beats" the duration in seconds still holds.
      if (o.contains("beats")) dur = bs * c.framesPerBeat / double(kSampleRate);
    }
    if (!Num(o, "velocity", vel, c, where, 0, 1)) return false;
    std::vector<double> freqs;
    // Noise needs no pitch: its samples do not depend on the frequency, so the 440 only fills the
    // field.
    if (p.wave == Wave::Noise && !o.contains("note") && !o.contains("freq")) freqs.push_back(440);
    else if (o.contains("note")) {
      if (!ParseFreqs(o["note"], freqs)) return c.fail(where + ".note", "expected a note name like C5 or A#4 (chords with +)");
    } else if (o.contains("freq")) {
      if (!ParseFreqs(o["freq"], freqs)) return c.fail(where + ".freq", "expected a frequency in Hz");
    } else {
      return c.fail(where, "needs a note or a freq");
    }
    const Params* kept = Keep(c, p);
    for (double f : freqs)
      if (!AddNote(c, kept, f, start, dur, vel, where)) return false;
  }
  return true;
}

// A pattern: tokens separated by spaces. "C5" a note of one step, "C5:3" of three,
// "C4+E4+G4" a chord, "-" holds the previous note one step longer, "." a rest
// (".:4" four steps), "|" is a bar line and means nothing.
bool ParseTracks(const json& list, Ctx& c) {
  if (!list.is_array()) return c.fail("tracks", "expected a list");
  for (size_t i = 0; i < list.size(); ++i) {
    std::string where = "tracks[" + std::to_string(i) + "]";
    const json& o = list[i];
    if (c.tempo <= 0) return c.fail(where, "tracks need a tempo");
    Params p;
    if (!ParseParams(o, p, c, where)) return false;
    // One copy serves the whole track, since a pattern changes pitch and timing but not the voice.
    const Params* kept = Keep(c, p);
    double stepBeats = 0.5, startBeat = 0, gate = 0.85, repeat = 1, vel = 1, transpose = 0;
    if (!Num(o, "step", stepBeats, c, where, 1.0 / 64, 64)) return false;
    if (!Num(o, "start", startBeat, c, where, 0, 10000)) return false;
    if (!Num(o, "gate", gate, c, where, 0.05, 4)) return false;
    if (!Num(o, "repeat", repeat, c, where, 1, 256)) return false;
    if (!Num(o, "velocity", vel, c, where, 0, 1)) return false;
    if (!Num(o, "transpose", transpose, c, where, -48, 48)) return false;
    auto pat = o.find("pattern");
    if (pat == o.end() || !pat->is_string()) return c.fail(where + ".pattern", "expected a text of steps");
    struct Tok { std::vector<double> freqs; int steps; bool rest; };
    std::vector<Tok> toks;
    std::istringstream in(pat->get<std::string>());
    std::string t;
    while (in >> t) {
      if (t == "|") continue;
      if (t == "-") {
        if (toks.empty()) return c.fail(where + ".pattern", "'-' with nothing to hold");
        // Lengthens the last token whatever it is, so "-" after a rest makes the rest longer.
        toks.back().steps += 1;
        continue;
      }
      int steps = 1;
      std::string body = t;
      if (size_t colon = t.find(':'); colon != std::string::npos) {
        body = t.substr(0, colon);
        std::string n = t.substr(colon + 1);
        // Digits only and at most three of them, so stoi cannot overflow or throw; the largest
        // count is 999.
        if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) < 1)
          return c.fail(where + ".pattern", "bad step count in '" + t + "'");
        steps = std::stoi(n);
      }
      Tok tok{{}, steps, body == "."};
      if (!tok.rest) {
        // "x" is a hit for noise tracks. Note names work there as well but sound no different.
        if (p.wave == Wave::Noise && (body == "x" || body == "X")) tok.freqs.push_back(440);
        else if (!ParseFreqs(json(body), tok.freqs)) return c.fail(where + ".pattern", "bad note '" + t + "'");
      }
      toks.push_back(std::move(tok));
    }
    // A frequency factor, not a count of semitones: a transpose of 12 gives 2.
    double semis = std::pow(2.0, transpose / 12.0);
    // Left unrounded. AddNote rounds each start by itself, so rounding errors do not build up
    // along the pattern.
    double stepFrames = stepBeats * c.framesPerBeat;
    // Not reset between repeats, so each pass begins where the one before it ended.
    int64_t pos = 0;  // in steps
    for (int r = 0; r < static_cast<int>(repeat); ++r) {
      for (auto& tk : toks) {
        if (!tk.rest) {
          double startSec = (startBeat * c.framesPerBeat + pos * stepFrames) / kSampleRate;
          // The gate scales the held length, not the step. At tempo 120 with step 0.5 a step is
          // 0.25 s, so "C5:3" at gate 0.85 is held 0.6375 s and the next token still starts after
          // 0.75 s. A gate above 1 overlaps the following notes.
          double gateSec = tk.steps * stepFrames * gate / kSampleRate;
          for (double f : tk.freqs)
            if (!AddNote(c, kept, f * semis, startSec, gateSec, vel, where)) return false;
        }
        pos += tk.steps;
      }
    }
  }
  return true;
}

// Correction that rounds off a jump in a waveform to reduce aliasing. t is the phase since the
// jump and dt the phase step per sample. It is non-zero only within one step on either side: it
// runs from -1 to 0 after the jump and from 0 to 1 before it.
double PolyBlep(double t, double dt) {
  if (t < dt) { t /= dt; return t + t - t * t - 1.0; }
  if (t > 1.0 - dt) { t = (t - 1.0) / dt; return t * t + t + t + 1.0; }
  return 0.0;
}

// Envelope level at frame i of a note held for gate frames. Writes levelAtRelease only once the
// gate has passed.
double EnvAt(const Envelope& e, int64_t i, int64_t gate, double& levelAtRelease) {
  double t = static_cast<double>(i) / kSampleRate;
  double g = static_cast<double>(gate) / kSampleRate;
  // The level while the key is down. Zero attack or decay times skip their stage without a
  // division.
  auto held = [&](double tt) {
    if (tt < e.attack) return e.attack > 0 ? tt / e.attack : 1.0;
    tt -= e.attack;
    if (tt < e.decay) return 1.0 - (1.0 - e.sustain) * (tt / e.decay);
    return e.sustain;
  };
  if (t < g) return held(t);
  // The release falls from the level reached, not from sustain. With an attack of 0.1 s and a gate
  // of 0.05 s it starts at 0.5, so short notes do not jump.
  levelAtRelease = held(g);
  if (e.release <= 0) return 0;
  double r = (t - g) / e.release;
  if (r >= 1) return 0;
  // a smooth fall (cosine) so the tail meets zero without a corner
  return levelAtRelease * 0.5 * (1.0 + std::cos(r * 3.141592653589793));
}

// Adds one note to the mix sample by sample: pitch, waveform, filter, envelope, then pan. It adds
// and does not overwrite, so notes can overlap. In a loop the part past the end wraps round to the
// start.
void RenderNote(const Note& n, std::vector<float>& mix, int channels, int64_t frames, bool loop) {
  const Params& p = *n.p;
  int64_t releaseFrames = static_cast<int64_t>(std::ceil(p.env.release * kSampleRate));
  // The release sounds after the gate, so a note is longer than its duration.
  int64_t total = n.gate + releaseFrames;
  double phase = 0;
  double sweepFrames = (p.sweepTime > 0 ? p.sweepTime * kSampleRate : static_cast<double>(n.gate));
  // An absolute target makes all notes of a chord meet at one pitch, while the ratio moves each by
  // the same interval.
  double endFreq = p.sweepTo > 0 ? p.sweepTo : n.freq * p.sweepRatio;
  double lp[4] = {0, 0, 0, 0};
  // Xorshift would stay at 0 forever if it began there.
  uint32_t rng = n.seed ? n.seed : 1;
  double gl = 1, gr = 1;
  if (channels == 2) {
    // Equal-power panning, scaled so that the centre keeps full gain. Pan 0 gives both sides about
    // 0.7071 * 1.4142 = 1; pan -1 gives 1.414 left and 0 right.
    double a = (p.pan + 1) * 0.25 * 3.141592653589793;
    gl = std::cos(a) * 1.41421356;
    gr = std::sin(a) * 1.41421356;
  }
  double amp = p.volume * n.velocity;
  double lvlRel = 0;
  for (int64_t i = 0; i < total; ++i) {
    int64_t at = n.start + i;
    if (at >= frames) {
      if (!loop) break;
      // With 1000 frames, a note at 900 lasting 300 puts its last 200 frames at 0..199, so the
      // tail is already there when the loop comes round.
      at %= frames;
    }
    double f = n.freq;
    if (p.sweep) {
      // Held at 1 after the sweep time, so the note stays on its end frequency.
      double s = std::min(1.0, i / sweepFrames);
      // Halfway from 220 to 880 Hz the exponential curve is at 440, an even musical glide, and the
      // linear one at 550.
      f = p.sweepLinear ? n.freq + (endFreq - n.freq) * s : n.freq * std::pow(endFreq / n.freq, s);
    }
    if (p.vibDepth > 0 && p.vibRate > 0) {
      // The vibrato's sine starts at 0 when the delay ends, so the pitch does not jump.
      double tt = static_cast<double>(i) / kSampleRate - p.vibDelay;
      if (tt > 0) f *= std::pow(2.0, p.vibDepth / 12.0 * std::sin(kTwoPi * p.vibRate * tt));
    }
    double dt = f / kSampleRate;
    // Keeps the step below half a cycle per sample. It also means one subtraction is enough to
    // wrap the phase below.
    if (dt > 0.49) dt = 0.49;
    double v = 0;
    switch (p.wave) {
      case Wave::Sine: {
        v = std::sin(kTwoPi * phase);
        double norm = 1;
        for (size_t h = 0; h < p.harmonics.size(); ++h) {
          double hf = (h + 2) * dt;
          // Partials at or above half the sample rate would alias. Frequency rises with h, so the
          // rest can be left out too.
          if (hf >= 0.5) break;
          v += p.harmonics[h] * std::sin(kTwoPi * std::fmod(phase * (h + 2), 1.0));
          norm += std::fabs(p.harmonics[h]);
        }
        // Divided by the sum of the weights in use, so added partials change the tone without
        // exceeding -1..1.
        v /= norm;
        break;
      }
      // The quarter-cycle shift starts the wave at 0 like the sine; it reaches 1 at phase 0.25.
      case Wave::Triangle: v = 1.0 - 4.0 * std::fabs(std::fmod(phase + 0.25, 1.0) - 0.5); break;
      case Wave::Saw: v = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
      case Wave::Square: {
        v = phase < p.duty ? 1.0 : -1.0;
        v += PolyBlep(phase, dt);
        // The square falls where the phase passes duty, so the phase is shifted to be 0 there.
        // Subtracted, because this jump goes down while the one at phase 0 goes up.
        v -= PolyBlep(std::fmod(phase + 1.0 - p.duty, 1.0), dt);
        break;
      }
      case Wave::Noise: {
        // The noise generator steps once per sample, whatever the note's frequency.
        rng ^= rng << 13; rng ^= rng >> 17; rng ^= rng << 5;
        v = (rng / 4294967295.0) * 2.0 - 1.0;
        break;
      }
    }
    // The phase is summed up rather than computed from i, so the wave stays continuous while sweep
    // and vibrato change the frequency.
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    if (p.filter != FilterType::None) {
      double fc = p.cutoff;
      // The cutoff glides exponentially over gate and release together, reaching its target as the
      // note ends.
      if (p.cutoffTo > 0) fc = p.cutoff * std::pow(p.cutoffTo / p.cutoff, std::min(1.0, static_cast<double>(i) / total));
      double a = 1.0 - std::exp(-kTwoPi * fc / kSampleRate);
      double x = v;
      // One-pole lowpass stages in a row, each fed by the one before; more poles cut more steeply.
      for (int k = 0; k < p.poles; ++k) { lp[k] += a * (x - lp[k]); x = lp[k]; }
      // The highpass is what the lowpass took away from the input.
      v = p.filter == FilterType::Lowpass ? x : v - x;
    }
    double e = EnvAt(p.env, i, n.gate, lvlRel);
    double s = v * e * amp;
    if (channels == 1) mix[at] += static_cast<float>(s);
    else {
      mix[at * 2] += static_cast<float>(s * gl);
      mix[at * 2 + 1] += static_cast<float>(s * gr);
    }
  }
}

}  // namespace

// Frequency of a name such as "C#4", or -1 when it is malformed. Letters may be lower case, "#"
// and "b" shift by a semitone, and the octave is one digit with an optional minus. A4 gives (4 +
// 1) * 12 + 9 = 69, which is 440 Hz.
double NoteFrequency(std::string_view name) {
  if (name.size() < 2 || name.size() > 4) return -1;
  static const int kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  char l = name[0];
  if (l >= 'a' && l <= 'g') l = static_cast<char>(l - 'a' + 'A');
  if (l < 'A' || l > 'G') return -1;
  int semi = kBase[l - 'A'];
  size_t i = 1;
  if (name[i] == '#') { semi += 1; ++i; }
  else if (name[i] == 'b') { semi -= 1; ++i; }
  // Catches names that end after the accidental, such as "C#".
  if (i >= name.size()) return -1;
  bool neg = false;
  if (name[i] == '-') { neg = true; ++i; }
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return -1;
  int octave = (name[i] - '0') * (neg ? -1 : 1);
  int midi = (octave + 1) * 12 + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// Reads and checks a definition: the notes, the length and the shape of `out` (no
// samples yet). False with `c.error` set on a bad definition.
bool Prepare(const nlohmann::json& d, Ctx& c, Sound& out, double& gain, std::string& error) {
  out = Sound{};
  gain = 1;
  // Clears `out` on failure, so callers never see a half-filled result.
  auto failed = [&] { error = c.error.empty() ? "bad sound definition" : c.error; out = Sound{}; return false; };
  if (!d.is_object()) { c.fail("definition", "expected a JSON object"); return failed(); }
  double channels = 1, seed = 1, length = 0, beats = 0;
  if (!Num(d, "channels", channels, c, "definition", 1, 2)) return failed();
  if (!Num(d, "gain", gain, c, "definition", 0, 4)) return failed();
  if (!Num(d, "seed", seed, c, "definition", 0, 4294967295.0)) return failed();
  if (!Num(d, "tempo", c.tempo, c, "definition", 20, 400)) return failed();
  if (!Num(d, "length", length, c, "definition", 0.001, kMaxSeconds)) return failed();
  if (!Num(d, "beats", beats, c, "definition", 0.25, 4096)) return failed();
  out.channels = static_cast<int>(channels);
  c.seed = static_cast<uint32_t>(seed);
  bool loop = false;
  if (auto it = d.find("loop"); it != d.end()) {
    if (!it->is_boolean()) { c.fail("definition.loop", "expected true or false"); return failed(); }
    loop = it->get<bool>();
  }
  // At tempo 120 this is half a second of frames. Must be set before notes and tracks are parsed.
  if (c.tempo > 0) c.framesPerBeat = static_cast<int>(std::lround(kSampleRate * 60.0 / c.tempo));
  if (beats > 0 && c.tempo <= 0) { c.fail("definition.beats", "needs a tempo"); return failed(); }
  if (auto it = d.find("instruments"); it != d.end()) {
    if (!it->is_object()) { c.fail("instruments", "expected an object of named voices"); return failed(); }
    for (auto& [k, v] : it->items()) c.instruments[k] = v;
  }
  if (auto it = d.find("notes"); it != d.end() && !ParseNotes(*it, c)) return failed();
  if (auto it = d.find("tracks"); it != d.end() && !ParseTracks(*it, c)) return failed();
  if (c.notes.empty()) { c.fail("definition", "has no notes and no tracks"); return failed(); }

  int64_t frames = 0;
  // Beats win over a length in seconds when both are given.
  if (beats > 0) frames = static_cast<int64_t>(std::llround(beats * c.framesPerBeat));
  else if (length > 0) frames = static_cast<int64_t>(std::llround(length * kSampleRate));
  else {
    // The end of the last release would be an arbitrary loop point, so a loop has to state its
    // length.
    if (loop) { c.fail("definition", "a loop needs a length or beats"); return failed(); }
    // Without a stated length the sound lasts until the last release has died away.
    for (auto& n : c.notes)
      frames = std::max<int64_t>(frames, n.start + n.gate + static_cast<int64_t>(std::ceil(n.p->env.release * kSampleRate)));
  }
  // Checked again here because lengths from beats or from notes can pass the limit that "length"
  // is held to.
  if (frames <= 0 || frames > static_cast<int64_t>(kMaxSeconds * kSampleRate)) {
    c.fail("definition", "length out of range");
    return failed();
  }
  out.frames = static_cast<int>(frames);
  out.loop = loop;
  out.tempo = c.tempo;
  out.beats = beats;
  out.framesPerBeat = c.framesPerBeat;
  error.clear();
  return true;
}

}  // namespace

// Uses the same Prepare as Render, so the length and loop flag reported here agree with the later
// rendering.
bool Measure(const nlohmann::json& d, Sound& out, std::string& error) {
  Ctx c;
  double gain = 1;
  return Prepare(d, c, out, gain, error);
}

bool Render(const nlohmann::json& d, Sound& out, std::string& error) {
  Ctx c;
  double gain = 1;
  if (!Prepare(d, c, out, gain, error)) return false;
  const int64_t frames = out.frames;
  const bool loop = out.loop;
  // Mixed in float so that overlapping notes may pass 1 for a while; clipping comes after the
  // gain.
  std::vector<float> mix(static_cast<size_t>(frames) * out.channels, 0.0f);
  for (auto& n : c.notes) {
    // Without a loop a note starting past the end cannot be heard. In a loop it wraps round
    // instead.
    if (n.start >= frames && !loop) continue;
    RenderNote(n, mix, out.channels, frames, loop);
  }
  out.pcm.resize(mix.size());
  float peak = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    float v = static_cast<float>(mix[i] * gain);
    // Taken after the gain but before the clamp, so a peak above 1 tells that the sound was
    // clipped.
    peak = std::max(peak, std::fabs(v));
    float cl = std::clamp(v, -1.0f, 1.0f);
    // Scaled by 32767 on both sides, so full level gives -32767..32767 and cannot overflow.
    out.pcm[i] = static_cast<int16_t>(std::lrint(cl * 32767.0f));
  }
  out.peak = peak;
  return true;
}

}  // namespace eng::synth
