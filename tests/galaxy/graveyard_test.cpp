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
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_image.h"
#include "platform/file_lock.h"
#include "platform/file_lock_seams.h"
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
    SetFileLockCallForTests(nullptr);
    SetFileSystemKindCallForTests(nullptr);
    SetGameFileLockWaitForTests(0);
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

// The image of a file of loose graves as the game writes one: tag, count, checksum, records.
std::string LooseFileOf(const std::vector<GraveRecord>& graves) {
  std::vector<uint8_t> records;
  ByteWriter rw(records);
  for (const GraveRecord& g : graves) WriteGraveRecord(rw, g);
  uint32_t sum = 2166136261u;
  for (uint8_t b : records) sum = (sum ^ b) * 16777619u;
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  w.Bytes("KDGRAVES", 8);
  w.U32(static_cast<uint32_t>(graves.size()));
  w.U32(sum);
  w.Bytes(records.data(), records.size());
  return Text(bytes);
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
RaceCount TwoCopiesFilingAtOnce(uint32_t trials, bool otherUser) {
  RaceCount count;
  for (uint32_t trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE(trial);
    // Earlier careers in the file (of the folder the test is in): the merge has something to
    // keep as well.
    const std::vector<uint8_t> start = FileOf({Grave(900, 1), Grave(100, 2)});
    std::FILE* f = std::fopen("Data/Graveyard.dat", "wb");
    EXPECT_TRUE(f && std::fwrite(start.data(), 1, start.size(), f) == start.size());
    if (f) std::fclose(f);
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
  const RaceCount c = TwoCopiesFilingAtOnce(50, false);
  EXPECT_EQ(c.lost, 0u) << "trials of 50 that lost a grave";
  EXPECT_EQ(c.falselyKept, 0u);
}

// A lock file that cannot be opened for writing: another user's, a folder, a FIFO, a link (to a
// file outside, never followed). The copies lock the Data folder instead, and keep both graves.
// The forms run side by side, each in a folder of its own.
TEST_F(GraveyardFile, ALockFileThatCannotBeWrittenStillKeepsTwoCopiesApart) {
  const bool root = ::geteuid() == 0;
  // As root the copies run as nobody, who may write the folder but not root's lock file; as
  // another user the lock file is made read-only.
  if (root) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  }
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
  constexpr uint32_t kTrials = 50;
  std::vector<pid_t> copies;
  for (uint32_t f = 0; f < std::size(forms); ++f) {
    const std::string name = "form" + std::to_string(f);
    dir.Write(name + "/Data/.keep", "");
    dir.Write(name + "/Outside.dat", "not a lock");
    if (root) {
      ASSERT_EQ(::chmod((name + "/Data").c_str(), 0777), 0);
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid != 0) {
      copies.push_back(pid);
      continue;
    }
    // Exit code: the trials that lost a grave (up to 100), 128 a copy said kept what the file
    // lacks.
    if (::chdir(name.c_str()) != 0) ::_exit(255);
    forms[f].make();
    const RaceCount c = TwoCopiesFilingAtOnce(kTrials, root);
    ::_exit(static_cast<int>(std::min<uint32_t>(c.lost, 100)) | (c.falselyKept ? 128 : 0));
  }
  for (uint32_t f = 0; f < copies.size(); ++f) {
    SCOPED_TRACE(forms[f].name);
    int status = 0;
    ASSERT_EQ(::waitpid(copies[f], &status, 0), copies[f]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 127, 0) << "trials of " << kTrials << " that lost a grave";
    EXPECT_EQ(WEXITSTATUS(status) & 128, 0) << "a copy said its grave kept when the file lacks it";
    EXPECT_EQ(dir.Read("form" + std::to_string(f) + "/Outside.dat"), "not a lock");
  }
}

// The longest wait for another copy in the tests that make a copy wait it out: long enough for
// a busy machine's fork, short beside the game's 3 s.
constexpr uint32_t kShortWaitMs = 250;

// The graves kept in files of their own in Data.
std::vector<std::string> LooseGraveFiles() { return FindGameFiles("Data\\Graveyard-*.grave"); }

// A file system that grants no lock (a network mount without its lock service).
int NothingLocks(int, int) {
  errno = EOPNOTSUPP;
  return -1;
}

// Removes what a trial left in Data but the placeholder, and writes the graveyard it starts from.
void NewTrialFolder(const std::vector<uint8_t>& graveyard) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("Data", ec))
    if (e.path().filename() != ".keep") std::filesystem::remove_all(e.path(), ec);
  std::FILE* f = std::fopen("Data/Graveyard.dat", "wb");
  if (f) {
    std::fwrite(graveyard.data(), 1, graveyard.size(), f);
    std::fclose(f);
  }
}

std::vector<uint32_t> IdsOnDisk() {
  std::vector<uint32_t> ids;
  for (const GraveRecord& g : GravesOnDisk()) ids.push_back(g.gameId);
  return ids;
}

