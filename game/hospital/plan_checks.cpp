/*
 * Reads the treatment plans of a loaded world and returns a line of text for each broken rule it
 * finds, changing nothing in the world. CheckPlans first collects the registries, X-ray boards and
 * patients, then applies the rules that concern registries and trays, and last walks through the
 * patients' plans step by step. A broken rule does not end the run, so one pass can list the
 * problems of several patients together.
 */
#include "game/hospital/plan_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/physics/collider2d.h"
#include "engine/scene/scene.h"
#include "game/framework/registries.h"
#include "game/hospital/animal_base.h"
#include "game/hospital/cabinet_manager.h"
#include "game/instruments/desk.h"
#include "game/instruments/placing.h"
#include "game/instruments/xray.h"

namespace game {

namespace {

// What a plan step may ask of the trays: none means neither tray flag may be set, any means the
// flags are not judged at all.
enum class Tray { none, horizontal, vertical, any };

// Where the cabinet's own instruments come from.
Tray TrayOf(EInstrument k) {
  switch (k) {
    case EInstrument::_bint:
    case EInstrument::_patch:
    case EInstrument::_pincet:
    case EInstrument::_handkerchief:
    case EInstrument::_Glass_Lens:
      return Tray::horizontal;
    case EInstrument::_Glass_Oprava:
      return Tray::vertical;
    case EInstrument::_rentget:
    case EInstrument::_rentgenE2:
    case EInstrument::_candy_1:
    case EInstrument::_candy_2:
    case EInstrument::_candy_3:
    case EInstrument::_candy_Smile:
    case EInstrument::_candy_Chocolad:
      return Tray::none;
    default:
      return Tray::any;  // instruments of other families decide for themselves
  }
}

struct Scene {
  std::vector<Instruments_manager*> registries;
  std::vector<item_rentgen_Tablo*> boards;
};

// Registries are searched in the order the world gave them and the first match wins, so a second
// entry of the same kind is not seen through this lookup. The pointer leads into the registry's
// own vector and holds only while that vector is unchanged.
const CInstrument* Entry(const Scene& s, EInstrument k) {
  for (Instruments_manager* im : s.registries)
    for (const CInstrument& e : im->m_Instruments)
      if (e._instrument == k) return &e;
  return nullptr;
}

// Judges by the first copy only: no entry, no copies or a first copy of another class all give
// null.
item_Desk* TrayIn(const Scene& s, EInstrument k) {
  const CInstrument* e = Entry(s, k);
  return e && !e->_item.empty() ? dynamic_cast<item_Desk*>(e->_item.front()) : nullptr;
}

// The number of marks the patient's sets give plan step `index`.
int MarksFor(const Animal_base& a, int index) {
  int n = 0;
  const eng::Vec3* triples[] = {&a.v_Instrument_help1, &a.v_Instrument_help2, &a.v_Instrument_help3};
  // x is the plan step and y the count, both cut to whole numbers. Sets naming the same step add
  // up: with x 4, y 2 and x 4, y 3, step 4 gets 5 marks.
  for (const eng::Vec3* t : triples)
    if (static_cast<int>(t->x) == index) n += static_cast<int>(t->y);
  return n;
}

// Where copy `item`'s collider lies once the tray has put it on `slot` (the tray parents
// it to the slot at the slot's origin, keeping its own local scale).
bool BoundsOnSlot(const G_Following_Item& item, const eng::Transform& slot, eng::Rect& out) {
  const eng::Collider2D* col = item.m_col ? item.m_col : item.GetComponent<eng::Collider2D>();
  if (!col) return false;
  const eng::Rect r = col->bounds();
  const eng::Vec3 at = item.transform()->position(), to = slot.position(), s = slot.lossyScale();
  const eng::Transform* parent = item.transform()->parent();
  const eng::Vec3 ps = parent ? parent->lossyScale() : eng::Vec3{1, 1, 1};
  // The bounds already contain the present parent's scale, so that is divided out before the
  // slot's goes in. With an unscaled parent, an item at x 2 whose box starts at 1.5 and is 1 wide,
  // put on a slot at x 10 with scale 2, gets a box from 9 that is 2 wide. A zero parent scale
  // gives factor 1 instead of a division by zero, and abs keeps the size positive under a mirrored
  // scale.
  const float kx = ps.x != 0 ? std::abs(s.x / ps.x) : 1, ky = ps.y != 0 ? std::abs(s.y / ps.y) : 1;
  out = {to.x + (r.x - at.x) * kx, to.y + (r.y - at.y) * ky, r.w * kx, r.h * ky};
  return true;
}

// A touch on a tray should meet one copy of the step's instrument, not two.
void OverlappingCopies(const item_Desk& desk, const CInstrument& e, const std::vector<int>& points,
                       const std::string& step, std::vector<std::string>& out) {
  const int n = static_cast<int>(std::min(points.size(), e._item.size()));
  std::vector<eng::Rect> at(n);
  std::vector<bool> known(n, false);
  for (int j = 0; j < n; ++j) {
    const int p = points[j];
    // An unusable slot or a missing copy leaves known false, and the pair loop below passes over
    // it.
    if (p < 0 || p >= static_cast<int>(desk.m_SpawnPoints.size()) || !desk.m_SpawnPoints[p] || !e._item[j]) continue;
    known[j] = BoundsOnSlot(*e._item[j], *desk.m_SpawnPoints[p], at[j]);
  }
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (known[a] && known[b] && at[a].Overlaps(at[b]))
        out.push_back(step + "the copies on tray slots " + std::to_string(points[a]) + " and " +
                      std::to_string(points[b]) + " overlap (one touch meets both)");
}

}  // namespace

std::vector<std::string> CheckPlans(const eng::World& world, const std::string& file) {
  std::vector<std::string> out;
  Scene s;
  world.FindComponents(s.registries, true);
  world.FindComponents(s.boards, true);
  std::vector<Animal_base*> patients;
  world.FindComponents(patients, true);
  // Only a scene that hands out plans is checked.
  if (s.registries.empty()) return out;

  // Frames and lenses: exactly one copy registers the job.
  for (EInstrument k : {EInstrument::_Glass_Oprava, EInstrument::_Glass_Lens}) {
    const CInstrument* e = Entry(s, k);
    if (!e || e->_item.empty()) continue;
    int carriers = 0;
    for (G_Following_Item* c : e->_item)
      if (c && CarriesHint(*c)) ++carriers;
    if (carriers != 1)
      out.push_back(file + ": " + e->_item.front()->gameObject()->Path() + ": " + std::to_string(carriers) +
                    " copies of " + std::string(Name(k)) + " carry hint fingers; exactly one must");
  }
  // Goes through the entries directly instead of through Entry, so candies in duplicate entries
  // are checked too.
  for (const Instruments_manager* im : s.registries)
    for (const CInstrument& e : im->m_Instruments)
      if (Cabinet_manager::IsCandy(e._instrument))
        for (G_Following_Item* c : e._item)
          if (auto* candy = dynamic_cast<item_Candy*>(c); candy && candy->m_Sprites.empty())
            out.push_back(file + ": " + candy->gameObject()->Path() + ": a candy with no sprites");

  // The locker's bottles come onto the horizontal tray for the tidy-up.
  std::vector<Locker_cabinet*> lockers;
  std::vector<Cabinet_Dust_manager*> dust;
  world.FindComponents(lockers, true);
  world.FindComponents(dust, true);
  // The bottles are not a plan step, so a temporary entry wraps the dust manager's copies to reuse
  // the overlap test. Without a horizontal tray the test is left out.
  if (item_Desk* desk = TrayIn(s, EInstrument::_Desk))
    for (Locker_cabinet* l : lockers)
      for (Cabinet_Dust_manager* d : dust)
        OverlappingCopies(*desk, {"_mixtureBottle", EInstrument::_mixtureBottle, d->m_Mixtures}, l->m_Bottles._points,
                          file + ": " + l->gameObject()->Path() + ": the bottles: ", out);

  for (Animal_base* a : patients) {
    const auto& plan = a->m_Instrument_order;
    if (plan.empty()) continue;
    std::string who = file + ": " + a->gameObject()->Path() + ": ";
    int n = static_cast<int>(plan.size());
    const eng::Vec3* triples[] = {&a->v_Instrument_help1, &a->v_Instrument_help2, &a->v_Instrument_help3};
    const std::vector<SinColorBlinker*>* sets[] = {&a->m_Helpers1, &a->m_Helpers2, &a->m_Helpers3};
    for (int k = 0; k < 3; ++k) {
      if (sets[k]->empty()) continue;
      int tx = static_cast<int>(triples[k]->x), ty = static_cast<int>(triples[k]->y);
      if (tx < 0 || tx >= n)
        out.push_back(who + "mark set " + std::to_string(k + 1) + " names step " + std::to_string(tx) +
                      " of a plan of " + std::to_string(n) + " steps");
      // Picking as many marks as there are candidates is allowed: of 3 candidates, 0 to 3 pass and
      // 4 is reported.
      if (ty < 0 || ty > static_cast<int>(sets[k]->size()))
        out.push_back(who + "mark set " + std::to_string(k + 1) + " picks " + std::to_string(ty) + " of " +
                      std::to_string(sets[k]->size()) + " candidate marks");
    }
    bool framesSeen = false;
    for (int i = 0; i < n; ++i) {
      const CInstrumentAnimal& st = plan[i];
      std::string step = who + "step " + std::to_string(i) + " (" + std::string(Name(st._instrument)) + "): ";
      const CInstrument* e = Entry(s, st._instrument);
      // The rules further down read the entry, so an unknown instrument ends the step here. Such a
      // step does not count as frames seen either: with unregistered frames, a later lens is
      // reported as well.
      if (!e || e->_item.empty()) {
        out.push_back(step + "no such instrument in the instrument registry");
        continue;
      }
      Tray tray = TrayOf(st._instrument);
      bool h = st._onDesk, v = st._onDeskVertical;
      if (tray == Tray::horizontal && (!h || v)) out.push_back(step + "must come on the horizontal tray (_onDesk)");
      if (tray == Tray::vertical && (!v || h)) out.push_back(step + "must come on the vertical tray (_onDeskVertical)");
      if (tray == Tray::none && (h || v)) out.push_back(step + "comes on screen by itself, not on a tray");
      if (h || v) {
        item_Desk* desk = TrayIn(s, h ? EInstrument::_Desk : EInstrument::_DeskVertical);
        if (!desk) {
          out.push_back(step + "no tray of that kind in the instrument registry");
        } else {
          if (st._points.empty()) out.push_back(step + "names no tray slots");
          std::set<int> seen;
          // On a tray of 5 slots, points 0, 5, 5 give three lines: slot 5 is out of range twice
          // and reported once as a repeat, because bad numbers enter the set too.
          for (int p : st._points) {
            if (p < 0 || p >= static_cast<int>(desk->m_SpawnPoints.size()))
              out.push_back(step + "tray slot " + std::to_string(p) + " is not one of the tray's " +
                            std::to_string(desk->m_SpawnPoints.size()) + " slots");
            if (!seen.insert(p).second) out.push_back(step + "tray slot " + std::to_string(p) + " is named twice");
          }
          if (st._points.size() > e->_item.size())
            out.push_back(step + "needs " + std::to_string(st._points.size()) + " copies; the registry has " +
                          std::to_string(e->_item.size()));
          OverlappingCopies(*desk, *e, st._points, step, out);
        }
      }
      // This rule and the next leave room for exactly one candy, at the end: in a plan of 5 steps
      // a candy at index 2 breaks this one, and anything else at index 4 breaks the next.
      if (Cabinet_manager::IsCandy(st._instrument) && i != n - 1)
        out.push_back(step + "a candy must be the plan's last step");
      if (i == n - 1 && !Cabinet_manager::IsCandy(st._instrument))
        out.push_back(step + "the plan must end with a candy");
      if (st._instrument == EInstrument::_Glass_Oprava) framesSeen = true;
      if (st._instrument == EInstrument::_Glass_Lens && !framesSeen)
        out.push_back(step + "the lens must come after the spectacle frames");
      // Marks come from two sources, the step's own list and the patient's sets aimed at this
      // step; a plaster step passes if either gives one.
      int marks = static_cast<int>(st._helps_1.size()) + MarksFor(*a, i);
      if (st._instrument == EInstrument::_patch && marks == 0) out.push_back(step + "a plaster step with no marks");
      if (st._instrument == EInstrument::_pincet && marks > item_Desk::kTraySlots)
        out.push_back(step + std::to_string(marks) + " splinters; the tray holds at most " +
                      std::to_string(item_Desk::kTraySlots));
      if (st._instrument == EInstrument::_rentget) {
        bool panel = false;
        // One board with a panel for this kind is enough; with no boards in the scene the step is
        // reported.
        for (item_rentgen_Tablo* b : s.boards) panel = panel || b->PanelOf(a->m_Animal) >= 0;
        if (!panel) out.push_back(step + "no X-ray board panel for " + std::string(Name(a->m_Animal)));
      }
    }
  }
  return out;
}

void RegisterPlanChecks() {
  // Nothing is checked at this point: the lambda is handed over and runs when the scene checks do,
  // adding its lines to those already in problems.
  eng::SceneChecks::Add("plans", [](const eng::SceneCheckContext& c, std::vector<std::string>& problems) {
    for (std::string& p : CheckPlans(c.world, c.file)) problems.push_back(std::move(p));
  });
}

}  // namespace game
