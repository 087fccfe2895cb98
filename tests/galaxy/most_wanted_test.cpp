// The most-wanted list through one run of insertions and removals: each step re-files one record
// with a new bounty, and the whole list is checked, empty slots holding the sentinel. Then the
// places that listed records leave, taken by the table's highest bounties that were kept off.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "galaxy/most_wanted.h"
#include "galaxy/traffic.h"

namespace {

TrafficRecord gRecords[20];

std::string Listed() {
  std::string s;
  for (const TrafficRecord* slot : gMostWanted) {
    if (!s.empty()) s += ' ';
    if (slot == &gWantedSentinel)
      s += '-';
    else if (slot >= gRecords && slot < gRecords + 20)
      s += std::to_string(slot - gRecords);
    else
      s += '?';
  }
  return s;
}

TEST(MostWanted, InsertionsAndRemovalsKeepTheOrder) {
  struct Step {
    const char* what;
    int record;
    uint16_t bounty;
    const char* list;   // the listed records in slot order; "-" an empty slot
  };
  const Step steps[] = {
      {"no bounty is never listed", 0, 0, "- - - - - - - - - - - - - - -"},
      {"a first bounty", 1, 100, "1 - - - - - - - - - - - - - -"},
      {"a higher one goes first", 2, 300, "2 1 - - - - - - - - - - - - -"},
      {"an equal one goes after", 3, 100, "2 1 3 - - - - - - - - - - - -"},
      {"the same bounty again moves behind its equals", 1, 100, "2 3 1 - - - - - - - - - - - -"},
      {"dropped below all others, after the last", 2, 50, "3 1 2 - - - - - - - - - - - -"},
      {"down to 0 leaves", 3, 0, "1 2 - - - - - - - - - - - - -"},
      {"a bounty of 0 again changes nothing", 3, 0, "1 2 - - - - - - - - - - - - -"},
      {"fill", 4, 500, "4 1 2 - - - - - - - - - - - -"},
      {"fill", 5, 500, "4 5 1 2 - - - - - - - - - - -"},
      {"fill", 6, 500, "4 5 6 1 2 - - - - - - - - - -"},
      {"fill", 7, 500, "4 5 6 7 1 2 - - - - - - - - -"},
      {"fill", 8, 500, "4 5 6 7 8 1 2 - - - - - - - -"},
      {"fill", 9, 500, "4 5 6 7 8 9 1 2 - - - - - - -"},
      {"fill", 10, 500, "4 5 6 7 8 9 10 1 2 - - - - - -"},
      {"fill", 11, 500, "4 5 6 7 8 9 10 11 1 2 - - - - -"},
      {"fill", 12, 500, "4 5 6 7 8 9 10 11 12 1 2 - - - -"},
      {"fill", 13, 500, "4 5 6 7 8 9 10 11 12 13 1 2 - - -"},
      {"fill", 14, 500, "4 5 6 7 8 9 10 11 12 13 14 1 2 - -"},
      {"fill", 15, 500, "4 5 6 7 8 9 10 11 12 13 14 15 1 2 -"},
      {"full", 16, 500, "4 5 6 7 8 9 10 11 12 13 14 15 16 1 2"},
      {"full: not above the lowest stays off", 17, 50, "4 5 6 7 8 9 10 11 12 13 14 15 16 1 2"},
      {"full: above the lowest pushes it off", 17, 60, "4 5 6 7 8 9 10 11 12 13 14 15 16 1 17"},
      {"the pushed-off record comes back when it rises", 2, 70, "4 5 6 7 8 9 10 11 12 13 14 15 16 1 2"},
      {"dropped below all others of a full list: slot 14", 5, 40, "4 6 7 8 9 10 11 12 13 14 15 16 1 2 5"},
      {"made anew without bounty: off", 4, 0, "6 7 8 9 10 11 12 13 14 15 16 1 2 5 -"},
      {"made anew with a bounty: filed by it", 4, 80, "6 7 8 9 10 11 12 13 14 15 16 1 4 2 5"},
      {"the top rises further", 6, 9000, "6 7 8 9 10 11 12 13 14 15 16 1 4 2 5"},
      {"the highest of all", 18, 65535, "18 6 7 8 9 10 11 12 13 14 15 16 1 4 2"},
  };
  for (TrafficRecord& r : gRecords) r = TrafficRecord{};
  ClearTraffic();   // nothing in the table to fill a freed place
  ClearMostWantedList();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    gRecords[s.record].bounty = s.bounty;
    UpdateMostWantedList(&gRecords[s.record]);
    EXPECT_EQ(Listed(), s.list);
  }
  ClearMostWantedList();
  EXPECT_EQ(Listed(), "- - - - - - - - - - - - - - -");
}