bool Holds(const std::vector<uint32_t>& ids, uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The game ids the title's graveyard shows, up to the first empty slot.
std::vector<uint32_t> IdsShown() {
  std::vector<uint32_t> ids;
  for (const GraveRecord& g : gGraveyard) {
    if (g.cause == kCauseNone) break;
    ids.push_back(g.gameId);
  }
  return ids;
}

// A start of a copy of the game with the given lock call, in this process: what it says is
// dropped.
void StartWith(FileLockCall call) {
  SetFileLockCallForTests(call);
  testing::internal::CaptureStderr();
  LoadGraveyard();
  testing::internal::GetCapturedStderr();
  SetFileLockCallForTests(nullptr);
}

// Copies of the game in the trial's folder, waiting at the go: each starts with its lock call,
// then at the go files its graves, one game over each, and shuts down; exit 0 when every save
// said its graves kept. Returns their pids; the go is given by closing *go.
std::vector<pid_t> CopiesFilingAtTheGo(const std::vector<FileLockCall>& calls, uint32_t gravesEach, int* go) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  std::vector<pid_t> copies;
  for (uint32_t k = 0; k < calls.size(); ++k) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFds[1]);
      ::alarm(60);   // a copy that waits on without end is ended, and counted so
      std::freopen("/dev/null", "w", stderr);
      SetFileLockCallForTests(calls[k]);
      LoadGraveyard();
      AwaitGo(pipeFds[0]);
      bool kept = true;
      for (uint32_t i = 0; i < gravesEach; ++i) {
        FileNewGrave(Grave(1000 + 10 * (k + 1) + i, 10 * (k + 1) + i));
        kept = SaveGraveyard(GraveyardWrite::kGameOver) && kept;
      }
      kept = SaveGraveyard(GraveyardWrite::kShutDown) && kept;
      ::_exit(kept ? 0 : 1);
    }
    copies.push_back(pid);
  }
  ::close(pipeFds[0]);
  *go = pipeFds[1];
  return copies;
}

// Waits for the copies; how many said their graves kept.
uint32_t CopiesSayingKept(const std::vector<pid_t>& copies) {
  uint32_t kept = 0;
  for (const pid_t pid : copies) kept += pid > 0 && SaysKept(pid);
  return kept;
}

constexpr uint32_t kRaceTrials = 20;

// Where no lock is granted, three copies file five graves each at one instant: none writes
// Graveyard.dat (nor anything but new grave files of its own), every grave is in one, a start
// of any of them shows them all, and a copy granted the lock then merges them all once, removes
// the files, and files no grave twice.
TEST_F(GraveyardFile, WhereNoLockIsGrantedEveryCopyKeepsItsGravesInFilesOfItsOwn) {
  constexpr uint32_t kCopies = 3, kGravesEach = 5;
  const std::vector<uint8_t> start = FileOf({Grave(5000, 1), Grave(10, 2)});
  std::vector<uint32_t> want = {1};
  for (uint32_t k = kCopies; k > 0; --k)
    for (uint32_t i = kGravesEach; i > 0; --i) want.push_back(10 * k + i - 1);
  want.push_back(2);
  uint32_t lostShown = 0, lostMerged = 0, notKept = 0, written = 0, strays = 0, twice = 0, left = 0, remerged = 0;
  for (uint32_t t = 0; t < kRaceTrials; ++t) {
    SCOPED_TRACE(t);
    NewTrialFolder(start);
    int go = -1;
    const std::vector<pid_t> copies =
        CopiesFilingAtTheGo(std::vector<FileLockCall>(kCopies, &NothingLocks), kGravesEach, &go);
    ASSERT_EQ(copies.size(), kCopies);
    ::close(go);
    notKept += kCopies - CopiesSayingKept(copies);
    std::vector<uint8_t> now;
    written += ReadWholeFile("Data\\Graveyard.dat", now, kGraveyardFileBytes) != FileStatus::Ok || now != start;
    for (const std::string& name : FindGameFiles("Data\\*"))
      strays += name != ".keep" && name != "Graveyard.dat" && name != "Graveyard.dat.lock" &&
                !WildcardMatch("Graveyard-*.grave", name.c_str());
    StartWith(&NothingLocks);
    for (const uint32_t id : want) lostShown += !Holds(IdsShown(), id);
    StartWith(nullptr);
    const std::vector<uint32_t> merged = IdsOnDisk();
    for (const uint32_t id : want) lostMerged += !Holds(merged, id);
    twice += merged.size() - std::min(merged.size(), want.size());
    left += static_cast<uint32_t>(LooseGraveFiles().size());
    std::vector<uint8_t> before, after;
    ReadWholeFile("Data\\Graveyard.dat", before, kGraveyardFileBytes);
    StartWith(nullptr);
    ReadWholeFile("Data\\Graveyard.dat", after, kGraveyardFileBytes);
    remerged += before != after;
  }
  const uint32_t graves = kRaceTrials * kCopies * kGravesEach;
  EXPECT_EQ(lostShown, 0u) << "graves of " << graves << " not shown by a start without the lock";
  EXPECT_EQ(lostMerged, 0u) << "graves of " << graves << " not in Graveyard.dat after a start with the lock";
  EXPECT_EQ(notKept, 0u) << "copies that said a grave was not kept";
  EXPECT_EQ(written, 0u) << "trials whose Graveyard.dat a copy without the lock changed";
  EXPECT_EQ(strays, 0u) << "files but graves of their own that copies without the lock left";
  EXPECT_EQ(twice, 0u) << "graves filed twice";
  EXPECT_EQ(left, 0u) << "grave files left after the merge";
  EXPECT_EQ(remerged, 0u) << "trials whose next start changed the merged file";
}

