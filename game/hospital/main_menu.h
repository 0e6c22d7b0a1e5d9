#pragma once
// The waiting room, the hospital's hub.
//
// On the first visit the camera pans, the doctor walks in through the left
// (cabinet) door and sits, then three patients of three different species come in
// through the right (entrance) door and sit on the three seat groups. A tapped
// patient walks to the cabinet door and the game switches to the cabinet. Between
// patients the phone rings for an ambulance call (the doctor walks out to the road
// trip), flowers wilt and ask to be watered, and rubbish asks to be binned. Coming
// back from a cure, the cured patient's seat is refilled by a new patient.
//
//  - MainMenu_manager runs the room: doors, camera moves, the doctor's walk, the
//    patients' arrival and choosing, the chores' end and one pending callback;
//  - MainMenu_Random_Animals chooses the patients and their seat groups; its lists
//    live for the whole run, and the room never holds two patients of one species;
//  - MainMenu_Choose_Animal takes the room's taps;
//  - MainMenu_AidCalls and Doctor_Cloud run the phone call;
//  - Clock shows the device's local time on the wall clock.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "game/framework/game_manager.h"
#include "game/input/touch_input.h"
#include "game/motion/path_movers.h"

namespace game {

class Animal_base;
class G_Following_Item;
class Animal_Doctor;
class Flower_manager;
class Trash_manager;
class Touch_Item;
class ButtonBase;
class TimeScale;
class Obj_Shaker;
class MainMenu_Choose_Animal;
class MainMenu_Random_Animals;
class MainMenu_AidCalls;
class Doctor_Cloud;

class MainMenu_manager : public Game_Manager {
  ENG_COMPONENT(MainMenu_manager)
 public:
  MainMenu_Choose_Animal* m_Chooser = nullptr;
  MainMenu_Random_Animals* m_Random_Animals = nullptr;
  MainMenu_AidCalls* m_AidCall = nullptr;
  Flower_manager* m_Flower_manager = nullptr;
  Trash_manager* m_Trash_manager = nullptr;
  eng::Transform* m_Right_Edge = nullptr;
  eng::Transform* m_Trash_Cam_Point = nullptr;
  eng::GameObject* m_Door_left_closed = nullptr;
  eng::GameObject* m_Door_left_opened = nullptr;
  eng::GameObject* m_Door_right_closed = nullptr;
  eng::GameObject* m_Door_right_opened = nullptr;
  std::vector<eng::SpriteRenderer*> m_BackBounds;  // left and right background pieces
  eng::Transform* m_Camera_Point_L = nullptr;
  eng::Transform* m_Camera_Point_R = nullptr;
  std::vector<CPoitsForMover> m_DoctorPoints;
  // Camera moves by index: 0 first entry (also to the left flowers), 1 towards the
  // entrance (also to the right flowers), 2 to the seats, 3 following the chosen
  // patient, 4 following the doctor out, 5 to the rubbish, 6 back from the rubbish,
  // 7 back from the left after watering.
  std::vector<CPoitsForMover> m_CameraPoints;
  Animal_Doctor* m_Doctor = nullptr;
  int i_animals_count = 0;
  EAnimal e_choosed_animal = EAnimal::none;
  bool b_have_cured = false;
  bool b_activated = false;
  bool b_all_pacients_placed = false;
  eng::Component* m_Receiver = nullptr;  // the pending callback (called by method name)
  std::string m_Func;
  // The chores' instruments (watering can, bin, wash cloth) live with the room; Init
  // adds them to the scene's instrument registry.
  std::vector<G_Following_Item*> m_RoomInstruments;
  // A camera move that would start away from where the camera is starts from here
  // instead (put at the camera), so the view never jumps.
  eng::Transform* m_CameraFrom = nullptr;
  // Screen furniture that keeps its place on the screen while the camera pans across
  // the room (the game's buttons): moved by the camera's x every frame, back at home
  // when the room is left. The game scene sets it.
  std::vector<eng::Transform*> m_KeepOnScreen;

  void Init() override;
  void LateUpdate() override;
  void Init_AtStart() override;
  void ActivateControl() override;
  void Choosed(EAnimal _animal, bool _on) override;
  using Game_Manager::Complite;
  void Complite(const std::string& _string, bool _value) override;
  void StartMovePoint(EAnimal _animal, int _point) override;
  void CompliteMovePoint(EAnimal _animal, int _point) override;
  void CompliteMoveAnimation(EAnimal _animal, EAnim _animation) override;
  void BackButton() override;
  void DisableManager() override;
  void JobComplited(const std::string& _jobName) override;
  void Item_Off_Screen() override;

  // For the chores.
  void AddCBFunc(eng::Component* _receiver, const std::string& _func, bool _override);
  void RemoveAdd(eng::Component* _receiver);
  void RunCB();
  void FlowersTouched(bool value);
  void CameraMove(int _point);
  bool AllPacientsPlaced() const { return b_all_pacients_placed; }
  // For the phone.
  void PhoneTouched();
  void EndScene();

  // The camera move of that index, or none.
  const CPoitsForMover* CameraLeg(int index) const;
  float CameraMoveTime(int index) const;
  bool LeftDoorOpen() const;

  eng::Routine IPlayFirst();
  eng::Routine IAfterDoctor();
  eng::Routine IReplace();
  eng::Routine ICameraAfterDelay(int index);

