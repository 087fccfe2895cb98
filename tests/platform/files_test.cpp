#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_lock.h"
#include "platform/file_lock_seams.h"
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

// A start removes a temporary file only when no copy can still be writing it: one of this host
// whose process has ended, older than any write in progress. Another host's (whose process
// numbers mean nothing here), one of a process that runs, a young one (perhaps of a copy of this
// host in a process namespace of its own) and one that does not say its host all stay.
TEST(Files, AStartRemovesOnlyTheTemporaryFilesNoCopyCanStillBeWriting) {
  ScratchFolder dir;
  // A process number that is surely free: a child that has ended and been waited for.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child), alive = std::to_string(::getppid());
  const std::string mine = std::to_string(::getpid()), host = HostNameInFileNames();
  struct Case {
    std::string name;
    bool old;   // older than any write in progress
    bool goes;
  };
  const Case cases[] = {
      {"Graveyard.dat.tmp-" + host + "-" + dead, true, true},
      {"Text0.xtx.tmp-" + host + "-" + dead, true, true},
      {"Graveyard.dat.tmp-" + host + "-" + mine, true, true},   // an earlier process of this number
      {"Graveyard.dat.tmp-" + host + "-" + dead, false, false},
      {"Graveyard.dat.tmp-" + host + "-" + mine, false, false},
      {"Graveyard.dat.tmp-" + host + "-" + alive, true, false},
      {"Graveyard.dat.tmp-elsewhere-" + dead, true, false},
      {"Graveyard.dat.tmp-x" + host + "-" + dead, true, false},
      {"Graveyard.dat.tmp-" + dead, true, false},   // an older copy's name: no host said
      {"Graveyard.dat", true, false},
      {"notes.tmp-" + host + "-", true, false},
      {"notes.tmp-" + host + "-12a", true, false},
      {".tmp-" + host + "-5", true, false},
      {"save.tmp", true, false},
      {"x.tmp-" + host + "-1.bak", true, false},
  };
  const time_t old = ::time(nullptr) - static_cast<time_t>(kStaleTempFileAgeS) - 5;
  const timespec oldTimes[2] = {{old, 0}, {old, 0}};
  for (const Case& c : cases) {
    const std::string path = "Data/" + c.name;
    if (dir.Exists(path)) continue;   // one name, two ages: the young one is checked below
    dir.Write(path, "x");
    if (c.old) {
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), oldTimes, 0), 0);
    }
  }
  ASSERT_EQ(::mkdir(("Data/folder.tmp-" + host + "-" + dead).c_str(), 0755), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, ("Data/folder.tmp-" + host + "-" + dead).c_str(), oldTimes, 0), 0);
  EXPECT_EQ(RemoveStaleTempFiles("Data"), 3);
  for (const Case& c : cases) {
    if (!c.old) continue;
    EXPECT_EQ(dir.Exists("Data/" + c.name), !c.goes) << c.name;
  }
  EXPECT_TRUE(dir.Exists("Data/folder.tmp-" + host + "-" + dead));
  // Young: the same names just written.
  for (const Case& c : cases) {
    if (c.old) continue;
    dir.Write("Data/" + c.name, "x");
    EXPECT_EQ(RemoveStaleTempFiles("Data"), 0) << c.name;
    EXPECT_TRUE(dir.Exists("Data/" + c.name)) << c.name;
  }
  dir.Write("Config.cfg.tmp-" + host + "-" + dead, "stale");
  ASSERT_EQ(::utimensat(AT_FDCWD, ("Config.cfg.tmp-" + host + "-" + dead).c_str(), oldTimes, 0), 0);
  EXPECT_EQ(RemoveStaleTempFiles("."), 1);
  EXPECT_EQ(RemoveStaleTempFiles("Missing"), 0);
  // What a replacing write makes carries this host and process.
  ASSERT_TRUE(WriteFileReplacing("Data\\Written.dat", "x", 1));
  EXPECT_EQ(FindGameFiles("Data\\Written.dat.tmp-*"), std::vector<std::string>{});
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

