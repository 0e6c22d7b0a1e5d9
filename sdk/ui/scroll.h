#pragma once
// Vertical drag-scrolling of a long text inside a frame.
#include "engine/core/object.h"

namespace sdk::ui {

class IScroll {
 public:
  virtual ~IScroll() = default;
  virtual void SetPositionDefault(eng::Transform* _transMaxDown) = 0;
  virtual void ResetPosition(eng::Transform* _transMaxDown) = 0;
  virtual void Down(float _posStart_Y) = 0;
  virtual void Moving(float _posY) = 0;
};

class Scroll : public eng::Component, public IScroll {
  ENG_COMPONENT(Scroll)
 public:
  // How far above the frame's y the end of the content may rise.
  static constexpr float kEndMargin = 0.89f;

  Scroll() = default;
  Scroll(const Scroll& o) = default;

  eng::Transform* mh_transFrameLegalDetails = nullptr;  // the visible frame
  eng::Transform* mh_transScroll = nullptr;             // the content that moves
  float m_posStart_Y = 0;
  float m_posDown_Y = 0;
  eng::Transform* m_transMaxDown = nullptr;              // a node at the end of the content

  // Remember the end node; content back at the top (local y 1).
  void SetPositionDefault(eng::Transform* _transMaxDown) override;
  void ResetPosition(eng::Transform* _transMaxDown) override;
  void Down(float _posStart_Y) override;
  void Moving(float _posY) override;
};

}  // namespace sdk::ui
