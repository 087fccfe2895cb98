// The graveyard: which graves are filed and where, and what start-up makes of the file on disk
// (missing, short, long, hostile, unreadable).
#include "galaxy/graveyard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_image.h"
#include "platform/files.h"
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
    // The odd file is kept aside as it was, and the next grave makes a fresh one.
    if (c.bytes.empty()) {
      EXPECT_FALSE(dir.Exists("Data/Graveyard.dat.bad"));
    } else {
      EXPECT_EQ(dir.Read("Data/Graveyard.dat.bad"), c.bytes);
      EXPECT_FALSE(dir.Exists("Data/Graveyard.dat"));
    }
    ASSERT_TRUE(SaveGraveyard());   // nothing new: nothing written
    EXPECT_FALSE(dir.Exists("Data/Graveyard.dat"));
    EXPECT_TRUE(FileNewGrave(Grave(50, 7)));
    ASSERT_TRUE(SaveGraveyard());
    EXPECT_EQ(dir.Read("Data/Graveyard.dat"), good);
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
  // The next write leaves them out: the hostile slots are gone for good.
  EXPECT_TRUE(FileNewGrave(Grave(25, 8)));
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
  EXPECT_TRUE(FileNewGrave(Grave(1, 1)));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveGraveyard());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Data/Graveyard.dat could not be read (it cannot be opened for reading: Permission denied); it is left as it is, without the 1 grave filed in this run."),
            std::string::npos);
  ClearNullBackendFileFaults();
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), std::string(good.begin(), good.end()));
  EXPECT_FALSE(dir.Exists("Data/Graveyard.dat.bad"));
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The graves in Data\Graveyard.dat, in file order, up to the first empty slot.
std::vector<GraveRecord> GravesOnDisk() {
  std::vector<uint8_t> bytes;
  std::vector<GraveRecord> graves;
  EXPECT_EQ(ReadWholeFile("Data\\Graveyard.dat", bytes, kGraveyardFileBytes), FileStatus::Ok);
  EXPECT_EQ(bytes.size(), kGraveyardFileBytes);
  ByteReader r(bytes.data(), bytes.size());
  GraveRecord g{};
  while (ReadGraveRecord(r, &g) && g.cause != kCauseNone) graves.push_back(g);
  return graves;
}

