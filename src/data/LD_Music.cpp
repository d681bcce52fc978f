/*
 * Binds the chunk ids of music and sound settings to their fields, with "(OFF)" as the default
 * name.
 */
#include "data/LD_Music.h"

void TKesMusic::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, false, kOff); break;
    case 2: d.Integer("fadeIn", FadeIn, 0); break;
    case 3: d.Integer("volume", Volume, 100); break;
    case 4: d.Integer("tempo", Tempo, 100); break;
    case 5: d.Integer("balance", Balance, 50); break;
  }
}

// Uses the same ids as music; id 2, the fade-in, has no case here.
void TKesSound::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, false, TKesMusic::kOff); break;
    case 3: d.Integer("volume", Volume, 100); break;
    case 4: d.Integer("tempo", Tempo, 100); break;
    case 5: d.Integer("balance", Balance, 50); break;
  }
}
