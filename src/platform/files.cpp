#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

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

namespace {

// lock: the lock the write is made under, checked to be still this copy's just before the rename
// (*lockLost set when it is not); null when none.
bool ReplaceFile(const char* gamePath, const void* data, size_t size, const GameFileLock* lock, bool* lockLost,
                 std::string* whyNot) {
  if (lockLost) *lockLost = false;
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
  if (!what && lock && !GameFileLockStillHeld(*lock)) {
    // Another copy took the lock over while this one wrote: its file is not to be replaced.
    what = "the lock it was written under was taken over by another copy of the game";
    if (lockLost) *lockLost = true;
  } else if (!what && NullBackendRenameFault(gamePath, &injectedRename)) {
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

}   // namespace

bool WriteFileReplacing(const char* gamePath, const void* data, size_t size, std::string* whyNot) {
  return ReplaceFile(gamePath, data, size, nullptr, nullptr, whyNot);
}

bool WriteFileReplacingUnderLock(const char* gamePath, const void* data, size_t size, const GameFileLock& lock,
                                 bool* lockLost, std::string* whyNot) {
  return ReplaceFile(gamePath, data, size, &lock, lockLost, whyNot);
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
HeldFileHook gTakeOverHook = nullptr;
// How the ".held" files of this process name their maker (the tests' play): empty and 0 the truth.
std::string gMakerHost;
uint32_t gMakerTimeBehindS = 0, gMakerMtimeBehindS = 0;
bool gSaidNotApart = false;         // the "not kept apart" line is said once a run

int LockCall(int fd, int operation) { return gLockCall ? gLockCall(fd, operation) : ::flock(fd, operation); }

int64_t SteadyNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t NowMs() { return SteadyNs() / 1000000; }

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

// The start of a small file of the system (/proc), at most size - 1 bytes, NUL-ended.
bool ReadSystemText(const char* path, char* text, size_t size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  size_t got = 0;
  while (got + 1 < size) {
    const ssize_t n = ::read(fd, text + got, size - 1 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text[got] = 0;
  return got > 0;
}

// This boot of this host, empty when it cannot be read: the process numbers a ".held" file of
// another boot names are not this boot's.
const std::string& BootId() {
  static const std::string id = [] {
    char text[64] = {};
    std::string s;
    if (!ReadSystemText("/proc/sys/kernel/random/boot_id", text, sizeof text)) return s;
    for (const char* c = text; *c && *c != '\n'; ++c) {
      if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f') || *c == '-')) return std::string();
      s.push_back(*c);
    }
    return s;
  }();
  return id;
}

// When a process of this host started, in clock ticks after the boot: with its number it names
// one process, where the number alone may have been given to another since. *ended (when given)
// tells a process that has ended and waits only for its parent to collect it (a zombie).
bool ProcessStartTicks(long pid, unsigned long long* ticks, bool* ended = nullptr) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
  char text[1024] = {};
  if (!ReadSystemText(path, text, sizeof text)) return false;
  // The name, in parentheses, may hold anything: the fields are counted after its last ')'.
  const char* p = std::strrchr(text, ')');
  if (!p) return false;
  ++p;
  if (ended) {
    const char* state = p;
    while (*state == ' ') ++state;
    *ended = *state == 'Z' || *state == 'X';
  }
  for (int field = 3; field < 22; ++field) {   // the start is field 22, the state field 3
    while (*p == ' ') ++p;
    while (*p && *p != ' ') ++p;
  }
  while (*p == ' ') ++p;
  if (*p < '0' || *p > '9') return false;
  *ticks = std::strtoull(p, nullptr, 10);
  return true;
}

constexpr size_t kHeldTextMost = 512;   // the most of a ".held" file's text that is read

bool Same(const HeldFile& a, const HeldFile& b) {
  return a.readable == b.readable && a.text == b.text && a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
         a.mtimeS == b.mtimeS && a.mtimeNs == b.mtimeNs;
}

void Identify(const struct stat& st, HeldFile* f) {
  f->dev = static_cast<uint64_t>(st.st_dev);
  f->ino = static_cast<uint64_t>(st.st_ino);
  f->size = static_cast<uint64_t>(st.st_size);
  f->mtimeS = static_cast<int64_t>(st.st_mtim.tv_sec);
  f->mtimeNs = static_cast<int64_t>(st.st_mtim.tv_nsec);
}

enum class Found { kFile, kNone, kOther };   // a regular file; nothing; anything else

// Looks at what stands at path, never following a link nor opening anything but a regular file
// (a FIFO would wait, a device may do anything). A file that cannot be opened for reading
// (another user's) is found unread, and judged by its mtime alone.
Found LookAtHeld(const std::string& path, HeldFile* f) {
  *f = HeldFile{};
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? Found::kNone : Found::kOther;
  if (!S_ISREG(st.st_mode)) return Found::kOther;
  Identify(st, f);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? Found::kNone : errno == ELOOP ? Found::kOther : Found::kFile;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Found::kOther;
  }
  Identify(st, f);
  char text[kHeldTextMost];
  ssize_t n;
  while ((n = ::read(fd, text, sizeof text)) < 0 && errno == EINTR) {
  }
  ::close(fd);
  f->readable = n >= 0;
  if (n > 0) f->text.assign(text, static_cast<size_t>(n));
  return Found::kFile;
}

// "<host> <pid> <seconds>.<nanoseconds> <boot id> <start ticks>": the last two tell the process
// from a later one given its number.
std::string HeldText() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  unsigned long long start = 0;
  ProcessStartTicks(static_cast<long>(::getpid()), &start);
  const std::string host = gMakerHost.empty() ? HostName() : gMakerHost;
  const std::string& boot = BootId();
  char text[kHeldTextMost];
  std::snprintf(text, sizeof text, "%s %ld %lld.%09ld %s %llu\n", host.c_str(), static_cast<long>(::getpid()),
                static_cast<long long>(t.tv_sec) - gMakerTimeBehindS, static_cast<long>(t.tv_nsec),
                boot.empty() ? "-" : boot.c_str(), start);
  return text;
}

// What a ".held" file says of its maker. Its time is not used: the maker's clock may be wrong.
struct HeldMaker {
  bool told = false;        // a host and a process read
  std::string host, boot;   // boot empty when not said
  long pid = 0;
  unsigned long long start = 0;   // 0 when not said
};

HeldMaker ParseHeldText(const std::string& text) {
  std::vector<std::string> words(1);
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      if (!words.back().empty()) words.emplace_back();
      if (words.size() > 5) break;
    } else {
      words.back().push_back(c);
    }
  }
  if (words.back().empty()) words.pop_back();
  const auto digits = [](const std::string& w, size_t most) {
    return !w.empty() && w.size() <= most &&
           std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  HeldMaker m;
  if (words.size() < 3 || words[0].size() > 255 || !digits(words[1], 9)) return m;
  std::string time = words[2];
  if (time[0] == '-') time.erase(0, 1);
  const size_t dot = time.find('.');
  if (!digits(time.substr(0, dot), 19) || (dot != std::string::npos && !digits(time.substr(dot + 1), 9))) return m;
  m.pid = std::strtol(words[1].c_str(), nullptr, 10);
  if (m.pid <= 0) return m;
  m.told = true;
  m.host = words[0];
  if (words.size() >= 5 && words[3].size() <= 64 && digits(words[4], 20) &&
      std::all_of(words[3].begin(), words[3].end(),
                  [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-'; }) &&
      words[3] != "-") {
    m.boot = words[3];
    m.start = std::strtoull(words[4].c_str(), nullptr, 10);
  }
  return m;
}

// Makes path anew (O_EXCL) as this copy's file: its text written and synced, then read back as
// made. False, *err saying why, when it cannot be (EEXIST: something stands there); one made
// but not written whole is removed. played: dated as the tests' play says.
bool MakeHeldFile(const std::string& path, HeldFile* made, int* err, bool played = true) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *err = errno;
    return false;
  }
  *made = HeldFile{};
  made->text = HeldText();
  const ssize_t n = ::write(fd, made->text.data(), made->text.size());
  bool ok = n == static_cast<ssize_t>(made->text.size());
  if (!ok) *err = n < 0 ? errno : ENOSPC;
  if (ok && played && gMakerMtimeBehindS != 0) {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    t.tv_sec -= gMakerMtimeBehindS;
    const timespec times[2] = {t, t};
    ::futimens(fd, times);
  }
  struct stat st {};
  if (ok && (::fsync(fd) != 0 || ::fstat(fd, &st) != 0)) {
    ok = false;
    *err = errno;
  }
  ::close(fd);
  if (!ok) {
    ::unlink(path.c_str());   // this copy's own, only just made: nobody takes over a file so young
    return false;
  }
  made->readable = true;
  Identify(st, made);
  return true;
}

// This copy's name for a file of its own beside path: no other copy, of this host or another,
// chooses it, and one that a copy that died left is removed with the stale temporary files.
std::string OwnFileBeside(const std::string& path) {
  return path + "." + HostTag() + ".tmp-" + std::to_string(::getpid());
}

// The file system's clock where the ".held" files are: the mtime of a file this copy has just
// written there, carried on by this host's steady clock. The clock of another host, and so the
// time its copy wrote, may differ from this one's by any amount; the file system dates alike.
class FolderClock {
 public:
  explicit FolderClock(const std::string& heldPath) : probe_(OwnFileBeside(heldPath)) {}
  // False when no file can be written there to read it from.
  bool Now(int64_t* s, int64_t* ns) {
    if (!probed_) {
      probed_ = true;
      HeldFile f;
      int err = 0;
      ::unlink(probe_.c_str());
      ok_ = MakeHeldFile(probe_, &f, &err, false);
      ::unlink(probe_.c_str());
      s_ = f.mtimeS;
      ns_ = f.mtimeNs;
      at_ = SteadyNs();
    }
    if (!ok_) return false;
    const int64_t since = SteadyNs() - at_;
    *s = s_ + since / 1000000000 + (ns_ + since % 1000000000) / 1000000000;
    *ns = (ns_ + since % 1000000000) % 1000000000;
    return true;
  }

