/*
 * Walks a loaded world and reports wiring mistakes in its content as lines of text. Each check
 * gathers the components it needs with All, compares them with the fields that should name them,
 * and appends one line per problem to the caller's vector, with object paths made by PathOf. The
 * world is taken as const and no check uses another's result, so they can run alone or in a
 * different order. RegisterFrameworkChecks hands them to eng::SceneChecks.
 */
#include "game/framework/content_checks.h"

#include <algorithm>
#include <set>

#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "game/framework/scene_manager.h"
#include "game/framework/effects.h"
#include "game/framework/fade_script.h"
#include "game/framework/registries.h"
#include "game/framework/ui_manager.h"
#include "game/hospital/animal_base.h"
#include "game/input/buttons.h"
#include "game/input/fingers.h"
#include "game/input/following_item.h"
#include "game/instruments/bone_list.h"
#include "game/instruments/chore_tools.h"
#include "game/instruments/props.h"
#include "game/minigames/chores.h"
#include "game/motion/time_scale.h"
#include "game/motion/visual_toolkit.h"
#include "game/ui/sliding_buttons.h"

namespace game {

namespace {

// A null component, or one without an object, yields "?" so that a message can still be built
// around it.
std::string PathOf(const eng::Component* c) { return c && c->gameObject() ? c->gameObject()->Path() : "?"; }

// Returns the vector by value, so a range-for can loop straight over the call: the temporary lives
// until the loop ends.
template <class T> std::vector<T*> All(const eng::World& w) {
  std::vector<T*> out;
  w.FindComponents(out, true);
  return out;
}

// Linear search by pointer identity; two components with equal fields are still different entries.
template <class V, class T> bool Has(const V& v, const T* x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// A method named for a call on a receiver that is set must be one the receiver has.
void Resolve(const eng::Component* holder, const char* field, const eng::Component* receiver, const std::string& method,
             std::vector<std::string>& problems) {
  // A missing receiver or an empty name means that no call is set up, so neither is reported. Only
  // a set receiver together with a name it lacks makes a problem.
  if (!receiver || method.empty() || receiver->HasMethod(method)) return;
  problems.push_back(PathOf(holder) + ": " + field + " names '" + method + "', which " + receiver->TypeName() + " at " +
                     PathOf(receiver) + " has no method of");
}

// A scale runs its curve from 0 to 1 and stands at the value at 1 when it ends.
bool EndsAt(const eng::AnimationCurve& c, float value) { return !c.empty() && c.Evaluate(1) == value; }

}  // namespace

// Each field pair that stores a receiver and a method name goes through Resolve. A new component
// with such a pair needs its own line here, since nothing finds the pairs automatically.
void CheckCallsByName(const eng::World& w, std::vector<std::string>& problems) {
  for (ButtonBase* b : All<ButtonBase>(w)) {
    Resolve(b, "m_function", b->m_receiver, b->m_function, problems);
    Resolve(b, "m_function_2", b->m_receiver, b->m_function_2, problems);
    // The button data holds no method name for m_TimeScale, so the name is fixed here and has to
    // match the one registered on the receiver.
    Resolve(b, "m_TimeScale", b->m_TimeScale, b->m_TimeScale ? "Stop_Immediately" : "", problems);
  }
  for (FadeScript* f : All<FadeScript>(w)) Resolve(f, "m_Func", f->m_Receiver, f->m_Func, problems);
  for (SpriteObjAnimation* a : All<SpriteObjAnimation>(w)) Resolve(a, "m_Func", a->m_Receiver, a->m_Func, problems);
  // An item can carry several help fingers, each with its own receiver and name, so one item may
  // give several problems.
  for (G_Following_Item* it : All<G_Following_Item>(w))
    for (const CFingerPrms& p : it->m_Help_Fingers) Resolve(it, "m_Help_Fingers._function", p._senderScript, p._function, problems);
  for (C_FingerBase* f : All<C_FingerBase>(w)) Resolve(f, "m_function", f->m_sender, f->m_function, problems);
}

// Works in two passes: first collect the holders that are brought in by GetOn, then test their
// start state. The set makes a holder that is reached by several routes, say as button_Back and as
// a button's receiver, appear in one problem line only.
void CheckSlidingHolders(const eng::World& w, std::vector<std::string>& problems) {
  // Holders that the game brings in with GetOn, which does nothing from the reset
  // state: the back and next buttons, the sand clock, and any holder a button slides
  // in by name.
  std::set<UI_Button_Move*> slidIn;
  for (UI_Manager* ui : All<UI_Manager>(w))
    for (UI_Button_Move* h : {ui->button_Back, ui->button_Next, ui->SandClock})
      if (h) slidIn.insert(h);
  // Both function names are called on the same m_receiver, so one cast serves both. The cast gives
  // null for an empty receiver and for one of another type, and those buttons are skipped.
  for (ButtonBase* b : All<ButtonBase>(w))
    if (auto* h = dynamic_cast<UI_Button_Move*>(b->m_receiver); h && (b->m_function == "GetOn" || b->m_function_2 == "GetOn"))
      slidIn.insert(h);
  // The set is ordered by pointer, so the order of these lines does not follow the scene.
  for (UI_Button_Move* h : slidIn)
    if (!h->b_startAtEndPos)
      problems.push_back(PathOf(h) + ": slides in with GetOn but does not start at its end position (b_startAtEndPos)");
}

void CheckScaleCurves(const eng::World& w, std::vector<std::string>& problems) {
  for (Popup_Panel_game* p : All<Popup_Panel_game>(w)) {
    TimeScale* s = p->m_TimeScale;
    // A pop-up without a TimeScale has no curves to test and is skipped, not reported.
    if (!s) continue;
    // EndsAt compares exactly and treats an empty curve as a failure: a curve that reaches 0.98 at
    // time 1 is reported just like one with no keys.
    if (!EndsAt(s->m_curve, 1))
      problems.push_back(PathOf(s) + ": the opening curve (m_curve) of the pop-up " + PathOf(p) + " does not end at 1");
    if (!EndsAt(s->m_curve2, 0))
      problems.push_back(PathOf(s) + ": the closing curve (m_curve2) of the pop-up " + PathOf(p) + " does not end at 0");
  }
}

// Compares lists filled in by hand with the components really present. Each comparison starts from
// the owner of a list, so a scene without, for example, an Animals_manager gets no complaint about
// its patients.
void CheckComponentLists(const eng::World& w, std::vector<std::string>& problems) {
  for (Animals_manager* reg : All<Animals_manager>(w))
    for (Animal_base* a : All<Animal_base>(w))
      if (!Has(reg->m_Animals, a)) problems.push_back(PathOf(reg) + ": m_Animals misses the patient " + PathOf(a));

  // Collects the items that some list already accounts for. Empty slots put null into the set,
  // which does no harm because only found components are looked up.
  std::set<const G_Following_Item*> listed;
  for (GameObj_List* l : All<GameObj_List>(w))
    for (G_Following_Item* it : l->m_items) listed.insert(it);
  // The waiting room's rubbish pieces belong to its rubbish manager, not to the registry.
  for (Trash_manager* t : All<Trash_manager>(w))
    for (item_Trash* it : t->m_Trashes) listed.insert(it);
  for (Instruments_manager* reg : All<Instruments_manager>(w)) {
    for (const CInstrument& e : reg->m_Instruments)
      for (G_Following_Item* it : e._item) listed.insert(it);
    for (G_Following_Item* it : All<G_Following_Item>(w))
      if (!listed.count(it))
        problems.push_back(PathOf(reg) + ": m_Instruments misses the instrument " + PathOf(it) + " (" +
                           std::string(Name(it->e_Instrument)) + ")");
  }

  // The set is built anew for each pool, and only effects below the pool's own object are expected
  // in it. An effect placed elsewhere in the scene is not reported.
  for (Effect_Manager* pool : All<Effect_Manager>(w)) {
    std::set<const Effect_base*> pooled;
    for (const CEffect& e : pool->m_Effects)
      for (Effect_base* m : e._cached) pooled.insert(m);
    for (Effect_base* e : pool->gameObject()->GetComponentsInChildren<Effect_base>(true))
      if (!pooled.count(e)) problems.push_back(PathOf(pool) + ": m_Effects misses the effect " + PathOf(e));
  }

  // A patient answers only for the props below its own object, so props of other patients do not
  // count as missing.
  for (Animal_base* a : All<Animal_base>(w))
    for (item_default_placer* p : a->gameObject()->GetComponentsInChildren<item_default_placer>(true))
      if (!Has(a->m_items_default, p)) problems.push_back(PathOf(a) + ": m_items_default misses the prop " + PathOf(p));
}

// Creation order decides here. A tagged camera with index 12 satisfies a scene manager with index
// 40; with the numbers swapped the manager is reported. One early camera is enough, whatever
// others follow.
void CheckCameraFirst(const eng::World& w, std::vector<std::string>& problems) {
  for (Scene_Manager* sm : All<Scene_Manager>(w)) {
    bool before = false;
    for (eng::Camera* c : All<eng::Camera>(w))
      before = before || (c->gameObject()->CompareTag("MainCamera") && c->creationIndex() < sm->creationIndex());
    if (!before)
      problems.push_back(PathOf(sm) + ": no camera tagged MainCamera comes before the scene manager in the scene; "
                                      "components that take the main camera in Init would find none");
  }
}

// Each lambda only unwraps the world from the context. The name given here is both the key for
// replacing a check and the prefix of its problem lines, so two checks must not share one.
void RegisterFrameworkChecks() {
  using eng::SceneCheckContext;
  eng::SceneChecks::Add("calls by name", [](const SceneCheckContext& c, std::vector<std::string>& p) { CheckCallsByName(c.world, p); });
  eng::SceneChecks::Add("sliding holders", [](const SceneCheckContext& c, std::vector<std::string>& p) { CheckSlidingHolders(c.world, p); });
  eng::SceneChecks::Add("scale curves", [](const SceneCheckContext& c, std::vector<std::string>& p) { CheckScaleCurves(c.world, p); });
  eng::SceneChecks::Add("camera first", [](const SceneCheckContext& c, std::vector<std::string>& p) { CheckCameraFirst(c.world, p); });
  eng::SceneChecks::Add("component lists", [](const SceneCheckContext& c, std::vector<std::string>& p) { CheckComponentLists(c.world, p); });
}

}  // namespace game