// Another copy of the game in the same folder writes the file while this one runs: a save adds
// only the graves of this run to the file as it then is, by game id, best score first.
TEST_F(GraveyardFile, ASaveAddsThisRunsGravesToTheFileAsItIsNow) {
  struct Case {
    const char* name;
    std::vector<GraveRecord> atStart;   // the file this run read at start-up
    std::vector<GraveRecord> meanwhile; // the file another copy left before the save
    std::vector<GraveRecord> filed;     // this run's graves
    std::vector<uint32_t> want;         // the file's game ids afterwards, best first
  };
  const Case cases[] = {
      {"a grave filed meanwhile stays beside this run's",
       {Grave(700, 1)}, {Grave(900, 2), Grave(700, 1), Grave(500, 3)}, {Grave(600, 4)}, {2, 1, 4, 3}},
      {"equal scores: this run's grave behind the one there",
       {}, {Grave(600, 2)}, {Grave(600, 4)}, {2, 4}},
      {"a grave gone from the file stays gone",
       {Grave(700, 1), Grave(300, 5)}, {Grave(900, 2), Grave(700, 1)}, {Grave(100, 4)}, {2, 1, 4}},
      {"one career, two graves: the higher score stays",
       {}, {Grave(800, 6), Grave(400, 7)}, {Grave(500, 7), Grave(700, 6)}, {6, 7}},
      {"two graves of this run",
       {}, {Grave(500, 2)}, {Grave(900, 8), Grave(100, 9)}, {8, 2, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("Data/Graveyard.dat", FileOf(c.atStart));
    LoadGraveyard();
    dir.Write("Data/Graveyard.dat", FileOf(c.meanwhile));
    for (const GraveRecord& g : c.filed) FileNewGrave(g);
    ASSERT_TRUE(SaveGraveyard());
    const std::vector<GraveRecord> file = GravesOnDisk();
    std::vector<uint32_t> ids;
    for (const GraveRecord& g : file) {
      ids.push_back(g.gameId);
      // A career's two graves leave the better one.
      if (g.gameId == 6) {
        EXPECT_EQ(g.score, 800u);
      }
      if (g.gameId == 7) {
        EXPECT_EQ(g.score, 500u);
      }
    }
    EXPECT_EQ(ids, c.want);
    // The title shows what the file now holds.
    EXPECT_EQ(Ids(static_cast<uint32_t>(ids.size())), ids);
    EXPECT_EQ(UnsavedGraveCount(), 0u);
  }
}

// Waits for the copy's status: true when it exited 0, the copy's way of saying its graves are
// on disk.
bool SaysKept(pid_t copy) {
  int status = 0;
  EXPECT_EQ(::waitpid(copy, &status, 0), copy);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits until the pipe is closed: every copy goes on at once.
void AwaitGo(int fd) {
  char none;
  while (::read(fd, &none, 1) < 0 && errno == EINTR) {
  }
}

struct RaceCount {
  uint32_t lost = 0;          // trials that lost a grave
  uint32_t falselyKept = 0;   // copies that said their grave was kept when it was not on disk
};

// Two copies of the game in one folder file a grave each at the same moment, trials times: each
// read the file at its start, and each adds its grave to the file as it then is. otherUser: the
// copies run as another user than the one who made the folder's files (root's test only).
RaceCount TwoCopiesFilingAtOnce(ScratchFolder& dir, uint32_t trials, bool otherUser) {
  RaceCount count;
  for (uint32_t trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE(trial);
    // Earlier careers in the file: the merge has something to keep as well.
    dir.Write("Data/Graveyard.dat", FileOf({Grave(900, 1), Grave(100, 2)}));
    int go[2];
    EXPECT_EQ(::pipe(go), 0);
    pid_t copies[2];
    for (uint32_t k = 0; k < 2; ++k) {
      copies[k] = ::fork();
      EXPECT_GE(copies[k], 0);
      if (copies[k] == 0) {
        ::close(go[1]);
        if (otherUser && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        LoadGraveyard();
        AwaitGo(go[0]);
        FileNewGrave(Grave(500 + k, 10 + k));
        ::_exit(SaveGraveyard() ? 0 : 1);
      }
    }
    ::close(go[0]);
    ::close(go[1]);
    bool kept[2];
    for (uint32_t k = 0; k < 2; ++k) kept[k] = SaysKept(copies[k]);
    std::vector<uint32_t> ids;
    for (const GraveRecord& g : GravesOnDisk()) ids.push_back(g.gameId);
    const bool whole = ids == std::vector<uint32_t>{1, 11, 10, 2};
    count.lost += !whole;
    EXPECT_TRUE(whole) << testing::PrintToString(ids);
    for (uint32_t k = 0; k < 2; ++k) {
      EXPECT_TRUE(kept[k]) << "copy " << k << " says its grave is not on disk";
      const bool there = std::find(ids.begin(), ids.end(), 10 + k) != ids.end();
      count.falselyKept += kept[k] && !there;
    }
  }
  return count;
}

// The second copy's read waits for the first one's rename, so neither grave is lost, in any
// trial.
TEST_F(GraveyardFile, TwoCopiesFilingAtOnceBothKeepTheirGraves) {
  const RaceCount c = TwoCopiesFilingAtOnce(dir, 50, false);
  EXPECT_EQ(c.lost, 0u) << "trials of 50 that lost a grave";
  EXPECT_EQ(c.falselyKept, 0u);
}

// A lock file that cannot be opened for writing: another user's, a folder, a FIFO, a link (to a
// file outside, never followed). The copies lock the Data folder instead, and keep both graves.
TEST_F(GraveyardFile, ALockFileThatCannotBeWrittenStillKeepsTwoCopiesApart) {
  const bool root = ::geteuid() == 0;
  // As root the copies run as nobody, who may write the folder but not root's lock file; as
  // another user the lock file is made read-only.
  if (root) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod("Data", 0777), 0);
  }
  dir.Write("Outside.dat", "not a lock");
  struct Form {
    const char* name;
    void (*make)();
  };
  const Form forms[] = {
      {"another user's file, mode 0644",
       [] {
         std::fclose(std::fopen("Data/Graveyard.dat.lock", "w"));
         ::chmod("Data/Graveyard.dat.lock", ::geteuid() == 0 ? 0644 : 0444);
       }},
      {"a folder", [] { ::mkdir("Data/Graveyard.dat.lock", 0755); }},
      {"a FIFO", [] { ::mkfifo("Data/Graveyard.dat.lock", 0644); }},
      {"a link", [] { ::symlink("../Outside.dat", "Data/Graveyard.dat.lock"); }},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    f.make();
    const RaceCount c = TwoCopiesFilingAtOnce(dir, 50, root);
    EXPECT_EQ(c.lost, 0u) << "trials of 50 that lost a grave";
    EXPECT_EQ(c.falselyKept, 0u);
    std::error_code ec;
    std::filesystem::remove_all("Data/Graveyard.dat.lock", ec);
  }
  EXPECT_EQ(dir.Read("Outside.dat"), "not a lock");
}

// A copy that holds the lock longer than the other waits (a slow disk here; a copy stopped in
// a debugger or by Ctrl+Z alike), in the middle of its read, merge and rename: the waiting copy
// writes nothing over it, keeps its grave waiting, and files it at its next write (here its
// shut-down, once the holder is done). 50 trials side by side, each in a folder of its own.
TEST_F(GraveyardFile, ACopyHoldingTheLockTooLongIsNotWrittenOverAndTheOtherFilesLater) {
  constexpr uint32_t kTrials = 50;
  std::vector<std::string> folders;
  for (uint32_t t = 0; t < kTrials; ++t) {
    folders.push_back(dir.path() + "/trial" + std::to_string(t));
    dir.Write("trial" + std::to_string(t) + "/Data/Graveyard.dat", FileOf({Grave(900, 1), Grave(100, 2)}));
  }
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  // Exit codes of the waiting copy: 0 its grave kept at shut-down, bit 0 not kept, bit 1 its
  // game-over write went ahead while the holder held the lock.
  std::vector<pid_t> holders, waiters;
  for (uint32_t t = 0; t < kTrials; ++t) {
    for (uint32_t k = 0; k < 2; ++k) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid != 0) {
        (k == 0 ? holders : waiters).push_back(pid);
        continue;
      }
      ::close(go[1]);
      if (::chdir(folders[t].c_str()) != 0) ::_exit(4);
      LoadGraveyard();
      AwaitGo(go[0]);
      if (k == 0) {
        SetNullBackendFlushDelay("Data\\Graveyard.dat", kGameFileLockWaitMs + 700);
        FileNewGrave(Grave(500, 10));
        ::_exit(SaveGraveyard() ? 0 : 1);
      }
      // Until the holder has the lock.
      for (uint32_t tries = 0, held = 0; !held; ++tries) {
        if (tries > 20000) ::_exit(5);
        const int fd = ::open("Data/Graveyard.dat.lock", O_RDONLY | O_CLOEXEC);
        held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (fd >= 0) ::close(fd);
        if (!held) ::usleep(1000);
      }
      FileNewGrave(Grave(501, 11));
      std::freopen("/dev/null", "w", stderr);   // the wait is said there, 50 times over
      const bool atGameOver = SaveGraveyard(GraveyardWrite::kGameOver);
      const bool atShutDown = SaveGraveyard(GraveyardWrite::kShutDown);
      ::_exit((atShutDown ? 0 : 1) | (atGameOver ? 2 : 0));
    }
  }
  ::close(go[0]);
  ::close(go[1]);
  uint32_t lost = 0, falselyKept = 0, wroteUnder = 0;
  for (uint32_t t = 0; t < kTrials; ++t) {
    SCOPED_TRACE(t);
    const bool holderKept = SaysKept(holders[t]);
    int status = 0;
    ASSERT_EQ(::waitpid(waiters[t], &status, 0), waiters[t]);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    wroteUnder += (code & 2) != 0;
    ASSERT_EQ(::chdir(folders[t].c_str()), 0);
    std::vector<uint32_t> ids;
    for (const GraveRecord& g : GravesOnDisk()) ids.push_back(g.gameId);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    const bool whole = ids == std::vector<uint32_t>{1, 11, 10, 2};
    lost += !whole;
    EXPECT_TRUE(whole) << testing::PrintToString(ids);
    EXPECT_TRUE(holderKept);
    EXPECT_EQ(code & 1, 0) << "the waiting copy says its grave is not on disk";
    const auto there = [&](uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    falselyKept += (holderKept && !there(10)) + ((code & 1) == 0 && !there(11));
  }
  EXPECT_EQ(lost, 0u) << "trials of " << kTrials << " that lost a grave";
  EXPECT_EQ(falselyKept, 0u);
  EXPECT_EQ(wroteUnder, 0u) << "game-over writes made while the other copy held the lock";
}

// The lock never had: nothing is written, the grave waits and is said to wait; at shut-down it
// is said to be lost, never kept. Once the lock is free the next write files it.
TEST_F(GraveyardFile, AGraveThatCannotBeWrittenUnderTheLockWaitsAndIsNeverSaidKept) {
  const std::vector<uint8_t> old = FileOf({Grave(700, 1)});
  dir.Write("Data/Graveyard.dat", old);
  LoadGraveyard();
  GameFileLock other;   // another copy, stopped while it holds the lock
  ASSERT_TRUE(LockGameFile("Data\\Graveyard.dat.lock", &other));
  FileNewGrave(Grave(800, 2));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveGraveyard());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Data/Graveyard.dat.lock could not be taken (another copy of the game held it too long); the 1 grave filed "
            "in this run waits, to go into Data/Graveyard.dat at the next game over or at shut-down.\n");
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(old));
  EXPECT_EQ(UnsavedGraveCount(), 1u);
  EXPECT_EQ(gGraveyard[0].gameId, 2u);   // the title still shows it
  FileNewGrave(Grave(750, 3));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveGraveyard(GraveyardWrite::kShutDown));
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "Data/Graveyard.dat.lock could not be taken (another copy of the game held it too long); the 2 graves filed "
      "in this run could not be written to Data/Graveyard.dat and are lost.\n");
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(old));
  UnlockGameFile(&other);
  ASSERT_TRUE(SaveGraveyard());
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(FileOf({Grave(800, 2), Grave(750, 3), Grave(700, 1)})));
  EXPECT_EQ(UnsavedGraveCount(), 0u);

  // Start-up meets a file of the wrong size while the lock is held: it is not set aside.
  dir.Write("Data/Graveyard.dat", "short");
  ASSERT_TRUE(LockGameFile("Data\\Graveyard.dat.lock", &other));
  testing::internal::CaptureStderr();
  LoadGraveyard();
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "could not be taken (another copy of the game held it too long) to set it aside"),
            std::string::npos);
  UnlockGameFile(&other);
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), "short");
  EXPECT_FALSE(dir.Exists("Data/Graveyard.dat.bad"));
  EXPECT_TRUE(Empty());
}

