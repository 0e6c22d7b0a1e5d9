// The synthesiser: deterministic output, exact lengths, pitch, loops and bad input.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"
#include "engine/platform/resources.h"

namespace {

using nlohmann::json;
using eng::synth::Render;
using eng::synth::Sound;
using eng::AudioClip;

// Renders a definition that is expected to be good. A failure is recorded with its message, but
// the caller still gets the Sound and carries on: ASSERT_TRUE can't be used in a function that
// returns a value.
Sound Must(const json& d) {
  Sound s;
  std::string err;
  EXPECT_TRUE(Render(d, s, err)) << err;
  return s;
}

TEST(Synth, SameDefinitionSameSamplesAndTheSeedMatters) {
  // Only the top-level seed changes later in the test, so a difference in the samples can come
  // from nothing else.
  json d = json::parse(R"({"seed": 5, "notes": [
    {"wave": "noise", "start": 0, "duration": 0.1, "filter": {"type": "lowpass", "cutoff": 2000}},
    {"wave": "square", "note": "C5", "start": 0.05, "duration": 0.1, "sweep": {"semitones": 7}, "vibrato": {"rate": 6, "depth": 0.3}}]})");
  Sound a = Must(d), b = Must(d);
  EXPECT_EQ(a.pcm, b.pcm);
  d["seed"] = 6;
  EXPECT_NE(Must(d).pcm, a.pcm);
}

TEST(Synth, LengthsAreExact) {
  struct Case { const char* def; int frames; int channels; };
  // Beats are rounded first and multiplied afterwards. At 97 bpm a beat is 27278.35 frames, kept
  // as 27278, so 8 beats are 218224 frames; rounding the total instead would give 218227. In the
  // last case the end is start 0.2 + duration 0.1 + release 0.2 = 0.5 s, or 22050 frames.
  const Case cases[] = {
      {R"({"length": 0.5, "notes": [{"note": "A4", "duration": 0.1}]})", 22050, 1},
      // one beat at 120 bpm is 22050 frames; 6 beats
      {R"({"tempo": 120, "beats": 6, "channels": 2, "tracks": [{"step": 1, "pattern": "C4 E4 G4"}]})", 6 * 22050, 2},
      // 97 bpm: a beat is round(44100 * 60 / 97) frames on the grid
      {R"({"tempo": 97, "beats": 8, "tracks": [{"step": 1, "pattern": "C4:8"}]})", 8 * 27278, 1},
      // no length: the end of the last release
      {R"({"notes": [{"note": "A4", "start": 0.2, "duration": 0.1, "env": {"attack": 0.01, "release": 0.2}}]})", 22050, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.def);
    Sound s = Must(json::parse(c.def));
    EXPECT_EQ(s.frames, c.frames);
    EXPECT_EQ(s.channels, c.channels);
    // Samples are interleaved, one per channel in each frame, so the stereo case holds twice as
    // many samples as frames.
    EXPECT_EQ(s.pcm.size(), static_cast<size_t>(c.frames) * c.channels);
    // Measuring gives the same shape without the samples.
    Sound m;
    std::string err;
    ASSERT_TRUE(eng::synth::Measure(json::parse(c.def), m, err)) << err;
    EXPECT_EQ(m.frames, c.frames);
    EXPECT_EQ(m.channels, c.channels);
    EXPECT_TRUE(m.pcm.empty());
  }
}

TEST(Synth, PitchFollowsTheNoteName) {
  // Equal temperament around A4 = 440 Hz: C4 lies 9 semitones below, 440 * 2^(-9/12) = 261.6256,
  // and F#5 lies 9 above.
  EXPECT_NEAR(eng::synth::NoteFrequency("A4"), 440.0, 1e-9);
  EXPECT_NEAR(eng::synth::NoteFrequency("C4"), 261.6256, 1e-3);
  EXPECT_NEAR(eng::synth::NoteFrequency("F#5"), 739.9888, 1e-3);
  EXPECT_NEAR(eng::synth::NoteFrequency("Bb3"), 233.0819, 1e-3);
  // A name that can't be read gives zero or less instead of an error, so callers have to test the
  // result. Here the name is empty, the letter is unknown, the octave is missing or has two
  // digits, or the accidental is unknown.
  for (const char* bad : {"", "H4", "C", "C#", "C44", "Cx4"}) EXPECT_LE(eng::synth::NoteFrequency(bad), 0) << bad;
  // One second of A4: 440 rising zero crossings.
  Sound s = Must(json::parse(R"({"length": 1, "notes": [{"note": "A4", "duration": 1, "env": {"attack": 0, "release": 0}}]})"));
  int rising = 0;
  // A crossing needs a sample before it, so a cycle that begins on the very first sample isn't
  // counted; the tolerance of 1 allows for that. Attack and release are 0 so that the tone fills
  // the whole second.
  for (size_t i = 1; i < s.pcm.size(); ++i) rising += (s.pcm[i - 1] < 0 && s.pcm[i] >= 0) ? 1 : 0;
  EXPECT_NEAR(rising, 440, 1);
}

