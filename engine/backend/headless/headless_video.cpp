// The headless backend: no window; a software renderer draws into a surface in
// memory, read back for screenshots.
#include <SDL.h>

#include <algorithm>
#include <memory>

#include "engine/backend/backend.h"
#include "engine/backend/sdl/sdl_device.h"
#include "engine/backend/sdl/ttf_text.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"

namespace eng::backend {
namespace {

class HeadlessVideo final : public VideoBackend {
 public:
  explicit HeadlessVideo(std::unique_ptr<SdlRenderDevice> d) : device_(std::move(d)) {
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

 private:
  std::unique_ptr<SdlRenderDevice> device_;
  TtfText text_;
  bool quit_ = false;
};

}  // namespace

std::unique_ptr<VideoBackend> CreateHeadlessVideo(int width, int height) {
  width = std::clamp(width, 1, 8192);
  height = std::clamp(height, 1, 8192);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::Error(std::string("headless surface failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    log::Error(std::string("software renderer failed: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<HeadlessVideo>(std::make_unique<SdlRenderDevice>(r, surface));
}

}  // namespace eng::backend
