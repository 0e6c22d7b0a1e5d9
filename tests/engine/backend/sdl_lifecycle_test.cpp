// The window's focus, minimising and the platform's background events pause and resume
// the app through the video backend's onPause, once per change.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/backend/backend.h"

namespace {

// Queues the event in SDL; the backend sees nothing until PumpEvents runs. The sub-event is
// written for window events alone because SDL_Event is a union.
void Push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
  SDL_PushEvent(&e);
}

TEST(SdlLifecycle, FocusMinimiseAndBackgroundPauseOnceAndResumeWhenAllHaveGone) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  auto video = eng::backend::CreateSdlVideo("lifecycle", 64, 64);
  if (!video) GTEST_SKIP() << "no SDL video driver";
  std::vector<bool> calls;
  video->onPause = [&](bool paused) { calls.push_back(paused); };
  // Window creation may queue focus events of its own, so they are drained and their calls dropped
  // before counting starts.
  video->PumpEvents();
  calls.clear();

  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  video->PumpEvents();
  EXPECT_EQ(calls, std::vector<bool>{true}) << "paused once";
  // Restoring lifts one of the two reasons to pause; the lost focus still holds, so no call may be
  // added.
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  video->PumpEvents();
  EXPECT_EQ(calls, std::vector<bool>{true}) << "still without the focus";
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  video->PumpEvents();
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));

  // The window has focus again here, so the background event alone must pause.
  Push(SDL_APP_WILLENTERBACKGROUND);
  video->PumpEvents();
  Push(SDL_APP_DIDENTERFOREGROUND);
  video->PumpEvents();
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