TEST(Synth, LoopFoldsTheTailIntoTheStartAndAOneOffCutsIt) {
  // A note held over the end: in a loop its tail sounds at the start.
  const char* def = R"({"length": 0.5, "loop": LOOP, "notes": [{"note": "C5", "start": 0.4, "duration": 0.3, "env": {"attack": 0.01, "release": 0.05}}]})";
  // The text is not valid JSON until LOOP is replaced, so the two sounds differ in that one member
  // only.
  auto make = [&](bool loop) {
    std::string d = def;
    d.replace(d.find("LOOP"), 4, loop ? "true" : "false");
    return Must(json::parse(d));
  };
  // Sums the absolute sample values over a range. The definition is mono, so sample indexes are
  // also frame indexes.
  auto energy = [](const Sound& s, int from, int to) {
    double e = 0;
    for (int i = from; i < to; ++i) e += std::fabs(s.pcm[i]);
    return e;
  };
  Sound loop = make(true), once = make(false);
  EXPECT_TRUE(loop.loop);
  // The note runs from 0.4 s to 0.7 s and its release ends at 0.75 s. The 0.25 s beyond the 0.5 s
  // length folds back to the start, so the first 4410 frames (0.1 s) have sound in the loop. In
  // the one-off they come before the note and are exactly zero.
  EXPECT_GT(energy(loop, 0, 4410), 1000.0);
  EXPECT_EQ(energy(once, 0, 4410), 0.0);
  EXPECT_EQ(loop.frames, once.frames);
}

TEST(Synth, BadDefinitionsAreRefusedWithTheMemberNamed) {
  struct Case { const char* def; const char* member; };
  // The second column is text the error must contain, usually the path of the offending member
  // with its index. Several cases are about members that need each other: tracks and beats are
  // refused without a tempo, and a loop without a length. A pattern may not open with "-" or give
  // a note zero steps.
  const Case cases[] = {
      {R"([1, 2])", "definition"},
      {R"({})", "no notes"},
      {R"({"notes": [{"wave": "organ", "note": "C4"}]})", "notes[0].wave"},
      {R"({"notes": [{"note": "H4"}]})", "notes[0].note"},
      {R"({"notes": [{"note": "C4", "volume": -1}]})", "notes[0].volume"},
      {R"({"notes": [{"note": "C4", "env": {"attack": "slow"}}]})", "notes[0].env.attack"},
      {R"({"notes": [{"note": "C4", "instrument": "piano"}]})", "notes[0].instrument"},
      {R"({"tracks": [{"pattern": "C4"}]})", "tracks[0]"},
      {R"({"tempo": 100, "tracks": [{"pattern": "C4 - Q9"}]})", "tracks[0].pattern"},
      {R"({"tempo": 100, "tracks": [{"pattern": "- C4"}]})", "tracks[0].pattern"},
      {R"({"tempo": 100, "tracks": [{"pattern": "C4:0"}]})", "tracks[0].pattern"},
      {R"({"loop": true, "notes": [{"note": "C4"}]})", "loop needs"},
      {R"({"length": 1000, "notes": [{"note": "C4"}]})", "definition.length"},
      {R"({"beats": 4, "notes": [{"note": "C4"}]})", "definition.beats"},
      {R"({"channels": 3, "notes": [{"note": "C4"}]})", "definition.channels"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.def);
    Sound s;
    std::string err;
    EXPECT_FALSE(Render(json::parse(c.def), s, err));
    EXPECT_NE(err.find(c.member), std::string::npos) << err;
    // A refused definition leaves no partial samples behind.
    EXPECT_TRUE(s.pcm.empty());
    std::string measured;
    // Measure has to refuse the same definitions in the same words as Render. FromDefinition can
    // then return null at creation, before anyone asks for samples.
    EXPECT_FALSE(eng::synth::Measure(json::parse(c.def), s, measured));
    EXPECT_EQ(measured, err);
    EXPECT_EQ(AudioClip::FromDefinition("bad", json::parse(c.def)), nullptr);
  }
}

