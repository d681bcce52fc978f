// Fuzzes the database reader (and its writer on whatever loads).
#include "FuzzRoundTrip.h"
#include "data/LD_Database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzRoundTrip<TKesDatabase>(data, size); }
