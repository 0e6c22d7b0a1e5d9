#include "sdk/ui/scroll.h"

namespace sdk::ui {

void Scroll::SetPositionDefault(eng::Transform* _transMaxDown) {
  m_transMaxDown = _transMaxDown;
  if (!mh_transScroll) return;
  eng::Vec3 p = mh_transScroll->localPosition();
  mh_transScroll->setLocalPosition({p.x, 1, p.z});
}

void Scroll::ResetPosition(eng::Transform* _transMaxDown) { SetPositionDefault(_transMaxDown); }

void Scroll::Down(float _posStart_Y) {
  m_posStart_Y = _posStart_Y;
  m_posDown_Y = mh_transScroll ? mh_transScroll->localPosition().y : 0;
}

void Scroll::Moving(float _posY) {
  if (!mh_transScroll || !mh_transFrameLegalDetails) return;
  bool allowed = false;
  if (_posY > m_posStart_Y) {
    // Up: only while the end of the content is still below the frame.
    allowed = m_transMaxDown && m_transMaxDown->position().y + kEndMargin < mh_transFrameLegalDetails->position().y;
  } else if (_posY < m_posStart_Y) {
    // Down: only while the content is below its top position.
    allowed = mh_transScroll->localPosition().y > 1;
  }
  if (!allowed) return;
  eng::Vec3 p = mh_transScroll->localPosition();
  mh_transScroll->setLocalPosition({p.x, m_posDown_Y + (_posY - m_posStart_Y), p.z});
}

}  // namespace sdk::ui