TEST(MostWanted, ASlotNeverClearedReadsAsEmptyAndTheSentinelIsNeverFiled) {
  for (TrafficRecord*& slot : gMostWanted) slot = nullptr;
  gRecords[0].bounty = 7;
  UpdateMostWantedList(&gRecords[0]);
  EXPECT_EQ(Listed(), "0 - - - - - - - - - - - - - -");
  UpdateMostWantedList(&gWantedSentinel);
  UpdateMostWantedList(nullptr);
  EXPECT_EQ(Listed(), "0 - - - - - - - - - - - - - -");
  EXPECT_EQ(gWantedSentinel.bounty, 0);
}

// The listed records of gTraffic as indexes from the first, "-" an empty slot.
std::string ListedFromTable(uint32_t first) {
  std::string s;
  for (const TrafficRecord* slot : gMostWanted) {
    if (!s.empty()) s += ' ';
    s += slot == &gWantedSentinel ? std::string("-") : std::to_string(slot - gTraffic - first);
  }
  return s;
}

// Nobody left off the list is wanted more than its last entry, or at all while it has room.
bool HoldsTheHighestBounties() {
  uint32_t listed = 0;
  while (listed < kMostWantedCount && gMostWanted[listed] != &gWantedSentinel) ++listed;
  const uint32_t floor = listed == kMostWantedCount ? gMostWanted[listed - 1]->bounty : 0;
  for (const TrafficRecord& r : gTraffic) {
    if (r.bounty <= floor) continue;
    bool found = false;
    for (const TrafficRecord* slot : gMostWanted) found |= slot == &r;
    if (!found) return false;
  }
  return true;
}

// Seventeen bounties in the table, 1700 down to 100: the last two are kept off a full list.
// A listed record that leaves, or falls to the end, gives its place to the best of those.
TEST(MostWanted, APlaceALeavingRecordFreesGoesToTheHighestBountyKeptOff) {
  constexpr uint32_t kFirst = 100;   // away from record 0, the player's
  ClearTraffic();
  ClearMostWantedList();
  for (uint32_t i = 0; i < 17; ++i) {
    gTraffic[kFirst + i].bounty = static_cast<uint16_t>(1700 - 100 * i);
    UpdateMostWantedList(&gTraffic[kFirst + i]);
  }
  ASSERT_EQ(ListedFromTable(kFirst), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14");
  struct Step {
    const char* what;
    uint32_t record;
    uint16_t bounty;
    const char* list;
  };
  const Step steps[] = {
      {"leaves: the best kept off (200) takes the place", 3, 0, "0 1 2 4 5 6 7 8 9 10 11 12 13 14 15"},
      {"falls to the end, still above anybody kept off", 0, 150, "1 2 4 5 6 7 8 9 10 11 12 13 14 15 0"},
      {"falls below one kept off (100): that one comes in, it goes", 1, 50, "2 4 5 6 7 8 9 10 11 12 13 14 15 0 16"},
      {"leaves: the one that went comes back", 2, 0, "4 5 6 7 8 9 10 11 12 13 14 15 0 16 1"},
      {"leaves with nobody kept off: the place stays empty", 4, 0, "5 6 7 8 9 10 11 12 13 14 15 0 16 1 -"},
      {"a record made anew with a bounty fills it", 3, 120, "5 6 7 8 9 10 11 12 13 14 15 0 3 16 1"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    gTraffic[kFirst + s.record].bounty = s.bounty;
    UpdateMostWantedList(&gTraffic[kFirst + s.record]);
    EXPECT_EQ(ListedFromTable(kFirst), s.list);
    EXPECT_TRUE(HoldsTheHighestBounties());
  }
  ClearTraffic();
  ClearMostWantedList();
}

// The soak's finding in small: one high bounty kept off a full list for a while, then a listed
// record made anew without bounty, then a new record just above the last. The freed place must
// go to the high bounty, not wait for the new record.
TEST(MostWanted, AFreedPlaceIsNotLeftForTheNextRecordToTake) {
  ClearTraffic();
  ClearMostWantedList();
  for (uint32_t i = 1; i <= 15; ++i) {
    gTraffic[i].bounty = static_cast<uint16_t>(300 + i);
    UpdateMostWantedList(&gTraffic[i]);
  }
  gTraffic[685].bounty = 263;   // below every listed bounty: kept off
  UpdateMostWantedList(&gTraffic[685]);
  gTraffic[7].bounty = 0;
  UpdateMostWantedList(&gTraffic[7]);
  gTraffic[900].bounty = 215;
  UpdateMostWantedList(&gTraffic[900]);
  EXPECT_TRUE(HoldsTheHighestBounties());
  EXPECT_EQ(gMostWanted[kMostWantedCount - 1], &gTraffic[685]);
  ClearTraffic();
  ClearMostWantedList();
}

}  // namespace
