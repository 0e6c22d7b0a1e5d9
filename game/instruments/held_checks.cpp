/*
 * Checks scene content against what the held instruments' code relies on and returns one text per
 * problem, without changing the scene. CheckHeldInstruments works in three passes: registry
 * entries against the table in Rules, the blob pools and movers of paste and cream through
 * CheckPool, and then the instrument plan of each patient. RegisterHeldInstrumentChecks hooks it
 * into the scene checks. Classes are told apart by dynamic_cast, so a change to the instruments'
 * inheritance changes what passes.
 */
#include "game/instruments/held_checks.h"

#include <functional>

#include "engine/scene/scene.h"
#include "game/framework/registries.h"
#include "game/hospital/animal_base.h"
#include "game/instruments/inhaler.h"
#include "game/instruments/paste.h"
#include "game/instruments/placing.h"
#include "game/instruments/spray.h"
#include "game/motion/path_movers.h"

namespace game {

namespace {

using Is = std::function<bool(const G_Following_Item*)>;

// A subclass passes too: ear drops derive from item_Spray, so they satisfy Of<item_Spray>, and
// only the kind comparison tells them from a spray. A null pointer gives false.
template <class T> Is Of() {
  return [](const G_Following_Item* i) { return dynamic_cast<const T*>(i) != nullptr; };
}

// A demand on the copies listed under one registry entry: their class, tested by is, and the kind
// they store. For example, _nouseDrops must hold item_Ear_Drops whose e_Instrument is _earDrops,
// while the _earDrops rule leaves kind at none and so expects _earDrops itself.
struct Rule {
  EInstrument entry;
  const char* what;
  Is is;
  EInstrument kind;  // the kind the copies must carry (none: the entry's own)
};

// The table is built on the first call and reused afterwards. No entry has two rules, and a
// registry entry without a rule passes unchecked.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = {
      {EInstrument::_mixture, "a spray (item_Spray)", Of<item_Spray>(), EInstrument::none},
      {EInstrument::_spray_AidCar, "a spray of kind _mixture", Of<item_Spray>(), EInstrument::_mixture},
      {EInstrument::_earDrops, "ear drops (item_Ear_Drops)", Of<item_Ear_Drops>(), EInstrument::none},
      {EInstrument::_nouseDrops, "ear drops of kind _earDrops", Of<item_Ear_Drops>(), EInstrument::_earDrops},
      {EInstrument::_Eye_items, "eye drops or an eye tissue",
       [](const G_Following_Item* i) {
         // The two classes are siblings under item_Spray. Testing for that shared base instead
         // would let ear drops and toothbrushes in as well.
         return dynamic_cast<const item_Eye_drops*>(i) || dynamic_cast<const item_Eye_Handkerchief*>(i);
       },
       EInstrument::none},
      {EInstrument::_toothBrush, "a toothbrush (item_toothBrush)",
       [](const G_Following_Item* i) {
         // item_shpatel derives from item_toothBrush, so the first cast alone would accept a
         // tongue depressor as a toothbrush.
         return dynamic_cast<const item_toothBrush*>(i) && !dynamic_cast<const item_shpatel*>(i);
       },
       EInstrument::none},
      {EInstrument::_shpatel, "a tongue depressor (item_shpatel)", Of<item_shpatel>(), EInstrument::none},
      {EInstrument::_spray_angina, "a throat spray (item_Spray_Angina)", Of<item_Spray_Angina>(), EInstrument::none},
      {EInstrument::_toothPaste, "a toothpaste (item_toothPaste)", Of<item_toothPaste>(), EInstrument::none},
      {EInstrument::_creamWounds, "a wound cream (item_Cream_for_Wounds)", Of<item_Cream_for_Wounds>(),
       EInstrument::none},
      {EInstrument::_ingalyator_Lion, "an inhaler (item_Ingalyator)", Of<item_Ingalyator>(), EInstrument::none},
      {EInstrument::_ingalyator_Panda, "an inhaler (item_Ingalyator)", Of<item_Ingalyator>(), EInstrument::none},
      {EInstrument::_fonedoskop, "a stethoscope (item_Fonedoskop)", Of<item_Fonedoskop>(), EInstrument::none},
      {EInstrument::_candy_1, "a candy (item_Candy)", Of<item_Candy>(), EInstrument::none},
      {EInstrument::_candy_2, "a candy (item_Candy)", Of<item_Candy>(), EInstrument::none},
      {EInstrument::_candy_3, "a candy (item_Candy)", Of<item_Candy>(), EInstrument::none},
      {EInstrument::_candy_Smile, "a candy (item_Candy)", Of<item_Candy>(), EInstrument::none},
      {EInstrument::_candy_Chocolad, "a candy (item_Candy)", Of<item_Candy>(), EInstrument::none},
  };
  return rules;
}

// Null is allowed, and CheckHeldInstruments relies on that: it builds the message prefix before it
// tests whether the registry copy exists.
std::string PathOf(const eng::Component* c) { return c && c->gameObject() ? c->gameObject()->Path() : "?"; }

