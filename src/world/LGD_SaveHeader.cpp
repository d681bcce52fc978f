/*
 * Turns the slot list's summary of a game into save chunks and gathers it from the live party.
 * Fill clears the object, stamps the time and copies from the party; Describe ties each field to
 * its chunk id; the face accessors then serve whoever lists the slots.
 */
#include "world/LGD_SaveHeader.h"

#include <ctime>

#include "game/KesRuntime.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

void TKesgSaveHeader::Describe(int id, TCatalogVarData& d, bool /*reading*/) {
  static const char* const kFaceNames[4] = {"face1", "face2", "face3", "face4"};
  static const char* const kFaceIndexes[4] = {"faceIndex1", "faceIndex2", "faceIndex3", "faceIndex4"};
  switch (id) {
    case 1: d.Real("time", SaveTime, 0); return;
    case 11: d.String("leaderName", LeaderName, true); return;
    case 12: d.Integer("leaderLevel", LeaderLevel, 0); return;
    case 13: d.Integer("leaderHp", LeaderHp, 0); return;
  }
  // Names and indexes alternate: id 24 gives member (24 - 21) / 2 = 1 with remainder 1, so it is
  // faceIndex2.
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

void TKesgSaveHeader::Fill(double saveTime) {
  Reset();
  SaveTime = saveTime;
  const TKesgPartyInfo* party = Kes().partyInfo;
  // With no party the header still carries its time, the rest staying as Reset left it.
  if (!party) return;
  if (const TKesgPlayerItem* leader = party->MemberAt(0)) {
    LeaderName = leader->GetName();
    LeaderLevel = leader->Level;
    LeaderHp = leader->Hp;
  }
  for (int position = 0; position < TKesgPartyInfo::kMaxMembers; ++position) {
    if (const TKesgPlayerItem* member = party->MemberAt(position)) {
      FaceNames[position] = member->FaceName();
      FaceIndexes[position] = member->FaceIndex();
    }
  }
}

double TKesgSaveHeader::Now() {
  // Days from 30 December 1899 to the Unix epoch.
  constexpr double kEpochDays = 25569;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The local wall-clock time, as the slot list shows it, whatever the zone.
  const double seconds = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
  // Noon on 1 January 2000 is 10957.5 days after the epoch, giving 36526.5.
  return kEpochDays + seconds / 86400.0;
}
