// The window backend: SDL window, a GPU renderer (or, without one, the software device
// copying each frame to the window), touch and mouse events.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/backend/backend.h"
#include "engine/backend/headless/soft_device.h"
#include "engine/backend/sdl/sdl_device.h"
#include "engine/backend/sdl/ttf_text.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"

namespace eng::backend {
namespace {

class SdlVideo final : public VideoBackend {
 public:
  // Drawn by an SDL renderer (a GPU).
  SdlVideo(SDL_Window* w, SDL_Renderer* r, bool vsync)
      : window_(w), vsync_(vsync) {
    auto gpu = std::make_unique<SdlRenderDevice>(r, nullptr);
    gpu->WarmUpAfterFirstFrame();
    device_ = std::move(gpu);
    Start();
  }
  // No GPU: the software device draws every frame into memory, copied to the window.
  SdlVideo(SDL_Window* w, std::unique_ptr<SoftRenderDevice> soft) : window_(w), soft_(soft.get()) {
    soft_->SetPresenter([this](const uint32_t* px, int pw, int ph) { Show(px, pw, ph); });
    device_ = std::move(soft);
    Start();
  }
  ~SdlVideo() override {
    if (TextRasteriser::Get() == &text_) TextRasteriser::Set(nullptr);
    device_.reset();
    if (frame_) SDL_FreeSurface(frame_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  RenderDevice* device() override { return device_.get(); }
  TextRasteriser* text() override { return &text_; }
  bool quitRequested() const override { return quit_; }
  void RequestQuit() override { quit_ = true; }
  bool headless() const override { return false; }
  bool pacedByDisplay() const override { return vsync_; }
  bool Resize(int width, int height) override {
    SDL_SetWindowSize(window_, width, height);
    return true;
  }

  void PumpEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }

 private:
  void Start() {
    RenderDevice::Set(device_.get());
    if (text_.ok()) TextRasteriser::Set(&text_);
    Screen::SetSize(device_->width(), device_->height());
  }
  // The software device's frame onto the window (scaled if the sizes differ).
  void Show(const uint32_t* px, int pw, int ph) {
    // Fetched again for each frame, since SDL invalidates the window surface when the window is
    // resized.
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (!ws) return;
    // frame_ is a view of the device's memory, not a copy, so it is rebuilt only when the buffer's
    // address or size changes. The pitch of pw * 4 relies on rows being packed without padding.
    if (!frame_ || frame_->pixels != px || frame_->w != pw || frame_->h != ph) {
      if (frame_) SDL_FreeSurface(frame_);
      frame_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px), pw, ph, 32, pw * 4, SDL_PIXELFORMAT_ARGB8888);
      if (!frame_) return;
      // A surface with an alpha channel blends by default, which would mix the frame with what the
      // window showed before; this copies the pixels outright.
      SDL_SetSurfaceBlendMode(frame_, SDL_BLENDMODE_NONE);
    }
    if (ws->w == pw && ws->h == ph) SDL_BlitSurface(frame_, nullptr, ws, nullptr);
    else SDL_BlitScaled(frame_, nullptr, ws, nullptr);
    SDL_UpdateWindowSurface(window_);
  }
  // The software device takes the window's new size in pixels.
  void FollowWindowSize() {
    if (!soft_) return;
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    // A zero size is ignored, so the device keeps its last usable one.
    if (pw > 0 && ph > 0) soft_->Resize(pw, ph);
  }
  // Window points -> output pixels, origin bottom-left.
  Vec2 FromWindow(int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Points and pixels differ on high-density displays. With an 800x600 window and 1600x1200
    // output both factors are 2, so the point (100, 150) becomes (200, 1200 - 300) = (200, 900).
    float sx = static_cast<float>(device_->width()) / std::max(ww, 1);
    float sy = static_cast<float>(device_->height()) / std::max(wh, 1);
    return {x * sx, device_->height() - y * sy};
  }
  // SDL gives touches as fractions of the window from the top left. On a 1000x500 output, (0.25,
  // 0.2) becomes (250, 400).
  Vec2 FromTouch(float nx, float ny) { return {nx * device_->width(), (1.0f - ny) * device_->height()}; }

  // Gives each finger a small index that holds while it is down. If fingers 70 and 71 take slots 0
  // and 1 and 70 lifts, a new finger 90 reuses slot 0 while 71 keeps slot 1. Without `create` an
  // unknown finger yields -1, and the callers drop the event.
  int FingerSlot(SDL_FingerID id, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
      if (fingers_[i].used && fingers_[i].id == id) return static_cast<int>(i);
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
      if (!fingers_[i].used) { fingers_[i] = {id, true}; return static_cast<int>(i); }
    fingers_.push_back({id, true});
    return static_cast<int>(fingers_.size() - 1);
  }