TEST_F(GraveyardFile, NothingNewWritesNothingAndTheTitlesSeeTheFileAsItIs) {
  // A file no shut-down of this program would write (out of order, a hostile slot): saving
  // without a new grave leaves every byte of it.
  GraveRecord hostile = Grave(5000, 3);
  hostile.cause = 77;
  const std::vector<uint8_t> odd = FileOf({Grave(10, 1), Grave(90, 2), hostile});
  dir.Write("Data/Graveyard.dat", odd);
  LoadGraveyard();
  ASSERT_TRUE(SaveGraveyard());
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(odd));

  // A grave below the cut changes nothing either: the file is not written, and the table in
  // memory becomes the file's.
  std::vector<GraveRecord> full;
  for (uint32_t i = 0; i < kGraveyardSize; ++i) full.push_back(Grave(1000 - i, 100 + i));
  dir.Write("Data/Graveyard.dat", FileOf(full));
  FileNewGrave(Grave(5, 9));
  ASSERT_TRUE(SaveGraveyard());
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(FileOf(full)));
  EXPECT_EQ(gGraveyard[99].gameId, 199u);
  // Above the cut: filed in place, the last falls out.
  FileNewGrave(Grave(950, 10));
  ASSERT_TRUE(SaveGraveyard());
  const std::vector<GraveRecord> file = GravesOnDisk();
  ASSERT_EQ(file.size(), kGraveyardSize);
  EXPECT_EQ(file[50].gameId, 150u);
  EXPECT_EQ(file[51].gameId, 10u);
  EXPECT_EQ(file[99].gameId, 198u);
}