// A network mount, as NFS grants locks: a folder's flock granted by this host alone (so it binds
// no copy of another), a lock file's refused on a descriptor open for reading only.
int NetworkLocks(int fd, int operation) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return ::flock(fd, operation);
}
FileSystemKind NetworkMount(int) { return FileSystemKind::kNetwork; }

// Two users, each on a host of their own, share a game folder on a network mount, and file a
// grave each at one instant (each write slowed after its bytes, so that they overlap): the lock
// file the game makes locks for both, and an older build's, which the other user opens for
// reading only, leaves that user without the lock, whose grave goes to a file of its own. No
// grave is lost, both copies say kept, and the next copy with the lock merges every grave.
TEST_F(GraveyardFile, TwoUsersOnANetworkMountLoseNoGrave) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users need root's test";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod("Data", 0777), 0);
  const std::vector<uint8_t> start = FileOf({Grave(5000, 1), Grave(10, 2)});
  struct Form {
    const char* name;
    bool olderLockFile;   // root's, mode 0644, as an older build left it
  };
  for (const Form form : {Form{"the lock file the game makes", false}, Form{"an older build's lock file", true}}) {
    SCOPED_TRACE(form.name);
    uint32_t lost = 0, notKept = 0, left = 0;
    for (uint32_t t = 0; t < kRaceTrials; ++t) {
      SCOPED_TRACE(t);
      NewTrialFolder(start);
      if (form.olderLockFile) {
        dir.Write("Data/Graveyard.dat.lock", "");
        ASSERT_EQ(::chmod("Data/Graveyard.dat.lock", 0644), 0);
      } else {
        GameFileLock made;   // made by root's copy
        ASSERT_TRUE(LockGameFile("Data\\Graveyard.dat.lock", &made));
        UnlockGameFile(&made);
      }
      int go[2];
      ASSERT_EQ(::pipe(go), 0);
      std::vector<pid_t> copies;
      for (uint32_t k = 0; k < 2; ++k) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
          ::close(go[1]);
          ::alarm(60);
          std::freopen("/dev/null", "w", stderr);
          if (k == 1 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
          SetFileSystemKindCallForTests(&NetworkMount);
          SetFileLockCallForTests(&NetworkLocks);
          SetNullBackendFlushDelay("Data\\Graveyard.dat", 50);
          LoadGraveyard();
          AwaitGo(go[0]);
          FileNewGrave(Grave(1000 + 10 * (k + 1), 10 * (k + 1)));
          const bool kept = SaveGraveyard(GraveyardWrite::kGameOver);
          ::_exit(SaveGraveyard(GraveyardWrite::kShutDown) && kept ? 0 : 1);
        }
        copies.push_back(pid);
      }
      ::close(go[0]);
      ::close(go[1]);
      notKept += 2 - CopiesSayingKept(copies);
      SetFileSystemKindCallForTests(&NetworkMount);
      StartWith(&NetworkLocks);
      SetFileSystemKindCallForTests(nullptr);
      const std::vector<uint32_t> merged = IdsOnDisk();
      lost += merged != std::vector<uint32_t>{1, 20, 10, 2};
      left += static_cast<uint32_t>(LooseGraveFiles().size());
    }
    EXPECT_EQ(lost, 0u) << "trials of " << kRaceTrials << " that lost a grave";
    EXPECT_EQ(notKept, 0u) << "copies that said a grave was not kept";
    EXPECT_EQ(left, 0u) << "grave files the locking copy left unmerged";
  }
}

// A copy granted the lock beside one refused it (a network server's own copy beside a client
// without the lock service), filing at one instant: the one merges into Graveyard.dat, the
// other keeps its grave in a file of its own, and neither grave is lost.
TEST_F(GraveyardFile, ACopyGrantedTheLockBesideOneRefusedItLosesNoGrave) {
  const std::vector<uint8_t> start = FileOf({Grave(5000, 1), Grave(10, 2)});
  uint32_t lost = 0, notKept = 0, lockedNotInFile = 0;
  for (uint32_t t = 0; t < kRaceTrials; ++t) {
    SCOPED_TRACE(t);
    NewTrialFolder(start);
    int go = -1;
    const std::vector<pid_t> copies = CopiesFilingAtTheGo({nullptr, &NothingLocks}, 1, &go);
    ASSERT_EQ(copies.size(), 2u);
    ::close(go);
    notKept += 2 - CopiesSayingKept(copies);
    lockedNotInFile += !Holds(IdsOnDisk(), 10);
    StartWith(&NothingLocks);
    const std::vector<uint32_t> shown = IdsShown();
    StartWith(nullptr);
    const std::vector<uint32_t> merged = IdsOnDisk();
    const bool whole = shown == std::vector<uint32_t>{1, 20, 10, 2} && merged == shown;
    lost += !whole;
    EXPECT_TRUE(whole) << testing::PrintToString(shown) << " " << testing::PrintToString(merged);
  }
  EXPECT_EQ(lost, 0u) << "trials of " << kRaceTrials << " that lost a grave";
  EXPECT_EQ(notKept, 0u) << "copies that said a grave was not kept";
  EXPECT_EQ(lockedNotInFile, 0u) << "trials whose locked copy's grave was not in Graveyard.dat";
}