// Lock calls of file systems that grant flock in part, or not at all: none (a network mount
// without its lock service, and the like), on descriptors open for writing only (a folder's is
// open for reading), or on folders only (on this host alone).
template <int Error>
int RefusedWith(int, int) {
  errno = Error;
  return -1;
}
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

// The lock is held only when every lock that could be tried was granted. A refusal for want of
// lock support is known at once, never waited out, and said so; a lock refused only on a
// descriptor open for reading (the folder's, where only writers lock) is one that cannot be
// tried there, and the lock file's alone decides.
TEST(Files, TheLockIsHeldOnlyWhenEveryLockThatCouldBeTriedWasGranted) {
  ScratchFolder dir;
  dir.Write("Data/.keep", "");
  ASSERT_EQ(::mkdir("Data/Folder.lock", 0755), 0);
  struct Case {
    const char* name;
    FileLockCall call;
    const char* path;
    const char* why;   // null: held
  };
  const Case cases[] = {
      {"flock granted", nullptr, "Data\\Shared.dat.lock", nullptr},
      {"the folder's refused for reading only, the file's granted", &ReadOnlyRefused, "Data\\Shared.dat.lock", nullptr},
      {"the folder's granted, the file's refused", &FilesRefused, "Data\\Shared.dat.lock",
       "this file system grants no lock: No locks available"},
      {"none granted (ENOLCK)", &RefusedWith<ENOLCK>, "Data\\Shared.dat.lock",
       "this file system grants no lock: No locks available"},
      {"none granted (EOPNOTSUPP)", &RefusedWith<EOPNOTSUPP>, "Data\\Shared.dat.lock",
       "this file system grants no lock: Operation not supported"},
      {"no lock call (ENOSYS)", &RefusedWith<ENOSYS>, "Data\\Shared.dat.lock",
       "this file system grants no lock: Function not implemented"},
      {"locks invalid there (EINVAL)", &RefusedWith<EINVAL>, "Data\\Shared.dat.lock",
       "this file system grants no lock: Invalid argument"},
      {"only the folder to lock, refused for reading only", &ReadOnlyRefused, "Data\\Folder.lock",
       "this file system grants no lock: Bad file descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFileLockCallForTests(c.call);
    // A refusal waited out would take this long.
    SetGameFileLockWaitForTests(30000);
    GameFileLock lock;
    std::string why;
    const auto start = std::chrono::steady_clock::now();
    const bool held = LockGameFile(c.path, &lock, &why);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(held, c.why == nullptr) << why;
    EXPECT_EQ(lock.grantsNoLock, c.why != nullptr);
    EXPECT_LT(took, std::chrono::seconds(15)) << "the refusal was waited out";
    if (c.why) {
      EXPECT_EQ(why, c.why);
      EXPECT_EQ(lock.fd, -1);
      EXPECT_EQ(lock.folderFd, -1);
      EXPECT_FALSE(LockedElsewhere("Data"));
    }
    UnlockGameFile(&lock);
  }
  SetFileLockCallForTests(nullptr);
  SetGameFileLockWaitForTests(0);
  // Files an older copy left beside the lock file are neither read nor removed.
  dir.Write("Data/Shared.dat.lock.held", "elsewhere 1 0\n");
  dir.Write("Data/Shared.dat.lock.held.take", "elsewhere 1 0\n");
  GameFileLock lock;
  std::string why;
  ASSERT_TRUE(LockGameFile("Data\\Shared.dat.lock", &lock, &why)) << why;
  UnlockGameFile(&lock);
  EXPECT_EQ(dir.Read("Data/Shared.dat.lock.held"), "elsewhere 1 0\n");
  EXPECT_EQ(dir.Read("Data/Shared.dat.lock.held.take"), "elsewhere 1 0\n");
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
