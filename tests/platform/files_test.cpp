#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_lock.h"
#include "platform/file_lock_seams.h"
#include "platform/files_seams.h"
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
      // As every write names its own: the process, a count and the steady clock.
      {"Graveyard.dat.tmp-" + host + "-" + dead + "-0-123456789012", true, true},
      {"Pilot-ABCDEFG.dat.tmp-" + host + "-" + dead + "-17-5", true, true},
      {"Graveyard-" + host + "-" + dead + "-1-2.grave.tmp-" + host + "-" + dead + "-3-4", true, true},
      {"Graveyard.dat.tmp-" + host + "-" + dead + "-1-2", false, false},
      {"Graveyard.dat.tmp-" + host + "-" + alive + "-1-2", true, false},
      {"Graveyard.dat.tmp-elsewhere-" + dead + "-1-2", true, false},
      {"Graveyard.dat.tmp-" + host + "-" + dead + "-1", true, false},
      {"Graveyard.dat.tmp-" + host + "-" + dead + "-1-2-3", true, false},
      {"Graveyard.dat.tmp-" + host + "-" + dead + "-1-x", true, false},
      {"Graveyard.dat.tmp-" + host + "-" + dead + "--2", true, false},
      {"Graveyard.dat.tmp-" + host + "-" + dead + "-1-2.bak", true, false},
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
  EXPECT_EQ(RemoveStaleTempFiles("Data"), 6);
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

