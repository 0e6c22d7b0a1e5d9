// The headless backend: no window; the software device draws into a surface in
// memory, read back for screenshots.
#include <SDL.h>

#include <algorithm>
#include <memory>

#include "engine/backend/backend.h"
#include "engine/backend/headless/soft_device.h"
#include "engine/backend/sdl/ttf_text.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"

namespace eng::backend {
namespace {

class HeadlessVideo final : public VideoBackend {
 public:
  explicit HeadlessVideo(std::unique_ptr<SoftRenderDevice> d) : device_(std::move(d)) {
    RenderDevice::Set(device_.get());
    if (text_.ok()) TextRasteriser::Set(&text_);
    Screen::SetSize(device_->width(), device_->height());
  }
  ~HeadlessVideo() override {
    if (TextRasteriser::Get() == &text_) TextRasteriser::Set(nullptr);
    device_.reset();
  }
  RenderDevice* device() override { return device_.get(); }
  TextRasteriser* text() override { return &text_; }
  void PumpEvents() override {}
  bool quitRequested() const override { return quit_; }
  void RequestQuit() override { quit_ = true; }
  bool headless() const override { return true; }
  // The surface takes the new size at once (there is no window to wait for).
  bool Resize(int width, int height) override {
    if (!device_->Resize(width, height)) return false;
    Screen::SetSize(device_->width(), device_->height());
    return true;
  }

 private:
  std::unique_ptr<SoftRenderDevice> device_;
  TtfText text_;
  bool quit_ = false;
};

}  // namespace

std::unique_ptr<VideoBackend> CreateHeadlessVideo(int width, int height) {
  auto device = std::make_unique<SoftRenderDevice>(std::clamp(width, 1, 8192), std::clamp(height, 1, 8192));
  if (!device->ok()) return nullptr;
  return std::make_unique<HeadlessVideo>(std::move(device));
}

}  // namespace eng::backend