// No lock granted and a Data folder that cannot be written: no file of its own can take the
// grave, so it waits at the game over and is said lost at shut-down, never said kept, and no
// lock is waited for.
TEST_F(GraveyardFile, WhereNoLockIsGrantedAGraveNoFileCanTakeIsSaidLostWithNoWait) {
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::vector<uint8_t> old = FileOf({Grave(700, 1)});
  dir.Write("Data/Graveyard.dat", old);
  dir.Write("Data/Graveyard-waiting.grave", LooseFileOf({Grave(750, 3)}));
  const CopyRun run = RunCopyKeepingStderr([] {
    SetFileLockCallForTests(&NothingLocks);
    SetGameFileLockWaitForTests(30000);   // a refusal waited out would take this long
    const auto start = std::chrono::steady_clock::now();
    LoadGraveyard();
    const bool shown = IdsShown() == std::vector<uint32_t>{3, 1};
    FileNewGrave(Grave(800, 2));
    const bool atGameOver = SaveGraveyard(GraveyardWrite::kGameOver);
    const bool atShutDown = SaveGraveyard(GraveyardWrite::kShutDown);
    const bool waited = std::chrono::steady_clock::now() - start > std::chrono::seconds(15);
    return (shown ? 0 : 1) | (atGameOver ? 2 : 0) | (atShutDown ? 4 : 0) | (waited ? 8 : 0);
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0)
      << "1: the waiting grave not shown, 2 or 4: this run's grave said kept, 8: the refusal waited out";
  const std::string lock =
      "Data/Graveyard.dat.lock could not be taken (this file system grants no lock: Operation not "
      "supported)";
  const std::string nor = lock +
                          ", nor the 1 grave filed in this run kept in a file of its own (its temporary file could not "
                          "be created: Permission denied); ";
  EXPECT_EQ(run.said, lock +
                          "; where no lock is granted, graves are kept in files of their own in Data, shown with the "
                          "rest, and merged into Data/Graveyard.dat by the next copy of the game that is granted the "
                          "lock.\n" +
                          nor + "it waits, to go into a file of its own at the next game over or at shut-down.\n" +
                          nor + "it could not be written to Data/Graveyard.dat and is lost.\n");
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(old));
  EXPECT_EQ(dir.Read("Data/Graveyard-waiting.grave"), LooseFileOf({Grave(750, 3)}));
}

