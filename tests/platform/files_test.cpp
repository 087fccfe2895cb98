#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/locale.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "support/test_support.h"

namespace {

TEST(Files, GamePathsMatchEachComponentWithoutRegardToCase) {
  ScratchFolder dir;
  dir.Write("Objects/Intro/introtitle.HEC", "x");
  EXPECT_EQ(HostPath("Objects\\Intro\\introtitle.HEC"), "Objects/Intro/introtitle.HEC");
  EXPECT_EQ(HostPath("OBJECTS\\intro\\IntroTitle.hec"), "Objects/Intro/introtitle.HEC");
  EXPECT_TRUE(GameFileExists("objects\\INTRO\\IntroTitle.hec"));
  // A file not there yet keeps the name as given, in the folder that exists.
  EXPECT_EQ(HostPath("objects\\New.dat"), "Objects/New.dat");
  EXPECT_EQ(GameFileSize("Objects\\Intro\\IntroTitle.hec"), 1);
  EXPECT_EQ(GameFileSize("Objects\\Intro\\Missing.hec"), -1);
}

TEST(Files, PathsNeverLeaveTheGameFolder) {
  for (const char* bad : {"..\\etc\\passwd", "Data\\..\\..\\x", "\\etc\\passwd", "/etc/passwd", "C:\\x", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(HostPath(bad), "");
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadWholeFile(bad, out, 100), FileStatus::BadPath);
  }
}

TEST(Files, ReadsAreBounded) {
  ScratchFolder dir;
  dir.Write("Data/f.bin", std::string(100, 'a'));
  std::vector<uint8_t> out;
  EXPECT_EQ(ReadWholeFile("Data\\f.bin", out, 99), FileStatus::TooLarge);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ReadWholeFile("Data\\f.bin", out, 100), FileStatus::Ok);
  EXPECT_EQ(out.size(), 100u);
  EXPECT_EQ(ReadFilePrefix("Data\\f.bin", out, 10), FileStatus::Ok);
  EXPECT_EQ(out.size(), 10u);
  EXPECT_EQ(ReadWholeFile("Data\\none.bin", out, 10), FileStatus::Missing);
  EXPECT_EQ(ReadWholeFile("Data", out, 10), FileStatus::NotRegular);   // a folder is no file
  // Read whole, its start kept: bounded as a whole read, the size told, over many pieces.
  std::string big(40000, 'b');
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('0' + i % 10);
  dir.Write("Data/big.bin", big);
  uint64_t size = 0;
  EXPECT_EQ(ReadWholeFileKeepingStart("Data\\big.bin", out, 1000, 39999, &size), FileStatus::TooLarge);
  EXPECT_TRUE(out.empty());
  ASSERT_EQ(ReadWholeFileKeepingStart("Data\\big.bin", out, 1000, 40000, &size), FileStatus::Ok);
  EXPECT_EQ(size, 40000u);
  EXPECT_EQ(std::string(out.begin(), out.end()), big.substr(0, 1000));
  ASSERT_EQ(ReadWholeFileKeepingStart("Data\\f.bin", out, 1000, 100, &size), FileStatus::Ok);
  EXPECT_EQ(size, 100u);
  EXPECT_EQ(out.size(), 100u);
}

