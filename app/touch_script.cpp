/*
 * Plays touch scripts into the engine's input, records live touches in the same format, and makes
 * up random touches. The parser yields a list sorted by time, which the player walks forward with
 * a single cursor. The recorder writes phase names and 0..1 positions that the parser accepts, so
 * a recording can be played back. The random generator keeps one slot per finger, whose index is
 * the finger id it feeds; each step first advances the fingers that are down, then starts new
 * ones.
 */
#include "app/touch_script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/platform/json_util.h"

namespace app {

const char* PhaseName(eng::TouchPhase p) {
  switch (p) {
    case eng::TouchPhase::Began: return "began";
    case eng::TouchPhase::Moved: return "moved";
    case eng::TouchPhase::Stationary: return "stationary";
    case eng::TouchPhase::Ended: return "ended";
    case eng::TouchPhase::Canceled: return "canceled";
  }
  return "began";
}

namespace {
bool PhaseFromName(const std::string& s, eng::TouchPhase& p) {
  // Both spellings of canceled are read; PhaseName writes the one with a single l.
  static const std::pair<const char*, eng::TouchPhase> names[] = {
      {"began", eng::TouchPhase::Began},       {"moved", eng::TouchPhase::Moved},
      {"stationary", eng::TouchPhase::Stationary}, {"ended", eng::TouchPhase::Ended},
      {"canceled", eng::TouchPhase::Canceled},  {"cancelled", eng::TouchPhase::Canceled}};
  for (auto& [n, v] : names)
    if (s == n) { p = v; return true; }
  return false;
}
}  // namespace

bool ParseTouchScript(std::string_view text, std::vector<TouchEvent>& out, std::string& error) {
  out.clear();
  size_t lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // After the last line pos goes one past the size, which ends the loop. Text ending in a
    // newline gives one more, empty line, which is skipped.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Counted before blank and comment lines are skipped, so error messages match the line numbers
    // of an editor.
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (out.size() >= TouchPlayer::kMaxEvents) return fail("too many events");
    std::string perr;
    auto j = eng::json::Parse(line, &perr);
    if (!j) return fail("not JSON: " + perr);
    if (!j->is_object()) return fail("expected an object");
    TouchEvent e;
    auto num = [&](const char* k, double& v) {
      auto it = j->find(k);
      if (it == j->end() || !it->is_number()) return false;
      v = it->get<double>();
      return std::isfinite(v);
    };
    double t = 0, id = 0, x = 0, y = 0;
    if (!num("t", t) || t < 0) return fail("\"t\" must be seconds >= 0");
    // The range is tested before the cast, so the value fits an int. An id of 2.5 casts to 2,
    // differs and is refused.
    if (!num("id", id) || id < 0 || id > 31 || id != static_cast<int>(id)) return fail("\"id\" must be a finger number 0..31");
    if (!num("x", x) || x < 0 || x > 1) return fail("\"x\" must be a screen fraction 0..1");
    if (!num("y", y) || y < 0 || y > 1) return fail("\"y\" must be a screen fraction 0..1");
    auto ph = j->find("phase");
    if (ph == j->end() || !ph->is_string() || !PhaseFromName(ph->get<std::string>(), e.phase))
      return fail("\"phase\" must be began, moved, stationary, ended or canceled");
    e.t = t;
    e.id = static_cast<int>(id);
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    out.push_back(e);
  }
  // Stability matters for events with equal times: a began and an ended both at t = 1 must reach
  // the input in the order written.
  std::stable_sort(out.begin(), out.end(), [](const TouchEvent& a, const TouchEvent& b) { return a.t < b.t; });
  return true;
}

bool TouchPlayer::Load(const std::string& file, std::string& error) {
  std::error_code ec;
  // The size is checked before reading, so an oversized file is never pulled into memory.
  auto size = std::filesystem::file_size(file, ec);
  if (ec) { error = file + ": cannot read the touch script"; return false; }
  if (size > kMaxFileBytes) { error = file + ": touch script too large"; return false; }
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  if (!in && !in.eof()) { error = file + ": cannot read the touch script"; return false; }
  std::string why;
  // An empty file parses to no events and still succeeds; lastTime() is then 0.
  if (!ParseTouchScript(ss.str(), events_, why)) {
    error = file + ": " + why;
    return false;
  }
  next_ = 0;
  return true;
}

// Relies on the events being sorted: it stops at the first one still in the future. After a long
// frame all overdue events are fed in one call, and a time that goes back feeds nothing again.
void TouchPlayer::FeedUntil(double time) {
  // A tiny tolerance keeps events written at exact frame times in their frame.
  while (next_ < events_.size() && events_[next_].t <= time + 1e-9) {
    const TouchEvent& e = events_[next_++];
    eng::Input::FeedNormalized(e.id, e.phase, {e.x, e.y});
  }
}

TouchRecorder::~TouchRecorder() { Close(); }

bool TouchRecorder::Open(const std::string& file, std::string& error) {
  f_ = std::fopen(file.c_str(), "w");
  if (!f_) { error = file + ": cannot write the touch recording"; return false; }
  return true;
}