// While graves wait in files of their own (another copy holds the lock; the Data folder cannot be
// written), the title shows them with the rest, nothing is changed on disk (a damaged loose file
// is not set aside without the lock), and what keeps them is said once a run, not at every save.
TEST_F(GraveyardFile, GravesWaitingInFilesOfTheirOwnAreShownAndWhatKeepsThemIsSaidOnce) {
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  struct Case {
    const char* name;
    bool lockHeld;   // by another copy; else the folder cannot be written
    std::string said;
  };
  const Case cases[] = {
      {"the lock held by another copy", true,
       "Data/Graveyard.dat.lock could not be taken (another copy of the game held it too long); the graves kept in "
       "files of their own in Data wait for a copy of the game that holds it.\n"},
      {"a folder that cannot be written", false,
       "Data/Graveyard.dat could not be written (its temporary file could not be created: Permission denied); the old "
       "file is left as it is, and the graves kept in files of their own wait for the next write.\n"},
  };
  const std::string file = Text(FileOf({Grave(700, 1)}));
  const std::string waiting = LooseFileOf({Grave(800, 2), Grave(600, 3)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("Data/Graveyard.dat", file);
    dir.Write("Data/Graveyard-waiting.grave", waiting);
    if (c.lockHeld) dir.Write("Data/Graveyard-damaged.grave", "KDGRAVES");
    GameFileLock other;
    if (c.lockHeld) {
      ASSERT_TRUE(LockGameFile("Data\\Graveyard.dat.lock", &other));
    }
    const CopyRun run = RunCopyKeepingStderr(
        [] {
          SetGameFileLockWaitForTests(kShortWaitMs);
          LoadGraveyard();
          const bool shown = Ids(4) == std::vector<uint32_t>{2, 1, 3, 0};
          const bool saved = SaveGraveyard() && SaveGraveyard(GraveyardWrite::kShutDown);
          return (shown ? 0 : 1) | (saved ? 0 : 2);
        },
        !c.lockHeld);
    const std::string& text = run.said;
    const int status = run.status;
    UnlockGameFile(&other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the waiting graves not shown, 2: a save said a grave is missing";
    EXPECT_EQ(text, c.said);
    EXPECT_EQ(dir.Read("Data/Graveyard.dat"), file);
    EXPECT_EQ(dir.Read("Data/Graveyard-waiting.grave"), waiting);
    if (c.lockHeld) {
      EXPECT_EQ(dir.Read("Data/Graveyard-damaged.grave"), "KDGRAVES");
    }
    // Once the lock can be had, the next start merges them.
    std::remove("Data/Graveyard-damaged.grave");
    testing::internal::CaptureStderr();
    LoadGraveyard();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(FileOf({Grave(800, 2), Grave(700, 1), Grave(600, 3)})));
    EXPECT_EQ(LooseGraveFiles(), std::vector<std::string>{});
  }
}

// A copy stopped (Ctrl+Z, a debugger) while it holds the lock, through the other copy's whole
// run and shut-down: the other's grave goes to a file of its own and is in Graveyard.dat, shown
// by the title, after the next start. 20 trials side by side, each in a folder of its own.
TEST_F(GraveyardFile, AGraveFiledWhileAnotherCopyIsStoppedHoldingTheLockIsInTheFileAfterTheNextStart) {
  constexpr uint32_t kTrials = 20;
  SetGameFileLockWaitForTests(kShortWaitMs);
  std::vector<std::string> folders;
  for (uint32_t t = 0; t < kTrials; ++t) {
    folders.push_back(dir.path() + "/trial" + std::to_string(t));
    dir.Write("trial" + std::to_string(t) + "/Data/Graveyard.dat", FileOf({Grave(900, 1)}));
  }
  // The holders take the lock and stop themselves.
  std::vector<pid_t> holders(kTrials), copies(kTrials), starts(kTrials);
  for (uint32_t t = 0; t < kTrials; ++t) {
    holders[t] = ::fork();
    ASSERT_GE(holders[t], 0);
    if (holders[t] == 0) {
      GameFileLock lock;
      if (::chdir(folders[t].c_str()) != 0 || !LockGameFile("Data\\Graveyard.dat.lock", &lock)) ::_exit(4);
      ::raise(SIGSTOP);
      ::_exit(0);
    }
  }
  for (uint32_t t = 0; t < kTrials; ++t) {
    int status = 0;
    ASSERT_EQ(::waitpid(holders[t], &status, WUNTRACED), holders[t]);
    ASSERT_TRUE(WIFSTOPPED(status));
  }
  // The other copies run, file a grave each and shut down.
  for (uint32_t t = 0; t < kTrials; ++t) {
    copies[t] = ::fork();
    ASSERT_GE(copies[t], 0);
    if (copies[t] == 0) {
      if (::chdir(folders[t].c_str()) != 0) ::_exit(4);
      std::freopen("/dev/null", "w", stderr);
      LoadGraveyard();
      FileNewGrave(Grave(500, 10 + t));
      ::_exit(SaveGraveyard(GraveyardWrite::kShutDown) ? 0 : 1);
    }
  }
  uint32_t saidKept = 0;
  for (uint32_t t = 0; t < kTrials; ++t) saidKept += SaysKept(copies[t]);
  EXPECT_EQ(saidKept, kTrials);
  for (uint32_t t = 0; t < kTrials; ++t) {
    ASSERT_EQ(::kill(holders[t], SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(holders[t], &status, 0), holders[t]);
  }
  // The next start: exit 0 when the title's graveyard shows the grave.
  for (uint32_t t = 0; t < kTrials; ++t) {
    starts[t] = ::fork();
    ASSERT_GE(starts[t], 0);
    if (starts[t] == 0) {
      if (::chdir(folders[t].c_str()) != 0) ::_exit(4);
      LoadGraveyard();
      ::_exit(gGraveyard[1].gameId == 10 + t ? 0 : 1);
    }
  }
  uint32_t lost = 0, notShown = 0;
  for (uint32_t t = 0; t < kTrials; ++t) {
    SCOPED_TRACE(t);
    notShown += !SaysKept(starts[t]);
    ASSERT_EQ(::chdir(folders[t].c_str()), 0);
    std::vector<uint32_t> ids;
    for (const GraveRecord& g : GravesOnDisk()) ids.push_back(g.gameId);
    EXPECT_EQ(LooseGraveFiles(), std::vector<std::string>{});
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    lost += ids != std::vector<uint32_t>{1, 10 + t};
  }
  EXPECT_EQ(lost, 0u) << "graves of " << kTrials << " not in Graveyard.dat after the next start";
  EXPECT_EQ(notShown, 0u) << "starts of " << kTrials << " whose title does not show the grave";
}

// A copy that holds the lock longer than the other waits (a slow disk here; a copy stopped in
// a debugger or by Ctrl+Z alike), in the middle of its read, merge and rename: the waiting copy
// writes nothing over it, keeps its grave in a file of its own, and at its shut-down, once the
// holder is done, merges it into the file. 50 trials side by side, each in a folder of its own.
TEST_F(GraveyardFile, ACopyHoldingTheLockTooLongIsNotWrittenOverAndTheOtherFilesLater) {
  constexpr uint32_t kTrials = 50;
  SetGameFileLockWaitForTests(kShortWaitMs);
  const std::vector<uint8_t> start = FileOf({Grave(900, 1), Grave(100, 2)});
  const std::vector<uint8_t> byHolder = FileOf({Grave(900, 1), Grave(500, 10), Grave(100, 2)});
  std::vector<std::string> folders;
  for (uint32_t t = 0; t < kTrials; ++t) {
    folders.push_back(dir.path() + "/trial" + std::to_string(t));
    dir.Write("trial" + std::to_string(t) + "/Data/Graveyard.dat", start);
  }
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  // Exit codes of the waiting copy: 0 its grave kept at shut-down, bit 0 not kept, bit 1 the
  // file changed while the holder held the lock, bit 2 no file of its own kept the grave then.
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
        SetNullBackendFlushDelay("Data\\Graveyard.dat", kShortWaitMs + 1200);
        FileNewGrave(Grave(500, 10));
        ::_exit(SaveGraveyard() ? 0 : 1);
      }
      // Until the holder has the lock (held), or has let it go (!held).
      const auto awaitLock = [](bool held) {
        for (uint32_t tries = 0;; ++tries) {
          if (tries > 20000) ::_exit(5);
          const int fd = ::open("Data/Graveyard.dat.lock", O_RDONLY | O_CLOEXEC);
          const bool busy = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
          if (fd >= 0) ::close(fd);
          if (busy == held) return;
          ::usleep(1000);
        }
      };
      awaitLock(true);
      FileNewGrave(Grave(501, 11));
      std::freopen("/dev/null", "w", stderr);   // the wait is said there, 50 times over
      const bool atGameOver = SaveGraveyard(GraveyardWrite::kGameOver);
      std::vector<uint8_t> now;
      // The file as it was, or as the holder left it: never with the waiting copy's grave yet.
      const bool untouched = ReadWholeFile("Data\\Graveyard.dat", now, kGraveyardFileBytes) == FileStatus::Ok &&
                             (now == start || now == byHolder);
      const bool keptAside = atGameOver && LooseGraveFiles().size() == 1;
      awaitLock(false);
      const bool atShutDown = SaveGraveyard(GraveyardWrite::kShutDown);
      ::_exit((atShutDown ? 0 : 1) | (untouched ? 0 : 2) | (keptAside ? 0 : 4));
    }
  }
  ::close(go[0]);
  ::close(go[1]);
  uint32_t lost = 0, falselyKept = 0, wroteUnder = 0, notAside = 0;
  for (uint32_t t = 0; t < kTrials; ++t) {
    SCOPED_TRACE(t);
    const bool holderKept = SaysKept(holders[t]);
    int status = 0;
    ASSERT_EQ(::waitpid(waiters[t], &status, 0), waiters[t]);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    wroteUnder += (code & 2) != 0;
    notAside += (code & 4) != 0;
    ASSERT_EQ(::chdir(folders[t].c_str()), 0);
    std::vector<uint32_t> ids;
    for (const GraveRecord& g : GravesOnDisk()) ids.push_back(g.gameId);
    EXPECT_EQ(LooseGraveFiles(), std::vector<std::string>{}) << "merged, and removed";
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
  EXPECT_EQ(notAside, 0u) << "game-over graves not kept in a file of their own while the other copy held the lock";
}