TEST(Files, ReplacingWritesWholeOrNotAtAll) {
  ScratchFolder dir;
  dir.Write("Data/keep.dat", "old");
  ASSERT_TRUE(WriteFileReplacing("Data\\keep.dat", "new!", 4));
  EXPECT_EQ(dir.Read("Data/keep.dat"), "new!");
  // The rename cannot replace a folder: the write fails and leaves no temporary file behind.
  ::mkdir("Data/folder.dat", 0755);
  std::string why;
  EXPECT_FALSE(WriteFileReplacing("Data\\folder.dat", "x", 1, &why));
  EXPECT_EQ(why, "it could not be replaced: Is a directory");
  EXPECT_EQ(FindGameFiles("Data\\*").size(), 1u);   // only keep.dat
  EXPECT_FALSE(WriteFileReplacing("NoSuchFolder\\x.dat", "x", 1, &why));
  EXPECT_EQ(why, "its temporary file could not be created: No such file or directory");
  EXPECT_FALSE(WriteFileReplacing("..\\x.dat", "x", 1, &why));
  EXPECT_EQ(why, "its path leaves the game folder");

  // A full disk, as the null backend plays it: the write stops part-way, at the first byte or
  // further on, and the old file stays.
  PlatformInit(PlatformBackend::Null);
  const std::string big(10000, 'b');
  for (int64_t after : {0, 1, 4096, 9999}) {
    SCOPED_TRACE(after);
    SetNullBackendWriteFault("Data\\keep.dat", ENOSPC, after);
    EXPECT_FALSE(WriteFileReplacing("Data\\keep.dat", big.data(), big.size(), &why));
    EXPECT_EQ(why, "writing it failed: No space left on device");
    EXPECT_EQ(dir.Read("Data/keep.dat"), "new!");
    EXPECT_EQ(FindGameFiles("Data\\*").size(), 1u);
    ClearNullBackendFileFaults();
  }
  // Room for all of it: the fault never comes into play.
  SetNullBackendWriteFault("Data\\keep.dat", ENOSPC, 10000);
  EXPECT_TRUE(WriteFileReplacing("Data\\keep.dat", big.data(), big.size()));
  EXPECT_EQ(dir.Read("Data/keep.dat"), big);
  ClearNullBackendFileFaults();
  // Every byte written, then the flush to the disk or the rename over the old file fails: the
  // old file stays and the temporary file goes.
  SetNullBackendFlushFault("Data\\keep.dat", EIO);
  EXPECT_FALSE(WriteFileReplacing("Data\\keep.dat", "late", 4, &why));
  EXPECT_EQ(why, "writing it failed: Input/output error");
  ClearNullBackendFileFaults();
  SetNullBackendRenameFault("Data\\keep.dat", EACCES);
  EXPECT_FALSE(WriteFileReplacing("Data\\keep.dat", "late", 4, &why));
  EXPECT_EQ(why, "it could not be replaced: Permission denied");
  EXPECT_EQ(dir.Read("Data/keep.dat"), big);
  EXPECT_EQ(FindGameFiles("Data\\*").size(), 1u);
  ClearNullBackendFileFaults();
  PlatformShutdown();
}

// Reads of files that are there but cannot be read whole: the test runs as root, so refusals
// of the system are the null backend's injected faults. None may wait, none may pass for
// success, none may change the file.
TEST(Files, ReadFailuresAreToldFromMissingFiles) {
  ScratchFolder dir;
  PlatformInit(PlatformBackend::Null);
  const std::string content(3000, 'g');
  dir.Write("Data/denied.dat", content);
  dir.Write("Data/broken.dat", content);
  dir.Write("Data/io.dat", content);
  ASSERT_EQ(::mkfifo("Data/pipe.dat", 0644), 0);
  ASSERT_EQ(::mkdir("Data/folder.dat", 0755), 0);
  SetNullBackendFileFault("data\\DENIED.dat", EACCES, -1);
  SetNullBackendFileFault("Data/broken.dat", 0, 1000);
  SetNullBackendFileFault("Data\\io.dat", EIO, -1);
  struct Case {
    const char* path;
    FileStatus status;
    bool present;
  };
  const Case cases[] = {
      {"Data\\none.dat", FileStatus::Missing, false},     {"Nowhere\\none.dat", FileStatus::Missing, false},
      {"Data\\denied.dat", FileStatus::Unreadable, true}, {"Data\\io.dat", FileStatus::Unreadable, true},
      {"Data\\broken.dat", FileStatus::ReadError, true},  {"Data\\pipe.dat", FileStatus::NotRegular, true},
      {"Data\\folder.dat", FileStatus::NotRegular, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<uint8_t> out{1, 2, 3};
    int err = -1;
    EXPECT_EQ(ReadWholeFile(c.path, out, 1 << 20, &err), c.status);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ReadFilePrefix(c.path, out, 2000), c.status);
    EXPECT_TRUE(out.empty());
    // Keeping only a start that ends before the failing byte still fails as the whole read.
    uint64_t size = 0;
    EXPECT_EQ(ReadWholeFileKeepingStart(c.path, out, 500, 1 << 20, &size), c.status);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(FilePresentButUnread(c.status), c.present);
    // Opening without reading tells the same, except for a read that fails later on.
    const FileStatus opened = c.status == FileStatus::ReadError ? FileStatus::Ok : c.status;
    FileStatus st = FileStatus::Ok;
    const int fd = OpenGameFileForReading(c.path, &st);
    EXPECT_EQ(st, opened);
    EXPECT_EQ(fd >= 0, opened == FileStatus::Ok);
    if (fd >= 0) ::close(fd);
  }
  int err = 0;
  std::vector<uint8_t> out;
  ReadWholeFile("Data\\denied.dat", out, 1 << 20, &err);
  EXPECT_EQ(FileStatusReason(FileStatus::Unreadable, err), "it cannot be opened for reading: Permission denied");
  ReadWholeFile("Data\\broken.dat", out, 1 << 20, &err);
  EXPECT_EQ(FileStatusReason(FileStatus::ReadError, err), "reading it failed part-way: Input/output error");
  EXPECT_EQ(FileStatusReason(FileStatus::NotRegular, 0), "it is not a regular file");
  // A prefix that ends before the failing byte is read whole.
  EXPECT_EQ(ReadFilePrefix("Data\\broken.dat", out, 1000), FileStatus::Ok);
  EXPECT_EQ(out.size(), 1000u);
  ClearNullBackendFileFaults();
  for (const char* f : {"Data/denied.dat", "Data/broken.dat", "Data/io.dat"}) EXPECT_EQ(dir.Read(f), content);
  EXPECT_EQ(ReadWholeFile("Data\\broken.dat", out, 1 << 20), FileStatus::Ok);
  EXPECT_EQ(out.size(), content.size());
  PlatformShutdown();
}

