#pragma once
// What the framework asks of components that other game subsystems provide (the
// input hub, buttons, sliding buttons, patients, instruments, the finale, ...).
// Those components implement the matching interface beside their base class; the
// framework finds it with a dynamic_cast and skips a reference that lacks it, as
// it skips a missing reference.
#include <vector>

#include "engine/core/object.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"

namespace game {

struct CInstrumentAnimal;
class SinColorBlinker;

// A screen-width correction (places anchors and objects for the screen's aspect).
class IScreenCorrection {
 public:
  virtual ~IScreenCorrection() = default;
  virtual void Init() = 0;
};

// The touch hub (one per game).
class IInputHub {
 public:
  virtual ~IInputHub() = default;
  virtual void InitHub() = 0;                              // its Init, run in the fixed start-up order
  virtual void SetWork(bool value) = 0;                    // the work flag
  virtual void RemoveController(eng::Component* receiver) = 0;
};

// A button that calls its configured method name on a receiver.
class IButtonReceiver {
 public:
  virtual ~IButtonReceiver() = default;
  virtual void SetReceiver(eng::Component* receiver) = 0;
};

class ButtonBase;

// A holder that slides a button in and out at a screen edge.
class ISlidingButton {
 public:
  // none after a reset; Away parked off screen; On on screen.
  enum class EState { none = 0, GetOn = 1, On = 2, GetAway = 3, Away = 4 };

  virtual ~ISlidingButton() = default;
  virtual void GetOn(bool _delay) = 0;
  virtual void GetAway(bool _delay) = 0;
  virtual void AtEndPos() = 0;
  virtual void AtScreenPos() = 0;
  // The holder sits at its on-screen position.
  virtual bool OnScreen() const = 0;
  virtual EState State() const = 0;
  // x: seconds of the move on; y: of the move away.
  virtual eng::Vec2 MoveTime() const = 0;
  // The pressable buttons it carries.
  virtual const std::vector<ButtonBase*>& Buttons() const = 0;
  // The press time of the holder's first button, seconds.
  virtual float FirstButtonPressTime() const = 0;
};

// The end-of-treatment fireworks and balloons.
class IFinale {
 public:
  virtual ~IFinale() = default;
  virtual void Initilization() = 0;
  virtual void Off_Objects() = 0;
  virtual void SpawnEffect(float _delay, int _baloons, int _particles) = 0;
};

// A patient (or the doctor).
class IPatient {
 public:
  virtual ~IPatient() = default;
  virtual EAnimal PatientKind() const = 0;
  virtual void Spawn(Vec2i _points) = 0;
  virtual void Spawn(eng::Transform* _spawnPoint, Vec2i _points) = 0;
};

// A draggable instrument.
class IInstrumentItem {
 public:
  virtual ~IInstrumentItem() = default;
  virtual EInstrument Kind() const = 0;  // its e_Instrument
  virtual eng::Vec3 Position() const = 0;
  virtual void Activate() = 0;    // collider on, may be taken
  virtual void DeActivate() = 0;  // collider off, may not be taken
  virtual void NewRespPoint(eng::Vec3 _tpos) = 0;
  virtual void Work(bool value) = 0;
  virtual void HelpBlinker(bool _taken) = 0;
  virtual void Item_Move_On_Screen() = 0;
  virtual void Item_Move_Off_Screen() = 0;
  virtual void SetHelpBlinkers(const std::vector<SinColorBlinker*>& marks) = 0;
  virtual void ChildFollowers(const CInstrumentAnimal& _instrument) = 0;
  virtual void SetTakeable(bool value) = 0;
  virtual void EnableCollider(bool value) = 0;
};

// Something that shakes and can be stopped.
class IShaker {
 public:
  virtual ~IShaker() = default;
  virtual void Play() = 0;
  virtual void Stop() = 0;
};

template <class Port> Port* PortOf(eng::Component* c) { return c ? dynamic_cast<Port*>(c) : nullptr; }

}  // namespace game
