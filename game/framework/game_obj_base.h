#pragma once
// The base of nearly every game component: a two-step lifecycle (Init once when
// the game starts, Init_AtStart whenever the owning area starts) and the
// notifications by which movers, scalers and receivers report to a component.
#include <string>

#include "engine/core/object.h"
#include "game/framework/enums.h"

namespace game {

// A pair of ints (path legs "first, last", grid points).
struct Vec2i {
  int x = 0, y = 0;
  constexpr bool operator==(const Vec2i&) const = default;
};

class GameObj_Base : public eng::Component {
 public:
  eng::GameObject* Obj = nullptr;
  eng::Transform* transf = nullptr;
  eng::Vec3 m_Offset{};           // meaning set by each subclass
  eng::Transform* m_parent = nullptr;  // the parent at Init; parked objects go back to it
  bool m_enabled = false;         // free "working" flag of the subclass

  // Caches the object, transform and present parent; clears m_enabled.
  virtual void Init();
  virtual void Init_AtStart() {}
  virtual void Spawn() {}
  virtual void Spawn(eng::Vec3 _point) {}
  virtual void Touched() {}
  virtual void Complite() {}
  virtual void Complite(const std::string& _string, bool _value) {}
  virtual void CompliteAnimation(EAnim _anim) {}
  virtual void StartPoint(int _value) {}
  virtual void ComplitePoint(int _value) {}

  // Shows or hides the component's own object (safe before Init).
  void SetObjActive(bool value);
};

}  // namespace game

template <> struct eng::FieldTraits<game::Vec2i> {
  static bool Parse(const nlohmann::json& j, game::Vec2i& v, FieldContext& c) {
    if (j.is_array() && j.size() == 2 && j[0].is_number_integer() && j[1].is_number_integer()) {
      v = {j[0].get<int>(), j[1].get<int>()};
      return true;
    }
    c.error = "expected two integers";
    return false;
  }
};