TEST(AudioClip, DefinitionRendersAtFirstUseToTheSynthesisersSamples) {
  json d = json::parse(R"({"channels": 2, "seed": 3, "length": 0.25, "loop": true, "notes": [
    {"wave": "noise", "duration": 0.1}, {"wave": "saw", "note": "E4", "start": 0.1, "duration": 0.3}]})");
  auto clip = AudioClip::FromDefinition("d", d);
  ASSERT_NE(clip, nullptr);
  // Known before any sample exists.
  EXPECT_FALSE(clip->rendered());
  // 0.25 s * 44100 = 11025 frames, known from the definition alone.
  EXPECT_EQ(clip->frames(), 11025);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 0.25f);
  EXPECT_TRUE(clip->loopable());
  // The first call to samples() does the rendering; the second, below, must give the same samples.
  EXPECT_EQ(clip->samples(), Must(d).pcm);
  EXPECT_TRUE(clip->rendered());
  EXPECT_EQ(clip->samples(), Must(d).pcm);
}

TEST(Synth, InstrumentsAreDefaultsThatNotesOverride) {
  json a = json::parse(R"({"instruments": {"soft": {"wave": "triangle", "volume": 0.2}},
    "notes": [{"instrument": "soft", "note": "C5", "duration": 0.1}]})");
  json b = json::parse(R"({"notes": [{"wave": "triangle", "volume": 0.2, "note": "C5", "duration": 0.1}]})");
  EXPECT_EQ(Must(a).pcm, Must(b).pcm);
  // The note's own volume replaces the instrument's 0.2. Volume scales the samples linearly, so
  // twice the volume gives twice the peak.
  a["notes"][0]["volume"] = 0.4;
  EXPECT_NEAR(Must(a).peak, 2 * Must(b).peak, 1e-3);
}

// ---- clips

std::vector<uint8_t> Wav(int channels, int bits, const std::vector<int>& samples, bool truncate = false) {
  // Builds a PCM wave file in memory: a 44-byte header at 8000 Hz, then the samples. With truncate
  // the data chunk claims 1000 bytes more than are written.
  std::vector<uint8_t> b;
  // Wave files are little-endian, so the low byte goes first: 8000 is 0x1F40 and is written as 40
  // 1F 00 00.
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); };
  uint32_t dataLen = static_cast<uint32_t>(samples.size() * bits / 8);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
  // data chunk's header, 36 in all, plus the samples.
  put32(36 + dataLen);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // The format chunk has 16 bytes and format 1 is plain PCM. The last value is bytes per second:
  // 32000 for 16-bit stereo.
  put32(16); put16(1); put16(static_cast<uint16_t>(channels)); put32(8000); put32(8000 * channels * bits / 8);
  put16(static_cast<uint16_t>(channels * bits / 8)); put16(static_cast<uint16_t>(bits));
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(dataLen + (truncate ? 1000 : 0));
  for (int s : samples) {
    if (bits == 16) put16(static_cast<uint16_t>(s));
    else b.push_back(static_cast<uint8_t>(s));
  }
  return b;
}

TEST(AudioClip, ReadsWaveFilesAndRefusesMalformedOnes) {
  auto c16 = AudioClip::FromWav("w", Wav(2, 16, {1000, -1000, 2000, -2000}));
  ASSERT_NE(c16, nullptr);
  EXPECT_EQ(c16->channels(), 2);
  EXPECT_EQ(c16->frames(), 2);
  EXPECT_EQ(c16->samples(), (std::vector<int16_t>{1000, -1000, 2000, -2000}));
  EXPECT_FLOAT_EQ(c16->length(), 2.0f / 8000);
  auto c8 = AudioClip::FromWav("w8", Wav(1, 8, {128, 255, 0}));
  ASSERT_NE(c8, nullptr);
  // 8-bit wave samples are unsigned with silence at 128, so each becomes (v - 128) * 256: 128
  // gives 0, 255 gives 32512 and 0 gives -32768.
  EXPECT_EQ(c8->samples(), (std::vector<int16_t>{0, 127 << 8, -128 << 8}));
  // A data chunk that claims more than the file holds: what is there is used.
  auto cut = AudioClip::FromWav("cut", Wav(1, 16, {5, 6}, true));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->frames(), 2);
  std::string err;
  EXPECT_EQ(AudioClip::FromWav("x", {'R', 'I', 'F', 'F'}, &err), nullptr);
  EXPECT_FALSE(err.empty());
  auto f24 = Wav(1, 16, {1, 2});
  // Byte 34 follows 12 bytes of RIFF header, 8 of chunk header and 14 of format fields. Only the
  // declared depth changes, and 24 bits are refused.
  f24[34] = 24;  // bits per sample
  EXPECT_EQ(AudioClip::FromWav("x", f24, &err), nullptr);
}