 private:
  void Door(bool left, bool open, bool sound);
  void ForceCollider(bool value);
  void OfferEpisodes(bool flowers, bool phone, bool trash);
  // The camera-stop work of a finished camera move (also run directly when the
  // camera is already where a move would take it).
  void CameraStopped();
  // Puts m_KeepOnScreen at home shifted by dx.
  void KeepOnScreen(float dx);
  void LayoutCameraPoints();
  float trash_cam_x_ = 0;
  bool first_visit_ = true;
  std::vector<eng::Vec3> keep_home_;
  int keep_w_ = 0, keep_h_ = 0;  // the screen size the buttons were laid out for
};

class MainMenu_Random_Animals : public GameObj_Base {
  ENG_COMPONENT(MainMenu_Random_Animals)
 public:
  std::vector<EAnimal> m_All_Animals;  // the kinds that can visit
  int i_buffer_Len = 3;
  std::vector<EAnimal> mas_inPacients;     // in the room
  std::vector<EAnimal> mas_outPacients;    // may come in
  std::vector<EAnimal> mas_afterPacients;  // cured, not yet available again
  std::vector<int> mas_points_num;         // free seat groups 1..3
  // The path of each seat group: legs 0 to 2 walk in and sit, 3 to 6 walk from the
  // seat to the cabinet door, 7 is the seat itself.
  std::vector<CPoitsForMover> m_Points1, m_Points2, m_Points3;
  int i_point_count = 0;  // the seat group given last

  static constexpr int kSeatLegs = 8;

  void Init() override;
  void RandomStart();
  void NewPacientsIn(int _point_count, bool _noDelay);
  // Two looks of one species count as one; the other kinds never count as present.
  bool AnimalOnReception(EAnimal _animal) const;
  void NewPacientFromAfterToOut();
  std::vector<CPoitsForMover>* GetAndRemoveRandomMovePoints();
  void VerifyAnimalInOut();
  void ReplaceCuredPacientWithNewest();
  bool PacientSeated();
  // The seat path of a group (1, 2 or any other value: 3).
  std::vector<CPoitsForMover>* PointsOf(int group);
  // Whether some kind of m_All_Animals is a species not in the room: the draws that
  // repeat until one is found need it.
  bool CanDrawNewSpecies() const;

  static int SpeciesOf(EAnimal a);  // -1 for kinds without a second look

 private:
  Animal_base* Patient(EAnimal a) const;
  std::vector<int> seat_of_;  // seat group of every kind, by kind number
};

class MainMenu_Choose_Animal : public TouchReceiver {
  ENG_COMPONENT(MainMenu_Choose_Animal)
 public:
  eng::LayerMask m_CharItem_mask = eng::Layers::Bit(eng::Layers::Chooser);  // patients and touchable items
  bool m_EnableAnimal = false;
  bool m_EnableItems = false;
  MainMenu_manager* m_Menu_Manager = nullptr;

  void Initilization() override;
  void OnGesture(CGesture& gesture) override;
};

class Doctor_Cloud : public GameObj_Base {
  ENG_COMPONENT(Doctor_Cloud)
 public:
  TimeScale* m_Cloud_scale = nullptr;
  TimeScale* m_PhoneScaler = nullptr;
  Obj_Shaker* m_PhoneShaker = nullptr;
  float f_shaker_time = 0;
  MovePointToPoint* m_Aidcar_mover = nullptr;

  void Init() override;
  void Spawn() override;
  void Touched() override;
  // The cloud is up (its scaler's object is shown).
  bool Showing() const;
  eng::Routine ISpawn();
};

// StopAidCall() ends the whole call; StopAidcall() only the wait for the next call.
// (The two stop operations of the phone have names that differ only in the case of
// one letter; both are kept, as the chores and the room call them by those names.)
class MainMenu_AidCalls : public GameObj_Base {
  ENG_COMPONENT(MainMenu_AidCalls)
 public:
  MainMenu_manager* m_Menu_Manager = nullptr;
  Animal_Doctor* m_Doctor = nullptr;
  Doctor_Cloud* m_Doctor_cloud = nullptr;
  Touch_Item* m_Phone = nullptr;
  ButtonBase* m_Phone_button = nullptr;
  float f_Phone_Call_delay = 1;
  eng::Vec2 v_Time_Delays{5, 10};
  eng::AudioClip* a_Phone_Sound = nullptr;
  eng::AudioClip* a_Phone_Answer = nullptr;

  void Init_AtStart() override;
  bool BlockAll() const;
  void Spawn() override;
  void Touched() override;
  void StopAidCall();
  void StopAidcall();
  bool Ringing() const;

  eng::Routine IRandomCall();
  eng::Routine IRing();
  eng::Routine ICloudOff();

 private:
  bool FlowerOrTrashBlocks() const;
  void CloudOffNowOrLater();
};

class Clock : public GameObj_Base {
  ENG_COMPONENT(Clock)
 public:
  eng::Transform* m_Hour_arrow = nullptr;
  eng::Transform* m_Minute_arrow = nullptr;
  eng::Transform* m_Second_arrow = nullptr;

  // The device's local time; tests put a fixed one here.
  static inline std::function<std::tm()> s_now;

  void LateUpdate() override;
  void Show(const std::tm& t);
};

}  // namespace game
