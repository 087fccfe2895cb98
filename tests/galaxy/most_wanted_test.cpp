// The most-wanted list through one run of insertions and removals: each step re-files one record
// with a new bounty, and the whole list is checked, empty slots holding the sentinel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "galaxy/most_wanted.h"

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

}  // namespace