TEST(AudioClip, LoadsShippedDefinitionsByPathOnce) {
  eng::Resources::SetRoot(std::string(AH_SOURCE_DIR) + "/assets");
  AudioClip* coin = AudioClip::Load("sounds/s_Coin.json");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->name(), "s_Coin");
  EXPECT_EQ(coin->path(), "sounds/s_Coin.json");
  EXPECT_GT(coin->length(), 0.1f);
  // The same pointer comes back: a path is loaded once and its clip is shared by those who ask for
  // it.
  EXPECT_EQ(AudioClip::Load("sounds/s_Coin.json"), coin);
  AudioClip* track = AudioClip::Load("sounds/music/road.json");
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->loopable());
  EXPECT_EQ(track->channels(), 2);
  EXPECT_FLOAT_EQ(track->length(), 16.0f);  // 32 beats at 120 bpm

  EXPECT_EQ(AudioClip::Load("sounds/missing.json"), nullptr);
  // A path that climbs out of the root gives null, just as a missing file does.
  EXPECT_EQ(AudioClip::Load("../etc/passwd.wav"), nullptr);
  eng::FieldContext ctx;
  AudioClip* field = nullptr;
  EXPECT_TRUE(eng::FieldTraits<AudioClip*>::Parse("sounds/s_Coin.json", field, ctx));
  EXPECT_EQ(field, coin);
  // A missing file leaves a running scene's field silent; content checks call it an error.
  EXPECT_TRUE(eng::FieldTraits<AudioClip*>::Parse("sounds/none.json", field, ctx));
  EXPECT_EQ(field, nullptr);
  // With strictAssets the same missing file makes Parse fail, and the error names the path.
  ctx.strictAssets = true;
  EXPECT_FALSE(eng::FieldTraits<AudioClip*>::Parse("sounds/none.json", field, ctx));
  EXPECT_NE(ctx.error.find("sounds/none.json"), std::string::npos);
  eng::Resources::SetRoot("");
}

}  // namespace

TEST(AudioClip, RenderedAheadOnTheWorkerGivesTheSameSamples) {
  // Rendering ahead (with speakers): clips are rendered on a worker, longest first, and a
  // clip asked for before or while the worker has it still gives exactly its samples.
  std::vector<json> defs;
  // Lengths grow from 0.2 s to 1.7 s, so the last clip is the longest. Each has its own seed, so
  // samples handed to the wrong clip would show up.
  for (int i = 0; i < 6; ++i)
    defs.push_back(json::parse(R"({"channels": 2, "seed": )" + std::to_string(i) + R"(, "length": )" +
                               std::to_string(0.2 + 0.3 * i) + R"(, "notes": [{"wave": "saw", "note": "C4", "duration": 0.2},
      {"wave": "noise", "start": 0.1, "duration": 0.1}]})"));
  AudioClip::RenderAhead(true);
  std::vector<std::unique_ptr<AudioClip>> clips;
  for (auto& d : defs) clips.push_back(AudioClip::FromDefinition("ahead", d));
  // Switching it off affects clips made from now on; those already queued are still rendered, as
  // the wait below relies on.
  AudioClip::RenderAhead(false);
  // The longest is rendered without anyone asking for it (the worker's first job).
  for (int i = 0; i < 500 && !clips.back()->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(clips.back()->ready());
  // ready() says that the samples exist, while rendered() turns true only once samples() has been
  // called for them.
  EXPECT_FALSE(clips.back()->rendered());
  // Asked for shortest first: the worker takes the longest first, so some are taken here.
  for (size_t i = 0; i < clips.size(); ++i) {
    ASSERT_NE(clips[i], nullptr);
    // Compared with a fresh render on this thread, so it makes no difference whether the worker or
    // this call produced the samples.
    EXPECT_EQ(clips[i]->samples(), Must(defs[i]).pcm) << i;
    EXPECT_TRUE(clips[i]->rendered());
  }
}