TEST_F(GraveyardFile, AFileGoneOrSpoiledMeanwhileGivesWayToTheGraveyardThisRunKnows) {
  const std::vector<uint8_t> start = FileOf({Grave(700, 1), Grave(300, 5)});
  const std::vector<uint8_t> want = FileOf({Grave(700, 1), Grave(400, 4), Grave(300, 5)});
  for (const std::string& meanwhile : {std::string(), std::string("a few bytes")}) {
    SCOPED_TRACE(meanwhile.empty() ? "gone" : "spoiled");
    std::remove("Data/Graveyard.dat.bad");
    dir.Write("Data/Graveyard.dat", start);
    LoadGraveyard();
    std::remove("Data/Graveyard.dat");
    if (!meanwhile.empty()) dir.Write("Data/Graveyard.dat", meanwhile);
    FileNewGrave(Grave(400, 4));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(SaveGraveyard());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(want));
    if (meanwhile.empty()) {
      EXPECT_EQ(said, "");
      EXPECT_FALSE(dir.Exists("Data/Graveyard.dat.bad"));
    } else {
      EXPECT_NE(said.find("it was kept as Data/Graveyard.dat.bad"), std::string::npos) << said;
      EXPECT_EQ(dir.Read("Data/Graveyard.dat.bad"), meanwhile);
    }
  }
}

