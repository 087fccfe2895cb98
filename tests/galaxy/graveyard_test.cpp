// The graveyard: which graves are filed and where, and what start-up makes of the file on disk
// (missing, short, long, hostile, unreadable).
#include "galaxy/graveyard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_image.h"
#include "platform/null_backend.h"
#include "support/test_support.h"

namespace {

GraveRecord Grave(uint32_t score, uint32_t gameId) {
  GraveRecord g{};
  g.score = score;
  g.cause = 4;
  g.gameId = gameId;
  std::snprintf(g.pilotName, sizeof g.pilotName, "Pilot %u", gameId);
  g.character = gameId % 6;
  return g;
}

void ClearGraveyard() { std::memset(gGraveyard, 0, sizeof gGraveyard); }

std::vector<uint32_t> Ids(uint32_t n) {
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < n; ++i) ids.push_back(gGraveyard[i].gameId);
  return ids;
}

TEST(Graveyard, FilingOrdersByScoreAndKeepsTheHundredBest) {
  ClearGraveyard();
  // An empty slot scores 0, so a career without earnings is never filed.
  EXPECT_FALSE(FileGrave(Grave(0, 1)));
  EXPECT_EQ(gGraveyard[0].cause, 0u);

  struct Step {
    uint32_t score, id;
  };
  for (Step s : {Step{500, 10}, Step{900, 11}, Step{500, 12}, Step{700, 13}, Step{1, 14}})
    EXPECT_TRUE(FileGrave(Grave(s.score, s.id)));
  // Equal scores: the later grave stands behind the earlier one.
  EXPECT_EQ(Ids(6), (std::vector<uint32_t>{11, 13, 10, 12, 14, 0}));

  // A full graveyard: 100 graves of 100 down to 1 points.
  ClearGraveyard();
  for (uint32_t i = 0; i < kGraveyardSize; ++i) gGraveyard[i] = Grave(kGraveyardSize - i, 1000 + i);
  EXPECT_FALSE(FileGrave(Grave(1, 1)));   // not strictly above the last
  EXPECT_EQ(gGraveyard[99].gameId, 1099u);
  EXPECT_TRUE(FileGrave(Grave(2, 2)));    // behind the 2 already there; the 1 falls out
  EXPECT_EQ(gGraveyard[98].gameId, 1098u);
  EXPECT_EQ(gGraveyard[99].gameId, 2u);
  EXPECT_TRUE(FileGrave(Grave(0xFFFFFFFFu, 3)));   // scores compare unsigned
  EXPECT_EQ(gGraveyard[0].gameId, 3u);
  EXPECT_EQ(gGraveyard[1].gameId, 1000u);
  EXPECT_EQ(gGraveyard[99].gameId, 1098u);
}

// The image of a graveyard file, record i from graves[i] (the rest empty slots).
std::vector<uint8_t> FileOf(const std::vector<GraveRecord>& graves) {
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  for (uint32_t i = 0; i < kGraveyardSize; ++i) WriteGraveRecord(w, i < graves.size() ? graves[i] : GraveRecord{});
  return bytes;
}

class GraveyardFile : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeGameDirectoryHere();
    std::memset(gGraveyard, 0x55, sizeof gGraveyard);
  }
  void TearDown() override {
    ClearNullBackendFileFaults();
    ClearGraveyard();
  }
  void MakeGameDirectoryHere() { dir.Write("Data/.keep", ""); }
  bool Empty() const {
    for (const GraveRecord& g : gGraveyard)
      if (g.score || g.cause || g.gameId || g.pilotName[0]) return false;
    return true;
  }
  ScratchFolder dir;
};