TEST(Files, ReplacingKeepsThePermissionsAndWritesThroughLinks) {
  ScratchFolder dir;
  dir.Write("Data/private.dat", "old");
  ASSERT_EQ(::chmod("Data/private.dat", 0600), 0);
  ASSERT_TRUE(WriteFileReplacing("Data\\private.dat", "new", 3));
  struct stat st;
  ASSERT_EQ(::stat("Data/private.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(dir.Read("Data/private.dat"), "new");

  // The player keeps the real file elsewhere and links to it: the link stays, the file changes.
  dir.Write("Elsewhere/Config.cfg", "old");
  ASSERT_EQ(::symlink("Elsewhere/Config.cfg", "Config.cfg"), 0);
  ASSERT_TRUE(WriteFileReplacing("Config.cfg", "linked", 6));
  ASSERT_EQ(::lstat("Config.cfg", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.Read("Elsewhere/Config.cfg"), "linked");
  // A link into the same folder, relative to the link's own folder.
  dir.Write("Data/real.dat", "old");
  ASSERT_EQ(::symlink("real.dat", "Data/link.dat"), 0);
  ASSERT_TRUE(WriteFileReplacing("Data\\link.dat", "through", 7));
  EXPECT_EQ(dir.Read("Data/real.dat"), "through");
  EXPECT_EQ(FindGameFiles("Elsewhere\\*").size(), 1u);   // no temporary file left beside the target
}

TEST(Files, StaleTempFilesOfDeadProcessesAreRemovedAndNothingElse) {
  ScratchFolder dir;
  // A process number that is surely free: a child that has ended and been waited for.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string alive = std::to_string(::getppid());
  dir.Write("Data/Graveyard.dat", "keep");
  dir.Write("Data/Graveyard.dat.tmp-" + dead, "stale");
  dir.Write("Data/Text0.xtx.tmp-" + dead, "stale");
  dir.Write("Data/Graveyard.dat.tmp-" + alive, "another copy of the game is writing");
  for (const char* other : {"Data/notes.tmp-", "Data/notes.tmp-12a", "Data/.tmp-5", "Data/save.tmp", "Data/x.tmp-1.bak"})
    dir.Write(other, "keep");
  ::mkdir(("Data/folder.tmp-" + dead).c_str(), 0755);
  EXPECT_EQ(RemoveStaleTempFiles("Data"), 2);
  EXPECT_FALSE(dir.Exists("Data/Graveyard.dat.tmp-" + dead));
  EXPECT_FALSE(dir.Exists("Data/Text0.xtx.tmp-" + dead));
  EXPECT_TRUE(dir.Exists("Data/Graveyard.dat.tmp-" + alive));
  for (const char* other : {"Data/Graveyard.dat", "Data/notes.tmp-", "Data/notes.tmp-12a", "Data/.tmp-5", "Data/save.tmp",
                            "Data/x.tmp-1.bak"})
    EXPECT_TRUE(dir.Exists(other)) << other;
  EXPECT_TRUE(dir.Exists("Data/folder.tmp-" + dead));
  dir.Write("Config.cfg.tmp-" + dead, "stale");
  EXPECT_EQ(RemoveStaleTempFiles("."), 1);
  EXPECT_EQ(RemoveStaleTempFiles("Missing"), 0);
}

// Whether a lock is held on the host path by some open description: a try of our own fails.
bool LockedElsewhere(const char* hostPath) {
  const int fd = ::open(hostPath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return busy;
}

// The lock file beside a shared file: made when missing and left there, taken again once let
// go, and its folder locked with it. Anything else in its place (a folder, a link, a FIFO) is
// never followed, written or waited on: the folder's lock keeps the copies apart then.
TEST(Files, ALockFileIsMadeAndTakenInTurnAndAnythingElseInItsPlaceLocksItsFolder) {
  ScratchFolder dir;
  dir.Write("Data/.keep", "");
  GameFileLock lock;
  std::string why;
  ASSERT_TRUE(LockGameFile("Data\\Shared.dat.lock", &lock, &why)) << why;
  EXPECT_TRUE(dir.Exists("Data/Shared.dat.lock"));
  EXPECT_TRUE(LockedElsewhere("Data/Shared.dat.lock"));
  EXPECT_TRUE(LockedElsewhere("Data"));
  UnlockGameFile(&lock);
  EXPECT_EQ(lock.fd, -1);
  EXPECT_EQ(lock.folderFd, -1);
  EXPECT_FALSE(LockedElsewhere("Data/Shared.dat.lock"));
  EXPECT_FALSE(LockedElsewhere("Data"));
  UnlockGameFile(&lock);   // twice is harmless
  ASSERT_TRUE(LockGameFile("Data\\Shared.dat.lock", &lock, &why)) << why;
  UnlockGameFile(&lock);
  EXPECT_TRUE(dir.Exists("Data/Shared.dat.lock"));

  why.clear();
  EXPECT_FALSE(LockGameFile("..\\Up.lock", &lock, &why));
  EXPECT_EQ(why, "its path leaves the game folder");
  EXPECT_EQ(lock.fd, -1);
  EXPECT_EQ(lock.folderFd, -1);

  dir.Write("Outside.dat", "not a lock");
  ASSERT_EQ(::mkdir("Data/Folder.lock", 0755), 0);
  ASSERT_EQ(::symlink("../Outside.dat", "Data/Link.lock"), 0);
  ASSERT_EQ(::symlink("../Made.dat", "Data/Dangling.lock"), 0);
  ASSERT_EQ(::mkfifo("Data/Pipe.lock", 0644), 0);
  for (const char* path : {"Data\\Folder.lock", "Data\\Link.lock", "Data\\Dangling.lock", "Data\\Pipe.lock"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(LockGameFile(path, &lock, &why)) << why;
    EXPECT_EQ(lock.fd, -1);
    EXPECT_TRUE(LockedElsewhere("Data"));
    UnlockGameFile(&lock);
    EXPECT_FALSE(LockedElsewhere("Data"));
  }
  EXPECT_EQ(dir.Read("Outside.dat"), "not a lock");
  EXPECT_FALSE(dir.Exists("Made.dat"));

  // A lock file that cannot be opened for writing (another user's) is locked read-only, beside
  // its folder (root, whom no mode stops, opens it for writing).
  dir.Write("Data/Theirs.lock", "");
  ASSERT_EQ(::chmod("Data/Theirs.lock", 0444), 0);
  ASSERT_TRUE(LockGameFile("Data\\Theirs.lock", &lock, &why)) << why;
  EXPECT_GE(lock.fd, 0);
  EXPECT_TRUE(LockedElsewhere("Data/Theirs.lock"));
  EXPECT_TRUE(LockedElsewhere("Data"));
  UnlockGameFile(&lock);
}

int NothingLocks(int, int) {
  errno = ENOLCK;
  return -1;
}

std::string ThisHost() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// Where no flock is granted, the lock is a ".held" file made with O_EXCL: it names its holder,
// keeps a second taker out until let go, and is removed then; a copy granted flock makes it too.
TEST(Files, AHeldFileIsTheLockWhereNoFlockIsGrantedAndBesideIt) {
  ScratchFolder dir;
  dir.Write("Data/.keep", "");
  for (const FileLockCall call : {&NothingLocks, static_cast<FileLockCall>(nullptr)}) {
    SCOPED_TRACE(call ? "no flock granted" : "flock granted");
    SetFileLockCallForTests(call);
    SetGameFileLockWaitForTests(100);
    GameFileLock lock, other;
    std::string why;
    ASSERT_TRUE(LockGameFile("Data\\Shared.dat.lock", &lock, &why)) << why;
    EXPECT_TRUE(lock.apart);
    EXPECT_TRUE(GameFileLockStillHeld(lock));
    const std::string mine = ThisHost() + " " + std::to_string(::getpid()) + " ";
    EXPECT_EQ(dir.Read("Data/Shared.dat.lock.held").rfind(mine, 0), 0u) << dir.Read("Data/Shared.dat.lock.held");
    EXPECT_FALSE(LockGameFile("Data\\Shared.dat.lock", &other, &why));
    EXPECT_EQ(why, "another copy of the game held it too long");
    UnlockGameFile(&lock);
    EXPECT_FALSE(dir.Exists("Data/Shared.dat.lock.held"));
    ASSERT_TRUE(LockGameFile("Data\\Shared.dat.lock", &other, &why)) << why;
    UnlockGameFile(&other);

    // Taken over meanwhile (this copy stopped past the bound): the lock is no longer held, and
    // the other's file is not removed.
    ASSERT_TRUE(LockGameFile("Data\\Shared.dat.lock", &lock, &why)) << why;
    dir.Write("Data/Theirs.held", "elsewhere 1 0\n");
    ASSERT_EQ(::rename("Data/Theirs.held", "Data/Shared.dat.lock.held"), 0);
    EXPECT_FALSE(GameFileLockStillHeld(lock));
    UnlockGameFile(&lock);
    EXPECT_EQ(dir.Read("Data/Shared.dat.lock.held"), "elsewhere 1 0\n");
    // Replaced by one that says the same (made by this copy, gone, and made again): its mtime tells.
    ASSERT_EQ(std::remove("Data/Shared.dat.lock.held"), 0);
    ASSERT_TRUE(LockGameFile("Data\\Shared.dat.lock", &lock, &why)) << why;
    const std::string text = dir.Read("Data/Shared.dat.lock.held");
    const timespec before[2] = {{1000, 5}, {1000, 5}};
    dir.Write("Data/Same.held", text);
    ASSERT_EQ(::utimensat(AT_FDCWD, "Data/Same.held", before, 0), 0);
    ASSERT_EQ(::rename("Data/Same.held", "Data/Shared.dat.lock.held"), 0);
    EXPECT_FALSE(GameFileLockStillHeld(lock));
    UnlockGameFile(&lock);
    EXPECT_EQ(dir.Read("Data/Shared.dat.lock.held"), text);
    ASSERT_EQ(std::remove("Data/Shared.dat.lock.held"), 0);
  }
  SetFileLockCallForTests(nullptr);
  SetGameFileLockWaitForTests(0);
}

// Names in Data beside what a lock leaves: the rights and own files of a take-over must go.
std::vector<std::string> LeftInData() {
  std::vector<std::string> left;
  for (const std::string& name : FindGameFiles("Data\\*"))
    if (name != ".keep" && name != "Shared.dat.lock" && name != "Shared.dat.lock.held") left.push_back(name);
  return left;
}

// The words of a ".held" file's text with one replaced.
std::string WithWord(const std::string& text, size_t index, const std::string& word) {
  std::vector<std::string> words;
  std::string w;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      words.push_back(w);
      w.clear();
    } else {
      w.push_back(c);
    }
  }
  words[index] = word;
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) out += words[i] + (i + 1 < words.size() ? " " : "\n");
  return out;
}

// Which ".held" files are taken over: only those whose holder is gone. On this host a holder is
// gone when its process no longer runs, or its number names a process started since, whatever
// the file's age; one that runs holds, stopped or with its clock set back. From another host
// (or another boot of this one), or where the file does not say, by the file system's clock: the
// file's mtime against that of a file the taker has just written, never the time the holder
// wrote. A right to take over (".take") left by a taker that is gone is taken over in turn.
TEST(Files, AHeldFileIsTakenOverOnlyFromAHolderThatIsGone) {
  ScratchFolder dir;
  dir.Write("Data/.keep", "");
  SetFileLockCallForTests(&NothingLocks);
  SetGameFileLockWaitForTests(100);
  const pid_t gone = ::fork();   // a process of this host that no longer runs
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // A process that runs, stopped while it holds: its file says how it names itself.
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    GameFileLock held;
    if (!LockGameFile("Data\\Shared.dat.lock", &held)) ::_exit(1);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
  ASSERT_TRUE(WIFSTOPPED(status));
  const std::string running = dir.Read("Data/Shared.dat.lock.held");
  ASSERT_EQ(running.rfind(ThisHost() + " " + std::to_string(holder) + " ", 0), 0u) << running;
  ASSERT_EQ(std::remove("Data/Shared.dat.lock.held"), 0);
  // A holder that ended holding it, its end not yet collected by its parent (a zombie, which a
  // signal of 0 still reaches).
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) {
    GameFileLock held;
    ::_exit(LockGameFile("Data\\Shared.dat.lock", &held) ? 0 : 1);
  }
  siginfo_t end{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(ended), &end, WEXITED | WNOWAIT), 0);
  ASSERT_EQ(end.si_status, 0);
  const std::string endedText = dir.Read("Data/Shared.dat.lock.held");
  ASSERT_EQ(std::remove("Data/Shared.dat.lock.held"), 0);
  const long long now = static_cast<long long>(::time(nullptr));
  const long long old = now - kGameFileHeldStaleS - 5;
  const std::string goneText = WithWord(running, 1, std::to_string(gone));
  const std::string otherBoot = WithWord(running, 3, "00000000-0000-0000-0000-000000000000");
  const std::string later =
      WithWord(running, 4, std::to_string(std::stoull(running.substr(running.rfind(' ') + 1)) + 7));
  enum Mtime { kNew, kOld, kAhead };
  struct Case {
    const char* name;
    std::string text;
    Mtime mtime;   // the file's own: just now, past the bound, or ahead of the file system's clock
    bool taken;
    std::string take = "";   // a right to take over standing beside it ("dir": a folder)
  };
  const Case cases[] = {
      {"this host, its holder gone", goneText, kNew, true},
      {"this host, its holder gone, an old file", goneText, kOld, true},
      {"this host, as an older copy names it, its holder gone",
       ThisHost() + " " + std::to_string(gone) + " " + std::to_string(now) + "\n", kNew, true},
      {"this host, its holder running", running, kNew, false},
      {"this host, its holder running, stopped past the bound", WithWord(running, 2, std::to_string(old)), kOld, false},
      {"this host, its holder running, its clock behind", WithWord(running, 2, std::to_string(old)), kNew, false},
      {"this host, as an older copy names it, its holder running",
       ThisHost() + " " + std::to_string(holder) + " " + std::to_string(old) + "\n", kOld, false},
      {"this host, its number given to a process started since", later, kNew, true},
      {"this host, its holder ended, not yet collected by its parent", endedText, kNew, true},
      {"another boot of this host, just now", otherBoot, kNew, false},
      {"another boot of this host, past the bound", otherBoot, kOld, true},
      {"another host, just now", "elsewhere 1 " + std::to_string(now) + "\n", kNew, false},
      {"another host, its clock behind", "elsewhere 1 " + std::to_string(old) + "\n", kNew, false},
      {"another host, its clock ahead, past the bound", "elsewhere 1 " + std::to_string(now + 999) + "\n", kOld, true},
      {"another host, dated ahead of the file system", "elsewhere 1 " + std::to_string(now) + "\n", kAhead, false},
      {"nothing in it yet, a new file", "", kNew, false},
      {"nothing in it yet, an old file", "", kOld, true},
      {"garbage, a new file", std::string(600, 'x'), kNew, false},
      {"garbage, an old file", std::string(600, 'x'), kOld, true},
      {"a process number past all, an old file", ThisHost() + " 99999999999 1\n", kOld, true},
      {"its holder gone, a right of a taker gone", goneText, kNew, true, goneText},
      {"its holder gone, a right of a taker running", goneText, kNew, false, running},
      {"its holder gone, a folder in place of the right", goneText, kNew, false, "dir"},
  };
  const std::string mine = ThisHost() + " " + std::to_string(::getpid()) + " ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("Data/Shared.dat.lock.held", c.text);
    if (c.mtime != kNew) {
      const time_t when = static_cast<time_t>(c.mtime == kOld ? old : now + 3600);
      const timespec times[2] = {{when, 0}, {when, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, "Data/Shared.dat.lock.held", times, 0), 0);
    }
    if (c.take == "dir") {
      ASSERT_EQ(::mkdir("Data/Shared.dat.lock.held.take", 0755), 0);
    } else if (!c.take.empty()) {
      dir.Write("Data/Shared.dat.lock.held.take", c.take);
    }
    GameFileLock lock;
    std::string why;
    EXPECT_EQ(LockGameFile("Data\\Shared.dat.lock", &lock, &why), c.taken) << why;
    if (c.taken) {
      EXPECT_EQ(dir.Read("Data/Shared.dat.lock.held").rfind(mine, 0), 0u);
      EXPECT_TRUE(GameFileLockStillHeld(lock));
      EXPECT_EQ(LeftInData(), std::vector<std::string>{});
      UnlockGameFile(&lock);
      EXPECT_FALSE(dir.Exists("Data/Shared.dat.lock.held"));
    } else {
      EXPECT_EQ(dir.Read("Data/Shared.dat.lock.held"), c.text);
      EXPECT_EQ(why, c.take == "dir" ? "Data/Shared.dat.lock.held, left by a copy of the game that is gone, could not "
                                       "be taken over: File exists"
                                     : "another copy of the game held it too long");
      std::remove("Data/Shared.dat.lock.held");
      if (c.take == "dir") {
        ::rmdir("Data/Shared.dat.lock.held.take");
      } else if (!c.take.empty()) {
        EXPECT_EQ(dir.Read("Data/Shared.dat.lock.held.take"), c.take);
      }
      std::remove("Data/Shared.dat.lock.held.take");
      EXPECT_EQ(LeftInData(), std::vector<std::string>{});
    }
  }
  ::kill(holder, SIGKILL);
  ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  SetFileLockCallForTests(nullptr);
  SetGameFileLockWaitForTests(0);
}

