#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "platform/null_backend.h"

namespace {

std::vector<std::string> SplitComponents(const char* gamePath, bool* ok) {
  std::vector<std::string> parts;
  *ok = true;
  if (!gamePath || !*gamePath) {
    *ok = false;
    return parts;
  }
  if (gamePath[0] == '\\' || gamePath[0] == '/') *ok = false;
  if (std::strlen(gamePath) >= 2 && gamePath[1] == ':') *ok = false;
  std::string cur;
  for (const char* p = gamePath;; ++p) {
    if (*p == '\\' || *p == '/' || *p == 0) {
      if (cur == "..") *ok = false;
      if (!cur.empty() && cur != ".") parts.push_back(cur);
      cur.clear();
      if (*p == 0) break;
    } else {
      cur.push_back(*p);
    }
  }
  if (parts.empty()) *ok = false;
  return parts;
}

bool Exists(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0;
}

// The entry of dir whose name equals want without regard to case; empty when none.
std::string FindCaseless(const std::string& dir, const std::string& want) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::string();
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d)) {
    if (strcasecmp(e->d_name, want.c_str()) == 0) matches.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (matches.empty()) return std::string();
  std::sort(matches.begin(), matches.end());   // deterministic when several differ only in case
  return matches.front();
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : dir + "/" + name;
}

FileStatus OpenFailure(int err) {
  return (err == ENOENT || err == ENOTDIR) ? FileStatus::Missing : FileStatus::Unreadable;
}

// Opens the host file for reading. Anything but a regular file is refused on its name
// before it is opened (opening a FIFO waits for a writer, a device may do anything), and
// again on the descriptor, which O_NONBLOCK keeps from waiting if the name changed between.
int OpenForReading(const char* gamePath, const std::string& host, FileStatus* status, int* err,
                   struct stat* opened = nullptr) {
  *err = 0;
  int injected = 0;
  int64_t failAfter = -1;
  if (NullBackendFileFault(gamePath, &injected, &failAfter) && injected != 0) {
    *err = injected;
    *status = OpenFailure(injected);
    return -1;
  }
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) {
    *err = errno;
    *status = OpenFailure(*err);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *status = FileStatus::NotRegular;
    return -1;
  }
  int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    *status = OpenFailure(*err);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *status = FileStatus::NotRegular;
    return -1;
  }
  if (opened) *opened = st;
  // Regular files never block; the flag is cleared so that callers see an ordinary descriptor.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *status = FileStatus::Ok;
  return fd;
}

// keepBytes: only the file's first so many bytes are kept in out, the rest is read and dropped;
// *fileSize (when given) receives the size read. systemPath: gamePath is a path as the system
// names it, not a game path.
FileStatus ReadImpl(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes, bool refuseLonger, int* errOut,
                    size_t keepBytes = SIZE_MAX, uint64_t* fileSize = nullptr, bool systemPath = false) {
  // The buffer is emptied on every way out but success; on success it is only resized, so
  // the bytes a reused buffer already holds are read over rather than zeroed first.
  struct EmptyUnlessRead {
    std::vector<uint8_t>& buffer;
    bool read = false;
    ~EmptyUnlessRead() {
      if (!read) buffer.clear();
    }
  } result{out};
  int localErr = 0;
  int& err = errOut ? *errOut : localErr;
  err = 0;
  std::string host = systemPath ? std::string(gamePath) : HostPath(gamePath);
  if (host.empty()) return systemPath ? FileStatus::Missing : FileStatus::BadPath;
  FileStatus status = FileStatus::Ok;
  struct stat st;   // of the open descriptor
  int fd = OpenForReading(gamePath, host, &status, &err, &st);
  if (fd < 0) return status;
  int injected = 0;
  int64_t failAfter = -1;
  NullBackendFileFault(gamePath, &injected, &failAfter);
  size_t size = static_cast<size_t>(st.st_size);
  if (size > maxBytes) {
    if (refuseLonger) {
      ::close(fd);
      return FileStatus::TooLarge;
    }
    size = maxBytes;
  }
  const size_t kept = std::min(size, keepBytes);
  out.resize(kept);   // bytes past the old size only are zeroed; all are read over below
  uint8_t dropped[65536];   // where the bytes past the kept ones are read to
  size_t got = 0;
  while (got < size) {
    size_t want = size - got;
    uint8_t* into = out.data() + got;
    if (got >= kept) {
      into = dropped;
      want = std::min(want, sizeof dropped);
    } else {
      want = std::min(want, kept - got);
    }
    if (failAfter >= 0) {
      if (got >= static_cast<uint64_t>(failAfter)) {
        err = EIO;
        break;
      }
      want = std::min<size_t>(want, static_cast<size_t>(failAfter) - got);
    }
    ssize_t n = ::read(fd, into, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // A read that stopped early (an I/O error, or a file cut short meanwhile) is no success:
  // the bytes before the failure are not the file.
  if (got != size) return FileStatus::ReadError;
  result.read = true;
  if (fileSize) *fileSize = size;
  return FileStatus::Ok;
}

// Follows symbolic links from host to the file they end at (which need not exist yet), so a
// replacing write goes to the file the player linked to and leaves the link in place.
std::string FollowLinks(std::string host) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(host.c_str(), target.data(), target.size() - 1);
    if (n <= 0) return host;
    std::string to(target.data(), static_cast<size_t>(n));
    if (to[0] != '/') {
      const size_t cut = host.find_last_of('/');
      if (cut != std::string::npos) to = host.substr(0, cut + 1) + to;
    }
    host = to;
  }
  return host;
}