// A lock file the game makes is writable by every user who may write the folder, whatever the
// umask, so that each locks the file itself (a network mount refuses a lock on a descriptor open
// for reading only). One that is there already keeps the mode it has.
TEST(Files, AMadeLockFileIsWritableByEveryoneWhateverTheUmask) {
  ScratchFolder dir;
  dir.Write("Data/.keep", "");
  for (const mode_t mask : {022, 077, 027, 002, 0}) {
    SCOPED_TRACE(mask);
    ::unlink("Data/Shared.dat.lock");
    const mode_t before = ::umask(mask);
    GameFileLock lock;
    std::string why;
    const bool held = LockGameFile("Data\\Shared.dat.lock", &lock, &why);
    ::umask(before);
    ASSERT_TRUE(held) << why;
    UnlockGameFile(&lock);
    struct stat st;
    ASSERT_EQ(::stat("Data/Shared.dat.lock", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
  }
  ASSERT_EQ(::chmod("Data/Shared.dat.lock", 0640), 0);
  GameFileLock lock;
  ASSERT_TRUE(LockGameFile("Data\\Shared.dat.lock", &lock));
  UnlockGameFile(&lock);
  struct stat st;
  ASSERT_EQ(::stat("Data/Shared.dat.lock", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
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

// A lock call of a network mount: the folder's flock granted by this host alone (binding no copy
// of another), the lock file's refused on a descriptor open for reading only, as NFS refuses it.
int NetworkFolderGrantedReadOnlyRefused(int fd, int operation) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  return ReadOnlyRefused(fd, operation);
}
FileSystemKind NetworkMount(int) { return FileSystemKind::kNetwork; }
FileSystemKind LocalDisk(int) { return FileSystemKind::kLocal; }

// What LockGameFile gave, taken in a child process of another user where the lock file must be
// another user's (root's test: no mode keeps root from writing a file).
struct LockTry {
  bool held = false, grantsNoLock = false, leftHeld = false;   // leftHeld: a lock not had left a lock or descriptor
  std::string why;
};
LockTry TryLock(const char* path, bool asAnotherUser) {
  auto once = [path] {
    LockTry t;
    GameFileLock lock;
    t.held = LockGameFile(path, &lock, &t.why);
    t.grantsNoLock = lock.grantsNoLock;
    if (!t.held) t.leftHeld = LockedElsewhere("Data") || lock.fd != -1 || lock.folderFd != -1;
    UnlockGameFile(&lock);
    return t;
  };
  if (!asAnotherUser || ::geteuid() != 0) return once();
  int out[2];
  if (::pipe(out) != 0) return LockTry{};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const LockTry t = once();
    const std::string said =
        std::string(t.held ? "1" : "0") + (t.grantsNoLock ? "1" : "0") + (t.leftHeld ? "1" : "0") + t.why;
    if (::write(out[1], said.data(), said.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  ::waitpid(child, nullptr, 0);
  LockTry t;
  if (said.size() < 3) return t;
  t.held = said[0] == '1';
  t.grantsNoLock = said[1] == '1';
  t.leftHeld = said[2] == '1';
  t.why = said.substr(3);
  return t;
}

// The lock is held only when every lock that could be tried was granted. A refusal for want of
// lock support is known at once, never waited out, and said so; a lock refused only on a
// descriptor open for reading (the folder's, where only writers lock) is one that cannot be
// tried there, and the lock file's alone decides. On a network mount the folder's lock binds
// this host alone: a lock file whose own lock cannot be tried (another user's, open for reading
// only; anything but a file in its place) means no lock, where a local disk keeps the folder's.
TEST(Files, TheLockIsHeldOnlyWhenEveryLockThatCouldBeTriedWasGranted) {
  ScratchFolder dir;
  dir.Write("Data/.keep", "");
  ASSERT_EQ(::mkdir("Data/Folder.lock", 0755), 0);
  // Another user's lock file: root's, which nobody (the child of TryLock) opens for reading only;
  // as another user, one this user may not write.
  dir.Write("Data/Theirs.lock", "");
  ASSERT_EQ(::chmod("Data/Theirs.lock", ::geteuid() == 0 ? 0644 : 0444), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod("Data", 0777), 0);
  const std::string networkNoLock = "on a network mount only the lock file's own lock keeps other hosts out, and ";
  struct Case {
    const char* name;
    FileSystemKindCall kind;   // null: as fstatfs says (the scratch folder's local disk)
    FileLockCall call;
    const char* path;
    std::string why;   // empty: held
  };
  const Case cases[] = {
      {"flock granted", nullptr, nullptr, "Data\\Shared.dat.lock", ""},
      {"the folder's refused for reading only, the file's granted", nullptr, &ReadOnlyRefused, "Data\\Shared.dat.lock",
       ""},
      {"the folder's granted, the file's refused", nullptr, &FilesRefused, "Data\\Shared.dat.lock",
       "this file system grants no lock: No locks available"},
      {"none granted (ENOLCK)", nullptr, &RefusedWith<ENOLCK>, "Data\\Shared.dat.lock",
       "this file system grants no lock: No locks available"},
      {"none granted (EOPNOTSUPP)", nullptr, &RefusedWith<EOPNOTSUPP>, "Data\\Shared.dat.lock",
       "this file system grants no lock: Operation not supported"},
      {"no lock call (ENOSYS)", nullptr, &RefusedWith<ENOSYS>, "Data\\Shared.dat.lock",
       "this file system grants no lock: Function not implemented"},
      {"locks invalid there (EINVAL)", nullptr, &RefusedWith<EINVAL>, "Data\\Shared.dat.lock",
       "this file system grants no lock: Invalid argument"},
      {"only the folder to lock, refused for reading only", nullptr, &ReadOnlyRefused, "Data\\Folder.lock",
       "this file system grants no lock: Bad file descriptor"},
      {"local: another user's lock file refused for reading only, the folder's granted", &LocalDisk,
       &NetworkFolderGrantedReadOnlyRefused, "Data\\Theirs.lock", ""},
      {"local: a folder in the lock file's place, the folder's granted", &LocalDisk,
       &NetworkFolderGrantedReadOnlyRefused, "Data\\Folder.lock", ""},
      {"network: the lock file granted", &NetworkMount, nullptr, "Data\\Shared.dat.lock", ""},
      {"network: the lock file granted, the folder's refused for reading only", &NetworkMount, &ReadOnlyRefused,
       "Data\\Shared.dat.lock", ""},
      {"network: the folder's granted, another user's lock file refused for reading only", &NetworkMount,
       &NetworkFolderGrantedReadOnlyRefused, "Data\\Theirs.lock",
       networkNoLock + "it can be opened only for reading (another user's file)"},
      {"network: the folder's granted, a folder in the lock file's place", &NetworkMount,
       &NetworkFolderGrantedReadOnlyRefused, "Data\\Folder.lock", networkNoLock + "it is not a regular file"},
      {"network: none granted", &NetworkMount, &RefusedWith<ENOLCK>, "Data\\Shared.dat.lock",
       "this file system grants no lock: No locks available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFileSystemKindCallForTests(c.kind);
    SetFileLockCallForTests(c.call);
    // A refusal waited out would take this long.
    SetGameFileLockWaitForTests(30000);
    const auto start = std::chrono::steady_clock::now();
    const LockTry t = TryLock(c.path, std::string(c.path) == "Data\\Theirs.lock");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(t.held, c.why.empty()) << t.why;
    EXPECT_EQ(t.grantsNoLock, !c.why.empty());
    EXPECT_LT(took, std::chrono::seconds(15)) << "the refusal was waited out";
    if (!c.why.empty()) {
      EXPECT_EQ(t.why, c.why);
      EXPECT_FALSE(t.leftHeld) << "a lock not had left something locked or open";
    }
  }
  SetFileSystemKindCallForTests(nullptr);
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

// Two copies of one host name and process number (each the first process of a namespace of its
// own) whose clocks read alike write a file of their own at once: each gets a temporary file and
// a name of its own, neither replaces the other's, and both say written. Each write is slowed
// after its bytes, so that both are in the middle of theirs together.
TEST(Files, TwoCopiesOfOneHostPidAndClockReadingWriteTwoFiles) {
  ScratchFolder dir;
  dir.Write("Data/.keep", "");
  const timespec clock{1800000000, 123456789};
  const std::string first = "Data\\Loose-samehost-1-1800000000-123456789.part";
  PlatformInit(PlatformBackend::Null);
  SetNullBackendFlushDelay(first.c_str(), 300);
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t copies[2];
  const char* bytes[2] = {"the first copy's", "the second copy's"};
  for (int k = 0; k < 2; ++k) {
    copies[k] = ::fork();
    ASSERT_GE(copies[k], 0);
    if (copies[k] == 0) {
      ::close(go[1]);
      SetFileNamePartsForTests("samehost", 1, &clock);
      char none;
      while (::read(go[0], &none, 1) < 0 && errno == EINTR) {
      }
      std::string made;
      ::_exit(WriteUniqueGameFile("Data\\Loose-", ".part", bytes[k], std::strlen(bytes[k]), &made) ? 0 : 1);
    }
  }
  ::close(go[0]);
  ::close(go[1]);
  for (const pid_t copy : copies) {
    int status = 0;
    ASSERT_EQ(::waitpid(copy, &status, 0), copy);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy said its file not written";
  }
  std::vector<std::string> contents;
  for (const std::string& name : FindGameFiles("Data\\*")) {
    if (name == ".keep") continue;
    EXPECT_TRUE(WildcardMatch("Loose-samehost-1-1800000000-*.part", name.c_str())) << name;
    contents.push_back(dir.Read("Data/" + name));
  }
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{bytes[0], bytes[1]}));
  ClearNullBackendFileFaults();

  // A file that takes the name while a write is under way (another copy's, put in place by a
  // link) is never replaced: the write takes the next name. The write is slowed after its
  // bytes, long enough for the other file to come while its temporary file is there.
  SetNullBackendFlushDelay("Data\\Late-samehost-1-1800000000-123456789.part", 1500);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    SetFileNamePartsForTests("samehost", 1, &clock);
    ::_exit(WriteUniqueGameFile("Data\\Late-", ".part", "mine", 4, nullptr) ? 0 : 1);
  }
  for (int waited = 0; waited < 5000 && FindGameFiles("Data\\Late-*.tmp-*").empty(); ++waited) ::usleep(1000);
  dir.Write("Data/Late-samehost-1-1800000000-123456789.part", "another copy's");
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(dir.Read("Data/Late-samehost-1-1800000000-123456789.part"), "another copy's");
  EXPECT_EQ(dir.Read("Data/Late-samehost-1-1800000000-123456790.part"), "mine");
  ClearNullBackendFileFaults();
  PlatformShutdown();

  // In one process, one clock reading: the second write takes the next name.
  SetFileNamePartsForTests("samehost", 1, &clock);
  std::string a, b;
  ASSERT_TRUE(WriteUniqueGameFile("Data\\Again-", ".part", "a", 1, &a));
  ASSERT_TRUE(WriteUniqueGameFile("Data\\Again-", ".part", "b", 1, &b));
  SetFileNamePartsForTests(nullptr, 0, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(ReadHostFile(HostPath(a.c_str())), "a");
  EXPECT_EQ(ReadHostFile(HostPath(b.c_str())), "b");
}

// Every replacing write, and every file of its own, is said written only once its folder is
// synced; a folder sync that fails fails the write, one that the file system does not offer
// (EINVAL, a read-only or lockless mount's refusals) leaves it done.
TEST(Files, AWriteIsDoneOnlyOnceItsFolderIsSynced) {
  ScratchFolder dir;
  dir.Write("Data/keep.dat", "old");
  PlatformInit(PlatformBackend::Null);
  struct Case {
    int err;
    bool done;
  };
  const Case cases[] = {{EIO, false}, {ENOSPC, false}, {EDQUOT, false}, {EINVAL, true}, {EROFS, true}, {ENOSYS, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    SetNullBackendFolderSyncFault("Data\\keep.dat", c.err);
    std::string why;
    EXPECT_EQ(WriteFileReplacing("Data\\keep.dat", "new", 3, &why), c.done) << why;
    if (!c.done) {
      EXPECT_EQ(why, std::string("its folder could not be synced to the disk: ") + std::strerror(c.err));
    }
    ClearNullBackendFileFaults();
  }
  // A file of its own: its name is known only from its parts.
  const timespec clock{1800000000, 5};
  SetFileNamePartsForTests("samehost", 7, &clock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    SetNullBackendFolderSyncFault("Data\\Own-samehost-7-1800000000-5.part", c.err);
    std::string made, why;
    EXPECT_EQ(WriteUniqueGameFile("Data\\Own-", ".part", "x", 1, &made, &why), c.done) << why;
    ClearNullBackendFileFaults();
    for (const std::string& f : FindGameFiles("Data\\Own-*")) ::unlink(("Data/" + f).c_str());
  }
  SetFileNamePartsForTests(nullptr, 0, nullptr);
  PlatformShutdown();
  EXPECT_EQ(FindGameFiles("Data\\*.tmp-*"), std::vector<std::string>{});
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