 private:
  std::string probe_;
  bool probed_ = false, ok_ = false;
  int64_t s_ = 0, ns_ = 0, at_ = 0;
};

// Whether the maker of a ".held" file is gone. On this host (this boot of it): when its process
// no longer runs, or its number now names a process started since; a process that runs holds,
// whatever the age of its file (stopped, or its clock set back). From another host, or where the
// file does not say who made it: when the file is older than the bound by the file system's clock.
bool MakerGone(const HeldFile& f, FolderClock& clock) {
  const HeldMaker m = f.readable ? ParseHeldText(f.text) : HeldMaker{};
  if (m.told && m.host == HostName() && (m.boot.empty() || BootId().empty() || m.boot == BootId())) {
    if (::kill(static_cast<pid_t>(m.pid), 0) != 0 && errno == ESRCH) return true;
    unsigned long long start = 0;
    bool ended = false;
    if (!ProcessStartTicks(m.pid, &start, &ended)) return false;
    return ended || (m.start != 0 && start != m.start);
  }
  int64_t s = 0, ns = 0;
  if (!clock.Now(&s, &ns)) return false;
  const __int128 age = (static_cast<__int128>(s) - f.mtimeS) * 1000000000 + (ns - f.mtimeNs);
  return age > static_cast<__int128>(kGameFileHeldStaleS) * 1000000000;
}

// Removes the file at path if it is still the one given (this copy's own).
void RemoveIfSame(const std::string& path, const HeldFile& mine) {
  HeldFile now;
  if (LookAtHeld(path, &now) == Found::kFile && Same(now, mine)) ::unlink(path.c_str());
}

// The levels of rights to take over: a right of the last level is never taken over itself.
constexpr int kTakeOverLevels = 3;

// Puts this copy's own file in the place of target while target is still the file judged left by
// a holder that is gone; *made is then the file there. False when it is not (*err 0: another copy
// took it over first, or holds the right to; else why it could not be done).
//
// No two copies ever believe they hold one name. A copy holds a name when it made it with O_EXCL,
// or when it put its own file there by rename() over the very file it judged left by a holder that
// is gone. O_EXCL gives the name to one maker while any file stands there. A rename over it is made
// only by the one copy that holds the name's right, "<name>.take" (a name held by the same rules
// one level up; at the last level by O_EXCL alone), once it has found under that right that the
// name still holds the file judged: from then on nothing else changes it, for no file can be made
// there while it stands, no other copy holds the right, and its maker, gone, removes nothing. The
// rename replaces it in one step, so no copy finds the name empty meanwhile and makes it. A copy
// that lost the right by dying leaves it stale, and the right is taken over in turn. A maker judged
// gone that still runs (a copy of another host stopped past the bound) finds its file replaced
// when it next looks (GameFileLockStillHeld), and renames nothing into place.
bool TakeOver(const std::string& target, const HeldFile& judged, int level, FolderClock& clock, HeldFile* made,
              int* err) {
  *err = 0;
  if (level >= kTakeOverLevels) return false;
  const std::string right = target + ".take";
  HeldFile mine;
  bool haveRight = MakeHeldFile(right, &mine, err, false);
  if (!haveRight && *err == EEXIST) {
    HeldFile theirs;
    const Found found = LookAtHeld(right, &theirs);
    *err = 0;
    if (found == Found::kFile && MakerGone(theirs, clock))
      haveRight = TakeOver(right, theirs, level + 1, clock, &mine, err);
    else if (found == Found::kOther) *err = EEXIST;   // not a file: it never gives way
  }
  if (!haveRight) return false;
  HeldFile now;
  bool done = LookAtHeld(target, &now) == Found::kFile && Same(now, judged);
  if (done) {
    const std::string fresh = OwnFileBeside(target);
    ::unlink(fresh.c_str());
    done = MakeHeldFile(fresh, made, err, level == 0);
    if (done && ::rename(fresh.c_str(), target.c_str()) != 0) {
      *err = errno;
      done = false;
    }
    if (!done) ::unlink(fresh.c_str());
  }
  RemoveIfSame(right, mine);
  return done;
}

enum class Held { kTaken, kBusy, kCannot };
// What kept a copy from the ".held" file until the deadline.
enum class HeldBy { kCopy, kNotAFile, kStaleStuck };

// Makes the ".held" file, or takes it over from a holder that is gone, waiting until the deadline
// for one that may still run; every pass checks the deadline. kCannot, *err saying why, when no
// file can be made there at all; kBusy when the deadline passed, *by saying what held it (*byErr
// why a stale one could not be taken over).
Held TakeHeldFile(const std::string& path, int64_t deadline, GameFileLock* lock, int* err, HeldBy* by, int* byErr) {
  FolderClock clock(path);
  *by = HeldBy::kCopy;
  *byErr = 0;
  for (;;) {
    bool pause = true;
    HeldFile made;
    if (MakeHeldFile(path, &made, err)) {
      lock->heldPath = path;
      lock->held = made;
      return Held::kTaken;
    }
    if (*err == EINTR) {
      pause = false;
    } else if (*err != EEXIST) {
      return Held::kCannot;
    } else {
      HeldFile found;
      switch (LookAtHeld(path, &found)) {
        case Found::kNone: pause = false; break;              // let go meanwhile: made again at once
        case Found::kOther: *by = HeldBy::kNotAFile; break;   // never followed, never removed
        case Found::kFile: {
          *by = HeldBy::kCopy;
          if (!MakerGone(found, clock)) break;
          if (gTakeOverHook) gTakeOverHook(path.c_str());
          int takeErr = 0;
          if (TakeOver(path, found, 0, clock, &made, &takeErr)) {
            lock->heldPath = path;
            lock->held = made;
            return Held::kTaken;
          }
          // One that cannot be moved (a folder this copy cannot write, another user's file in a
          // sticky one) holds it, as a copy that runs would.
          if (takeErr != 0) {
            *by = HeldBy::kStaleStuck;
            *byErr = takeErr;
          }
          break;
        }
      }
    }
    if (NowMs() >= deadline) return Held::kBusy;
    if (pause) {
      const timespec wait{0, static_cast<long>(kGameFileLockPollMs) * 1000000L};
      ::nanosleep(&wait, nullptr);
    }
  }
}

}  // namespace

