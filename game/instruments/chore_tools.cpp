/*
 * Turns dragging into chores: watering flowers, binning rubbish and wiping dust. The can, the bin
 * and the cloth announce their work with SetJob, and finished work is reported with JobComplited
 * on the current manager. For the can and the cloth, LateUpdate looks for a flower or mark,
 * switches the effects through WorkSetup and feeds frame time to WorkChange. When nothing is left,
 * WorkChange makes the controller let go, and On_Resp finishes the job or activates the tool
 * again. A rubbish piece instead steps through its m_state in On_Target_Position and takes a slot
 * from the bin.
 */
#include "game/instruments/chore_tools.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/hospital/animal_base.h"
#include "game/hospital/main_menu.h"
#include "game/instruments/props.h"
#include "game/minigames/chores.h"
#include "game/motion/visual_toolkit.h"

namespace game {

namespace {

// Null while no scene manager exists, so the helpers and tools here test the result before using
// it.
Scene_Manager* SM() { return Scene_Manager::insta; }
Game_Manager* Current() { return SM() ? SM()->m_current_manager : nullptr; }

void Sound(ESound s) {
  if (s != ESound::s_None && SoundManager::insta) SoundManager::insta->PlaySound(s);
}
void Sound(eng::AudioClip* c) {
  if (c && SoundManager::insta) SoundManager::insta->PlaySound(c);
}

void Placed(eng::Vec3 p) {
  if (SM()) SM()->ItemPlaced(p, nullptr, ESound::s_Magic_1);
}

// The controller lets go of whatever it holds.
void Drop() {
  if (SM() && SM()->m_itemController) SM()->m_itemController->ItemFree();
}

// Seconds before the arrival sound so that it ends about when the slide does.
float ArrivalWait(const G_Following_Item& item, eng::AudioClip* clip) {
  // f_move_speed multiplies the distance, so it acts as seconds per unit. A slide of 4 units at
  // 0.5 lasts 2 s; with a clip of 0.8 s and a pre-delay of 0.3 s the wait is 2 - 0.8 + 0.3 = 1.5
  // s. A clip longer than the slide leaves just the pre-delay.
  float slide = eng::Vec3::Distance(item.m_Spawn_Point, item.m_Resp_Point) * item.f_move_speed;
  float len = clip ? clip->length() : 0;
  return std::clamp(slide - len, 0.0f, slide) + item.v_move_pre_delay.x;
}

bool Active(const eng::Component* c) { return c && c->gameObject() && c->gameObject()->activeInHierarchy(); }

}  // namespace

// ================================================================ item_Leika

void item_Leika::DeActivate() {
  G_Following_Item::DeActivate();
  if (Game_Manager* m = Current()) m->SetJob(Global::job_LEYKA, 1);
  if (m_Tilt) m_Tilt->setLocalEulerAngles({0, 0, 0});
  // Without a flower manager both counts are 0, which On_Resp reads as nothing left to water.
  Flower_manager* fm = m_Menu_Manager ? m_Menu_Manager->m_Flower_manager : nullptr;
  i_flowers_countLeft = fm ? fm->i_spriteL : 0;
  i_flowers_countRight = fm ? fm->i_spriteR : 0;
  // 10 stands for no earlier position. It lies right of the default xFlipTarget, so a first frame
  // on the left mirrors the spout at once, while the flip back tests for 10 explicitly.
  m_last_x = 10;
  b_complete = false;
  working_ = false;
}

void item_Leika::On_Screen() {
  G_Following_Item::On_Screen();
  Sound(a_ReturnToResp);
  if (Global::help_Leyka) {
    Global::help_Leyka = false;
    HelpBlinker(false);
  }
  // Allows the spout to flip and the can to change sides; WorkChange clears it after the change,
  // so the move happens once per visit.
  b_verifyX = true;
}

void item_Leika::Taken() {
  Sound(a_Take_Sound);
  m_Flower = nullptr;
  m_enabled = true;
  HelpBlinker(true);
}

void item_Leika::HelpBlinker(bool _taken) {
  // On_Screen passes false, which plays the can's own blinker too; Taken passes true, and just the
  // flower marks play.
  if (!_taken && m_Blinker) m_Blinker->Play();
  // Flowers already in bloom stay still.
  for (SinColorBlinker* mark : m_Help_Blinker) {
    if (!mark || !mark->gameObject()) continue;
    const std::string& n = mark->gameObject()->name();
    // The state is read from the object's name. The match may sit anywhere in it, so "12_1" and
    // "2_10" are skipped as well.
    if (n.find("2_1") != std::string::npos || n.find("1_1") != std::string::npos) continue;
    mark->gameObject()->SetActive(true);
    mark->Play();
  }
}

void item_Leika::WorkSetup(bool value) {
  working_ = value;
  if (m_Particles) {
    if (value)
      m_Particles->Play();
    else
      m_Particles->Stop();
  }
  if (m_Tilt) m_Tilt->setLocalEulerAngles({0, 0, value ? v_tilt_angles.z : 0});
  if (!value) m_Flower = nullptr;
}

void item_Leika::WorkChange(float x) {
  if (b_complete || !m_Flower) return;
  Flower_script* f = m_Flower;
  f->f_water += x;
  // Stages count down to 0, which is full bloom. With a limit of 1, a flower at sprite 3 holding
  // 0.99 that gets 0.02 more goes to stage 2 and keeps the surplus 0.01. From sprite 1 it reaches
  // bloom, its water is zeroed and its side's count drops.
  if (f->f_water > f_water_limit) {
    int stage = f->i_current_sprite - 1;
    Flower_manager* fm = m_Menu_Manager ? m_Menu_Manager->m_Flower_manager : nullptr;
    // The stage goes through the manager so that its own record follows.
    int index = -1;
    // The manager addresses flowers by index, so the pointer is looked up first; a flower missing
    // from its list is set directly.
    if (fm)
      for (size_t i = 0; i < fm->m_Flowers.size(); ++i)
        if (fm->m_Flowers[i] == f) index = static_cast<int>(i);
    if (index >= 0) {
      fm->SetFlower(index, std::max(stage, 0));
    } else {
      f->SetStage(std::max(stage, 0));
    }
    if (stage <= 0) {
      if (f->transform()) Placed(f->transform()->position());
      f->f_water = 0;
      // With the collider off the ray no longer finds this flower, so its side cannot be counted
      // down for it again.
      if (f->m_col) f->m_col->setEnabled(false);
      (f->b_LeftSide ? i_flowers_countLeft : i_flowers_countRight) -= 1;
      m_Flower = nullptr;
    } else {
      f->f_water -= f_water_limit;
    }
  }
  if (i_flowers_countLeft <= 0 && i_flowers_countRight <= 0) {
    if (m_Particles) m_Particles->Stop();
    b_complete = true;
    WorkSetup(false);
    Drop();
    return;
  }
  float camX = SM() && SM()->m_Camera_mover && SM()->m_Camera_mover->transform()
                   ? SM()->m_Camera_mover->transform()->position().x
                   : 0;
  // Runs when the left side is done and the camera still stands near it. The held can is not
  // dropped: its rest and spawn points change and the camera pans.
  if (i_flowers_countLeft <= 0 && camX < 0.1f && b_verifyX) {
    WorkSetup(false);
    float y = m_Spawn_Point.y;
    float right = SM() && SM()->m_AnchorRight_C ? SM()->m_AnchorRight_C->position().x : 1;
    m_Resp_Point = {0.25f, y, m_Offset.z};
    // Starts beyond the right anchor: with m_Offset.y 0.5, the anchor at 3 and the camera at -1, x
    // is 0.5 + 3 + 2 = 5.5.
    m_Spawn_Point = {m_Offset.y + right + 2 * std::fabs(camX), y, m_Offset.z};
    if (m_Spout) m_Spout->setLocalScale({1, 1, 1});
    b_verifyX = false;
    if (m_Menu_Manager) m_Menu_Manager->CameraMove(1);
  }
}

void item_Leika::LateUpdate() {
  if (!m_enabled || !transform()) return;
  eng::Vec3 p = transform()->position();
  if (b_verifyX && m_Spout) {
    if (m_last_x > xFlipTarget && p.x < xFlipTarget) m_Spout->setLocalScale({-1, 1, 1});
    if (m_last_x < xFlipTarget && p.x > xFlipTarget && m_last_x != 10) m_Spout->setLocalScale({1, 1, 1});
  }
  m_last_x = p.x;
  if (b_complete) return;
  // Over a flower: water it.
  eng::Vec3 q = m_Spout_point ? m_Spout_point->position() : p;
  eng::RaycastHit2D hit = eng::Physics2D::Raycast({q.x, q.y}, {0, -1}, 0.6f, m_FlowerMask);
  Flower_script* f = hit && hit.transform() ? hit.transform()->gameObject()->GetComponent<Flower_script>() : nullptr;
  if (f && f->i_current_sprite > 0) {
    // Also true when the stream passes straight from one flower to another. WorkSetup comes before
    // the assignment, and WorkChange does nothing while m_Flower is null.
    if (!working_ || m_Flower != f) {
      WorkSetup(true);
      m_Flower = f;
    }
    WorkChange(eng::Time::deltaTime());
  } else if (working_) {
    WorkSetup(false);
  }
}

void item_Leika::ItemFree() {
  m_enabled = false;
  WorkSetup(false);
  G_Following_Item::ItemFree();
  if (m_Particles) m_Particles->Stop();
}

void item_Leika::On_Resp() {
  Sound(a_ReturnToResp);
  if (i_flowers_countLeft <= 0 && i_flowers_countRight <= 0) {
    if (Game_Manager* m = Current()) m->JobComplited(Global::job_LEYKA);
    Item_Move_Off_Screen();
  } else {
    Activate();
  }
}

// ================================================================ item_Trash

void item_Trash::Spawn(eng::Vec3 _point) {
  m_state = eState::spawn;
  if (eng::Transform* tr = transform()) {
    if (m_parent) tr->SetParent(m_parent, true);
    tr->setPosition(_point);
    tr->setLocalScale({1, 1, 1});
    m_Resp_Point = tr->position();
  }
  if (m_Shadow) m_Shadow->SetActive(true);
  SetObjActive(true);
}

void item_Trash::Init_AtStart() {
  // A spawned piece skips the reset, so the place, scale and rest point given by Spawn stand.
  if (m_state == eState::spawn) return;
  G_Following_Item::Init_AtStart();
  m_state = eState::none;
}

void item_Trash::Taken() {
  G_Following_Item::Taken();
  if (m_Shadow) m_Shadow->SetActive(false);
}

void item_Trash::ItemFree() {
  HelpBlinkerSet(false, false);
  b_mayTaken = false;
  // The bin is searched for on the target and its parents, so the target marker may sit on a child
  // of the bin.
  item_Trash_Box* bin = nullptr;
  if (transform() && Verify(transform()->position()) && m_target)
    bin = m_target->gameObject()->GetComponentInParent<item_Trash_Box>();
  if (!bin) {
    // Anywhere but in a bin (a target without a bin included): back to where it lay.
    b_mayTaken = true;
    G_Following_Item::ItemFree();
    return;
  }
  TrashBox = bin;
  m_state = eState::trash0;
  eng::Vec3 to = bin->m_point0 ? bin->m_point0->position() : bin->transform()->position();
  Item_Move_To_Target_Position(to, 0.25f, transform()->rotation(), {1, 1, 1});
}

void item_Trash::On_Target_Position() {
  // The state tells which leg has just ended, so it is set before each move starts: trash0 is the
  // flight to the opening, trash1 the slide into the slot while shrinking to 0.75.
  if (m_state == eState::trash0 && TrashBox) {
    m_state = eState::trash1;
    if (TrashBox->m_point0) transform()->setPosition(TrashBox->m_point0->position());
    m_point = TrashBox->GetRandomPoint();
    // Every slot taken: the piece settles in the opening.
    eng::Vec3 to = m_point ? m_point->position() : transform()->position();
    Item_Move_To_Target_Position(to, 0.35f, transform()->rotation(), {0.75f, 0.75f, 0.75f});
  } else if (m_state == eState::trash1) {
    eng::Transform* slot = m_point ? m_point : (TrashBox ? TrashBox->m_point0 : nullptr);
    if (slot) {
      transform()->setPosition(slot->position());
      // PiecesInside counts the children of the slots, so this parenting is what makes the piece
      // count as binned.
      transform()->SetParent(slot, true);
    }
    b_mayTaken = false;
    EnableCollider(false);
    m_state = eState::complite;
    eng::Vec3 p = transform()->position();
    Placed({p.x, p.y, p.z - 2});
    if (Game_Manager* m = Current()) m->JobComplited(Global::job_TrashBox);
  }
}

void item_Trash::On_Resp() {
  Sound(a_ReturnToResp);
  b_mayTaken = true;
  if (m_Shadow) m_Shadow->SetActive(true);
}

// ================================================================ item_Trash_Box

eng::Routine item_Trash_Box::IArrivalSound(float wait) {
  co_await eng::WaitSeconds(wait);
  Sound(a_Box_GetOn);
}

void item_Trash_Box::Item_Move_On_Screen() {
  G_Following_Item::Item_Move_On_Screen();
  if (Active(this)) StartRoutine(IArrivalSound(ArrivalWait(*this, a_Box_GetOn)), "IArrivalSound");
}

int item_Trash_Box::PiecesInside() const {
  int n = 0;
  for (eng::Transform* s : m_points)
    if (s) n += static_cast<int>(s->childCount());
  return n;
}

void item_Trash_Box::On_Screen() {
  if (Global::help_TrashBox) {
    Global::help_TrashBox = false;
    HelpBlinker(false);
  }
  int onFloor = 0;
  if (m_trash_manager)
    for (item_Trash* t : m_trash_manager->m_Trashes)
      if (t && t->gameObject() && t->gameObject()->activeSelf()) ++onFloor;
  // Binned pieces are still active and so are part of onFloor; they are subtracted here. With 8
  // active pieces and 3 under the slots, 5 jobs remain.
  if (Game_Manager* m = Current()) m->SetJob(Global::job_TrashBox, onFloor - PiecesInside());
  // GetRandomPoint removes slots from this copy, while m_points stays whole for counting.
  m_temp_points = m_points;
  // The base On_Screen is not called, so the collider, the flag and the report to the manager are
  // handled here.
  EnableCollider(true);
  b_OnScreen = true;
  if (Game_Manager* m = Current()) m->Item_On_Screen();
}

void item_Trash_Box::HelpBlinker(bool) { HelpBlinkerSet(true, true); }

eng::Transform* item_Trash_Box::GetRandomPoint() {
  if (m_temp_points.empty()) return nullptr;
  int i = RandomIndex(static_cast<int>(m_temp_points.size()));
  eng::Transform* p = m_temp_points[static_cast<size_t>(i)];
  m_temp_points.erase(m_temp_points.begin() + i);
  return p;
}

void item_Trash_Box::Item_Move_Off_Screen() {
  Sound(a_Box_GetAway);
  G_Following_Item::Item_Move_Off_Screen();
}

void item_Trash_Box::Off_Screen() {
  G_Following_Item::Off_Screen();
  HelpBlinkerSet(false, false);
  // Pieces that reached the bin go back to their start for the next round; the others keep their
  // state and place.
  if (PiecesInside() > 0 && m_trash_manager)
    for (item_Trash* t : m_trash_manager->m_Trashes)
      if (t && t->m_state == item_Trash::eState::complite) {
        t->m_state = item_Trash::eState::none;
        t->Init_AtStart();
      }
}

// ================================================================ item_WashCloth

eng::Routine item_WashCloth::IArrivalSound(float wait) {
  co_await eng::WaitSeconds(wait);
  Sound(a_Box_GetOn);
}

void item_WashCloth::Item_Move_On_Screen() {
  G_Following_Item::Item_Move_On_Screen();
  b_verify = false;
  if (Active(this)) StartRoutine(IArrivalSound(ArrivalWait(*this, a_Box_GetOn)), "IArrivalSound");
}

int item_WashCloth::CabinetMarks(int help_marks, int divider) {
  // With 6 help marks a divider of 2 gives 3; 7 marks give 3 too, since integer division drops the
  // rest. A divider of 0 gives 0 and -1 gives -6, and On_Resp takes zero or less as finished.
  if (divider == 0) return 0;
  if (divider == -1) return -help_marks;
  return help_marks / divider;
}

void item_WashCloth::On_Screen() {
  if (Game_Manager* m = Current()) m->SetJob(Global::job_WashCloth, 1);
  int n = 0;
  if (!m_trash_manager) {
    n = CabinetMarks(static_cast<int>(m_Help_Blinker.size()), job_divider);
  } else {
    // A mark counts when it is switched on itself and its parent is active in the hierarchy; one
    // without a parent is left out.
    for (item_Mark* mk : m_trash_manager->m_Marks)
      if (mk && mk->gameObject() && mk->gameObject()->activeSelf() && mk->transform()->parent() &&
          mk->transform()->parent()->gameObject()->activeInHierarchy())
        ++n;
  }
  i_Need_Jobs_Counter = n;
  if (Global::help_CabinetDust) {
    HelpBlinker(false);
    Global::help_CabinetDust = false;
  }
  G_Following_Item::On_Screen();
}

void item_WashCloth::HelpBlinker(bool) { HelpBlinkerSet(true, true); }

void item_WashCloth::Taken() {
  Sound(a_Take_Sound);
  m_enabled = true;
}

void item_WashCloth::WorkSetup(bool value) {
  working_ = value;
  if (m_Shaker) {
    if (value)
      m_Shaker->Play();
    else
      m_Shaker->Stop();
  }
  if (SoundManager* s = SoundManager::insta) {
    if (value && a_Work_Sound)
      s->PlaySoundLoop_3(a_Work_Sound);
    else if (!value)
      s->StopSoundLoop_3();
  }
  if (m_Particles) {
    if (value)
      m_Particles->Play();
    else
      m_Particles->Stop();
  }
}

void item_WashCloth::WorkChange(float x) {
  if (!mark_ || mark_->m_renders.empty() || !mark_->m_renders[0]) return;
  // At the default 1.5 a frame of 0.02 s removes 0.03 of alpha. From 1 down to the 0.2 at which
  // the mark is hidden takes 0.8 / 1.5, or about 0.53 s.
  float a = std::clamp(mark_->m_renders[0]->color.a - f_JobTime * x, 0.0f, 1.0f);
  mark_->SetFill(a);
  if (a <= 0.2f) {
    // Saved first, because mark_ is cleared before Placed needs the position.
    eng::Vec3 p = mark_->transform()->position();
    mark_->SetObjActive(false);
    mark_ = nullptr;
    --i_Need_Jobs_Counter;
    Placed(p);
    if (i_Need_Jobs_Counter <= 0) {
      WorkSetup(false);
      Drop();
    }
  }
}

void item_WashCloth::LateUpdate() {
  if (!m_enabled || !transform()) return;
  eng::Vec3 p = transform()->position();
  // The direction is zero, so this tests the spot under the cloth itself, unlike the can's
  // downward ray.
  eng::RaycastHit2D hit = eng::Physics2D::Raycast({p.x, p.y}, {0, 0}, 0.1f, m_MarkMask);
  item_Mark* mk = hit && hit.transform() ? hit.transform()->gameObject()->GetComponent<item_Mark>() : nullptr;
  if (mk) {
    if (!working_) WorkSetup(true);
    // Refreshed each frame, so sliding from one mark straight to the next goes on wiping without
    // restarting the effects.
    mark_ = mk;
    WorkChange(eng::Time::deltaTime());
  } else if (working_) {
    WorkSetup(false);
    mark_ = nullptr;
  }
}

void item_WashCloth::ItemFree() {
  if (m_Shaker) m_Shaker->Stop();
  if (SoundManager* s = SoundManager::insta) s->StopSoundLoop_3();
  m_enabled = false;
  b_verify = false;
  working_ = false;
  mark_ = nullptr;
  if (m_Particles) m_Particles->Stop();
  // The cloth cannot be caught on its way home; On_Resp activates it again if marks remain.
  EnableCollider(false);
  b_mayTaken = false;
  G_Following_Item::ItemFree();
}

void item_WashCloth::On_Resp() {
  Sound(a_ReturnToResp);
  if (i_Need_Jobs_Counter > 0)
    Activate();
  else if (Game_Manager* m = Current())
    m->JobComplited(Global::job_WashCloth);
}

void item_WashCloth::Item_Move_Off_Screen() {
  Sound(a_Box_GetAway);
  G_Following_Item::Item_Move_Off_Screen();
}

}  // namespace game
