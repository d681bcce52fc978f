// Fuzzes the map reader (and its writer on whatever loads).
#include "FuzzRoundTrip.h"
#include "data/LD_Map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzRoundTrip<TKesMap>(data, size); }