// The lock never had: the file is not written, and the grave goes to a file of its own, said
// on stderr, at a game over and at shut-down alike. The next copy that holds the lock merges
// them and removes the files.
TEST_F(GraveyardFile, AGraveThatCannotBeWrittenUnderTheLockIsKeptInAFileOfItsOwn) {
  SetGameFileLockWaitForTests(kShortWaitMs);
  const std::vector<uint8_t> old = FileOf({Grave(700, 1)});
  dir.Write("Data/Graveyard.dat", old);
  LoadGraveyard();
  GameFileLock other;   // another copy, stopped while it holds the lock
  ASSERT_TRUE(LockGameFile("Data\\Graveyard.dat.lock", &other));
  FileNewGrave(Grave(800, 2));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SaveGraveyard());
  std::string said = testing::internal::GetCapturedStderr();
  std::vector<std::string> loose = LooseGraveFiles();
  ASSERT_EQ(loose.size(), 1u);
  EXPECT_EQ(said,
            "Data/Graveyard.dat.lock could not be taken (another copy of the game held it too long); the 1 grave "
            "filed in this run is kept in Data/" +
                loose[0] + ", to go into Data/Graveyard.dat when a copy of the game next holds the lock.\n");
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(old));
  EXPECT_EQ(UnsavedGraveCount(), 0u);
  EXPECT_EQ(gGraveyard[0].gameId, 2u);   // the title still shows it
  FileNewGrave(Grave(750, 3));
  FileNewGrave(Grave(720, 4));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SaveGraveyard(GraveyardWrite::kShutDown));
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the 2 graves filed in this run are kept in Data/Graveyard-"), std::string::npos) << said;
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(old));
  EXPECT_EQ(LooseGraveFiles().size(), 2u);

  // The next start that has the lock merges them, and they are gone.
  UnlockGameFile(&other);
  ClearGraveyard();
  testing::internal::CaptureStderr();
  LoadGraveyard();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const std::string want = Text(FileOf({Grave(800, 2), Grave(750, 3), Grave(720, 4), Grave(700, 1)}));
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), want);
  EXPECT_EQ(LooseGraveFiles(), std::vector<std::string>{});
  EXPECT_EQ(Ids(5), (std::vector<uint32_t>{2, 3, 4, 1, 0}));   // the title shows them

  // A start without the lock leaves them for a copy that has it; a save with nothing new but
  // the lock merges them.
  FileNewGrave(Grave(600, 5));
  ASSERT_TRUE(LockGameFile("Data\\Graveyard.dat.lock", &other));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SaveGraveyard());
  testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  LoadGraveyard();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the graves kept in files of their own in Data wait"),
            std::string::npos);
  EXPECT_EQ(LooseGraveFiles().size(), 1u);
  UnlockGameFile(&other);
  ASSERT_TRUE(SaveGraveyard(GraveyardWrite::kShutDown));
  EXPECT_EQ(LooseGraveFiles(), std::vector<std::string>{});
  EXPECT_EQ(GravesOnDisk().size(), 5u);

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