// A ".held" file left by a holder that is gone, in a folder this copy cannot write (read-only,
// or sticky with another user's file in it): it cannot be taken over, so it holds, and the lock
// is refused once the wait is over. A watchdog ends a copy that waits on without end.
TEST(Files, AStaleHeldFileThatCannotBeTakenOverHoldsUntilTheWaitIsOver) {
  ScratchFolder dir;
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string stale = ThisHost() + " " + std::to_string(gone) + " " + std::to_string(::time(nullptr)) + "\n";
  struct Form {
    const char* name;
    mode_t folderMode;   // as root the copy runs as nobody, whom root's folder of this mode refuses
    bool asRootOnly;
  };
  const Form forms[] = {
      {"a folder that cannot be written", 0555, false},
      {"a sticky folder, the file another user's", 01777, true},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    if (f.asRootOnly && !root) continue;
    dir.Write("Data/Shared.dat.lock.held", stale);
    ASSERT_EQ(::chmod("Data", root ? (f.folderMode == 0555 ? 0755 : f.folderMode) : f.folderMode), 0);
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
      ::alarm(10);
      if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      SetFileLockCallForTests(&NothingLocks);
      SetGameFileLockWaitForTests(200);
      GameFileLock lock;
      std::string why;
      const bool taken = LockGameFile("Data\\Shared.dat.lock", &lock, &why);
      const std::string stuck =
          "Data/Shared.dat.lock.held, left by a copy of the game that is gone, could not be taken over";
      ::_exit(taken ? 1 : why.rfind(stuck, 0) == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(copy, &status, 0), copy);
    ::chmod("Data", 0755);
    EXPECT_TRUE(WIFEXITED(status)) << "the copy waited on until its watchdog ended it";
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the lock taken, 2: another reason given";
    }
    EXPECT_EQ(dir.Read("Data/Shared.dat.lock.held"), stale);
  }
}