void TouchRecorder::Record(double time) {
  if (!f_) return;
  // At least 1, so that a screen size of 0 can't cause a division by zero below.
  int w = std::max(1, eng::Screen::width()), h = std::max(1, eng::Screen::height());
  for (const eng::Touch& t : eng::Input::touches()) {
    if (t.phase == eng::TouchPhase::Stationary) continue;
    // The parser refuses positions outside 0..1, so a finger past the edge is recorded on the
    // edge.
    float x = std::clamp(t.position.x / w, 0.0f, 1.0f), y = std::clamp(t.position.y / h, 0.0f, 1.0f);
    std::fprintf(f_, "{\"t\":%.9f,\"id\":%d,\"phase\":\"%s\",\"x\":%.9f,\"y\":%.9f}\n", time, t.fingerId, PhaseName(t.phase), x, y);
  }
}

void TouchRecorder::Close() {
  if (f_) std::fclose(f_);
  // Cleared so that the destructor does not close the file a second time after an explicit
  // Close().
  f_ = nullptr;
}

void Monkey::Step(double dt) {
  const int fingers = mash_ ? kMaxMashFingers : kMaxFingers;
  for (int i = 0; i < fingers; ++i) {
    Finger& f = fingers_[i];
    if (!f.down) continue;
    // Counts steps after the one that began the touch: 1 ends it in the next step without a move,
    // 3 gives two moves and then the end.
    if (--f.framesLeft <= 0) {
      eng::Input::FeedNormalized(i, f.cancel ? eng::TouchPhase::Canceled : eng::TouchPhase::Ended, {f.x, f.y});
      f.down = false;
      continue;
    }
    // A mashing finger may run off the edge (to a fifth of the screen beyond it).
    const float lo = mash_ ? -0.2f : 0.0f, hi = mash_ ? 1.2f : 1.0f;
    // Speeds are screen fractions per step, not per second; dt only affects how many touches
    // start.
    f.x = std::clamp(f.x + f.vx, lo, hi);
    f.y = std::clamp(f.y + f.vy, lo, hi);
    eng::Input::FeedNormalized(i, eng::TouchPhase::Moved, {f.x, f.y});
  }
  if (rate_ <= 0) return;
  // On average rate * dt new touches this frame.
  double expected = rate_ * dt;
  // The whole part always starts and the fraction is a chance: 90 touches a second at dt = 1/60
  // expects 1.5, so one starts and a second does half the time.
  int starts = static_cast<int>(expected);
  if (Uniform() < expected - starts) ++starts;
  // A mashing hand often comes down with several fingers at once.
  if (mash_ && starts > 0 && Uniform() < 0.3f) starts += 1 + static_cast<int>(Uniform() * 3);
  for (int s = 0; s < starts; ++s) {
    // Takes the lowest free slot. If none is free, the new touch is dropped, not saved for a later
    // step.
    for (int i = 0; i < fingers; ++i) {
      Finger& f = fingers_[i];
      if (f.down) continue;
      f.down = true;
      f.cancel = false;
      // The order and number of random draws decide what a seed replays; an added or moved draw
      // changes the touches that follow.
      f.x = Uniform();
      f.y = Uniform();
      if (mash_) {
        StartMash(f);
      } else {
        // Taps (one frame) or short drags.
        bool drag = Uniform() < 0.5f;
        f.framesLeft = drag ? 2 + static_cast<int>(Uniform() * 30) : 1;
        f.vx = drag ? (Uniform() - 0.5f) * 0.04f : 0;
        f.vy = drag ? (Uniform() - 0.5f) * 0.04f : 0;
      }
      eng::Input::FeedNormalized(i, eng::TouchPhase::Began, {f.x, f.y});
      break;
    }
  }
}

// Goes through all mash slots in either mode, since unused ones are never down. Fingers marked to
// be canceled are lifted here too.
void Monkey::LiftAll() {
  for (int i = 0; i < kMaxMashFingers; ++i) {
    Finger& f = fingers_[i];
    if (!f.down) continue;
    eng::Input::FeedNormalized(i, eng::TouchPhase::Ended, {f.x, f.y});
    f.down = false;
  }
}

// Expects the caller to have set the position, and fills in speed, lifetime and ending. One draw
// picks the kind by rising limits: 40% taps, 30% flings, 20% drags, 10% resting fingers.
void Monkey::StartMash(Finger& f) {
  float kind = Uniform();
  if (kind < 0.4f) {
    // A fast tap.
    f.framesLeft = 1;
    f.vx = f.vy = 0;
  } else if (kind < 0.7f) {
    // A fling towards an edge and past it: it ends (or is canceled) off the screen.
    float angle = Uniform() * 6.2831853f;
    float speed = 0.03f + Uniform() * 0.05f;
    f.vx = std::cos(angle) * speed;
    f.vy = std::sin(angle) * speed;
    // Makes 39 moves; at the slowest speed of 0.03 that is 1.17 screens, so a fling straight along
    // an axis crosses an edge from any starting point.
    f.framesLeft = 40;
  } else if (kind < 0.9f) {
    // A drag about the screen.
    f.framesLeft = 2 + static_cast<int>(Uniform() * 60);
    f.vx = (Uniform() - 0.5f) * 0.04f;
    f.vy = (Uniform() - 0.5f) * 0.04f;
  } else {
    // A finger resting a while (a palm on the glass).
    f.framesLeft = 30 + static_cast<int>(Uniform() * 180);
    // Without speed the finger stays put, yet Step still feeds it as moved each time.
    f.vx = f.vy = 0;
  }
  f.cancel = Uniform() < 0.15f;
}

}  // namespace app