// A loose file that is damaged or holds anything but graves is set aside whole, never merged in
// part; a good one beside it is merged.
TEST_F(GraveyardFile, ALooseGraveFileThatIsNotWholeGravesIsSetAsideAndNeverMergedInPart) {
  const std::string good = LooseFileOf({Grave(300, 20), Grave(200, 21)});
  GraveRecord badCause = Grave(400, 22);
  badCause.cause = 10;
  std::string flipped = good;
  flipped[16 + 0x0c + 2] ^= 1;   // a letter of a name
  std::string countHigh = good;
  countHigh[8] = 3;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 1)},
      {"one byte long", good + "x"},
      {"a byte changed", flipped},
      {"a count past its records", countHigh},
      {"no graves", LooseFileOf({})},
      {"not a grave among graves", LooseFileOf({Grave(500, 23), badCause})},
      {"an empty slot", LooseFileOf({Grave(500, 23), GraveRecord{}})},
      {"a graveyard file", Text(FileOf({Grave(500, 23)}))},
      {"far too long", std::string(2 * 1024 * 1024, 'K')},
  };
  const std::vector<uint8_t> old = FileOf({Grave(700, 1)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("Data/Graveyard.dat", old);
    dir.Write("Data/Graveyard-bad.grave", c.bytes);
    dir.Write("Data/Graveyard-good.grave", good);
    testing::internal::CaptureStderr();
    LoadGraveyard();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Data/Graveyard-bad.grave is not a grave this game kept; it was kept as Data/Graveyard-bad.grave.bad and "
              "nothing of it merged.\n");
    EXPECT_EQ(dir.Read("Data/Graveyard-bad.grave.bad"), c.bytes);
    EXPECT_EQ(LooseGraveFiles(), std::vector<std::string>{});
    EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(FileOf({Grave(700, 1), Grave(300, 20), Grave(200, 21)})));
    std::remove("Data/Graveyard-bad.grave.bad");
  }
  // The graveyard's own rules: one grave per career, the better one; one already there is not
  // filed twice; one below the hundredth is dropped; the files go all the same.
  std::vector<GraveRecord> full;
  for (uint32_t i = 0; i < kGraveyardSize; ++i) full.push_back(Grave(1000 - i, 100 + i));
  dir.Write("Data/Graveyard.dat", FileOf(full));
  dir.Write("Data/Graveyard-a.grave", LooseFileOf({Grave(2000, 150), Grave(5, 9)}));
  dir.Write("Data/Graveyard-b.grave", LooseFileOf({Grave(1000, 100), Grave(800, 150)}));
  LoadGraveyard();
  const std::vector<GraveRecord> file = GravesOnDisk();
  ASSERT_EQ(file.size(), kGraveyardSize);
  EXPECT_EQ(file[0].gameId, 150u);
  EXPECT_EQ(file[0].score, 2000u);
  EXPECT_EQ(file[1].gameId, 100u);
  EXPECT_EQ(file[99].gameId, 199u);
  EXPECT_EQ(LooseGraveFiles(), std::vector<std::string>{});
}