// "<name>.tmp-<digits>": the pid in the name, or 0 when the name is not a temporary file's.
long TempFilePid(const char* name) {
  const char* mark = std::strstr(name, ".tmp-");
  if (!mark || mark == name) return 0;
  for (const char* next; (next = std::strstr(mark + 1, ".tmp-")) != nullptr;) mark = next;
  const char* digits = mark + 5;
  if (!*digits) return 0;
  long pid = 0;
  for (const char* d = digits; *d; ++d) {
    if (*d < '0' || *d > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (*d - '0');
  }
  return pid;
}

}  // namespace

std::string HostPath(const char* gamePath) {
  bool ok = true;
  std::vector<std::string> parts = SplitComponents(gamePath, &ok);
  if (!ok) return std::string();
  // A path that exists as written is what the walk below would find: every folder on the
  // way exists then too. One look-up instead of one per component.
  std::string dir;
  for (const std::string& part : parts) dir = Join(dir, part);
  if (Exists(dir)) return dir;
  dir.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string exact = Join(dir, parts[i]);
    if (!Exists(exact)) {
      const std::string found = FindCaseless(dir, parts[i]);
      if (!found.empty()) exact = Join(dir, found);
    }
    dir = exact;
  }
  return dir;
}

bool GameFileLinksOutOfFolder(const char* gamePath) {
  const std::string host = HostPath(gamePath);
  if (host.empty()) return true;
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  const size_t cut = host.find_last_of('/');
  const std::string folder = cut == std::string::npos ? std::string(".") : host.substr(0, cut);
  char target[PATH_MAX], base[PATH_MAX];
  if (!::realpath(host.c_str(), target) || !::realpath(folder.c_str(), base)) return true;
  const size_t n = std::strlen(base);
  return std::strncmp(target, base, n) != 0 || target[n] != '/';
}

bool GameFileExists(const char* gamePath) {
  std::string host = HostPath(gamePath);
  return !host.empty() && Exists(host);
}

