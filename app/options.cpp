/*
 * Turns the command line into an Options in one pass from left to right, stopping at the first
 * argument it cannot accept with a one-line reason. Text values go straight into their fields,
 * while numbers, sizes and timed entries pass through small converters that demand the whole text
 * be well formed. A repeated option overwrites its earlier value, except the timed ones
 * (screenshots, dumps, resizes), which add to a list in the order given. How options combine, and
 * the sorting of those lists by time, is left to the caller.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app {
namespace {

// The whole text must be a finite number: "1.5" passes, "1.5s" fails because the conversion stops
// at the "s". On failure `out` keeps its value.
bool ToDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  // strtod sets errno on a range error but never clears it, so an old error would otherwise reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod also accepts "inf" and "nan", which would slip through or upset the later range
  // comparisons.
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Base 10 only: "010" is ten, and "0x10" fails because the conversion stops at the "x". A value
// beyond long long fails through errno.
bool ToInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

// The overloads let atLeastZero choose the conversion from the field's type: "1.5" is good for
// --seconds (a double) but refused for --frames (a long long).
bool ToNumber(const std::string& s, double& out) { return ToDouble(s, out); }
bool ToNumber(const std::string& s, long long& out) { return ToInt(s, out); }

// "T:FILE" with T seconds >= 0 (the file may itself contain ':').
bool ToTimedFile(const std::string& s, TimedFile& out) {
  // Splitting at the first colon keeps later ones in the name: "2.5:a:b.png" gives 2.5 and
  // "a:b.png".
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon + 1 >= s.size()) return false;
  double t = 0;
  if (!ToDouble(s.substr(0, colon), t) || t < 0) return false;
  out.time = t;
  out.file = s.substr(colon + 1);
  return true;
}

// Both outputs are written only on success. "800x600x2" fails, since the height part "600x2" is
// not wholly a number.
bool ToSize(const std::string& v, int& width, int& height) {
  size_t x = v.find_first_of("xX");
  long long w = 0, h = 0;
  if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 16 || h < 16 ||
      w > 8192 || h > 8192)
    return false;
  // The range check above, made on the long long values, is what makes narrowing to int lossless.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

const char* Usage() {
  return "usage: animal_hospital [options]\n"
         "  --headless            no window, no audio device; software rendering\n"
         "  --size WxH            output size in pixels (default 1280x720)\n"
         "  --frames N            stop after N frames\n"
         "  --seconds S           stop after S seconds of the frame clock\n"
         "  --fixed-dt SEC        fixed frame time (headless default 1/60)\n"
         "  --seed N              seed of the random source\n"
         "  --clock-start MS      the device clock starts at this Unix time (ms) and keeps to the\n"
         "                        frame clock (with a fixed frame time a run is then the same\n"
         "                        however fast the machine draws)\n"
         "  --scene FILE          scene to load (asset path or file)\n"
         "  --input FILE          touch script to play (JSON lines)\n"
         "  --record FILE         record the touches of this run as a touch script\n"
         "  --monkey RATE         random touches per second (up to 3 fingers)\n"
         "  --monkey-after S      the random touches begin at S seconds (after a touch script\n"
         "                        has led somewhere)\n"
         "  --monkey-until S      the random touches end at S seconds (the fingers lifted)\n"
         "  --mash                the random touches mash: up to 5 fingers, several at once,\n"
         "                        flings off the screen's edge, canceled touches\n"
         "  --screenshot T:FILE   write a PNG of the frame at time T (repeatable)\n"
         "  --trace FILE|-        write trace events as JSON lines\n"
         "  --dump T:FILE         write every active object at time T as JSON (repeatable)\n"
         "  --resize T:WxH        resize the window (or the headless screen) at time T (repeatable)\n"
         "  --data-dir DIR        folder of the stored preferences\n"
         "  --config FILE         JSON settings for the SDK and integrations\n"
         "  --validate            load every scene and prefab and check the content rules\n"
         "  --draw-every-frame    headless: draw every frame, not only those read back\n"
         "  --slow-frames MS      log every frame after the first that takes longer than MS\n";
}

// Fields are filled as the arguments are read, so after a false return `o` may be partly set and
// is not meant to be used.
bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i] ? argv[i] : "";
    // Takes the next argument as the value whatever it looks like, so "--trace -" and "--seed -5"
    // work. Advancing `i` here keeps the loop from reading the value as an option.
    auto need = [&](std::string& out) -> bool {
      if (i + 1 >= argc || !argv[i + 1]) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    // The option's value as a number >= 0 into `out`, or "<option> expects <what> >= 0, got '<value>'".
    auto atLeastZero = [&](auto& out, const char* what) -> bool {
      if (!need(v)) return false;
      // A negative is never accepted, which keeps the -1 defaults free to mean "not set".
      if (ToNumber(v, out) && out >= 0) return true;
      error = a + " expects " + what + " >= 0, got '" + v + "'";
      return false;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--validate") {
      o.validate = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later in the line still wins over the help
      // text.
      o.help = true;
    } else if (a == "--size") {
      if (!need(v)) return false;
      if (!ToSize(v, o.width, o.height)) {
        error = "--size expects WxH between 16 and 8192, got '" + v + "'";
        return false;
      }
    } else if (a == "--resize") {
      if (!need(v)) return false;
      TimedSize ts;
      size_t colon = v.find(':');
      if (colon == std::string::npos || !ToDouble(v.substr(0, colon), ts.time) || ts.time < 0 ||
          !ToSize(v.substr(colon + 1), ts.width, ts.height)) {
        error = "--resize expects T:WxH with T seconds >= 0 and sizes between 16 and 8192, got '" + v + "'";
        return false;
      }
      o.resizes.push_back(ts);
    } else if (a == "--frames") {
      if (!atLeastZero(o.frames, "a count")) return false;
    } else if (a == "--seconds") {
      if (!atLeastZero(o.seconds, "seconds")) return false;
    } else if (a == "--fixed-dt") {
      if (!need(v)) return false;
      // Zero is refused because main reads a frame time that is not positive as not given.
      if (!ToDouble(v, o.fixedDt) || o.fixedDt <= 0 || o.fixedDt > 1) {
        error = "--fixed-dt expects seconds in (0, 1], got '" + v + "'";
        return false;
      }
    } else if (a == "--clock-start") {
      if (!atLeastZero(o.clockStartMs, "Unix milliseconds")) return false;
    } else if (a == "--seed") {
      if (!need(v)) return false;
      long long s = 0;
      if (!ToInt(v, s)) { error = "--seed expects an integer, got '" + v + "'"; return false; }
      // A negative seed wraps around: -1 becomes 18446744073709551615.
      o.seed = static_cast<unsigned long long>(s);
      o.seedSet = true;
    } else if (a == "--scene") {
      if (!need(o.scene)) return false;
    } else if (a == "--input") {
      if (!need(o.inputFile)) return false;
    } else if (a == "--record") {
      if (!need(o.recordFile)) return false;
    } else if (a == "--monkey") {
      if (!need(v)) return false;
      if (!ToDouble(v, o.monkeyRate) || o.monkeyRate < 0 || o.monkeyRate > 1000) {
        error = "--monkey expects touches per second in [0, 1000], got '" + v + "'";
        return false;
      }
    } else if (a == "--monkey-after") {
      if (!atLeastZero(o.monkeyAfter, "seconds")) return false;
    } else if (a == "--monkey-until") {
      if (!atLeastZero(o.monkeyUntil, "seconds")) return false;
    } else if (a == "--mash") {
      o.mash = true;
    } else if (a == "--slow-frames") {
      if (!atLeastZero(o.slowFrameMs, "milliseconds")) return false;
    } else if (a == "--draw-every-frame") {
      o.drawEveryFrame = true;
    } else if (a == "--screenshot" || a == "--dump") {
      if (!need(v)) return false;
      TimedFile tf;
      if (!ToTimedFile(v, tf)) { error = a + " expects T:FILE with T seconds >= 0, got '" + v + "'"; return false; }
      (a == "--dump" ? o.dumps : o.screenshots).push_back(tf);
    } else if (a == "--trace") {
      if (!need(o.traceTo)) return false;
    } else if (a == "--data-dir") {
      if (!need(o.dataDir)) return false;
    } else if (a == "--config") {
      if (!need(o.configFile)) return false;
    } else {
      error = "unknown argument '" + a + "' (see --help)";
      return false;
    }
  }
  return true;
}

}  // namespace app
