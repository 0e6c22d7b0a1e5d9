// The content rules of the patients and the waiting room, checked by --validate.
#include "game/hospital/content_checks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "game/hospital/animal_base.h"
#include "game/hospital/main_menu.h"
#include "game/instruments/chore_tools.h"
#include "game/minigames/chores.h"

namespace game {

namespace {

// Searches root by root and joins the results in the order of the roots. A world with no such
// component gives an empty list, and the rule built on it then reports nothing.
template <class T> std::vector<T*> All(eng::World& w) {
  std::vector<T*> out;
  for (eng::GameObject* root : w.roots()) {
    std::vector<T*> found = root->GetComponentsInChildren<T>(true);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

// Falls back to "?" for a null or detached component, so building a message can't fail on the very
// object it reports.
std::string Where(const eng::Component* c) { return c && c->gameObject() ? c->gameObject()->Path() : "?"; }

// In each triple x is an index into the plan and y a number of marks to draw, which is why their
// upper limits differ. With 4 candidates y = 4 passes and 5 is reported; with a plan of 4 steps x
// = 3 passes and 4 is reported.
void CheckPatients(eng::World& w, std::vector<std::string>& problems) {
  for (Animal_base* a : All<Animal_base>(w)) {
    const eng::Vec3* triples[] = {&a->v_Instrument_help1, &a->v_Instrument_help2, &a->v_Instrument_help3};
    const std::vector<SinColorBlinker*>* sets[] = {&a->m_Helpers1, &a->m_Helpers2, &a->m_Helpers3};
    for (int k = 0; k < 3; ++k) {
      // A patient without this mark set is in order, whatever its triple holds.
      if (sets[k]->empty()) continue;
      const eng::Vec3& t = *triples[k];
      if (t.y < 0 || t.y > static_cast<float>(sets[k]->size()))
        problems.push_back(Where(a) + ": mark set " + std::to_string(k + 1) + " picks " + std::to_string(int(t.y)) +
                           " of " + std::to_string(sets[k]->size()) + " candidates");
      if (t.x < 0 || t.x >= static_cast<float>(a->m_Instrument_order.size()))
        problems.push_back(Where(a) + ": mark set " + std::to_string(k + 1) + " names plan step " +
                           std::to_string(int(t.x)) + " of a plan of " + std::to_string(a->m_Instrument_order.size()));
    }
  }
}

void CheckWaitingRoom(eng::World& w, std::vector<std::string>& problems) {
  for (MainMenu_Random_Animals* r : All<MainMenu_Random_Animals>(w)) {
    // The draws repeat until a species not in the room comes up: with three seat
    // groups there must be a fourth species.
    std::vector<int> species;
    for (EAnimal a : r->m_All_Animals) {
      int s = MainMenu_Random_Animals::SpeciesOf(a);
      // A kind outside the six species gets a key of 100 or more, clear of the species numbers 0
      // to 5, and so counts as a species of its own.
      int key = s >= 0 ? s : 100 + static_cast<int>(a);
      if (std::find(species.begin(), species.end(), key) == species.end()) species.push_back(key);
    }
    if (species.size() <= 3)
      problems.push_back(Where(r) + ": the waiting room's patients are of " + std::to_string(species.size()) +
                         " species; more than 3 are needed");
    // The room spawns patients on legs 0 to 2 to come in, 3 to 6 to leave and 7 to sit at once, so
    // a path that is too short would lack a leg some visit asks for.
    for (auto* path : {&r->m_Points1, &r->m_Points2, &r->m_Points3})
      if (static_cast<int>(path->size()) < MainMenu_Random_Animals::kSeatLegs)
        problems.push_back(Where(r) + ": a seat path has " + std::to_string(path->size()) + " legs; it needs " +
                           std::to_string(MainMenu_Random_Animals::kSeatLegs));
  }
  for (Trash_manager* t : All<Trash_manager>(w)) {
    // A manager with no pieces passes. Otherwise the pool must cover the upper end of the count
    // range: with y = 5, four pieces are reported.
    if (!t->m_Trashes.empty() && static_cast<float>(t->m_Trashes.size()) < t->v_Trash_Counts.y)
      problems.push_back(Where(t) + ": " + std::to_string(t->m_Trashes.size()) + " rubbish pieces for up to " +
                         std::to_string(int(t->v_Trash_Counts.y)) + " dropped a visit");
    if (t->m_Trashes.size() > t->m_trash_points.size())
      problems.push_back(Where(t) + ": more rubbish pieces than spots to lie on");
  }
  // A bin that is not linked to a rubbish manager is passed over, since there is no pool to
  // measure its slots against.
  for (item_Trash_Box* b : All<item_Trash_Box>(w))
    if (b->m_trash_manager && b->m_points.size() < b->m_trash_manager->m_Trashes.size())
      problems.push_back(Where(b) + ": " + std::to_string(b->m_points.size()) + " bin slots for " +
                         std::to_string(b->m_trash_manager->m_Trashes.size()) + " pieces");
  for (item_WashCloth* c : All<item_WashCloth>(w))
    if (c->job_divider < 1)
      problems.push_back(Where(c) + ": job_divider is " + std::to_string(c->job_divider) + "; it must be at least 1");
  for (Flower_manager* f : All<Flower_manager>(w)) {
    for (Flower_script* fl : f->m_Flowers) {
      if (!fl) continue;
      // A flower's side is its setting; it must agree with where it stands, or the
      // watering can would wait for a flower on the other side.
      float x = fl->transform() ? fl->transform()->position().x : 0;
      // A flower at exactly x = 0 counts as standing on the right, so b_LeftSide must be false
      // there.
      if (fl->b_LeftSide != (x < 0))
        problems.push_back(Where(fl) + ": b_LeftSide is " + (fl->b_LeftSide ? "true" : "false") +
                           " but the flower stands at x = " + std::to_string(x));
      if (fl->m_sprites.size() < 3) problems.push_back(Where(fl) + ": a flower needs its three stage pictures");
    }
  }
}

}  // namespace

// Nothing is checked at this point: the two rule sets are stored under their names, and each reads
// the world it is handed later and appends its findings to the caller's list.
void RegisterPatientChecks() {
  eng::SceneChecks::Add("patients", [](const eng::SceneCheckContext& c, std::vector<std::string>& p) {
    CheckPatients(c.world, p);
  });
  eng::SceneChecks::Add("waiting room", [](const eng::SceneCheckContext& c, std::vector<std::string>& p) {
    CheckWaitingRoom(c.world, p);
  });
}

}  // namespace game
