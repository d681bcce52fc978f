// Fuzzes the map tree reader (and its writer on whatever loads).
#include "FuzzRoundTrip.h"
#include "data/LD_MapTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzRoundTrip<TKesMapTree>(data, size); }
