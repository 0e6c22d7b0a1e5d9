#pragma once
// What the SDK asks of the game's audio: re-read the settings, pause and resume.
namespace sdk {

class IZelkAudioController {
 public:
  virtual ~IZelkAudioController() = default;
  // Re-reads music and sound on/off from IZelkCenter::GetMusic / GetSound.
  virtual void UpdateChange() = 0;
  virtual void SetPauseOn() = 0;
  virtual void SetPauseOff() = 0;
};

}  // namespace sdk
