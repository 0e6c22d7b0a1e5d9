/*
 * Runs the waiting room's two chores, watering wilted flowers and clearing away trash and marks.
 * Both follow one path: the mess builds up over time or with the animals' visits, a bubble offers
 * the chore when the menu allows it, and touching it closes the bubble, moves the camera and
 * brings the instrument on screen. Flower stages live in the flowers themselves, while trash and
 * marks are drawn from lists of free pieces and free places, with i_all_dusted counting the
 * cleanings owed. The Stop methods and ForceCleaning cut into this path when something else needs
 * the room.
 */
#include "game/minigames/chores.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "game/framework/global.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/hospital/animal_base.h"
#include "game/hospital/main_menu.h"
#include "game/input/following_item.h"
#include "game/instruments/chore_tools.h"
#include "game/instruments/props.h"
#include "game/motion/path_movers.h"
#include "game/motion/time_scale.h"
#include "game/motion/visual_toolkit.h"

namespace game {

namespace {

Scene_Manager* SM() { return Scene_Manager::insta; }

// Travel points of an instrument brought by a chore: the x of the right and left
// centre anchors, taken where the camera stands now (the room is wider than the
// screen and the anchors are placed for the camera at the room's centre).
void TravelPoints(G_Following_Item* item) {
  Scene_Manager* sm = SM();
  if (!item || !sm || !sm->m_AnchorRight_C || !sm->m_AnchorLeft_C) return;
  float cam = sm->m_Camera_mover && sm->m_Camera_mover->transform() ? sm->m_Camera_mover->transform()->position().x : 0;
  // With the anchors at 5 and -5 and the camera at 3, the item travels between 8 and -2.
  item->InitPoints(sm->m_AnchorRight_C->position().x + cam, sm->m_AnchorLeft_C->position().x + cam);
}

// The travel points are fixed from the camera's place at this moment, so a caller that moves the
// camera has to wait until it has arrived.
void BringOnScreen(G_Following_Item* item) {
  if (!item) return;
  TravelPoints(item);
  item->DeActivate();
  item->Item_Move_On_Screen();
}

G_Following_Item* Instrument(EInstrument e) {
  Scene_Manager* sm = SM();
  return sm && sm->m_Instrument_manager ? sm->m_Instrument_manager->GetInstrument(e) : nullptr;
}

void ControllerOn() {
  if (SM() && SM()->m_itemController) SM()->m_itemController->Initilization();
}

}  // namespace

// ================================================================ Flower_script

void Flower_script::SetStage(int stage) {
  // The stage is recorded even when there is no picture for it; the wilting logic goes by this
  // number and not by the sprite.
  i_current_sprite = stage;
  if (m_Render && stage >= 0 && stage < static_cast<int>(m_sprites.size())) m_Render->sprite = m_sprites[static_cast<size_t>(stage)];
}

// ================================================================ Flower_Cloud

void Flower_Cloud::Init() {
  GameObj_Base::Init();
  f_shaker_time = m_PhoneShaker ? m_PhoneShaker->f_ShakeTime * 2 * static_cast<float>(m_PhoneShaker->i_TargetShakeCounter)
                                : 0;
}

bool Flower_Cloud::Showing() const {
  return m_Cloud_scale && m_Cloud_scale->gameObject() && m_Cloud_scale->gameObject()->activeInHierarchy();
}

float Flower_Cloud::ScaleX() const {
  return m_Cloud_scale && m_Cloud_scale->transform() ? m_Cloud_scale->transform()->localScale().x : 0;
}

void Flower_Cloud::Spawn() {
  SetObjActive(true);
  StopRoutine("ISpawn");
  StartRoutine(ISpawn(), "ISpawn");
}

eng::Routine IPopUpBubble(TimeScale* bubble, TimeScale* icon, Obj_Shaker* shaker) {
  if (shaker) shaker->SetObjActive(false);
  if (bubble) {
    bubble->SetObjActive(true);
    bubble->StartScale(true);
  }
  co_await eng::WaitSeconds((bubble ? bubble->m_TimeScale : 0) + 0.1f);
  if (icon) {
    icon->SetObjActive(true);
    icon->StartScale(true);
  }
}

eng::Routine Flower_Cloud::ISpawn() { co_await IPopUpBubble(m_Cloud_scale, m_PhoneScaler, m_PhoneShaker); }

void Flower_Cloud::Touched() {
  // Below a tenth of its size the bubble has hardly opened or is nearly gone, so the touch is
  // ignored.
  if (!Showing() || ScaleX() < 0.1f) return;
  m_Cloud_scale->StartScale(false);
  if (SoundManager::insta) SoundManager::insta->PlaySound(ESound::s_Cloud1_Touch);
}

// ================================================================ Flower_manager

void Flower_manager::Init() {
  GameObj_Base::Init();
  if (!m_Flowers.empty() && m_Flowers[0]) i_max_stage = static_cast<int>(m_Flowers[0]->m_sprites.size()) - 1;
  i_flower_states.assign(m_Flowers.size(), 0);
}

// Only the first start makes the flowers fresh. Later ones keep their stages and just recount the
// wilted ones on each side.
void Flower_manager::Init_AtStart() {
  StopAllRoutines();
  if (m_Flower_cloud) m_Flower_cloud->SetObjActive(false);
  if (b_init_first) {
    InitFlowers();
    b_init_first = false;
  } else {
    CalculateLeftRight();
  }
}

void Flower_manager::InitFlowers() {
  i_flower_states.assign(m_Flowers.size(), 0);
  for (Flower_script* f : m_Flowers) {
    if (!f) continue;
    f->SetStage(0);
    f->f_water = 0;
    if (f->m_col) f->m_col->setEnabled(false);
  }
  CalculateLeftRight();
}

void Flower_manager::CalculateLeftRight() {
  i_spriteL = i_spriteR = 0;
  for (size_t i = 0; i < m_Flowers.size(); ++i) {
    Flower_script* f = m_Flowers[i];
    if (!f || f->i_current_sprite != kWilted) continue;
    // The side is the flower's own setting, not where it happens to stand.
    (f->b_LeftSide ? i_spriteL : i_spriteR) += 1;
  }
}

void Flower_manager::SetFlower(int _flower, int _state) {
  if (_flower < 0 || _flower >= static_cast<int>(m_Flowers.size())) return;
  if (static_cast<int>(i_flower_states.size()) != static_cast<int>(m_Flowers.size()))
    i_flower_states.assign(m_Flowers.size(), 0);
  i_flower_states[static_cast<size_t>(_flower)] = _state;
  if (Flower_script* f = m_Flowers[static_cast<size_t>(_flower)]) f->SetStage(_state);
  CalculateLeftRight();
}

bool Flower_manager::AllWilted() const {
  // An empty list must not count as wilted, or BlockAll would hold for a room without flowers.
  if (m_Flowers.empty()) return false;
  for (Flower_script* f : m_Flowers)
    if (f && f->i_current_sprite < kWilted) return false;
  return true;
}

bool Flower_manager::BlockAll() const { return AllWilted() || (m_Flower_cloud && m_Flower_cloud->Showing()); }

void Flower_manager::Spawn() {
  if (m_Flower_cloud && m_Flower_cloud->Showing()) return;
  NextStage();
}

// IStartFlowerStage ends by calling this again, so the two form a loop that wilts one flower at a
// time until AllWilted turns it over to ICallFlower.
void Flower_manager::NextStage() {
  if (!gameObject() || !gameObject()->activeInHierarchy() || m_Flowers.empty()) return;
  if (AllWilted()) {
    StopRoutine("ICallFlower");
    StartRoutine(ICallFlower(), "ICallFlower");
  } else {
    StopRoutine("IStartFlowerStage");
    StartRoutine(IStartFlowerStage(), "IStartFlowerStage");
  }
}

eng::Routine Flower_manager::IStartFlowerStage() {
  co_await eng::WaitSeconds(eng::Random::Range(v_stage_time_down.x, v_stage_time_down.y));
  // Finds the lowest stage present and moves one random flower of that stage on by one, so the
  // flowers wilt evenly. From stages 0, 1, 0 the first or third goes to 1; no flower reaches 2
  // until all have reached 1.
  int m = kWilted;
  for (Flower_script* f : m_Flowers)
    if (f) m = std::min(m, f->i_current_sprite);
  if (m <= 1) {
    mas_flowers_temp.clear();
    for (size_t i = 0; i < m_Flowers.size(); ++i)
      if (m_Flowers[i] && m_Flowers[i]->i_current_sprite == m) mas_flowers_temp.push_back(static_cast<int>(i));
    if (!mas_flowers_temp.empty())
      SetFlower(mas_flowers_temp[static_cast<size_t>(RandomIndex(static_cast<int>(mas_flowers_temp.size())))], m + 1);
  }
  NextStage();
}

// An aid call comes first: while it blocks, it is told to stop and asked again every half second.
// Then the bubble opens at once if all patients are placed and no cleaning is pending; otherwise
// the menu is given the call to keep.
eng::Routine Flower_manager::ICallFlower() {
  for (;;) {
    MainMenu_AidCalls* calls = m_Menu_Manager ? m_Menu_Manager->m_AidCall : nullptr;
    if (calls && calls->BlockAll()) {
      calls->StopAidCall();
      co_await eng::WaitSeconds(0.5f);
      continue;
    }
    break;
  }
  Trash_manager* trash = m_Menu_Manager ? m_Menu_Manager->m_Trash_manager : nullptr;
  if (m_Menu_Manager && m_Menu_Manager->AllPacientsPlaced() && !(trash && trash->BlockAll()))
    SpawnCloudFlower();
  else if (m_Menu_Manager)
    m_Menu_Manager->AddCBFunc(this, "SpawnCloudFlower", false);
}

void Flower_manager::SpawnCloudFlower() {
  if (!m_Flower_cloud || m_Flower_cloud->Showing()) return;
  if (m_Menu_Manager && m_Menu_Manager->m_AidCall) m_Menu_Manager->m_AidCall->StopAidCall();
  m_Flower_cloud->Spawn();
}

// Wilting is stopped along with the bubble so that no flower changes stage on a timer while the
// child waters, and the queued bubble is withdrawn from the menu.
void Flower_manager::Touched() {
  if (m_Menu_Manager) {
    m_Menu_Manager->RemoveAdd(this);
  }
  if (m_Flower_cloud) m_Flower_cloud->Touched();
  if (m_Menu_Manager) m_Menu_Manager->FlowersTouched(false);
  StopRoutine("IStartFlowerStage");
  StopRoutine("IDelayedLeyka");
  StartRoutine(IDelayedLeyka(), "IDelayedLeyka");
}

eng::Routine Flower_manager::IDelayedLeyka() {
  bool left = false, right = false;
  for (Flower_script* f : m_Flowers) {
    if (!f || f->i_current_sprite != kWilted) continue;
    (f->b_LeftSide ? left : right) = true;
  }
  if (m_Menu_Manager) {
    // The left side goes first when both sides have wilted flowers, and -1 leaves the camera
    // alone. The wait matters, because BringOnScreen reads the camera's place.
    int move = left ? 0 : right ? 1 : -1;
    if (move >= 0) {
      m_Menu_Manager->CameraMove(move);
      co_await eng::WaitSeconds(m_Menu_Manager->CameraMoveTime(move));
    }
  }
  ControllerOn();
  BringOnScreen(Instrument(EInstrument::LEYKA));
  for (Flower_script* f : m_Flowers)
    if (f && f->m_col) f->m_col->setEnabled(true);
}

// Closes the bubble through its own Touched and not the manager's, so no watering begins. A bubble
// at 0.4 of its size is left to grow and tried again half a second later.
void Flower_manager::StopFlowers() {
  StopRoutine("ICallFlower");
  StopRoutine("IStartFlowerStage");
  if (!m_Flower_cloud || !m_Flower_cloud->Showing()) return;
  if (m_Flower_cloud->ScaleX() > 0.9f) {
    m_Flower_cloud->Touched();
  } else {
    StopRoutine("IDelayedTryCloudOff");
    StartRoutine(IDelayedTryCloudOff(), "IDelayedTryCloudOff");
  }
}

eng::Routine Flower_manager::IDelayedTryCloudOff() {
  co_await eng::WaitSeconds(0.5f);
  if (m_Flower_cloud && m_Flower_cloud->Showing() && m_Flower_cloud->ScaleX() > 0.9f) m_Flower_cloud->Touched();
}

// ================================================================ Trash_manager

void Trash_manager::Init_AtStart() {
  // The flag is global, so the trash and marks are laid out afresh once and later starts keep the
  // mess, hiding only the bubble.
  if (Global::b_firstInitTrash) {
    FirstInit();
    Global::b_firstInitTrash = false;
  }
  if (m_Trash_cloud) m_Trash_cloud->SetObjActive(false);
}

void Trash_manager::FirstInit() {
  InitTrash();
  m_free_mark.clear();
  for (item_Mark* m : m_Marks) {
    if (!m) continue;
    m->SetObjActive(false);
    m_free_mark.push_back(m);
  }
  m_free_marks_point.assign(m_mark_points.begin(), m_mark_points.end());
  i_all_dusted = 0;
  // In v_MarkChance x is the starting chance, y is added at every step of an animal, and z is
  // taken off when the last mark place is used.
  f_mark_chance = v_MarkChance.x;
}

void Trash_manager::InitTrash() {
  if (m_Trashes.empty()) return;
  m_free_trash.clear();
  for (item_Trash* t : m_Trashes) {
    if (!t) continue;
    t->m_state = item_Trash::eState::none;
    t->Init_AtStart();
    t->SetObjActive(false);
    m_free_trash.push_back(t);
  }
  m_free_trash_point.assign(m_trash_points.begin(), m_trash_points.end());
}

void Trash_manager::AnimalTrash() {
  if (m_free_trash_point.empty()) {
    Verify();
    return;
  }
  int lo = static_cast<int>(std::floor(v_Trash_Counts.x));
  // For a range of 2 to 4, a draw of 3.6 rounds to 4, but with three places free only 3 pieces are
  // thrown. The lower bound is the range's start rounded down.
  int n = eng::mathf::RoundToInt(eng::Random::Range(v_Trash_Counts.x, v_Trash_Counts.y));
  n = std::max(n, lo);
  n = std::min(n, static_cast<int>(m_free_trash_point.size()));
  RandomTrash(n);
}

// Piece and place leave their free lists together, so neither is used twice before InitTrash
// refills them. Taking the last place makes one cleaning due and offers it at once.
void Trash_manager::RandomTrash(int _trash_count) {
  for (int k = 0; k < _trash_count; ++k) {
    if (m_free_trash.empty() || m_free_trash_point.empty()) return;
    int pi = RandomIndex(static_cast<int>(m_free_trash.size()));
    int si = RandomIndex(static_cast<int>(m_free_trash_point.size()));
    item_Trash* piece = m_free_trash[static_cast<size_t>(pi)];
    eng::Transform* spot = m_free_trash_point[static_cast<size_t>(si)];
    if (piece && spot) piece->Spawn(spot->position());
    m_free_trash.erase(m_free_trash.begin() + pi);
    m_free_trash_point.erase(m_free_trash_point.begin() + si);
    if (m_free_trash_point.empty()) {
      ++i_all_dusted;
      Verify();
    }
  }
}

// The chance grows before the draw: from 0.1 with a y of 0.05, the first step has 0.15 and the
// second 0.2. A mark that appears does not lower it.
void Trash_manager::AnimalStep(Animal_base* _animal) {
  f_mark_chance += v_MarkChance.y;
  if (eng::Random::value() < f_mark_chance && !m_free_marks_point.empty()) SpawnMark(_animal);
}

// Searches used places as well as free ones, so SpawnMark has to check the result. A place exactly
// at kMarkReach still counts, and beyond it the answer is null.
eng::Transform* Trash_manager::GetNearestMark(Animal_base* _animal) {
  if (!_animal || !_animal->transform()) return nullptr;
  eng::Vec3 p = _animal->transform()->position();
  eng::Transform* best = nullptr;
  float bestD = kMarkReach;
  for (eng::Transform* s : m_mark_points) {
    if (!s) continue;
    eng::Vec3 q = s->position();
    float d = std::hypot(q.x - p.x, q.y - p.y);
    if (d <= bestD) {
      bestD = d;
      best = s;
    }
  }
  return best;
}

// A mark needs a free one of the animal's own kind and a free nearest place; if that place is
// taken, no mark is made and the next nearest is not tried. Both iterators are erased only after
// the spawn has used them.
void Trash_manager::SpawnMark(Animal_base* _animal) {
  if (!_animal) return;
  auto mark = std::find_if(m_free_mark.begin(), m_free_mark.end(), [&](item_Mark* m) {
    return m && m->m_Animal == static_cast<int>(_animal->m_Animal);
  });
  if (mark == m_free_mark.end()) return;
  eng::Transform* spot = GetNearestMark(_animal);
  auto free = std::find(m_free_marks_point.begin(), m_free_marks_point.end(), spot);
  if (!spot || free == m_free_marks_point.end()) return;
  (*mark)->Spawn(spot->position());
  m_free_mark.erase(mark);
  m_free_marks_point.erase(free);
  if (m_free_marks_point.empty()) {
    f_mark_chance = std::max(0.0f, f_mark_chance - v_MarkChance.z);
    ++i_all_dusted;
    Verify();
  }
}

// Safe to call at any time, since it does nothing without a cleaning due. While a cleaning job is
// already running, no further bubble is queued.
void Trash_manager::Verify() {
  if (i_all_dusted <= 0 || !m_Menu_Manager) return;
  if (m_Menu_Manager->AllPacientsPlaced()) {
    SpawnCloudTrash();
  } else if (m_Menu_Manager->GetJob() != Global::job_TrashBox && m_Menu_Manager->GetJob() != Global::job_WashCloth) {
    m_Menu_Manager->AddCBFunc(this, "SpawnCloudTrash", true);
  }
}

void Trash_manager::SpawnCloudTrash() {
  if (m_Trash_cloud && !m_Trash_cloud->Showing()) m_Trash_cloud->Spawn();
}

bool Trash_manager::BlockAll() const { return i_all_dusted > 0 || (m_Trash_cloud && m_Trash_cloud->Showing()); }

int Trash_manager::TrashOnScreen() const {
  int n = 0;
  for (item_Trash* t : m_Trashes)
    if (t && t->gameObject() && t->gameObject()->activeSelf() && t->m_state != item_Trash::eState::complite) ++n;
  return n;
}

int Trash_manager::MarksOnScreen() const {
  int n = 0;
  for (item_Mark* m : m_Marks)
    if (m && m->gameObject() && m->gameObject()->activeInHierarchy()) ++n;
  return n;
}

void Trash_manager::Touched() {
  if (m_Trash_cloud) m_Trash_cloud->Touched();
  if (m_Menu_Manager) m_Menu_Manager->FlowersTouched(false);
  StopRoutine("IDelayedTrashBox");
  StopRoutine("IDelayedWashClouth");
  if (TrashOnScreen() > 0)
    StartRoutine(IDelayedTrashBox(), "IDelayedTrashBox");
  else
    StartRoutine(IDelayedWashClouth(), "IDelayedWashClouth");
}

// Trash goes before marks: this branch brings the bin and only prepares the cloth's travel points
// for the same camera place.
eng::Routine Trash_manager::IDelayedTrashBox() {
  co_await eng::WaitSeconds(0.5f);
  if (m_Menu_Manager) {
    m_Menu_Manager->CameraMove(5);
    co_await eng::WaitSeconds(m_Menu_Manager->CameraMoveTime(5));
  }
  ControllerOn();
  TravelPoints(Instrument(EInstrument::WashCloth));
  G_Following_Item* bin = Instrument(EInstrument::Trash_BOX);
  BringOnScreen(bin);
  // The bin's f_move_speed is used as seconds here, so pieces can be picked up only once the bin
  // has had time to arrive.
  co_await eng::WaitSeconds(bin ? bin->f_move_speed : 0);
  for (item_Trash* t : m_Trashes)
    if (t && t->gameObject() && t->gameObject()->activeSelf() && t->m_state == item_Trash::eState::spawn) {
      t->b_mayTaken = true;
      if (t->m_col) t->m_col->setEnabled(true);
    }
  for (item_Mark* m : m_Marks)
    if (m && m->gameObject() && m->gameObject()->activeSelf() && m->m_col) m->m_col->setEnabled(true);
}

eng::Routine Trash_manager::IDelayedWashClouth() {
  co_await eng::WaitSeconds(0.5f);
  if (!m_Trashes.empty() && m_Menu_Manager) {
    m_Menu_Manager->CameraMove(5);
    co_await eng::WaitSeconds(m_Menu_Manager->CameraMoveTime(5));
  }
  ControllerOn();
  BringOnScreen(Instrument(EInstrument::WashCloth));
  for (item_Mark* m : m_Marks)
    if (m && m->gameObject() && m->gameObject()->activeSelf() && m->m_col) m->m_col->setEnabled(true);
}

void Trash_manager::ForceCleaning() {
  ForceCollider(false);
  if (TrashOnScreen() == 0 && MarksOnScreen() == 0) return;
  // Set to 1 and not raised, so that a single TrashCleared settles the forced cleaning however
  // many were owed before. The other bubbles are then closed so that none competes with it.
  i_all_dusted = 1;
  if (m_Menu_Manager) m_Menu_Manager->FlowersTouched(false);
  if (m_Trash_cloud && m_Trash_cloud->Showing()) m_Trash_cloud->Touched();
  if (m_Menu_Manager && m_Menu_Manager->m_Flower_manager && m_Menu_Manager->m_Flower_manager->m_Flower_cloud &&
      m_Menu_Manager->m_Flower_manager->m_Flower_cloud->Showing())
    m_Menu_Manager->m_Flower_manager->m_Flower_cloud->Touched();
  if (MainMenu_AidCalls* calls = m_Menu_Manager ? m_Menu_Manager->m_AidCall : nullptr) {
    if (calls->m_Doctor_cloud && calls->m_Doctor_cloud->Showing()) {
      calls->m_Doctor_cloud->Touched();
      if (calls->m_Doctor_cloud->m_PhoneShaker) calls->m_Doctor_cloud->m_PhoneShaker->Stop();
    }
    calls->StopAidCall();
  }
  StopRoutine("IDelayedTrashBox");
  StopRoutine("IDelayedWashClouth");
  if (TrashOnScreen() == 0)
    StartRoutine(IDelayedWashClouth(), "IDelayedWashClouth");
  else
    StartRoutine(IDelayedTrashBox(), "IDelayedTrashBox");
}

void Trash_manager::CloseBubbleNowOrLater() {
  if (!m_Trash_cloud || !m_Trash_cloud->Showing()) return;
  if (m_Trash_cloud->ScaleX() > 0.9f) {
    m_Trash_cloud->Touched();
  } else {
    StopRoutine("IDelayedTryCloudOff");
    StartRoutine(IDelayedTryCloudOff(), "IDelayedTryCloudOff");
  }
}

eng::Routine Trash_manager::IDelayedTryCloudOff() {
  co_await eng::WaitSeconds(0.5f);
  if (m_Trash_cloud && m_Trash_cloud->Showing() && m_Trash_cloud->ScaleX() > 0.9f) m_Trash_cloud->Touched();
}

void Trash_manager::StopTrash() {
  StopRoutine("IDelayedWashClouth");
  StopRoutine("IDelayedTrashBox");
  CloseBubbleNowOrLater();
}

// Settles one cleaning and puts every piece and place back on the free lists. From a count of 2 it
// leaves 1, so BlockAll still holds; at 0 the call does nothing.
void Trash_manager::TrashCleared() {
  if (i_all_dusted > 0) {
    --i_all_dusted;
    InitTrash();
  }
}

void Trash_manager::DustComplite() {
  ++i_all_dusted;
  Verify();
}

// Pairs marks and places by their index, without regard to kind or distance: four marks and six
// places give four marks. Emptying the trash places afterwards makes AnimalTrash go straight to
// Verify until InitTrash refills them.
void Trash_manager::FakeTrash() {
  size_t n = std::min(m_free_mark.size(), m_free_marks_point.size());
  for (size_t i = 0; i < n; ++i)
    if (m_free_mark[i] && m_free_marks_point[i]) m_free_mark[i]->Spawn(m_free_marks_point[i]->position());
  ++i_all_dusted;
  Verify();
  m_free_trash_point.clear();
}

void Trash_manager::ForceCollider(bool value) {
  if (m_force_collider) m_force_collider->setEnabled(value);
}

}  // namespace game