// Lock calls of file systems that grant flock in part: on descriptors open for writing only (a
// folder's is open for reading), or on folders only (on this host alone).
int ReadOnlyRefused(int fd, int operation) {
  if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return ::flock(fd, operation);
}
int FilesRefused(int fd, int operation) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return ::flock(fd, operation);
  errno = ENOLCK;
  return -1;
}

// Where no held file can be made (a folder the copy cannot write), a flock granted on the lock
// file, or on all that could be opened, keeps the copies apart, and nothing says otherwise;
// where only the folder locks (on this host alone), or nothing does, the lock is had without
// keeping copies apart, and stderr says so.
TEST(Files, WhereNoHeldFileCanBeMadeAFlockOnTheLockFileKeepsCopiesApart) {
  ScratchFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  dir.Write("Data/Shared.dat.lock", "");
  ASSERT_EQ(::chmod("Data/Shared.dat.lock", 0666), 0);
  struct Case {
    const char* name;
    FileLockCall call;
    bool apart;
  };
  const Case cases[] = {
      {"flock granted", nullptr, true},
      {"the folder's refused, the file's granted", &ReadOnlyRefused, true},
      {"the folder's granted, the file's refused", &FilesRefused, false},
      {"none granted", &NothingLocks, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CopyRun run = RunCopyKeepingStderr([&c] {
      SetFileLockCallForTests(c.call);
      GameFileLock lock;
      if (!LockGameFile("Data\\Shared.dat.lock", &lock)) return 1;
      const bool apart = lock.apart;
      UnlockGameFile(&lock);
      return apart == c.apart ? 0 : 2;
    });
    const std::string& text = run.said;
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << "1: the lock not had, 2: apart not as it should be";
    if (c.apart) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_NE(text.find("nor Data/Shared.dat.lock.held made (Permission denied); copies of the game sharing this "
                          "folder are not kept apart there"),
                std::string::npos)
          << text;
    }
    EXPECT_FALSE(dir.Exists("Data/Shared.dat.lock.held"));
  }
}

