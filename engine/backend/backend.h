#pragma once
// Video backends: a window with an accelerated renderer, or headless software
// rendering into memory. Creating one installs its RenderDevice, its TextRasteriser
// and the Screen size; destroying it uninstalls them.
#include <functional>
#include <memory>
#include <string>

namespace eng {
class RenderDevice;
class TextRasteriser;
}  // namespace eng

namespace eng::backend {

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  virtual RenderDevice* device() = 0;
  virtual TextRasteriser* text() = 0;
  // Reads window, touch and mouse events: touches and the mouse (as finger 0) go to
  // eng::Input, a resize to eng::Screen, a close request sets quitRequested().
  virtual void PumpEvents() = 0;
  virtual bool quitRequested() const = 0;
  virtual void RequestQuit() = 0;
  virtual bool headless() const = 0;
  // Asks for a new output size (a window: the resize then arrives as a window event;
  // headless: the surface and the Screen take it at once). False when it cannot change.
  virtual bool Resize(int width, int height) { return false; }
  // True when presenting waits for the display (vsync): the frame needs no other pacing.
  virtual bool pacedByDisplay() const { return false; }
  // Called with true when the app goes to the background, false when it returns.
  std::function<void(bool paused)> onPause;
};

// Null when SDL cannot open a window (logged).
std::unique_ptr<VideoBackend> CreateSdlVideo(const std::string& title, int width, int height);
// No window: draws with a software renderer into memory; PumpEvents feeds nothing.
std::unique_ptr<VideoBackend> CreateHeadlessVideo(int width, int height);

}  // namespace eng::backend