TEST_F(GraveyardFile, MissingShortAndLongFiles) {
  const std::string good(reinterpret_cast<const char*>(FileOf({Grave(50, 7)}).data()), kGraveyardFileBytes);
  struct Case {
    const char* name;
    std::string bytes;   // empty: no file
  };
  const Case cases[] = {
      {"missing", ""},
      {"one byte", "x"},
      {"one record short", good.substr(0, kGraveyardFileBytes - 568)},
      {"one byte short", good.substr(0, kGraveyardFileBytes - 1)},
      {"one byte long", good + "x"},
      {"far too long", good + std::string(100000, '\x02')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove("Data/Graveyard.dat");
    std::remove("Data/Graveyard.dat.bad");
    if (!c.bytes.empty()) dir.Write("Data/Graveyard.dat", c.bytes);
    std::memset(gGraveyard, 0x55, sizeof gGraveyard);
    LoadGraveyard();
    EXPECT_TRUE(Empty());
    // The odd file is kept aside as it was, and the next write makes a fresh one.
    if (c.bytes.empty()) {
      EXPECT_FALSE(dir.Exists("Data/Graveyard.dat.bad"));
    } else {
      EXPECT_EQ(dir.Read("Data/Graveyard.dat.bad"), c.bytes);
      EXPECT_FALSE(dir.Exists("Data/Graveyard.dat"));
    }
    ASSERT_TRUE(SaveGraveyard());
    EXPECT_EQ(dir.Read("Data/Graveyard.dat"), std::string(kGraveyardFileBytes, '\0'));
  }
  // A file of the right size is used as it stands.
  dir.Write("Data/Graveyard.dat", good);
  LoadGraveyard();
  EXPECT_EQ(gGraveyard[0].gameId, 7u);
  EXPECT_STREQ(gGraveyard[0].pilotName, "Pilot 7");
}

TEST_F(GraveyardFile, HostileRecordsBecomeEmptySlotsAndTheRestIsSorted) {
  std::vector<GraveRecord> graves;
  graves.push_back(Grave(10, 1));
  GraveRecord badCause = Grave(99999, 2);
  badCause.cause = 10;
  graves.push_back(badCause);
  graves.push_back(Grave(30, 3));
  GraveRecord badCharacter = Grave(88888, 4);
  badCharacter.character = 6;
  graves.push_back(badCharacter);
  graves.push_back(Grave(30, 5));
  graves.push_back(Grave(20, 6));
  std::vector<uint8_t> bytes = FileOf(graves);
  // Names with no end in the file: every byte of both fields set.
  std::memset(&bytes[568 * 5 + 0x0c], 'N', 256);
  std::memset(&bytes[568 * 5 + 0x110], 'K', 256);
  dir.Write("Data/Graveyard.dat", bytes);
  LoadGraveyard();
  EXPECT_EQ(Ids(5), (std::vector<uint32_t>{3, 5, 6, 1, 0}));
  EXPECT_EQ(std::strlen(gGraveyard[2].pilotName), 255u);
  EXPECT_EQ(std::strlen(gGraveyard[2].killerName), 255u);
  for (uint32_t i = 4; i < kGraveyardSize; ++i) EXPECT_EQ(gGraveyard[i].score, 0u) << i;
  // What was read is what is written back: the hostile slots are gone for good.
  ASSERT_TRUE(SaveGraveyard());
  const std::string written = dir.Read("Data/Graveyard.dat");
  ASSERT_EQ(written.size(), kGraveyardFileBytes);
  EXPECT_EQ(written.find("Pilot 2"), std::string::npos);
  EXPECT_EQ(written.find("Pilot 4"), std::string::npos);
  EXPECT_NE(written.find("Pilot 3"), std::string::npos);
}

TEST_F(GraveyardFile, AFileThatCannotBeReadIsNeitherUsedNorReplaced) {
  const std::vector<uint8_t> good = FileOf({Grave(50, 7)});
  dir.Write("Data/Graveyard.dat", good);
  SetNullBackendFileFault("Data\\Graveyard.dat", EACCES, -1);
  testing::internal::CaptureStderr();
  LoadGraveyard();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be read"), std::string::npos);
  EXPECT_TRUE(Empty());
  gGraveyard[0] = Grave(1, 1);
  EXPECT_FALSE(SaveGraveyard());
  ClearNullBackendFileFaults();
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), std::string(good.begin(), good.end()));
  EXPECT_FALSE(dir.Exists("Data/Graveyard.dat.bad"));
}

}  // namespace
