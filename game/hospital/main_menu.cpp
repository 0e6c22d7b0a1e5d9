/*
 * Runs the waiting room: doctor and patients walk in and sit, the camera pans along, and a touched
 * patient leads to the cabinet, a touched phone to the road trip. Control passes in steps: a
 * routine starts a move, its end is reported to MainMenu_manager, and the report starts the next
 * routine. Init_AtStart tells a first visit from a return by the patients still listed, and
 * ActivateControl picks the opening. After a walk-in or a chore, choosing comes back through
 * CameraStopped. The flower, phone and rubbish episodes share the camera, the touch block and one
 * pending callback.
 */
#include "game/hospital/main_menu.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/framework/global.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/framework/ui_manager.h"
#include "game/hospital/animal_base.h"
#include "game/input/buttons.h"
#include "game/input/following_item.h"
#include "game/minigames/chores.h"
#include "game/motion/time_scale.h"
#include "game/motion/visual_toolkit.h"
#include "game/ui/sliding_buttons.h"

namespace game {

namespace {

// Null while no scene manager exists, which is why callers test it before reaching through it.
Scene_Manager* SM() { return Scene_Manager::insta; }

void Play(ESound s) {
  if (SoundManager::insta) SoundManager::insta->PlaySound(s);
}

void BlockTouches(bool value, eng::Component* who) {
  if (SM()) SM()->BlockControlCollider(value, who);
}

void BackButtonAway() {
  if (UI_Manager* ui = UI_Manager::_this())
    if (ui->button_Back) ui->button_Back->GetAway(false);
}

// Width over height, so 1920 by 1080 gives 1.78. A height of 0 falls back to 16:9, which keeps the
// camera stops finite.
float ScreenAspect() {
  float h = static_cast<float>(eng::Screen::height());
  return h > 0 ? static_cast<float>(eng::Screen::width()) / h : 16.0f / 9.0f;
}

}  // namespace

// ================================================================ MainMenu_manager

const CPoitsForMover* MainMenu_manager::CameraLeg(int index) const {
  // An index outside the list gives null, so a scene with fewer legs skips the pan instead of
  // reading past the vector.
  if (index < 0 || index >= static_cast<int>(m_CameraPoints.size())) return nullptr;
  return &m_CameraPoints[static_cast<size_t>(index)];
}

// The routines wait this long for a pan to end; a missing leg counts as 0 and leaves just their
// fixed pause.
float MainMenu_manager::CameraMoveTime(int index) const {
  const CPoitsForMover* c = CameraLeg(index);
  return c ? c->_moveTime : 0;
}

void MainMenu_manager::Init() {
  Game_Manager::Init();
  GameObj_Base::Init();
  // The laid-out x is kept before LayoutCameraPoints overwrites the point, so that later layouts
  // measure from it and a narrower screen gets the stop back.
  if (m_Trash_Cam_Point) trash_cam_x_ = m_Trash_Cam_Point->position().x;
  LayoutCameraPoints();
  // Leg times are scaled against a right anchor at 2.4: an anchor at 3.2 gives a factor of 0.75,
  // so a 2 second leg takes 1.5. The product is written back, so a second run would scale the
  // times again.
  float anchor = SM() && SM()->m_AnchorRight ? SM()->m_AnchorRight->position().x : 2.4f;
  if (anchor > 0)
    for (CPoitsForMover& c : m_CameraPoints) c._moveTime *= 2.4f / anchor;
  if (SM() && SM()->m_Camera_mover) {
    if (const CPoitsForMover* c = CameraLeg(0); c && c->_point1 && SM()->m_Camera_mover->transform())
      SM()->m_Camera_mover->transform()->setPosition(c->_point1->position());
  }
  // The room's own tools go into the scene's instrument registry, because JobComplited and the
  // chooser look them up there by kind. A tool the registry already returns is left alone; an
  // unlisted kind gets a new entry, and a listed kind gains the tool as one more candidate,
  // without duplicates.
  if (Instruments_manager* reg = SM() ? SM()->m_Instrument_manager : nullptr) {
    for (G_Following_Item* item : m_RoomInstruments) {
      if (!item || reg->GetInstrument(item->e_Instrument) == item) continue;
      auto it = std::find_if(reg->m_Instruments.begin(), reg->m_Instruments.end(),
                             [&](const CInstrument& c) { return c._instrument == item->e_Instrument; });
      if (it == reg->m_Instruments.end()) {
        reg->m_Instruments.push_back(CInstrument{std::string(Name(item->e_Instrument)), item->e_Instrument, {item}});
      } else if (std::find(it->_item.begin(), it->_item.end(), item) == it->_item.end()) {
        it->_item.push_back(item);
      }
    }
  }
  // Homes are stored index for index with m_KeepOnScreen. An empty slot still takes a zero entry,
  // or the buttons after it would get a neighbour's home.
  keep_home_.clear();
  for (eng::Transform* t : m_KeepOnScreen) keep_home_.push_back(t ? t->position() : eng::Vec3{});
  keep_w_ = eng::Screen::width();
  keep_h_ = eng::Screen::height();
}

// The camera's stops at the room's ends stand where the screen's edge meets the wall's
// end; the rubbish stop moves in when the screen is too wide for it.
void MainMenu_manager::LayoutCameraPoints() {
  // The aspect serves as half the view's width, which fits a camera with a half-height of 1. With
  // the wall's end at -6 and a 16:9 screen the left stop is -6 + 1.78 = -4.22.
  const float aspect = ScreenAspect();
  if (m_BackBounds.size() >= 2 && m_BackBounds[0] && m_BackBounds[1] && m_Camera_Point_L && m_Camera_Point_R) {
    float left = m_BackBounds[0]->bounds().min().x;
    float right = m_BackBounds[1]->bounds().max().x;
    eng::Vec3 pl = m_Camera_Point_L->position();
    pl.x = left + aspect;
    m_Camera_Point_L->setPosition(pl);
    m_Camera_Point_R->setPosition({right - aspect, pl.y, pl.z});
  }
  // Measured from the stored x, not from the last result. With the stop laid out at 4 and the edge
  // at 5.5, a 4:3 screen allows up to 4.17 and the stop stays at 4; at 16:9 the limit is 3.72 and
  // the stop moves there.
  if (m_Right_Edge && m_Trash_Cam_Point) {
    eng::Vec3 p = m_Trash_Cam_Point->position();
    p.x = std::min(trash_cam_x_, m_Right_Edge->position().x - aspect);
    m_Trash_Cam_Point->setPosition(p);
  }
}

// Places are counted from the stored homes, so repeated calls do not add up to a drift. Objects
// already at their x are not written again.
void MainMenu_manager::KeepOnScreen(float dx) {
  for (size_t i = 0; i < m_KeepOnScreen.size() && i < keep_home_.size(); ++i)
    if (eng::Transform* t = m_KeepOnScreen[i]) {
      eng::Vec3 p = keep_home_[i];
      p.x += dx;
      if (std::fabs(t->position().x - p.x) > 1e-6f) t->setPosition(p);
    }
}

void MainMenu_manager::LateUpdate() {
  // The buttons are laid out against the camera at its home (x 0). In the frame the
  // screen changes size they are laid out afresh: they go home for it and are laid out
  // again here, whichever of the scene's and the room's late steps runs first; the
  // next frame they follow the camera again.
  if (eng::Screen::width() != keep_w_ || eng::Screen::height() != keep_h_) {
    // The new size is stored first, so this branch runs once per change of size.
    keep_w_ = eng::Screen::width();
    keep_h_ = eng::Screen::height();
    KeepOnScreen(0);
    LayoutCameraPoints();
    std::vector<UI_Button_Move*> holders;
    for (eng::Transform* t : m_KeepOnScreen)
      if (t && t->gameObject()) t->gameObject()->GetComponentsInChildren(holders, true);
    for (UI_Button_Move* h : holders) h->Relayout();
    return;
  }
  Scene_Manager* sm = SM();
  MovePointToPoint* mover = sm ? sm->m_Camera_mover : nullptr;
  eng::Transform* cam = mover ? mover->transform() : nullptr;
  // A camera at rest beyond an end of the room (a move planned before the screen grew
  // wider) comes back inside it.
  if (cam && !mover->Running() && m_Camera_Point_L && m_Camera_Point_R) {
    // std::clamp needs lo <= hi. In a room narrower than the view the two stops cross, and the
    // camera is then left where it is.
    const float lo = m_Camera_Point_L->position().x, hi = m_Camera_Point_R->position().x;
    eng::Vec3 c = cam->position();
    if (lo <= hi && (c.x < lo - 1e-4f || c.x > hi + 1e-4f)) cam->setPosition({std::clamp(c.x, lo, hi), c.y, c.z});
  }
  if (m_KeepOnScreen.empty()) return;
  KeepOnScreen(cam ? cam->position().x : 0);
}

// A door is two objects, closed and open, switched together so that one of them shows at a time.
// The sound is optional because Init_AtStart sets both doors silently.
void MainMenu_manager::Door(bool left, bool open, bool sound) {
  eng::GameObject* closed = left ? m_Door_left_closed : m_Door_right_closed;
  eng::GameObject* opened = left ? m_Door_left_opened : m_Door_right_opened;
  if (closed) closed->SetActive(!open);
  if (opened) opened->SetActive(open);
  if (sound) Play(open ? ESound::s_Door_Open : ESound::s_Door_Close);
}

bool MainMenu_manager::LeftDoorOpen() const { return m_Door_left_opened && m_Door_left_opened->activeSelf(); }

void MainMenu_manager::ForceCollider(bool value) {
  if (m_Trash_manager) m_Trash_manager->ForceCollider(value);
}

// Sets the room up before control is given: doors shut, counters and flags reset, and on a return
// visit the doctor and the remaining patients back in place.
void MainMenu_manager::Init_AtStart() {
  Game_Manager::Init_AtStart();
  b_Playing = true;
  Door(true, false, false);
  Door(false, false, false);
  i_animals_count = 0;
  if (m_Doctor && m_Doctor->m_MoverDirector) {
    m_Doctor->m_MoverDirector->m_Points = m_DoctorPoints;
    m_Doctor->m_MoverDirector->m_GameObj = nullptr;
  }
  // Makes this manager the receiver of the camera's end-of-move report, which Complite passes on
  // to CameraStopped. Without it a finished pan would not reopen the choice.
  if (SM() && SM()->m_Camera_mover) SM()->m_Camera_mover->m_manager_at_end = this;
  b_activated = false;
  b_all_pacients_placed = false;
  if (m_Chooser) m_Chooser->m_EnableAnimal = false;
  // The list of seated patients outlives the visit. IAfterDoctor fills it, so leaving the room
  // before that makes the next visit a first one again.
  first_visit_ = !m_Random_Animals || m_Random_Animals->mas_inPacients.empty();
  b_have_cured = false;
  if (!first_visit_) {
    // PacientSeated does more than answer: it also puts the other patients back on their seats.
    b_have_cured = m_Random_Animals->PacientSeated();
    if (m_Doctor) m_Doctor->Spawn(Vec2i{2, 2});
    if (m_Trash_manager) m_Trash_manager->AnimalTrash();
  }
  // The switch left the camera at the scene's centre: the room opens on its seats (a
  // return with a cured patient pans in from the entrance instead).
  if (!b_have_cured && SM() && SM()->m_Camera_mover && SM()->m_Camera_mover->transform())
    if (const CPoitsForMover* seats = CameraLeg(2); seats && seats->_point2)
      SM()->m_Camera_mover->transform()->setPosition(seats->_point2->position());
  // The rubbish takes no touches until the room opens, in ActivateControl or CameraStopped.
  ForceCollider(false);
}

void MainMenu_manager::OfferEpisodes(bool flowers, bool phone, bool trash) {
  if (flowers && m_Flower_manager) m_Flower_manager->Spawn();
  if (phone && m_AidCall) m_AidCall->Spawn();
  if (trash && m_Trash_manager) m_Trash_manager->Verify();
}

// Chooses among three openings: a first visit plays the walk-in, a return with the cured patient
// listed replaces that patient, and another return opens everything at once. In the first two,
// choosing a patient waits for CameraStopped.
void MainMenu_manager::ActivateControl() {
  Game_Manager::ActivateControl();
  // CompliteMoveAnimation listens from here on; a report from an animal placed during Init_AtStart
  // is dropped by its check of this flag.
  b_activated = true;
  if (m_Chooser) m_Chooser->m_EnableItems = true;
  if (!first_visit_) {
    if (m_Chooser) m_Chooser->Initilization();
    if (b_have_cured) {
      StopRoutine("IReplace");
      StartRoutine(IReplace(), "IReplace");
    } else {
      // No cured patient is in the room, so an old entry is cleared; NewPacientFromAfterToOut
      // would otherwise go on holding that kind back.
      Global::game_cured_animal = EAnimal::none;
      b_all_pacients_placed = true;
      if (m_Chooser) m_Chooser->m_EnableAnimal = true;
      ForceCollider(true);
      OfferEpisodes(true, true, true);
    }
  } else {
    if (m_Flower_manager) m_Flower_manager->Spawn();
    StopRoutine("IPlayFirst");
    StartRoutine(IPlayFirst(), "IPlayFirst");
  }
  BlockTouches(false, this);
}

// Opens a first visit and ends with the doctor's walk. The doctor's seat report in
// CompliteMoveAnimation then carries on with IAfterDoctor.
eng::Routine MainMenu_manager::IPlayFirst() {
  co_await eng::WaitSeconds(1);
  if (m_Chooser) m_Chooser->Initilization();
  CameraMove(0);
  // The wait covers the pan and half a second more, so a 2 second leg opens the door after 2.5
  // seconds, when the camera has arrived.
  co_await eng::WaitSeconds(CameraMoveTime(0) + 0.5f);
  Door(true, true, true);
  co_await eng::WaitSeconds(0.5f);
  if (m_Doctor) m_Doctor->Spawn(Vec2i{0, 2});
}

// RandomStart has to run before NewPacientsIn, as it fills the pool of kinds and the free seat
// groups that the draw takes from. The three patients asked for match the three seat reports that
// CompliteMoveAnimation counts.
eng::Routine MainMenu_manager::IAfterDoctor() {
  if (m_Random_Animals) m_Random_Animals->RandomStart();
  co_await eng::WaitSeconds(1);
  CameraMove(1);
  co_await eng::WaitSeconds(CameraMoveTime(1) + 0.5f);
  Door(false, true, true);
  if (m_Random_Animals) m_Random_Animals->NewPacientsIn(3, false);
}

// The pan is over before the door opens and the newcomer walks in. Its end does not open the
// choice, because b_all_pacients_placed is still false; the newcomer's seat report sets it.
eng::Routine MainMenu_manager::IReplace() {
  if (SM() && SM()->m_Camera_mover)
    if (const CPoitsForMover* c = CameraLeg(2))
      SM()->m_Camera_mover->Play(c->_point1, c->_point2, false, c->_moveTime, false);
  co_await eng::WaitSeconds(CameraMoveTime(2));
  Door(false, true, true);
  if (m_Random_Animals) m_Random_Animals->ReplaceCuredPacientWithNewest();
}

// Waits for the leg's own delay, then pans. Callers stop the routine of this name first, so a
// later request replaces a pending one.
eng::Routine MainMenu_manager::ICameraAfterDelay(int index) {
  const CPoitsForMover* c = CameraLeg(index);
  float delay = c ? c->_delay : 0;
  if (delay > 0) co_await eng::WaitSeconds(delay);
  CameraMove(index);
}

void MainMenu_manager::CameraMove(int _point) {
  const CPoitsForMover* c = CameraLeg(_point);
  if (!c || !SM() || !SM()->m_Camera_mover) return;
  MovePointToPoint* cam = SM()->m_Camera_mover;
  eng::Transform* from = c->_point1;
  // When the camera is more than 0.01 away from the leg's start, the pan starts from a helper
  // point put at the camera: with the leg starting at 0 and the camera at 1.3, it begins at 1.3
  // instead of jumping back. The leg's time stays the same, so a shorter way is travelled more
  // slowly.
  if (m_CameraFrom && from && cam->transform()) {
    eng::Vec3 at = cam->transform()->position();
    if (std::fabs(at.x - from->position().x) > 0.01f) {
      m_CameraFrom->setPosition({at.x, from->position().y, from->position().z});
      from = m_CameraFrom;
    }
  }
  cam->Play(from, c->_point2, true, c->_moveTime, false);
}

// When the doctor sets off at the point held in v_AfterPhoneMovePoints.x, the camera goes along on
// leg 4.
void MainMenu_manager::StartMovePoint(EAnimal _animal, int _point) {
  if (_animal == EAnimal::Doctor && m_Doctor && _point == m_Doctor->v_AfterPhoneMovePoints.x) {
    StopRoutine("ICameraAfterDelay");
    StartRoutine(ICameraAfterDelay(4), "ICameraAfterDelay");
  }
}

// The left door follows the walkers: the doctor's point 5 opens it and point 1 shuts it, and a
// patient opens it on reaching a point with x below 0. The LeftDoorOpen tests keep the door sound
// from repeating at further points.
void MainMenu_manager::CompliteMovePoint(EAnimal _animal, int _point) {
  if (_animal == EAnimal::Doctor) {
    if (_point == 5 && !LeftDoorOpen()) Door(true, true, true);
    if (_point == 1) Door(true, false, true);
    return;
  }
  Animal_base* a = nullptr;
  if (SM() && SM()->m_Animals_manager) a = SM()->m_Animals_manager->GetAnimal(_animal);
  if (a && a->transform() && a->transform()->position().x < 0 && !LeftDoorOpen()) Door(true, true, true);
  if (m_Trash_manager && a) m_Trash_manager->AnimalStep(a);
}

// Links the walks to what follows: the doctor's seat brings in the patients, the last patient's
// seat starts the pan back, the doctor's stop leads to the road trip and a patient's stop to the
// cabinet.
void MainMenu_manager::CompliteMoveAnimation(EAnimal _animal, EAnim _animation) {
  if (!b_activated) return;
  if (_animal == EAnimal::Doctor) {
    if (_animation == EAnim::seat) {
      // Only the first visit fills the room; a return visit seats the doctor with
      // its patients already in place.
      if (!first_visit_) return;
      StopRoutine("IAfterDoctor");
      StartRoutine(IAfterDoctor(), "IAfterDoctor");
    } else if (_animation == EAnim::stop) {
      e_choosed_animal = EAnimal::Doctor;
      if (SM()) SM()->SwitchScene(this, SM()->m_RoadTrip);
      if (LeftDoorOpen()) Door(true, false, true);
    }
    return;
  }
  if (_animation == EAnim::seat) {
    bool complete = false;
    // With a cured patient to replace, one newcomer is awaited and a single seat report is enough.
    // On a first visit the first two reports just count and the third completes the room.
    if (b_have_cured) {
      complete = true;
    } else {
      ++i_animals_count;
      complete = i_animals_count >= 3;
    }
    if (complete) {
      b_all_pacients_placed = true;
      StopRoutine("ICameraAfterDelay");
      StartRoutine(ICameraAfterDelay(2), "ICameraAfterDelay");
    }
  } else if (_animation == EAnim::stop) {
    EndScene();
  }
}

// Takes the camera's report; a report under another name does nothing.
void MainMenu_manager::Complite(const std::string& _string, bool _value) {
  if (_string != Global::str_MovePointToPoint) return;
  CameraStopped();
}

void MainMenu_manager::CameraStopped() {
  // A pan that ends while patients are still coming in opens nothing, and neither does one that
  // ends with the choice already open. The steps below therefore run once for each time the choice
  // was shut.
  if (!b_all_pacients_placed || (m_Chooser && m_Chooser->m_EnableAnimal)) return;
  RunCB();
  OfferEpisodes(true, true, false);
  ForceCollider(true);
  // Item_Off_Screen clears b_Playing after a chore, so the right door is then neither switched nor
  // heard. The flag covers one stop and is set again here.
  if (b_Playing) Door(false, false, true);
  b_Playing = true;
  BlockTouches(false, this);
  if (m_Chooser) {
    m_Chooser->m_EnableAnimal = true;
    m_Chooser->m_EnableItems = true;
  }
}

// Shuts down what could compete with the patient's walk, then sends the patient off. The kind is
// remembered for EndScene, which runs when the patient reports its stop.
void MainMenu_manager::Choosed(EAnimal _animal, bool _on) {
  ForceCollider(false);
  if (m_AidCall) m_AidCall->StopAidCall();
  if (m_Flower_manager) m_Flower_manager->StopFlowers();
  BlockTouches(true, this);
  BackButtonAway();
  e_choosed_animal = _animal;
  if (m_Chooser) m_Chooser->m_enabled = false;
  Animal_base* a = SM() && SM()->m_Animals_manager ? SM()->m_Animals_manager->GetAnimal(_animal) : nullptr;
  if (a && m_Random_Animals) {
    // The mover gets a copy of the path of the patient's own seat group, the one noted in
    // i_reception_place when the patient came in.
    if (std::vector<CPoitsForMover>* path = m_Random_Animals->PointsOf(a->i_reception_place))
      if (a->m_MoverDirector) a->m_MoverDirector->m_Points = *path;
    a->Spawn(Vec2i{3, 6});
  }
  StopRoutine("ICameraAfterDelay");
  StartRoutine(ICameraAfterDelay(3), "ICameraAfterDelay");
  if (m_AidCall) m_AidCall->StopAidCall();
  if (m_Flower_manager) m_Flower_manager->StopFlowers();
  if (m_Trash_manager) m_Trash_manager->StopTrash();
}

// The chosen kind is written to Global ahead of the switch, so that it is in place when the next
// scene begins.
void MainMenu_manager::EndScene() {
  Door(true, false, true);
  Global::game_choosed_animal = e_choosed_animal;
  if (SM()) SM()->SwitchScene(this, SM()->m_Game_Cabinet);
}

// The touch controllers are removed before the base class handles the button, so no patient can be
// chosen on the way out.
void MainMenu_manager::BackButton() {
  if (SM() && SM()->m_InputClass) {
    SM()->m_InputClass->RemoveController(m_Chooser);
    SM()->m_InputClass->RemoveController(SM()->m_itemController);
  }
  Game_Manager::BackButton();
}

// The camera mover belongs to the scene manager, not to the room, so a running pan is stopped
// here. The buttons go back to their homes, as they no longer follow the camera.
void MainMenu_manager::DisableManager() {
  Game_Manager::DisableManager();
  KeepOnScreen(0);
  if (SM() && SM()->m_InputClass) SM()->m_InputClass->RemoveController(m_Chooser);
  if (m_AidCall && m_AidCall->m_Doctor_cloud) m_AidCall->m_Doctor_cloud->SetObjActive(false);
  if (SM() && SM()->m_Camera_mover) SM()->m_Camera_mover->Stop();
}

void MainMenu_manager::JobComplited(const std::string& _jobName) {
  Game_Manager::JobComplited(_jobName);
  // Goes on just for the current job with its counter at 0. The bin or the cloth is then sent off,
  // and the work continues in Item_Off_Screen.
  if (m_JobCounter != 0 || _jobName != m_JobName) return;
  Scene_Manager* sm = SM();
  if (!sm) return;
  if (_jobName == Global::job_LEYKA) {
    if (sm->m_InputClass) sm->m_InputClass->RemoveController(sm->m_itemController);
  } else if (_jobName == Global::job_TrashBox) {
    if (sm->m_Instrument_manager)
      if (G_Following_Item* bin = sm->m_Instrument_manager->GetInstrument(EInstrument::Trash_BOX))
        bin->Item_Move_Off_Screen();
  } else if (_jobName == Global::job_WashCloth) {
    if (sm->m_Instrument_manager)
      if (G_Following_Item* cloth = sm->m_Instrument_manager->GetInstrument(EInstrument::WashCloth))
        cloth->Item_Move_Off_Screen();
  }
}

// Continues after a tool has left, according to the job it served: flowers watered, rubbish gone
// with marks remaining, or the cleaning finished.
void MainMenu_manager::Item_Off_Screen() {
  Scene_Manager* sm = SM();
  if (m_JobName == Global::job_LEYKA) {
    b_Playing = false;
    float x = sm && sm->m_Camera_mover && sm->m_Camera_mover->transform() ? sm->m_Camera_mover->transform()->position().x
                                                                           : 0;
    // Has to be set before either way below, because CameraStopped returns at once without it.
    b_all_pacients_placed = true;
    // The leg depends on the side the camera is on: at 0.5 it takes leg 2, at -0.5 leg 7, and at
    // 0.05 it counts as being at the seats.
    if (x > 0.1f) {
      CameraMove(2);
    } else if (x < -0.1f) {
      CameraMove(7);
    } else {
      // Already at the seats: no move starts, so nothing would report a stop; the
      // stop's work runs now so that choosing comes back.
      CameraStopped();
    }
    if (m_Flower_manager) m_Flower_manager->InitFlowers();
    return;
  }
  // Marks remain after the bin, so the cloth comes in and the camera stays put. The last branch
  // follows when the cloth leaves under its own job.
  if (m_JobName == Global::job_TrashBox && m_Trash_manager && m_Trash_manager->MarksOnScreen() > 0) {
    if (sm && sm->m_Instrument_manager)
      if (G_Following_Item* cloth = sm->m_Instrument_manager->GetInstrument(EInstrument::WashCloth)) {
        cloth->DeActivate();
        cloth->Item_Move_On_Screen();
      }
    if (m_Trash_manager->i_all_dusted > 0) {
      --m_Trash_manager->i_all_dusted;
      m_Trash_manager->InitTrash();
    }
    return;
  }
  if (m_JobName == Global::job_TrashBox || m_JobName == Global::job_WashCloth) {
    b_Playing = false;
    // A callback still waiting for the rubbish is dropped, or CameraStopped would run it at the
    // end of the pan started here.
    if (m_Receiver == m_Trash_manager) RemoveAdd(m_Trash_manager);
    if (m_Trash_manager) m_Trash_manager->FirstInit();
    CameraMove(6);
    // The order matters: FlowersTouched(true) sets b_all_pacients_placed but also m_EnableAnimal,
    // and CameraStopped does nothing while that is set. Clearing it afterwards lets the end of leg
    // 6 reopen the room.
    FlowersTouched(true);
    if (m_Chooser) m_Chooser->m_EnableAnimal = false;
  }
}

// One callback can wait at a time. The first to register keeps the place unless a later one
// overrides it.
void MainMenu_manager::AddCBFunc(eng::Component* _receiver, const std::string& _func, bool _override) {
  if (!m_Receiver || _override) {
    m_Receiver = _receiver;
    m_Func = _func;
  }
}

// Empties the place only for the receiver that holds it, so another one's callback survives.
void MainMenu_manager::RemoveAdd(eng::Component* _receiver) {
  if (m_Receiver == _receiver) {
    m_Receiver = nullptr;
    m_Func.clear();
  }
}

// The place is emptied before the call, as clearing it afterwards would wipe a callback registered
// by the called function. A registration thus runs at most once.
void MainMenu_manager::RunCB() {
  eng::Component* r = m_Receiver;
  std::string f = m_Func;
  m_Receiver = nullptr;
  m_Func.clear();
  if (r && !f.empty()) r->Call(f);
}

// False shuts the choice during a chore and true gives it back. The rubbish is shut in both cases
// and opens again with CameraStopped or ActivateControl.
void MainMenu_manager::FlowersTouched(bool value) {
  if (m_Chooser) {
    m_Chooser->m_EnableAnimal = value;
    m_Chooser->m_EnableItems = value;
  }
  b_all_pacients_placed = value;
  ForceCollider(false);
}

// With b_all_pacients_placed false, a pan that ends during the call reopens nothing.
void MainMenu_manager::PhoneTouched() {
  if (m_Chooser) m_Chooser->m_EnableAnimal = false;
  b_all_pacients_placed = false;
  ForceCollider(false);
}

// ================================================================ MainMenu_Random_Animals

int MainMenu_Random_Animals::SpeciesOf(EAnimal a) {
  // The small and big kinds of a species, with their _2 variants, share one number, so small_Bear
  // and small_Bear_2 count as the same in the room. Other kinds, such as the Doctor, give -1.
  switch (a) {
    case EAnimal::small_Bear: case EAnimal::small_Bear_2: case EAnimal::big_Bear: case EAnimal::big_Bear_2:
      return 0;
    case EAnimal::small_Elefant: case EAnimal::small_Elefant_2: case EAnimal::big_Elefant: case EAnimal::big_Elefant_2:
      return 1;
    case EAnimal::small_Giraf: case EAnimal::small_Giraf_2: case EAnimal::big_Giraf: case EAnimal::big_Giraf_2:
      return 2;
    case EAnimal::small_Hippo: case EAnimal::small_Hippo_2: case EAnimal::big_Hippo: case EAnimal::big_Hippo_2:
      return 3;
    case EAnimal::small_Lion: case EAnimal::small_Lion_2: case EAnimal::big_Lion: case EAnimal::big_Lion_2:
      return 4;
    case EAnimal::small_Panda: case EAnimal::small_Panda_2: case EAnimal::big_Panda: case EAnimal::big_Panda_2:
      return 5;
    default:
      return -1;
  }
}

void MainMenu_Random_Animals::Init() {
  GameObj_Base::Init();
  // The same scaling as for the camera legs, so that walks and pans keep step with each other.
  float anchor = SM() && SM()->m_AnchorRight ? SM()->m_AnchorRight->position().x : 2.4f;
  if (anchor > 0)
    for (auto* path : {&m_Points1, &m_Points2, &m_Points3})
      for (CPoitsForMover& c : *path) c._moveTime *= 2.4f / anchor;
}

Animal_base* MainMenu_Random_Animals::Patient(EAnimal a) const {
  return SM() && SM()->m_Animals_manager ? SM()->m_Animals_manager->GetAnimal(a) : nullptr;
}

// Kinds go round in a ring: out (not yet in), in (in the room), after (cured), then out again. A
// fresh start puts them all in out and frees the three seat groups.
void MainMenu_Random_Animals::RandomStart() {
  mas_inPacients.clear();
  mas_outPacients.clear();
  mas_afterPacients.clear();
  mas_outPacients = m_All_Animals;
  mas_points_num = {1, 2, 3};
}

// Compares species rather than kinds: with small_Bear in the room, small_Bear_2 counts as present
// too. A kind without a species is never present.
bool MainMenu_Random_Animals::AnimalOnReception(EAnimal _animal) const {
  int s = SpeciesOf(_animal);
  if (s < 0) return false;
  for (EAnimal in : mas_inPacients)
    if (SpeciesOf(in) == s) return true;
  return false;
}

// The second test is for kinds without a species, which AnimalOnReception never reports even when
// they are in the room.
bool MainMenu_Random_Animals::CanDrawNewSpecies() const {
  for (EAnimal a : m_All_Animals)
    if (!AnimalOnReception(a) && std::find(mas_inPacients.begin(), mas_inPacients.end(), a) == mas_inPacients.end())
      return true;
  return false;
}

// A number other than 1 or 2 gives the third path, so the result is never null.
std::vector<CPoitsForMover>* MainMenu_Random_Animals::PointsOf(int group) {
  return group == 1 ? &m_Points1 : group == 2 ? &m_Points2 : &m_Points3;
}

std::vector<CPoitsForMover>* MainMenu_Random_Animals::GetAndRemoveRandomMovePoints() {
  if (mas_points_num.empty()) return nullptr;
  // Drawing takes the group off the free list, so two patients cannot get the same one. Its number
  // stays in i_point_count, which NewPacientsIn reads right afterwards.
  int i = RandomIndex(static_cast<int>(mas_points_num.size()));
  i_point_count = mas_points_num[static_cast<size_t>(i)];
  mas_points_num.erase(mas_points_num.begin() + i);
  return PointsOf(i_point_count);
}

void MainMenu_Random_Animals::NewPacientsIn(int _point_count, bool _noDelay) {
  for (int k = 0; k < _point_count; ++k) {
    if (mas_outPacients.empty()) NewPacientFromAfterToOut();
    // Every out entry a species already in the room: nothing can come in (the load
    // check keeps the kinds above the seat groups, so this does not happen in play).
    bool any = false;
    for (EAnimal a : mas_outPacients) any = any || !AnimalOnReception(a);
    // This return has to come before the loop, which draws until it hits an absent species and
    // would not end without one. With small_Bear seated and small_Bear_2 and small_Lion in out,
    // index 0 is rejected and drawn again until index 1 comes up.
    if (!any || mas_points_num.empty()) return;
    int i = 0;
    do {
      i = RandomIndex(static_cast<int>(mas_outPacients.size()));
    } while (AnimalOnReception(mas_outPacients[static_cast<size_t>(i)]));
    EAnimal kind = mas_outPacients[static_cast<size_t>(i)];
    std::vector<CPoitsForMover>* path = GetAndRemoveRandomMovePoints();
    Animal_base* a = Patient(kind);
    if (a && path) {
      if (a->m_MoverDirector) {
        a->m_MoverDirector->m_Points = *path;
        // The delay is cleared in the mover's copy; the group's own path keeps it.
        if (_noDelay && !a->m_MoverDirector->m_Points.empty()) a->m_MoverDirector->m_Points[0]._delay = 0;
      }
      a->i_reception_place = i_point_count;
      a->Spawn(Vec2i{0, 2});
    }
    // The kind changes lists even when the scene has no animal for it, so the next round draws
    // from the others.
    mas_outPacients.erase(mas_outPacients.begin() + i);
    mas_inPacients.push_back(kind);
  }
}

void MainMenu_Random_Animals::NewPacientFromAfterToOut() {
  if (mas_afterPacients.empty()) return;
  // The patient cured last is held back from walking straight in again, unless it is the sole
  // entry. With a lion and a panda in the list and the lion just cured, the panda is taken,
  // provided no panda is in the room.
  bool only = mas_afterPacients.size() == 1;
  auto acceptable = [&](EAnimal a) {
    return !AnimalOnReception(a) && (only || a != Global::game_cured_animal);
  };
  bool any = false;
  for (EAnimal a : mas_afterPacients) any = any || acceptable(a);
  // As in NewPacientsIn, the random loop below can end only if something acceptable exists.
  if (!any) return;
  int i = 0;
  do {
    i = RandomIndex(static_cast<int>(mas_afterPacients.size()));
  } while (!acceptable(mas_afterPacients[static_cast<size_t>(i)]));
  mas_outPacients.push_back(mas_afterPacients[static_cast<size_t>(i)]);
  mas_afterPacients.erase(mas_afterPacients.begin() + i);
}

// Tops up out until it holds a species that is not in the room; an empty out counts as having
// none. A round either shortens the after list or breaks off, so the loop ends.
void MainMenu_Random_Animals::VerifyAnimalInOut() {
  auto allPresent = [&] {
    for (EAnimal a : mas_outPacients)
      if (!AnimalOnReception(a)) return false;
    return true;
  };
  while (allPresent() && !mas_afterPacients.empty()) {
    size_t before = mas_afterPacients.size();
    NewPacientFromAfterToOut();
    if (mas_afterPacients.size() == before) break;  // nothing movable: stop, never spin
  }
}

void MainMenu_Random_Animals::ReplaceCuredPacientWithNewest() {
  EAnimal cured = Global::game_cured_animal;
  auto it = std::find(mas_inPacients.begin(), mas_inPacients.end(), cured);
  if (it == mas_inPacients.end()) return;
  mas_afterPacients.push_back(cured);
  int seat = 0;
  if (Animal_base* a = Patient(cured)) {
    // Read before Init_AtStart, so that nothing the reset changes on the patient can affect the
    // seat.
    seat = a->i_reception_place;
    a->Init_AtStart();
  }
  // The freed group returns to the draw once. After a first visit all three groups are taken, so
  // when the cured patient sat in group 2, the newcomer can draw nothing but 2.
  if (seat >= 1 && seat <= 3 && std::find(mas_points_num.begin(), mas_points_num.end(), seat) == mas_points_num.end())
    mas_points_num.push_back(seat);
  // Out of the room before the draw, so that its species does not block itself.
  mas_inPacients.erase(std::find(mas_inPacients.begin(), mas_inPacients.end(), cured));
  // With a lion and a panda still seated and just small_Lion_2 in out, the draw would find nobody,
  // so another kind is fetched from the after list first.
  VerifyAnimalInOut();
  NewPacientsIn(1, true);
}

// Seats the patients of the last visit at once and tells whether the cured one is among them. That
// one is skipped here, as ReplaceCuredPacientWithNewest deals with it during IReplace.
bool MainMenu_Random_Animals::PacientSeated() {
  bool found = false;
  for (EAnimal kind : mas_inPacients) {
    if (kind == Global::game_cured_animal) {
      found = true;
      continue;
    }
    Animal_base* a = Patient(kind);
    if (!a) continue;
    if (a->m_MoverDirector) a->m_MoverDirector->m_Points = *PointsOf(a->i_reception_place);
    a->Spawn(Vec2i{7, 7});
  }
  return found;
}

// ================================================================ MainMenu_Choose_Animal

void MainMenu_Choose_Animal::Initilization() {
  // Sets again what Choosed cleared; without it patients would not react on the next visit.
  TouchReceiver::Initilization();
  m_enabled = true;
}

void MainMenu_Choose_Animal::OnGesture(CGesture& gesture) {
  TouchReceiver::OnGesture(gesture);
  // Other phases of the gesture are ignored, so one touch gives at most one choice.
  if (gesture.phase != 0) return;
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  eng::Vec3 w = cam->ScreenToWorldPoint({gesture.startPoint.x, gesture.startPoint.y, 10});
  // A ray without direction tests the single point under the finger, on the layers of
  // m_CharItem_mask.
  eng::RaycastHit2D hit = eng::Physics2D::Raycast({w.x, w.y}, {0, 0}, 10, m_CharItem_mask);
  if (!hit || !hit.transform()) return;
  eng::GameObject* go = hit.transform()->gameObject();
  if (Animal_base* a = go->GetComponent<Animal_base>()) {
    if (!m_enabled) return;
    if (m_EnableAnimal) {
      a->Touched();
      return;
    }
    // Patients cannot be chosen now, so the touch goes to the tool of the running job, which gets
    // HelpBlinker(false). Under another job nothing happens.
    Game_Manager* m = SM() ? SM()->m_current_manager : nullptr;
    if (!m || !SM()->m_Instrument_manager) return;
    EInstrument tool = m->GetJob() == Global::job_LEYKA       ? EInstrument::LEYKA
                       : m->GetJob() == Global::job_TrashBox  ? EInstrument::Trash_BOX
                       : m->GetJob() == Global::job_WashCloth ? EInstrument::WashCloth
                                                              : EInstrument::none;
    if (tool != EInstrument::none)
      if (G_Following_Item* item = SM()->m_Instrument_manager->GetInstrument(tool)) item->HelpBlinker(false);
    return;
  }
  // The first match wins: patient, then item, then rubbish. The last two depend on m_EnableItems,
  // so they can be open while patients are not.
  if (Touch_Item* item = go->GetComponent<Touch_Item>()) {
    if (m_EnableItems) item->Touched();
    return;
  }
  if (Trash_manager* t = go->GetComponent<Trash_manager>())
    if (m_EnableItems) t->ForceCleaning();
}

// ================================================================ Doctor_Cloud

void Doctor_Cloud::Init() {
  GameObj_Base::Init();
  // Twice the length of one run of shakes: 0.1 seconds times 5 shakes is 0.5, doubled to 1. ISpawn
  // waits this long twice.
  f_shaker_time = m_PhoneShaker ? m_PhoneShaker->f_ShakeTime * 2 * static_cast<float>(m_PhoneShaker->i_TargetShakeCounter)
                                : 0;
}

bool Doctor_Cloud::Showing() const {
  return m_Cloud_scale && m_Cloud_scale->gameObject() && m_Cloud_scale->gameObject()->activeInHierarchy();
}

void Doctor_Cloud::Spawn() {
  SetObjActive(true);
  // Stopping the running routine lets a repeated call begin the cloud's show from the start.
  StopAllRoutines();
  StartRoutine(ISpawn(), "ISpawn");
}

// Plays in order: the car back to its start, the bubble, the phone growing, two rounds of shaking,
// the phone shrinking and the car driving off. A missing scaler or shaker adds no time of its own.
eng::Routine Doctor_Cloud::ISpawn() {
  if (m_Aidcar_mover && m_Aidcar_mover->m_Point1 && m_Aidcar_mover->transform())
    m_Aidcar_mover->transform()->setPosition(m_Aidcar_mover->m_Point1->position());
  co_await IPopUpBubble(m_Cloud_scale, m_PhoneScaler, m_PhoneShaker);
  co_await eng::WaitSeconds((m_PhoneScaler ? m_PhoneScaler->m_TimeScale : 0) + 0.1f);
  if (m_PhoneShaker) {
    m_PhoneShaker->SetObjActive(true);
    m_PhoneShaker->Play();
  }
  co_await eng::WaitSeconds(f_shaker_time);
  if (m_PhoneShaker) m_PhoneShaker->Play();
  co_await eng::WaitSeconds(f_shaker_time);
  if (m_PhoneShaker) m_PhoneShaker->Stop();
  if (m_PhoneScaler) m_PhoneScaler->StartScale(false);
  if (m_Aidcar_mover) m_Aidcar_mover->Play(true, false);
}

void Doctor_Cloud::Touched() {
  if (m_Cloud_scale) m_Cloud_scale->StartScale(false);
}

// ================================================================ MainMenu_AidCalls

void MainMenu_AidCalls::Init_AtStart() {
  StopAllRoutines();
  if (m_Phone_button) m_Phone_button->SetObjActive(false);
  if (m_Doctor_cloud) m_Doctor_cloud->SetObjActive(false);
}

bool MainMenu_AidCalls::BlockAll() const { return m_Doctor_cloud && m_Doctor_cloud->Showing(); }

// The phone keeps quiet while the flowers or the rubbish report that they are busy. Without a menu
// manager nothing blocks it.
bool MainMenu_AidCalls::FlowerOrTrashBlocks() const {
  MainMenu_manager* m = m_Menu_Manager;
  if (!m) return false;
  return (m->m_Flower_manager && m->m_Flower_manager->BlockAll()) || (m->m_Trash_manager && m->m_Trash_manager->BlockAll());
}

bool MainMenu_AidCalls::Ringing() const { return IsRoutineRunning("IRing"); }

void MainMenu_AidCalls::Spawn() {
  if (FlowerOrTrashBlocks()) return;
  // The phone is offered again whenever the room reopens; a wait already running or a phone
  // already ringing is not restarted.
  if (IsRoutineRunning("IRandomCall") || Ringing()) return;
  StartRoutine(IRandomCall(), "IRandomCall");
}

eng::Routine MainMenu_AidCalls::IRandomCall() {
  co_await eng::WaitSeconds(eng::Random::Range(v_Time_Delays.x, v_Time_Delays.y));
  // Asked again after the wait, since a chore may have begun meanwhile. The call is then dropped,
  // and a later Spawn draws a new delay.
  if (FlowerOrTrashBlocks()) co_return;
  if (m_Doctor_cloud) m_Doctor_cloud->Spawn();
  if (m_Phone_button) m_Phone_button->SetObjActive(true);
  StopRoutine("IRing");
  StartRoutine(IRing(), "IRing");
}

// Rings without end until Touched, StopAidCall or Init_AtStart stops it.
eng::Routine MainMenu_AidCalls::IRing() {
  for (;;) {
    float shake = 0;
    if (m_Doctor_cloud && m_Doctor_cloud->m_PhoneShaker)
      shake = m_Doctor_cloud->m_PhoneShaker->f_ShakeTime *
              static_cast<float>(m_Doctor_cloud->m_PhoneShaker->i_TargetShakeCounter);
    // The pause is the call delay plus one run of shakes: 2 seconds and 0.1 times 5 make 2.5
    // seconds between rings.
    co_await eng::WaitSeconds(f_Phone_Call_delay + shake);
    if (m_Phone) m_Phone->Touched();
    if (a_Phone_Sound && SoundManager::insta) SoundManager::insta->PlaySound(a_Phone_Sound);
  }
}

// Ends the ringing, shuts the room and hands over to the doctor, whose walk moves the camera and
// whose stop report leads to the road trip.
void MainMenu_AidCalls::Touched() {
  Play(ESound::s_Cloud1_Touch);
  if (m_Doctor_cloud) m_Doctor_cloud->Touched();
  if (m_Menu_Manager) m_Menu_Manager->PhoneTouched();
  BlockTouches(true, this);
  StopRoutine("IRing");
  if (m_Doctor_cloud && m_Doctor_cloud->m_PhoneShaker) m_Doctor_cloud->m_PhoneShaker->Stop();
  if (m_Phone_button) m_Phone_button->SetObjActive(false);
  if (a_Phone_Answer && SoundManager::insta) SoundManager::insta->PlaySound(a_Phone_Answer);
  BackButtonAway();
  if (m_Doctor) m_Doctor->PhoneCall();
}

// Cancels a call at any stage, whether it is waiting, ringing or has its cloud up.
void MainMenu_AidCalls::StopAidCall() {
  StopRoutine("IRandomCall");
  StopRoutine("IRing");
  if (m_Phone_button) m_Phone_button->SetObjActive(false);
  CloudOffNowOrLater();
}

// Cancels just the wait; unlike StopAidCall it leaves a phone that already rings alone.
void MainMenu_AidCalls::StopAidcall() { StopRoutine("IRandomCall"); }

void MainMenu_AidCalls::CloudOffNowOrLater() {
  if (!m_Doctor_cloud || !m_Doctor_cloud->Showing()) return;
  eng::Transform* t = m_Doctor_cloud->m_Cloud_scale->transform();
  // Above 0.9 the cloud counts as grown and may shrink at once. At 0.4, say, it may still be
  // growing, so ICloudOff looks again half a second later. Showing has already made sure that
  // m_Cloud_scale exists.
  if (t && t->localScale().x > 0.9f) {
    m_Doctor_cloud->Touched();
  } else {
    StopRoutine("ICloudOff");
    StartRoutine(ICloudOff(), "ICloudOff");
  }
}

eng::Routine MainMenu_AidCalls::ICloudOff() {
  co_await eng::WaitSeconds(0.5f);
  // The cloud may have gone during the wait, so it is tested again before its transform is used.
  if (!m_Doctor_cloud || !m_Doctor_cloud->Showing()) co_return;
  eng::Transform* t = m_Doctor_cloud->m_Cloud_scale->transform();
  if (t && t->localScale().x > 0.9f) m_Doctor_cloud->Touched();
}

// ================================================================ Clock

void Clock::Show(const std::tm& t) {
  // Angles fall as time goes on, because a positive turn about z is anticlockwise. At 15:20:30 the
  // hands take 3 * 30 = 90, 20 * 6 = 120 and 30 * 6 = 180 degrees off their offsets. The hour hand
  // moves by whole hours and does not creep with the minutes.
  auto set = [](eng::Transform* hand, float deg) {
    if (hand) hand->setLocalEulerAngles({0, 0, deg});
  };
  set(m_Hour_arrow, m_Offset.x - static_cast<float>(t.tm_hour % 12) * 30);
  set(m_Minute_arrow, m_Offset.y - static_cast<float>(t.tm_min) * 6);
  set(m_Second_arrow, m_Offset.z - static_cast<float>(t.tm_sec) * 6);
}

void Clock::LateUpdate() {
  std::tm t{};
  // When s_now is set it supplies the time in place of the system clock, so the hands can be put
  // at a chosen time.
  if (s_now) {
    t = s_now();
  } else {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // localtime_r writes into t, where localtime would use a buffer shared with other callers.
    localtime_r(&now, &t);
  }
  Show(t);
}

}  // namespace game