// A file under a name of its own: two writes never share one, each is whole, nothing temporary
// stays.
TEST(Files, AUniqueFileIsWrittenWholeUnderANameOfItsOwn) {
  ScratchFolder dir;
  dir.Write("Data/.keep", "");
  std::string first, second, why;
  ASSERT_TRUE(WriteUniqueGameFile("Data\\Loose-", ".part", "one", 3, &first, &why)) << why;
  ASSERT_TRUE(WriteUniqueGameFile("Data\\Loose-", ".part", "two", 3, &second, &why)) << why;
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind("Data\\Loose-", 0), 0u);
  const std::string pid = std::to_string(::getpid());
  EXPECT_NE(first.find("-" + pid + "-"), std::string::npos);
  EXPECT_EQ(ReadHostFile(HostPath(first.c_str())), "one");
  EXPECT_EQ(ReadHostFile(HostPath(second.c_str())), "two");
  EXPECT_EQ(FindGameFiles("Data\\*").size(), 3u);   // beside .keep
  EXPECT_FALSE(WriteUniqueGameFile("Missing\\Loose-", ".part", "x", 1, &first, &why));
  EXPECT_NE(why.find("its temporary file could not be created"), std::string::npos) << why;
}

TEST(Files, DirectorySearchIsSortedAndSkipsFolders) {
  ScratchFolder dir;
  for (const char* n : {"Games/zeta-A.dat", "Games/Alpha-B.dat", "Games/beta-C.DAT", "Games/notes.txt"})
    dir.Write(n, "x");
  ::mkdir("Games/folder.dat", 0755);
  const std::vector<std::string> expected = {"Alpha-B.dat", "beta-C.DAT", "zeta-A.dat"};
  EXPECT_EQ(FindGameFiles("Games\\*.dat"), expected);
  EXPECT_EQ(FindGameFiles("games\\*.dat"), expected);
  EXPECT_TRUE(FindGameFiles("Missing\\*.dat").empty());
  EXPECT_EQ(FindGameFiles("Games\\?eta-*.dat").size(), 2u);
}

TEST(Files, WildcardTable) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"*.dat", "a.dat", true},         {"*.dat", "a.DAT", true},          {"*.dat", "a.data", false},
      {"InGame*.ogg", "InGame01.ogg", true}, {"InGame*.ogg", "ingame.ogg", true}, {"InGame*.ogg", "Title.ogg", false},
      {"a?c", "abc", true},             {"a?c", "ac", false},              {"*", "", true},
      {"**x*", "aaxbb", true},          {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const auto& [pattern, name, match] : cases) EXPECT_EQ(WildcardMatch(pattern, name), match) << pattern << " " << name;
}

TEST(Locale, LanguageIdentifiersFromLocaleNames) {
  const std::pair<const char*, uint16_t> cases[] = {
      {"de_DE.UTF-8", 0x0407}, {"de_AT", 0x0407}, {"en_US.UTF-8", 0x0409}, {"en_GB.UTF-8", 0x0809},
      {"en", 0x0409},          {"es_ES@euro", 0x040A}, {"fr_FR", 0x040C},  {"C.UTF-8", 0x0409},
      {"POSIX", 0x0409},       {"xx_YY", 0x0000},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(LanguageIdFromLocaleName(name), id) << name;
}

}  // namespace
