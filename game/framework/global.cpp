/*
 * Puts each mutable value of Global back to its starting value. Those values are written both here
 * and in the header's initialisers, so a new or changed field needs both places.
 */
#include "game/framework/global.h"

namespace game {

void Global::Reset() {
  f_Music_volume = 0.4f;
  f_Sound_volume = 0.5f;
  b_firstInitTrash = true;
  help_RoadTrip = help_Cabinet1 = help_rentgen = help_rentgen_tablo = help_candy = help_Leyka = help_TrashBox =
      help_CabinetDust = help_Bottles = help_spray_angina = help_Shpatel = help_Ingalyator = help_Eye_items =
          help_Glass_Oprava = help_Glass_Lens = true;
  help_bint = help_spray_mixture = help_pincet = help_earDrops = help_Handkerchief = true;
  current_instrument = EInstrument::none;
  game_choosed_animal = EAnimal::small_Giraf;
  game_cured_animal = EAnimal::none;
  i_last_road_animal = -1;
  i_cabinet_mixture_remove = 0;
  oprava_choosed = false;
}

}  // namespace game
