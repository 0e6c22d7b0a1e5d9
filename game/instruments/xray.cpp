/*
 * Runs the X-ray steps: a machine dragged over the patient until it meets the pointer mark, then a
 * board where bone pieces are dragged to their places. The machine's LateUpdate finds the spot and
 * drops the machine, and ItemFree branches on b_find_target, so that flag has to be set before the
 * drop. After a find, item_Rentget spawns the board, while item_Rentgen_E2 finishes its own job
 * and opens the patient's mouth. On the board, placed pieces count down through WorkComplite; zero
 * starts the closing routine, and Complite with false reports the job and releases the waiting
 * machine.
 */
#include "game/instruments/xray.h"

#include "engine/core/log.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/registries.h"
#include "game/hospital/animal_base.h"
#include "game/instruments/bone_list.h"
#include "game/instruments/instrument_services.h"
#include "game/motion/time_scale.h"
#include "game/motion/visual_toolkit.h"

namespace game {

namespace {

bool ActiveIn(const eng::Component* c) { return c->gameObject() && c->gameObject()->activeInHierarchy(); }

// Depth is ignored, because dragged items keep their own z: (0, 0, 5) and (3, 4, -2) are 5 apart.
float PlanarDistance(eng::Vec3 a, eng::Vec3 b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The spot is found and its job done: the patient's pointer mark goes.
void HidePatientPointer() {
  // The cast gives null when there is no patient or it is of another type, and then nothing is
  // hidden.
  if (auto* patient = dynamic_cast<Animal_base*>(inst::Patient())) patient->ShowPointer(false);
}

}  // namespace

// ---------------------------------------------------------------- X-ray machine

void item_Rentget::Item_Move_On_Screen() {
  G_Following_Item::Item_Move_On_Screen();
  m_enabled = false;
  b_find_target = false;
  inst::Play(a_Desk_On);
}

// The patient and the pointer are looked up once per arrival. Without a pointer m_animal_pointer
// stays null, so LateUpdate returns early and the spot cannot be found.
void item_Rentget::On_Screen() {
  G_Following_Item::On_Screen();
  m_Animal = dynamic_cast<Animal_base*>(inst::Patient());
  m_animal_pointer = m_Animal && m_Animal->m_pointer_blinker ? m_Animal->m_pointer_blinker->transform() : nullptr;
  inst::FirstTimeHint(Global::help_rentgen, *this, 0, transform(), m_animal_pointer);
}

void item_Rentget::Taken() {
  G_Following_Item::Taken();
  G_Following_Item::DeActivate();
  m_enabled = true;
  inst::Loop3(a_Work_Sound);
}

// The search runs only between Taken and the release. Clearing m_enabled before the drop keeps a
// later frame from finding the same spot again.
void item_Rentget::LateUpdate() {
  if (!m_enabled || !m_animal_pointer) return;
  if (PlanarDistance(transform()->position(), m_animal_pointer->position()) > kFindDistance) return;
  m_enabled = false;
  b_find_target = true;
  inst::DropHeld();
}

// A miss takes the base release. A find leaves the machine over the spot, moved onto the pointer
// in x and y but with its own z, so its drawing depth does not change.
void item_Rentget::ItemFree() {
  m_enabled = false;
  inst::StopLoop3();
  if (!b_find_target) {
    G_Following_Item::ItemFree();
    return;
  }
  eng::Transform* tr = transform();
  if (m_animal_pointer) {
    eng::Vec3 p = m_animal_pointer->position();
    tr->setPosition({p.x, p.y, tr->position().z});
  }
  inst::Placed(tr->position());
  if (ActiveIn(this)) {
    // Stopping the earlier run first keeps a repeated release from leaving two routines, each of
    // which would spawn a board.
    StopRoutine("IDetected");
    StartRoutine(IDetected(), "IDetected");
  }
}

eng::Routine item_Rentget::IDetected() {
  inst::Loop2(a_Detected);
  co_await eng::WaitSeconds(2);
  inst::StopLoop2();
  if (Instruments_manager* im = inst::Instruments()) im->SpawnInstrument(EInstrument::_rentgen_Tablo);
}

void item_Rentget::On_Resp() {
  G_Following_Item::On_Resp();
  // Only a machine that missed is made ready to be taken again; after a find it stays inactive.
  if (!b_find_target) Activate();
}

void item_Rentget::Item_Move_Off_Screen() {
  G_Following_Item::Item_Move_Off_Screen();
  inst::Play(a_Desk_Away);
}

// ---------------------------------------------------------------- mouth X-ray

void item_Rentgen_E2::Item_Move_On_Screen() {
  item_Rentget::Item_Move_On_Screen();
  inst::SetJob(Global::job_RentgenE2, 1);
}

// The collider and b_mayTaken go off on both paths, so the machine cannot be grabbed during the
// detection pause or on its way back. On_Resp then reads b_find_target: a find sends the machine
// off screen, a miss activates it for another try.
void item_Rentgen_E2::ItemFree() {
  m_enabled = false;
  inst::StopLoop3();
  EnableCollider(false);
  b_mayTaken = false;
  if (b_find_target) {
    inst::Placed(transform()->position());
    inst::JobDone(Global::job_RentgenE2);
    HidePatientPointer();
    if (ActiveIn(this)) {
      StopRoutine("IDetectedMouth");
      StartRoutine(IDetectedMouth(), "IDetectedMouth");
    }
    return;
  }
  G_Following_Item::ItemFree();
}

eng::Routine item_Rentgen_E2::IDetectedMouth() {
  inst::Loop2(a_Detected);
  co_await eng::WaitSeconds(2);
  inst::StopLoop2();
  inst::PatientTrigger(Global::anim_Wide_Open_Mouth);
  G_Following_Item::ItemFree();
}

void item_Rentgen_E2::On_Resp() {
  G_Following_Item::On_Resp();
  if (b_find_target) Item_Move_Off_Screen();
  else Activate();
}

// ---------------------------------------------------------------- X-ray board

GameObj_List* item_rentgen_Tablo::List() const {
  if (i_list < 0 || i_list >= static_cast<int>(m_Animal_Panels.size())) return nullptr;
  return m_Animal_Panels[i_list]._list;
}

// A panel without a list counts as no panel, so a result other than -1 gives List() a non-null
// list.
int item_rentgen_Tablo::PanelOf(EAnimal kind) const {
  for (size_t i = 0; i < m_Animal_Panels.size(); ++i)
    if (m_Animal_Panels[i]._animal == kind && m_Animal_Panels[i]._list) return static_cast<int>(i);
  return -1;
}

// Empty slots store a zero vector to keep m_positions index for index with m_items, which
// RandomizeItems relies on.
void item_rentgen_Tablo::SaveItemPositions() {
  for (CPanelForAnimal& p : m_Animal_Panels) {
    if (!p._list) continue;
    p._list->m_positions.clear();
    for (G_Following_Item* piece : p._list->m_items)
      p._list->m_positions.push_back(piece ? piece->transform()->localPosition() : eng::Vec3{});
  }
}

void item_rentgen_Tablo::Item_Move_On_Screen() {
  Game_Manager* area = inst::Area();
  e_Animal = area ? area->GetCurrentAnimal() : EAnimal::none;
  i_list = PanelOf(e_Animal);
  SetObjActive(true);
  for (size_t i = 0; i < m_Animal_Panels.size(); ++i) {
    GameObj_List* list = m_Animal_Panels[i]._list;
    if (!list) continue;
    // Only the current patient's list is set up; the other panels are hidden so that their bones
    // don't show.
    if (static_cast<int>(i) != i_list) {
      list->SetObjActive(false);
      continue;
    }
    RandomizeItems(list);
    if (list->m_Bone_Solid) list->m_Bone_Solid->SetActive(false);
    inst::SetJob(Global::job_Bones, 1);
    WorkSetup(static_cast<int>(list->m_items.size()));
    list->SetObjActive(true);
  }
  if (i_list < 0) {
    // No picture for this patient: the board stays shut and the step ends as if
    // the bone had been mended.
    eng::log::Warn("X-ray board: no panel for " + std::string(Name(e_Animal)) + "; the board step is skipped");
    inst::SetJob(Global::job_Bones, 1);
    Complite(Global::str_TimeScale, false);
    return;
  }
  if (m_popup) m_popup->EnablePanel();
  GameObj_List* list = List();
  if (list && !list->m_items.empty() && list->m_items.front()) {
    G_Following_Item* first = list->m_items.front();
    // The hint waits for the popup's opening time plus a quarter second: with 0.5 it comes after
    // 0.75 s, without a popup after 0.25 s.
    float open = m_popup && m_popup->m_TimeScale ? m_popup->m_TimeScale->m_TimeScale : 0;
    inst::FirstTimeHint(Global::help_rentgen_tablo, *this, 0, first->transform(),
                        first->m_Help_Blinker.empty() || !first->m_Help_Blinker.front()
                            ? nullptr
                            : first->m_Help_Blinker.front()->transform(),
                        open + 0.25f);
  }
}

// Deals the home places out among the pieces at random. Pieces are deactivated here and become
// takeable in Complite once the board is open.
void item_rentgen_Tablo::RandomizeItems(GameObj_List* _list) {
  l_positions.clear();
  size_t n = _list->m_items.size();
  for (size_t i = 0; i < n; ++i) {
    G_Following_Item* piece = _list->m_items[i];
    if (!piece) continue;
    piece->DeActivate();
    piece->SetObjActive(true);
    for (GameObj_Base* mark : piece->m_Help_Blinker) {
      if (!mark) continue;
      mark->SetObjActive(true);
      // A mark under an inactive parent would not be active in the hierarchy, and item_Bone::Taken
      // would then skip its blinking.
      if (eng::Transform* p = mark->transform()->parent()) p->gameObject()->SetActive(true);
    }
    // The home places are authored per piece; a list with fewer places than pieces
    // keeps the piece where it lies.
    l_positions.push_back(i < _list->m_positions.size() ? _list->m_positions[i] : piece->transform()->localPosition());
  }
  // Each place is erased once used, so no two pieces draw the same entry. With places A, B, C and
  // a first pick of 1, that piece gets B and the next draws from A and C.
  for (G_Following_Item* piece : _list->m_items) {
    if (!piece || l_positions.empty()) continue;
    int i = inst::PickIndex(l_positions.size());
    piece->transform()->setLocalPosition(l_positions[i]);
    l_positions.erase(l_positions.begin() + i);
  }
}

// Other names are ignored. True means the board has opened and its pieces may be taken; false ends
// the step, also when called directly for a patient without a panel.
void item_rentgen_Tablo::Complite(const std::string& _string, bool _value) {
  if (_string != Global::str_TimeScale) return;
  if (_value) {
    if (GameObj_List* list = List())
      for (G_Following_Item* piece : list->m_items)
        if (piece) piece->Activate();
    return;
  }
  inst::JobDone(Global::job_Bones);
  HidePatientPointer();
  // The qualified call skips the machine's own ItemFree. There b_find_target is still true, so the
  // override would run the detection again and spawn another board.
  if (Instruments_manager* im = inst::Instruments())
    if (G_Following_Item* machine = dynamic_cast<G_Following_Item*>(im->GetInstrument(EInstrument::_rentget)))
      machine->G_Following_Item::ItemFree();
}

// Closing starts only when the counter is exactly 0: from 3, the third placed piece triggers it,
// and a further call gives -1 and does nothing.
void item_rentgen_Tablo::WorkComplite() {
  --i_Need_Jobs_Counter;
  if (i_Need_Jobs_Counter != 0 || !ActiveIn(this)) return;
  StopRoutine("IClose");
  StartRoutine(IClose(), "IClose");
}

// The list is held in a local across the waits. Bones with offsets are drawn together first, and
// the effect plays only after that movement's time has passed.
eng::Routine item_rentgen_Tablo::IClose() {
  GameObj_List* list = List();
  if (list && !list->m_bones_offset.empty()) {
    list->ScaleBones();
    co_await eng::WaitSeconds(list->f_time_scale);
  }
  if (list && list->m_Bone_Solid) {
    inst::Placed(list->m_Bone_Solid->transform()->position(), ESound::s_Bone_Complite);
  } else if (list && !list->m_items.empty()) {
    // The third piece, or the last one of a bone in fewer pieces.
    size_t i = list->m_items.size() >= 3 ? 2 : list->m_items.size() - 1;
    if (G_Following_Item* piece = list->m_items[i]) inst::Placed(piece->transform()->position());
  }
  co_await eng::WaitSeconds(0.5f);
  if (m_popup) m_popup->DisablePanel();
}

// ---------------------------------------------------------------- bone piece

void item_Bone::Activate() {
  G_Following_Item::Activate();
  for (SinColorBlinker* mark : m_Help_Blinker) {
    if (!mark) continue;
    mark->SetObjActive(true);
    if (mark->m_render) mark->m_render->color = eng::Color::White();
  }
}

// Marks start blinking only while active in the hierarchy; ItemFree stops them on every release,
// hit or miss.
void item_Bone::Taken() {
  G_Following_Item::Taken();
  for (SinColorBlinker* mark : m_Help_Blinker)
    if (mark && ActiveIn(mark)) mark->Play();
}

void item_Bone::ItemFree() {
  for (SinColorBlinker* mark : m_Help_Blinker)
    if (mark) mark->Stop();
  // A successful Verify must leave m_target set, since it is used at once here and again in
  // On_Target_Position. The piece glides there in 0.1 s with its rotation and scale unchanged;
  // otherwise it takes the base release.
  if (Verify(transform()->position()) && ActiveIn(this)) {
    eng::Transform* tr = transform();
    Item_Move_To_Target_Position(m_target->transform()->position(), 0.1f, tr->rotation(), tr->localScale());
    return;
  }
  G_Following_Item::ItemFree();
}

// Locks the placed piece and sets it exactly on the target in x and y, keeping its z. The board
// must be the current instrument at this moment, because the count goes to whatever
// GetCurrentInstrument returns.
void item_Bone::On_Target_Position() {
  b_mayTaken = false;
  m_enabled = true;
  eng::Transform* tr = transform();
  eng::Vec3 p = m_target->transform()->position();
  tr->setPosition({p.x, p.y, tr->position().z});
  for (SinColorBlinker* mark : m_Help_Blinker)
    if (mark) mark->SetObjActive(false);
  inst::Placed(tr->position());
  if (Instruments_manager* im = inst::Instruments())
    if (G_Following_Item* board = dynamic_cast<G_Following_Item*>(im->GetCurrentInstrument())) board->WorkComplite();
}

}  // namespace game
