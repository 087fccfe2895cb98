#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/file_lock_seams.h"
#include "platform/files.h"

namespace {

FileLockCall gLockCall = nullptr;         // null: flock
uint32_t gLockWaitMs = 0;                 // 0: kGameFileLockWaitMs
FileSystemKindCall gKindCall = nullptr;   // null: fstatfs

int LockCall(int fd, int operation) { return gLockCall ? gLockCall(fd, operation) : ::flock(fd, operation); }

// By the host's steady clock: a busy machine that oversleeps the polls waits no longer.
int64_t NowMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The lock file as something to lock: read and write (made when missing), or read only when it
// is there but not writable (made by another user, or by an older copy that left it to its
// maker alone); never through a link, and never a FIFO, device or folder in its place. -1 (err
// set, 0 for "not a regular file") when it cannot be.
int OpenLockFile(const std::string& host, int* err) {
  int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd >= 0) {
    // Made here: the umask would leave it writable to its maker alone, and every other user
    // could then open it only for reading, which a network mount refuses to lock. Should the
    // mode not take, the file still locks for its maker.
    ::fchmod(fd, 0666);
  } else {
    fd = ::open(host.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
      fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  }
  if (fd < 0) {
    // A folder, or a link (never followed), in its place.
    *err = errno == EISDIR || errno == ELOOP ? 0 : errno;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *err = 0;
    return -1;
  }
  return fd;
}

}   // namespace

void SetFileLockCallForTests(FileLockCall call) { gLockCall = call; }
void SetGameFileLockWaitForTests(uint32_t ms) { gLockWaitMs = ms; }
void SetFileSystemKindCallForTests(FileSystemKindCall call) { gKindCall = call; }

FileSystemKind FileSystemKindOf(int fd) {
  if (gKindCall) return gKindCall(fd);
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return FileSystemKind::kLocal;
  // The kernel's magic numbers of the kinds whose folder locks the client grants on its own.
  switch (static_cast<uint32_t>(fs.f_type)) {
    case 0x6969u:       // NFS
    case 0x517Bu:       // SMB
    case 0xFF534D42u:   // CIFS
    case 0xFE534D42u:   // SMB2
    case 0x65735546u:   // FUSE
    case 0x01021997u:   // 9p
    case 0x00C36400u:   // Ceph
    case 0x5346414Fu:   // AFS
    case 0x6B414653u:   // kAFS
    case 0x73757245u:   // Coda
    case 0x0BD00BD0u:   // Lustre
      return FileSystemKind::kNetwork;
    default: return FileSystemKind::kLocal;
  }
}

bool RefusedForWantOfLocks(int err, int fd) {
  if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL) return true;
#if ENOTSUP != EOPNOTSUPP
  if (err == ENOTSUP) return true;
#endif
  if (err != EBADF) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
}

bool LockGameFile(const char* gamePath, GameFileLock* lock, std::string* whyNot) {
  *lock = GameFileLock{};
  auto fail = [whyNot, lock](const std::string& what, int err) {
    if (whyNot) *whyNot = err != 0 ? what + ": " + std::strerror(err) : what;
    UnlockGameFile(lock);
    return false;
  };
  // Known at once, never waited for: no other copy can let such a lock go.
  auto grantsNone = [&fail, lock](int err) {
    fail("this file system grants no lock", err);
    lock->grantsNoLock = true;
    return false;
  };
  const std::string host = HostPath(gamePath);
  if (host.empty()) return fail("its path leaves the game folder", 0);
  // The folder that holds the lock file is locked first, by every copy: flock needs no write
  // access, so a lock file that cannot be opened for writing (another user's, a folder, a FIFO
  // or a link in its place) still keeps two copies apart. The file itself is locked after it
  // when it can be, as copies that lock only the file expect.
  const size_t slash = host.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : host.substr(0, slash);
  lock->folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int folderErr = lock->folderFd < 0 ? errno : 0;
  int fileErr = 0;
  lock->fd = OpenLockFile(host, &fileErr);
  if (lock->folderFd < 0 && lock->fd < 0) {
    if (fileErr == 0) return fail("it is not a regular file, and its folder could not be opened", folderErr);
    return fail("neither it nor its folder could be opened", fileErr);
  }
  // On a network mount the folder's lock is granted by this host alone and binds no copy of
  // another: only the lock file's own lock keeps them out, and without it there is no lock.
  const bool network = FileSystemKindOf(lock->folderFd >= 0 ? lock->folderFd : lock->fd) == FileSystemKind::kNetwork;
  auto noFileLockHere = [&fail, lock](const std::string& detail) {
    fail("on a network mount only the lock file's own lock keeps other hosts out, and " + detail, 0);
    lock->grantsNoLock = true;
    return false;
  };
  if (network && lock->fd < 0)
    return noFileLockHere(fileErr == 0 ? std::string("it is not a regular file")
                                       : std::string("it could not be opened: ") + std::strerror(fileErr));
  const int64_t deadline = NowMs() + (gLockWaitMs ? gLockWaitMs : kGameFileLockWaitMs);
  bool granted = false;
  int readOnlyRefused = 0;
  for (const int fd : {lock->folderFd, lock->fd}) {
    if (fd < 0) continue;
    for (;;) {
      if (LockCall(fd, LOCK_EX | LOCK_NB) == 0) {
        granted = true;
        break;
      }
      const int err = errno;
      if (RefusedForWantOfLocks(err, fd)) {
        // Refused for a descriptor open for reading only (the folder's, or another user's lock
        // file) where only those open for writing lock: that lock cannot be tried, the other is
        // tried alone. Any other refusal: a lock this file system does not grant, so none is had.
        if (err != EBADF) return grantsNone(err);
        if (network && fd == lock->fd) return noFileLockHere("it can be opened only for reading (another user's file)");
        readOnlyRefused = err;
        break;
      }
      if (err != EWOULDBLOCK && err != EINTR) return fail("it could not be locked", err);
      if (NowMs() >= deadline) return fail("another copy of the game held it too long", 0);
      const timespec pause{0, static_cast<long>(kGameFileLockPollMs) * 1000000L};
      ::nanosleep(&pause, nullptr);
    }
  }
  if (!granted) return grantsNone(readOnlyRefused);
  return true;
}

void UnlockGameFile(GameFileLock* lock) {
  // The file first: the folder is taken first.
  for (int* fd : {&lock->fd, &lock->folderFd}) {
    if (*fd < 0) continue;
    LockCall(*fd, LOCK_UN);
    ::close(*fd);
    *fd = -1;
  }
}