void SetFileLockCallForTests(FileLockCall call) { gLockCall = call; }
void SetGameFileLockWaitForTests(uint32_t ms) { gLockWaitMs = ms; }
void SetHeldFileTakeOverHookForTests(HeldFileHook hook) { gTakeOverHook = hook; }
void SetHeldFileMakerForTests(const char* host, uint32_t timeBehindS, uint32_t mtimeBehindS) {
  gMakerHost = host ? host : "";
  gMakerTimeBehindS = timeBehindS;
  gMakerMtimeBehindS = mtimeBehindS;
}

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
  bool fileLocked = false;
  for (const int fd : {lock->folderFd, lock->fd}) {
    if (fd < 0) continue;
    for (;;) {
      if (LockCall(fd, LOCK_EX | LOCK_NB) == 0) {
        fileLocked = fileLocked || fd == lock->fd;
        break;
      }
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
  // The ".held" file is taken by every copy, granted flock or not: it keeps the copies that lock
  // apart from those refused (a network server's own copy beside a client without the lock
  // service), and those refused apart from each other. A folder may lock where its files do not
  // (on this host alone): only a granted lock on the file itself, or on all that could be
  // opened, keeps copies on every host apart without it.
  const bool byFlock = fileLocked || refused == 0;
  const std::string held = host + ".held";
  int heldErr = 0, byErr = 0;
  HeldBy by = HeldBy::kCopy;
  switch (TakeHeldFile(held, deadline, lock, &heldErr, &by, &byErr)) {
    case Held::kTaken: return true;
    case Held::kBusy: {
      const std::string shown = ShownPath(gamePath) + ".held";
      if (by == HeldBy::kNotAFile) return fail("something that is not a file stands in the place of " + shown, 0);
      if (by == HeldBy::kStaleStuck)
        return fail(shown + ", left by a copy of the game that is gone, could not be taken over", byErr);
      return fail("another copy of the game held it too long", 0);
    }
    case Held::kCannot: break;
  }
  // None can be made there (a folder this copy cannot write): nor can any be standing there now.
  if (byFlock) return true;
  lock->apart = false;
  if (!gSaidNotApart) {
    gSaidNotApart = true;
    const std::string shown = ShownPath(gamePath);
    std::fprintf(stderr,
                 "%s could not be locked (%s), nor %s.held made (%s); copies of the game sharing this folder are not "
                 "kept apart there, and each writes as if it were alone.\n",
                 shown.c_str(), std::strerror(refused), shown.c_str(), std::strerror(heldErr));
  }
  return true;
}

void UnlockGameFile(GameFileLock* lock) {
  // The ".held" file first, and only while it is the one this copy made: one taken over as
  // stale is another copy's now.
  if (!lock->heldPath.empty()) {
    RemoveIfSame(lock->heldPath, lock->held);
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

bool GameFileLockStillHeld(const GameFileLock& lock) {
  if (lock.heldPath.empty()) return true;   // kept by flock alone, or not kept apart at all
  HeldFile now;
  return LookAtHeld(lock.heldPath, &now) == Found::kFile && Same(now, lock.held);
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