// The value of legs is a minimum, so a mover with more points passes. With legs at 5 and 3 points,
// the report says that the mover has 3 legs and runs 5. A missing mover gets its own message and
// its points are not read.
void CheckPool(const std::string& who, const std::vector<subItem_fill*>& pool, MoverDirector* mover, size_t legs,
               std::vector<std::string>& out) {
  if (pool.empty()) out.push_back(who + "no blobs in its pool");
  for (subItem_fill* f : pool)
    if (!f) out.push_back(who + "an empty entry in its pool of blobs");
  if (!mover) out.push_back(who + "no mover for its moving part");
  else if (mover->m_Points.size() < legs)
    out.push_back(who + "its mover has " + std::to_string(mover->m_Points.size()) + " legs; it runs " +
                  std::to_string(legs));
}

bool IsInhaler(EInstrument k) { return k == EInstrument::_ingalyator_Lion || k == EInstrument::_ingalyator_Panda; }

}  // namespace

std::vector<std::string> CheckHeldInstruments(const eng::World& world, const std::string& file) {
  std::vector<std::string> out;
  std::vector<Instruments_manager*> registries;
  world.FindComponents(registries, true);
  for (const Instruments_manager* im : registries) {
    for (const CInstrument& e : im->m_Instruments) {
      for (const Rule& r : Rules()) {
        if (r.entry != e._instrument) continue;
        EInstrument want = r.kind == EInstrument::none ? e._instrument : r.kind;
        for (G_Following_Item* it : e._item) {
          std::string who = file + ": " + PathOf(it) + ": ";
          if (!it) continue;
          // The kind is compared only when the class fits, so a copy gives at most one message for
          // each place it is listed.
          if (!r.is(it)) out.push_back(who + "the registry's " + std::string(Name(e._instrument)) + " must be " + r.what);
          else if (it->e_Instrument != want)
            out.push_back(who + "listed as " + std::string(Name(e._instrument)) + " it must be of kind " +
                          std::string(Name(want)) + ", not " + std::string(Name(it->e_Instrument)));
        }
      }
    }
  }
  std::vector<item_toothPaste*> pastes;
  world.FindComponents(pastes, true);
  // The leg counts, 5 for the paste and 2 for the cream, must match the legs that those
  // instruments run; change them together.
  for (item_toothPaste* p : pastes) CheckPool(file + ": " + PathOf(p) + ": ", p->m_Fill_renders, p->m_Spoon_mover, 5, out);
  std::vector<item_Cream_for_Wounds*> creams;
  world.FindComponents(creams, true);
  for (item_Cream_for_Wounds* c : creams) CheckPool(file + ": " + PathOf(c) + ": ", c->m_Fill_renders, c->m_Tubik_mover, 2, out);

  std::vector<Animal_base*> patients;
  world.FindComponents(patients, true);
  for (Animal_base* a : patients) {
    const auto& plan = a->m_Instrument_order;
    std::string who = file + ": " + PathOf(a) + ": ";
    // The x of each triple is the index of the step that its helper set belongs to. With
    // v_Instrument_help2.x at 3, the marks of m_Helpers2 join those of step 3.
    const eng::Vec3* triples[] = {&a->v_Instrument_help1, &a->v_Instrument_help2, &a->v_Instrument_help3};
    const std::vector<SinColorBlinker*>* sets[] = {&a->m_Helpers1, &a->m_Helpers2, &a->m_Helpers3};
    for (size_t i = 0; i < plan.size(); ++i) {
      EInstrument k = plan[i]._instrument;
      std::string step = who + "step " + std::to_string(i) + " (" + std::string(Name(k)) + "): ";
      // item_Fonedoskop makes no JobDone call, unlike the inhaler in its On_Resp, so its mere
      // presence in a plan is reported, whatever its marks.
      if (k == EInstrument::_fonedoskop) out.push_back(step + "the stethoscope reports no job; a plan cannot hand it out");
      if (!IsInhaler(k)) continue;
      // This is a copy, so the helper sets can be appended below without altering the plan.
      std::vector<SinColorBlinker*> marks = plan[i]._helps_1;
      for (int s = 0; s < 3; ++s)
        if (static_cast<size_t>(triples[s]->x) == i && !sets[s]->empty()) marks.insert(marks.end(), sets[s]->begin(), sets[s]->end());
      if (marks.empty()) out.push_back(step + "an inhaler step with no marks");
      // The inhaler's PlaceOn settles on the first child of a mark, which is why a mark without
      // children is reported. Null entries are passed over.
      for (SinColorBlinker* m : marks)
        if (m && m->transform()->childCount() == 0)
          out.push_back(step + PathOf(m) + " has no child for the inhaler to settle on");
    }
  }
  return out;
}

void RegisterHeldInstrumentChecks() {
  eng::SceneChecks::Add("held instruments", [](const eng::SceneCheckContext& c, std::vector<std::string>& problems) {
    for (std::string& p : CheckHeldInstruments(c.world, c.file)) problems.push_back(std::move(p));
  });
}

}  // namespace game
