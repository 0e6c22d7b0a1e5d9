#pragma once
// What every instrument reaches beside its own drag behaviour: the area in play
// (jobs and the instrument's return), the sparkle of a placed instrument, one-shot
// sounds and the loop channels, the drag controller, the first-time hint fingers,
// the patient in play and the half-to-even random pick shared by trays, boards and
// candies. Each call skips a missing manager, as the game skips missing references.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"

namespace eng {
class AudioClip;
class Animator;
}  // namespace eng

namespace game {

class Game_Manager;
class G_Following_Item;
class Instruments_manager;
struct CFingerPrms;

namespace inst {

// The area in play; none before start-up.
Game_Manager* Area();
void SetJob(const std::string& job, int count);
void JobDone(const std::string& job);
// The area's job counter (0 without an area).
int JobsLeft();
void ItemOnResp();

// A sparkle and a sound at a point (the scene manager's placed-instrument effect).
void Placed(eng::Vec3 at, ESound sound = ESound::s_Magic_1);

void Play(ESound sound);
void Play(eng::AudioClip* clip);
void Loop2(eng::AudioClip* clip);
void StopLoop2();
void Loop3(eng::AudioClip* clip);
void Loop3(ESound sound);
void StopLoop3();

// The drag controller lets the held instrument go (an instrument whose work is
// done drops itself).
void DropHeld();

// A first-time hint: when the flag is set it is cleared, and hint finger `finger`
// of the instrument runs from `from` to `to` (their positions replace the record's
// first two points) after `delay` seconds of the instrument's own clock. Returns
// whether the hint was due.
bool FirstTimeHint(bool& flag, G_Following_Item& item, int finger = 0, eng::Transform* from = nullptr,
                   eng::Transform* to = nullptr, float delay = 0);
// Starts hint finger `finger` of the instrument as authored, or from/to when given.
void StartHint(G_Following_Item& item, int finger, eng::Transform* from = nullptr, eng::Transform* to = nullptr);

Instruments_manager* Instruments();
// The patient the area is treating: the registry's entry of the area's current kind.
GameObj_Base* Patient();
// The animator of a character (its own or the first below it); none without one.
eng::Animator* AnimatorOf(GameObj_Base* character);
void Trigger(GameObj_Base* character, const std::string& trigger);
// The trigger on the patient in play.
void PatientTrigger(const std::string& trigger);

// A random index into n entries: round-half-even(u * (n - 1)) for u uniform in
// [0, 1], clamped to the list; 0 for an empty list.
int PickIndex(size_t n);

// Puts an object on a named layer ("Default", "Target1") with a tag.
void Retag(eng::GameObject* go, const std::string& tag, const std::string& layer);

}  // namespace inst
}  // namespace game
