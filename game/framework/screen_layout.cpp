#include "game/framework/screen_layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/framework/scene_manager.h"
#include "game/hospital/cabinet_manager.h"
#include "game/hospital/start_menu.h"
#include "game/input/following_item.h"
#include "game/instruments/desk.h"
#include "game/motion/visual_toolkit.h"
#include "game/ui/sliding_buttons.h"

namespace game {

void RelayoutScreen(Scene_Manager& sm) {
  eng::log::Info("screen now " + std::to_string(eng::Screen::width()) + "x" + std::to_string(eng::Screen::height()) +
                 ": laying it out again");
  // The anchors are placed against the game camera at its home, as at start-up, wherever
  // the camera happens to be now.
  eng::Transform* cam = sm.m_Camera ? sm.m_Camera->transform() : nullptr;
  const eng::Vec3 camAt = cam ? cam->position() : eng::Vec3{};
  const float camSize = sm.m_Camera ? sm.m_Camera->orthographicSize : 1.0f;
  if (cam) cam->setPosition({0, 0, -10});
  if (sm.m_Camera) sm.m_Camera->orthographicSize = 1;
  const float oldRight = sm.m_AnchorRight ? sm.m_AnchorRight->position().x : 0;
  for (xCorrection* c : sm._corr)
    if (c) c->Init();
  const float newRight = sm.m_AnchorRight ? sm.m_AnchorRight->position().x : 0;
  if (cam) cam->setPosition(camAt);
  if (sm.m_Camera) sm.m_Camera->orthographicSize = camSize;

  eng::World* world = sm.world();
  if (!world) return;
  std::vector<UI_Button_Move*> holders;
  world->FindComponents(holders);
  for (UI_Button_Move* h : holders) h->Relayout();
  std::vector<UI_Panel_for_Items*> panels;
  world->FindComponents(panels);
  for (UI_Panel_for_Items* p : panels) p->Relayout();
  std::vector<StartMenu_Car_Randomizer*> streets;
  world->FindComponents(streets);
  for (StartMenu_Car_Randomizer* s : streets) s->Relayout();
  std::vector<Cloud_Mass_Mover*> clouds;
  world->FindComponents(clouds);
  for (Cloud_Mass_Mover* c : clouds) c->Init_AtStart();  // sets the limits from the anchors only

  // Instruments kept against the right edge (trays, the X-ray machines, candies) follow
  // it; what a tray carries moves with the tray.
  if (newRight != oldRight) {
    std::vector<G_Following_Item*> items;
    world->FindComponents(items, true);
    std::vector<G_Following_Item*> carried;
    for (G_Following_Item* it : items)
      if (auto* desk = dynamic_cast<item_Desk*>(it))
        carried.insert(carried.end(), desk->Carried().begin(), desk->Carried().end());
    for (G_Following_Item* it : items)
      if (std::find(carried.begin(), carried.end(), it) == carried.end()) it->Relayout(oldRight, newRight);
  }
  if (auto* cabinet = dynamic_cast<Cabinet_manager*>(sm.m_Game_Cabinet)) cabinet->Relayout();
}

}  // namespace game