  // Reports a change only: pause once, resume once all reasons have gone.
  void UpdatePaused() {
    const bool paused = background_ || unfocused_ || minimised_;
    if (paused == paused_) return;
    // Stored before the callback runs, so a nested call compares against the new state.
    paused_ = paused;
    if (onPause) onPause(paused);
  }
  // One flag per reason, because they overlap: a window that loses focus and is then minimised
  // pauses once, and regaining focus alone does not resume it.
  bool background_ = false, unfocused_ = false, minimised_ = false, paused_ = false;

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      // The app is paused while it is in the background (Android), minimised or without
      // the focus (a window), and resumed when none of these holds any more.
      case SDL_APP_WILLENTERBACKGROUND: background_ = true; UpdatePaused(); break;
      case SDL_APP_DIDENTERFOREGROUND: background_ = false; UpdatePaused(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // Must come before Screen::SetSize, which reads the size the software device has just
          // taken.
          FollowWindowSize();
          Screen::SetSize(device_->width(), device_->height());
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) { unfocused_ = true; UpdatePaused(); }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) { unfocused_ = false; UpdatePaused(); }
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) { minimised_ = true; UpdatePaused(); }
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) { minimised_ = false; UpdatePaused(); }
        break;
      case SDL_FINGERDOWN: {
        int slot = FingerSlot(e.tfinger.fingerId, true);
        Input::Feed(slot, TouchPhase::Began, FromTouch(e.tfinger.x, e.tfinger.y));
        break;
      }
      case SDL_FINGERMOTION: {
        int slot = FingerSlot(e.tfinger.fingerId, false);
        if (slot >= 0) Input::Feed(slot, TouchPhase::Moved, FromTouch(e.tfinger.x, e.tfinger.y));
        break;
      }
      case SDL_FINGERUP: {
        int slot = FingerSlot(e.tfinger.fingerId, false);
        if (slot >= 0) {
          Input::Feed(slot, TouchPhase::Ended, FromTouch(e.tfinger.x, e.tfinger.y));
          // The entry is marked free rather than erased, so the slots of fingers still down do not
          // shift.
          fingers_[slot].used = false;
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // already a touch
        // Left, right and middle map to 0, 1 and 2; other buttons give -1 and are ignored.
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b >= 0) Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, FromWindow(e.button.x, e.button.y));
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::FeedMouseMove(FromWindow(e.motion.x, e.motion.y));
        break;
      default: break;
    }
  }

  struct FingerMap { SDL_FingerID id; bool used; };
  SDL_Window* window_;
  std::unique_ptr<RenderDevice> device_;
  SoftRenderDevice* soft_ = nullptr;  // the device, when it draws in software
  SDL_Surface* frame_ = nullptr;      // its pixels as a surface, for the copy to the window
  bool vsync_ = false;
  TtfText text_;
  std::vector<FingerMap> fingers_;
  bool quit_ = false;
};

}  // namespace

std::unique_ptr<VideoBackend> CreateSdlVideo(const std::string& title, int width, int height) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // mouse -> finger 0 is done by Input
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::Error(std::string("video start failed: ") + SDL_GetError());
    return nullptr;
  }
  width = std::clamp(width, 64, 8192);
  height = std::clamp(height, 64, 8192);
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) {
    log::Error(std::string("window creation failed: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  // Without a GPU renderer (or when the software one is asked for with the renderer
  // hint) our software device draws and each frame is copied to the window.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  bool software = driver && std::string(driver) == "software";
  SDL_Renderer* r = software ? nullptr : SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) {
    // The frame is copied into the window's own pixels: without this SDL may show them
    // through an OpenGL texture, which without a GPU is drawn in software once more
    // (twice the work of a plain copy every frame, and shaders built in early frames).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int pw = width, ph = height;
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    auto soft = std::make_unique<SoftRenderDevice>(std::clamp(pw, 1, 8192), std::clamp(ph, 1, 8192));
    if (soft->ok() && SDL_GetWindowSurface(w)) {
      log::Info("window: " + std::to_string(soft->width()) + "x" + std::to_string(soft->height()) + ", software drawing");
      soft->DrawNextFrameWhole();  // the first frame shows the splash, not black
      return std::make_unique<SdlVideo>(w, std::move(soft));
    }
    log::Warn(std::string("software drawing into the window failed: ") + SDL_GetError());
    r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    log::Error(std::string("renderer creation failed: ") + SDL_GetError());
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_RendererInfo info{};
  bool vsync = false;
  if (SDL_GetRendererInfo(r, &info) == 0) {
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    log::Info(std::string("window: ") + std::to_string(ow) + "x" + std::to_string(oh) + ", renderer " + info.name +
              ((info.flags & SDL_RENDERER_ACCELERATED) ? " (accelerated" : " (software") +
              ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync)" : ")"));
  }
  return std::make_unique<SdlVideo>(w, r, vsync);
}

}  // namespace eng::backend
