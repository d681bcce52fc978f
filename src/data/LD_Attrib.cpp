/*
 * Ties an attribute's chunks to its fields; ids 11 to 15 become ranks 0 to 4, so 13 is "rateC",
 * default 100.
 */
#include "data/LD_Attrib.h"

void TKesAttribItem::Describe(int id, TCatalogVarData& d, bool) {
  static const char* names[] = {"rateA", "rateB", "rateC", "rateD", "rateE"};
  static const int32_t defaults[] = {300, 200, 100, 50, 0};
  if (id == 1) d.String("name", Name, true);
  if (id == 2) d.Bytes("kind", &Kind, 1);
  if (id >= 11 && id <= 15) d.Integer(names[id - 11], Rates[id - 11], defaults[id - 11]);
}