int64_t GameFileSize(const char* gamePath) {
  std::string host = HostPath(gamePath);
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool FilePresentButUnread(FileStatus status) {
  return status != FileStatus::Ok && status != FileStatus::Missing && status != FileStatus::BadPath;
}

std::string ShownPath(const char* gamePath) {
  std::string s(gamePath ? gamePath : "");
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

std::string FileStatusReason(FileStatus status, int errorNumber) {
  std::string why;
  switch (status) {
    case FileStatus::Ok: return "it was read";
    case FileStatus::Missing: return "it does not exist";
    case FileStatus::BadPath: return "its path leaves the game folder";
    case FileStatus::TooLarge: return "it is too large";
    case FileStatus::NotRegular: return "it is not a regular file";
    case FileStatus::Unreadable: why = "it cannot be opened for reading"; break;
    case FileStatus::ReadError: why = "reading it failed part-way"; break;
  }
  if (errorNumber != 0) why += std::string(": ") + std::strerror(errorNumber);
  return why;
}

FileStatus ReadWholeFile(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes, int* errorNumber) {
  return ReadImpl(gamePath, out, maxBytes, true, errorNumber);
}

FileStatus ReadWholeFileKeepingStart(const char* gamePath, std::vector<uint8_t>& out, size_t keepBytes, size_t maxBytes,
                                     uint64_t* fileSize, int* errorNumber) {
  return ReadImpl(gamePath, out, maxBytes, true, errorNumber, keepBytes, fileSize);
}

FileStatus ReadFilePrefix(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes, int* errorNumber) {
  return ReadImpl(gamePath, out, maxBytes, false, errorNumber);
}

FileStatus ReadWholeSystemFile(const char* systemPath, std::vector<uint8_t>& out, size_t maxBytes, int* errorNumber) {
  return ReadImpl(systemPath, out, maxBytes, true, errorNumber, SIZE_MAX, nullptr, true);
}

int OpenGameFileForReading(const char* gamePath, FileStatus* status, int* errorNumber) {
  int localErr = 0;
  int& err = errorNumber ? *errorNumber : localErr;
  err = 0;
  const std::string host = HostPath(gamePath);
  if (host.empty()) {
    *status = FileStatus::BadPath;
    return -1;
  }
  return OpenForReading(gamePath, host, status, &err);
}

bool WriteFileReplacing(const char* gamePath, const void* data, size_t size, std::string* whyNot) {
  std::string host = HostPath(gamePath);
  auto fail = [whyNot](const char* what, int err) {
    if (whyNot) *whyNot = err != 0 ? std::string(what) + ": " + std::strerror(err) : std::string(what);
    return false;
  };
  if (host.empty()) return fail("its path leaves the game folder", 0);
  host = FollowLinks(host);
  // The new file gets the old one's permissions; a new file the usual ones.
  struct stat old;
  const bool hadFile = ::stat(host.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string temp = host + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("its temporary file could not be created", errno);
  const char* what = nullptr;
  int err = 0;
  if (hadFile && ::fchmod(fd, old.st_mode & 07777) != 0) {
    what = "its temporary file could not be given the old file's permissions";
    err = errno;
  }
  int injected = 0;
  int64_t failAfter = -1;
  const bool faulty = NullBackendWriteFault(gamePath, &injected, &failAfter);
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (!what && done < size) {
    size_t chunk = size - done;
    if (faulty && failAfter >= 0) {
      const size_t room = static_cast<uint64_t>(failAfter) > done ? static_cast<size_t>(failAfter) - done : 0;
      if (room == 0) {
        what = "writing it failed";
        err = injected;
        break;
      }
      chunk = std::min(chunk, room);
    }
    ssize_t n = ::write(fd, p + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      what = "writing it failed";
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  int injectedFlush = 0;
  uint32_t slowFlushMs = 0;
  if (!what && NullBackendFlushDelay(gamePath, &slowFlushMs)) {
    const timespec wait{static_cast<time_t>(slowFlushMs / 1000), static_cast<long>(slowFlushMs % 1000) * 1000000L};
    ::nanosleep(&wait, nullptr);
  }
  if (!what && NullBackendFlushFault(gamePath, &injectedFlush)) {
    what = "writing it failed";
    err = injectedFlush;
  } else if (!what && ::fsync(fd) != 0) {
    what = "writing it failed";
    err = errno;
  }
  if (::close(fd) != 0 && !what) {
    what = "writing it failed";
    err = errno;
  }
  int injectedRename = 0;
  if (!what && NullBackendRenameFault(gamePath, &injectedRename)) {
    what = "it could not be replaced";
    err = injectedRename;
  } else if (!what && ::rename(temp.c_str(), host.c_str()) != 0) {
    what = "it could not be replaced";
    err = errno;
  }
  if (!what) return true;
  ::unlink(temp.c_str());
  return fail(what, err);
}

int RemoveStaleTempFiles(const char* gameFolder) {
  std::string dir = ".";
  if (gameFolder && *gameFolder && std::strcmp(gameFolder, ".") != 0) {
    dir = HostPath(gameFolder);
    if (dir.empty()) return 0;
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d)) {
    const long pid = TempFilePid(e->d_name);
    if (pid <= 0) continue;
    // A running process of that number may be another copy of the game in the middle of a
    // write: its file is left to it.
    if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
    const std::string full = dir + "/" + e->d_name;
    struct stat st;
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) stale.push_back(full);
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& f : stale)
    if (::unlink(f.c_str()) == 0) ++removed;
  return removed;
}

namespace {

// The lock file as something to lock: read and write (made when missing), or read only when it
// is there but not writable (made by another user); never through a link, and never a FIFO,
// device or folder in its place. -1 (err set, 0 for "not a regular file") when it cannot be.
int OpenLockFile(const std::string& host, int* err) {
  int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    *err = errno;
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

namespace {

FileLockCall gLockCall = nullptr;   // null: flock
uint32_t gLockWaitMs = 0;           // 0: kGameFileLockWaitMs
bool gSaidNotApart = false;         // the "not kept apart" line is said once a run

int LockCall(int fd, int operation) { return gLockCall ? gLockCall(fd, operation) : ::flock(fd, operation); }

int64_t NowMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A refusal that says the file system grants no such lock, not that another copy holds it: a
// network mount without its lock service, or one that locks only descriptors open for writing.
bool RefusedForWantOfLocks(int err, int fd) {
  if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL) return true;
#if ENOTSUP != EOPNOTSUPP
  if (err == ENOTSUP) return true;
#endif
  if (err != EBADF) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "host";
  return name;
}

// The host's name as a file name's part: letters, digits, '-' and '.' only.
std::string HostTag() {
  std::string tag = HostName();
  for (char& c : tag)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) c = '_';
  return tag;
}

enum class Held { kTaken, kBusy, kCannot };

// Whether a ".held" file is left by a holder that is gone: made on this host by a process that no
// longer runs, or older than the bound (its time, or the file's when it holds none yet).
bool HeldFileStale(const std::string& path, const struct stat& st) {
  char text[512] = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  ssize_t n = fd >= 0 ? ::read(fd, text, sizeof text - 1) : -1;
  if (fd >= 0) ::close(fd);
  char host[256] = {};
  long pid = 0;
  long long since = 0;
  const bool told = n > 0 && std::sscanf(text, "%255s %ld %lld", host, &pid, &since) == 3 && pid > 0;
  const long long now = static_cast<long long>(::time(nullptr));
  if (!told) since = static_cast<long long>(st.st_mtime);
  if (now - since > static_cast<long long>(kGameFileHeldStaleS)) return true;
  return told && HostName() == host && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Makes the ".held" file, waiting until the deadline for a holder; *err the reason it cannot be.
Held TakeHeldFile(const std::string& path, int64_t deadline, GameFileLock* lock, int* err) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      const std::string who = HostName() + " " + std::to_string(::getpid()) + " " +
                              std::to_string(static_cast<long long>(::time(nullptr))) + "\n";
      struct stat st {};
      const bool written = ::write(fd, who.data(), who.size()) == static_cast<ssize_t>(who.size()) &&
                           ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
      *err = errno;
      ::close(fd);
      if (!written) {
        ::unlink(path.c_str());
        return Held::kCannot;
      }
      lock->heldPath = path;
      lock->heldDev = static_cast<uint64_t>(st.st_dev);
      lock->heldIno = static_cast<uint64_t>(st.st_ino);
      return Held::kTaken;
    }
    *err = errno;
    if (*err == EINTR) continue;
    if (*err != EEXIST) return Held::kCannot;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;   // let go meanwhile
    // A folder, link or FIFO in its place is nobody's lock, and never removed.
    if (!S_ISREG(st.st_mode)) {
      *err = 0;
      return Held::kCannot;
    }
    if (HeldFileStale(path, st)) {
      // Taken over by a rename to a name of this copy's own: of two copies that both found it
      // stale only one moves it, and a fresh file made meanwhile by a third is put back.
      const std::string aside = path + ".stale-" + std::to_string(::getpid());
      struct stat moved {};
      if (::rename(path.c_str(), aside.c_str()) == 0) {
        if (::lstat(aside.c_str(), &moved) == 0 && (moved.st_dev != st.st_dev || moved.st_ino != st.st_ino))
          (void)::link(aside.c_str(), path.c_str());
        ::unlink(aside.c_str());
      }
      continue;
    }
    if (NowMs() >= deadline) return Held::kBusy;
    const timespec pause{0, static_cast<long>(kGameFileLockPollMs) * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

void SetFileLockCallForTests(FileLockCall call) { gLockCall = call; }
void SetGameFileLockWaitForTests(uint32_t ms) { gLockWaitMs = ms; }

bool WriteUniqueGameFile(const std::string& prefix, const char* suffix, const void* data, size_t size,
                         std::string* madeName, std::string* whyNot) {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  std::string name;
  // The clock's nanoseconds part the names of one process; a name already there is skipped.
  for (long tries = 0; tries < 1000; ++tries) {
    name = prefix + HostTag() + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(static_cast<long long>(t.tv_sec)) + "-" + std::to_string(t.tv_nsec + tries) + suffix;
    if (!GameFileExists(name.c_str())) break;
  }
  if (madeName) *madeName = name;
  return WriteFileReplacing(name.c_str(), data, size, whyNot);
}

bool LockGameFile(const char* gamePath, GameFileLock* lock, std::string* whyNot) {
  *lock = GameFileLock{};
  auto fail = [whyNot, lock](const std::string& what, int err) {
    if (whyNot) *whyNot = err != 0 ? what + ": " + std::strerror(err) : what;
    UnlockGameFile(lock);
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
  // Another copy holds it only for a read and a rename; one that holds it longer (stopped, or
  // on a slow disk) is not waited for without end.
  // By the host's clock: a busy machine that oversleeps the polls waits no longer for it.
  const int64_t deadline = NowMs() + (gLockWaitMs ? gLockWaitMs : kGameFileLockWaitMs);
  int refused = 0;   // why a lock was refused for want of lock support, 0 when none was
  for (const int fd : {lock->folderFd, lock->fd}) {
    if (fd < 0) continue;
    for (;;) {
      if (LockCall(fd, LOCK_EX | LOCK_NB) == 0) break;
      const int err = errno;
      if (RefusedForWantOfLocks(err, fd)) {
        refused = err;
        break;
      }
      if (err != EWOULDBLOCK && err != EINTR) return fail("it could not be locked", err);
      if (NowMs() >= deadline) return fail("another copy of the game held it too long", 0);
      const timespec pause{0, static_cast<long>(kGameFileLockPollMs) * 1000000L};
      ::nanosleep(&pause, nullptr);
    }
  }
  if (refused == 0) return true;
  // A folder may lock where its files do not (on this host alone): the ".held" file keeps copies
  // on every host apart.
  int heldErr = 0;
  switch (TakeHeldFile(host + ".held", deadline, lock, &heldErr)) {
    case Held::kTaken: return true;
    case Held::kBusy: return fail("another copy of the game held it too long", 0);
    case Held::kCannot: break;
  }
  lock->apart = false;
  if (!gSaidNotApart) {
    gSaidNotApart = true;
    const std::string shown = ShownPath(gamePath);
    std::fprintf(stderr,
                 "%s could not be locked (%s), nor %s.held made (%s); copies of the game sharing this folder are not "
                 "kept apart there, and each writes as if it were alone.\n",
                 shown.c_str(), std::strerror(refused), shown.c_str(),
                 heldErr != 0 ? std::strerror(heldErr) : "something else is in its place");
  }
  return true;
}

void UnlockGameFile(GameFileLock* lock) {
  // The ".held" file first, and only while it is the one this copy made: one taken over as
  // stale is another copy's now.
  if (!lock->heldPath.empty()) {
    struct stat st {};
    if (::lstat(lock->heldPath.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == lock->heldDev &&
        static_cast<uint64_t>(st.st_ino) == lock->heldIno)
      ::unlink(lock->heldPath.c_str());
    lock->heldPath.clear();
  }
  // The file first: the folder is taken first.
  for (int* fd : {&lock->fd, &lock->folderFd}) {
    if (*fd < 0) continue;
    LockCall(*fd, LOCK_UN);
    ::close(*fd);
    *fd = -1;
  }
}

bool DeleteGameFile(const char* gamePath) {
  std::string host = HostPath(gamePath);
  return !host.empty() && ::unlink(host.c_str()) == 0;
}

bool RenameGameFile(const char* fromPath, const char* toPath) {
  const std::string from = HostPath(fromPath);
  const std::string to = HostPath(toPath);
  return !from.empty() && !to.empty() && ::rename(from.c_str(), to.c_str()) == 0;
}

bool MakeGameDirectory(const char* gamePath) {
  std::string host = HostPath(gamePath);
  if (host.empty()) return false;
  return ::mkdir(host.c_str(), 0755) == 0 || errno == EEXIST;
}

bool WildcardMatch(const char* pattern, const char* name) {
  // Iterative match with one backtrack point for the last '*': linear-ish, no recursion.
  const char* p = pattern;
  const char* n = name;
  const char* star = nullptr;
  const char* resume = nullptr;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p == '?' || (*p && lower(*p) == lower(*n))) {
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

std::vector<std::string> FindGameFiles(const char* pattern) {
  std::vector<std::string> names;
  if (!pattern) return names;
  std::string pat(pattern);
  size_t cut = pat.find_last_of("\\/");
  std::string dirPart = cut == std::string::npos ? std::string() : pat.substr(0, cut);
  std::string namePart = cut == std::string::npos ? pat : pat.substr(cut + 1);
  std::string hostDir = ".";
  if (!dirPart.empty()) {
    hostDir = HostPath(dirPart.c_str());
    if (hostDir.empty()) return names;
  }
  DIR* d = ::opendir(hostDir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
    if (!WildcardMatch(namePart.c_str(), e->d_name)) continue;
    struct stat st;
    std::string full = hostDir + "/" + e->d_name;
    if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}
