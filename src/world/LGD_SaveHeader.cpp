#include "world/LGD_SaveHeader.h"

void TKesgSaveHeader::Describe(int id, TCatalogVarData& d, bool /*reading*/) {
  static const char* const kFaceNames[4] = {"face1", "face2", "face3", "face4"};
  static const char* const kFaceIndexes[4] = {"faceIndex1", "faceIndex2", "faceIndex3", "faceIndex4"};
  switch (id) {
    case 1: d.Real("time", SaveTime, 0); return;
    case 11: d.String("leaderName", LeaderName, true); return;
    case 12: d.Integer("leaderLevel", LeaderLevel, 0); return;
    case 13: d.Integer("leaderHp", LeaderHp, 0); return;
  }
  if (id >= 21 && id <= 28) {
    const int member = (id - 21) / 2;
    if ((id - 21) % 2 == 0) d.String(kFaceNames[member], FaceNames[member], true);
    else d.Integer(kFaceIndexes[member], FaceIndexes[member], 0);
  }
}

const std::string& TKesgSaveHeader::FaceName(int position) const {
  static const std::string kNone;
  return position >= 0 && position < 4 ? FaceNames[position] : kNone;
}

int32_t TKesgSaveHeader::FaceIndex(int position) const {
  return position >= 0 && position < 4 ? FaceIndexes[position] : 0;
}