// A Data folder that cannot be written: at shut-down the grave can go neither into the file nor
// into a file of its own, and stderr says it is lost.
TEST_F(GraveyardFile, AGraveThatNoFileCanTakeAtShutDownIsSaidLost) {
  dir.Write("Data/Graveyard.dat", FileOf({Grave(700, 1)}));
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const CopyRun run = RunCopyKeepingStderr([] {
    LoadGraveyard();
    FileNewGrave(Grave(800, 2));
    return SaveGraveyard(GraveyardWrite::kShutDown) ? 0 : 1;
  });
  EXPECT_FALSE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  EXPECT_EQ(run.said,
            "Data/Graveyard.dat could not be written (its temporary file could not be created: Permission denied); the "
            "old file is left as it is, without the 1 grave filed in this run.\n"
            "The 1 grave filed in this run could not be kept in a file of its own either (its temporary file could not "
            "be created: Permission denied), and is lost.\n");
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(FileOf({Grave(700, 1)})));
}

// The graveyard page opening reads the file again, read only: a whole graveyard there (another
// copy's merge) is shown, with this run's graves it lacks and those kept in files of their own;
// anything else read leaves what this run knows. Nothing is written, set aside or said.
TEST_F(GraveyardFile, ReadingAgainShowsWhatOtherCopiesFiledAndChangesNothing) {
  const std::string waiting = LooseFileOf({Grave(750, 4)});
  struct Case {
    const char* name;
    void (*make)(ScratchFolder& dir);   // what another copy left in Data/Graveyard.dat
    std::vector<uint32_t> shown;
  };
  const Case cases[] = {
      {"another copy's merge",
       [](ScratchFolder& d) {
         d.Write("Data/Graveyard.dat", FileOf({Grave(900, 3), Grave(700, 1)}));
       },
       {3, 2, 4, 1, 5}},
      {"no file (another copy setting a bad one aside)",
       [](ScratchFolder&) { std::remove("Data/Graveyard.dat"); },
       {2, 4, 1, 5}},
      {"a file of the wrong size",
       [](ScratchFolder& d) { d.Write("Data/Graveyard.dat", std::vector<uint8_t>(100, 7)); },
       {2, 4, 1, 5}},
      {"a file that cannot be read",
       [](ScratchFolder&) { SetNullBackendFileFault("Data\\Graveyard.dat", EACCES, -1); },
       {2, 4, 1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearGraveyard();
    NewTrialFolder(FileOf({Grave(700, 1)}));
    dir.Write("Data/Graveyard-waiting.grave", waiting);
    StartWith(&NothingLocks);      // the waiting grave stays in its file
    FileNewGrave(Grave(800, 2));   // not saved yet
    ASSERT_EQ(IdsShown(), (std::vector<uint32_t>{2, 4, 1}));
    c.make(dir);
    // A copy granted no lock files a grave of its own meanwhile: shown whatever the file holds.
    dir.Write("Data/Graveyard-other.grave", LooseFileOf({Grave(600, 5)}));
    std::vector<uint8_t> before;
    ReadWholeFile("Data\\Graveyard.dat", before, 2 * kGraveyardFileBytes);
    const std::vector<std::string> files = FindGameFiles("Data\\*");
    testing::internal::CaptureStderr();
    ReadGraveyardAgain();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(IdsShown(), c.shown);
    EXPECT_EQ(UnsavedGraveCount(), 1u);
    ClearNullBackendFileFaults();
    std::vector<uint8_t> after;
    ReadWholeFile("Data\\Graveyard.dat", after, 2 * kGraveyardFileBytes);
    if (!before.empty()) {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(FindGameFiles("Data\\*"), files);
    EXPECT_EQ(dir.Read("Data/Graveyard-waiting.grave"), waiting);
  }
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

  // A temporary file the folder will not take (another user's folder).
  ClearNullBackendFileFaults();
  SetNullBackendCreateFault("Data\\Graveyard.dat", EACCES);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveGraveyard());
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "Data/Graveyard.dat could not be written (its temporary file could not be created: Permission denied)"),
            std::string::npos);
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(old));
  ClearNullBackendFileFaults();

  // Room again: the waiting grave goes in.
  ASSERT_TRUE(SaveGraveyard());
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(FileOf({Grave(800, 2), Grave(700, 1)})));
  EXPECT_EQ(UnsavedGraveCount(), 0u);

  // At shut-down, the last chance, a grave the file cannot take goes to a file of its own, which
  // the next start merges.
  FileNewGrave(Grave(900, 3));
  SetNullBackendWriteFault("Data\\Graveyard.dat", ENOSPC, 4096);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SaveGraveyard(GraveyardWrite::kShutDown));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("The 1 grave filed in this run is kept in Data/Graveyard-"), std::string::npos) << said;
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(FileOf({Grave(800, 2), Grave(700, 1)})));
  EXPECT_EQ(LooseGraveFiles().size(), 1u);
  ClearNullBackendFileFaults();
  LoadGraveyard();
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), Text(FileOf({Grave(900, 3), Grave(800, 2), Grave(700, 1)})));
  EXPECT_EQ(LooseGraveFiles(), std::vector<std::string>{});
}

}  // namespace