// A full disk: the write fails part-way. The old file stays whole, no temporary file is left,
// the reason is told, and the grave waits for the next save.
TEST_F(GraveyardFile, AFailedWriteIsToldAndTheGraveWaitsForTheNextSave) {
  const std::vector<uint8_t> old = FileOf({Grave(700, 1)});
  dir.Write("Data/Graveyard.dat", old);
  LoadGraveyard();
  FileNewGrave(Grave(800, 2));
  SetNullBackendWriteFault("Data\\Graveyard.dat", ENOSPC, 4096);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveGraveyard());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Data/Graveyard.dat could not be written (writing it failed: No space left on device); the old file is left as "
            "it is, without the 1 grave filed in this run.\n");
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(old));
  EXPECT_EQ(FindGameFiles("Data\\*.tmp-*"), std::vector<std::string>{});
  EXPECT_EQ(UnsavedGraveCount(), 1u);
  EXPECT_EQ(gGraveyard[0].gameId, 2u);   // the title still shows it

  // A temporary file the folder will not take (a folder of its name in the way).
  ClearNullBackendFileFaults();
  const std::string temp = "Data/Graveyard.dat.tmp-" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(temp.c_str(), 0755), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveGraveyard());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Data/Graveyard.dat could not be written (its temporary file could not be created: Is a directory)"),
            std::string::npos);
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(old));
  ASSERT_EQ(::rmdir(temp.c_str()), 0);

  // Room again: the waiting grave goes in.
  ASSERT_TRUE(SaveGraveyard());
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(FileOf({Grave(800, 2), Grave(700, 1)})));
  EXPECT_EQ(UnsavedGraveCount(), 0u);
}

}  // namespace
