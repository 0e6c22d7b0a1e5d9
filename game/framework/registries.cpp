/*
 * Finds patients and instruments by kind with linear scans over lists, and sends the matches on
 * screen. Animals_manager forwards a spawn to the patient it finds. Instruments_manager spawns
 * through FindEntry, whose index is kept in i_current_instrument for GetCurrentInstrument, and a
 * plan step can bring the instrument itself or a tray that carries it. NextItem ends the use of an
 * instrument: it locks the copies, then a routine clears the tray and the button away.
 */
#include "game/framework/registries.h"

#include "game/framework/global.h"
#include "game/framework/ports.h"
#include "game/framework/scene_manager.h"
#include "game/framework/ui_manager.h"
#include "game/hospital/animal_base.h"
#include "game/ui/sliding_buttons.h"

namespace game {

namespace {
bool ObjectActive(const eng::Component* c) { return c && c->gameObject() && c->gameObject()->activeInHierarchy(); }
}  // namespace

// ---------------------------------------------------------------- patients

void Animals_manager::Init_AtStart() {
  for (Animal_base* a : m_Animals)
    if (ObjectActive(a)) a->Init_AtStart();
}

Animal_base* Animals_manager::Find(EAnimal _animal) const {
  for (Animal_base* a : m_Animals)
    if (a && a->m_Animal == _animal) return a;
  return nullptr;
}

Animal_base* Animals_manager::GetAnimal(EAnimal _animal) {
  if (Animal_base* a = Find(_animal)) return a;
  return m_Animals.empty() ? nullptr : m_Animals.front();
}

void Animals_manager::SpawnAnimal(EAnimal _animal, Vec2i _points) {
  // Uses Find, not GetAnimal, so an unregistered kind spawns nothing instead of falling back to
  // the first patient.
  if (Animal_base* a = Find(_animal)) a->Spawn(_points);
}

void Animals_manager::SpawnAnimal(EAnimal _animal, eng::Transform* _spawnPoint, Vec2i _points) {
  if (Animal_base* a = Find(_animal)) a->Spawn(_spawnPoint, _points);
}

// ---------------------------------------------------------------- instruments

void Instruments_manager::Init_AtStart() {
  for (CInstrument& e : m_Instruments)
    for (G_Following_Item* item : e._item)
      if (ObjectActive(item)) item->Init_AtStart();
}

// Gives the index of the first entry of that kind, or -1; a later entry of the same kind is not
// reached through here.
int Instruments_manager::FindEntry(EInstrument _instrument) const {
  for (size_t i = 0; i < m_Instruments.size(); ++i)
    if (m_Instruments[i]._instrument == _instrument) return static_cast<int>(i);
  return -1;
}

void Instruments_manager::SpawnInstrument(EInstrument _instrument) {
  int i = FindEntry(_instrument);
  if (i < 0) return;
  // Set even when the entry has no copies; GetCurrentInstrument then returns null.
  i_current_instrument = i;
  auto& items = m_Instruments[i]._item;
  if (G_Following_Item* item = items.empty() ? nullptr : items.front()) item->Item_Move_On_Screen();
}

void Instruments_manager::SpawnInstrument(const CInstrumentAnimal& _instrumentA) {
  int i = FindEntry(_instrumentA._instrument);
  if (i < 0) return;
  i_current_instrument = i;
  // The current instrument stays the one named by the step, not the tray. If both flags are set,
  // the horizontal tray wins.
  if (_instrumentA._onDesk || _instrumentA._onDeskVertical) {
    EInstrument tray = _instrumentA._onDesk ? EInstrument::_Desk : EInstrument::_DeskVertical;
    if (G_Following_Item* desk = GetInstrument(tray)) {
      desk->ChildFollowers(_instrumentA);
      desk->Item_Move_On_Screen();
    }
    return;
  }
  // A step without a tray brings every copy of the instrument, each with this step's target marks,
  // whereas the overload above moves the first copy alone.
  for (G_Following_Item* item : m_Instruments[i]._item) {
    if (!item) continue;
    item->m_Help_Blinker = _instrumentA._helps_1;
    item->Item_Move_On_Screen();
  }
}

G_Following_Item* Instruments_manager::GetInstrument(EInstrument _instrument) {
  int i = FindEntry(_instrument);
  if (i < 0 || m_Instruments[i]._item.empty()) return nullptr;
  return m_Instruments[i]._item.front();
}

G_Following_Item* Instruments_manager::GetInstrumentInactive(EInstrument _instrument) {
  for (CInstrument& e : m_Instruments) {
    if (e._instrument != _instrument) continue;
    // Tests the object's own flag, so a copy that is merely hidden by an inactive parent does not
    // count as inactive.
    for (G_Following_Item* item : e._item)
      if (item && item->gameObject() && !item->gameObject()->activeSelf()) return item;
  }
  return nullptr;
}

G_Following_Item* Instruments_manager::GetCurrentInstrument() {
  if (i_current_instrument < 0 || i_current_instrument >= static_cast<int>(m_Instruments.size())) return nullptr;
  auto& items = m_Instruments[i_current_instrument]._item;
  return items.empty() ? nullptr : items.front();
}

void Instruments_manager::NextItem() {
  for (CInstrument& e : m_Instruments) {
    // Keyed on Global::current_instrument, not on i_current_instrument, and applied to every entry
    // of that kind.
    if (e._instrument != Global::current_instrument) continue;
    for (G_Following_Item* item : e._item) {
      if (!item) continue;
      item->b_mayTaken = false;
      item->EnableCollider(false);
    }
  }
  if (m_NextButtonShaker) m_NextButtonShaker->Stop();
  // Stays 0 when there is no UI or button, so the tray then leaves without an added delay.
  float wait = 0;
  if (UI_Manager* ui = UI_Manager::_this())
    if (ui->button_Next) wait = ui->button_Next->FirstButtonPressTime();
  // A second press replaces the pending routine, so the wait starts again and the tray is sent off
  // once.
  StopRoutine("INextItem");
  StartRoutine(INextItem(wait), "INextItem");
}

eng::Routine Instruments_manager::INextItem(float wait) {
  co_await eng::WaitSeconds(wait);
  if (G_Following_Item* tray = GetInstrument(EInstrument::_DeskVertical)) tray->Item_Move_Off_Screen();
  if (UI_Manager* ui = UI_Manager::_this())
    if (ui->button_Next) ui->button_Next->GetAway(false);
}

}  // namespace game
