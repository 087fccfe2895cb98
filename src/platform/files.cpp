#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/files_seams.h"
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

// What names of new files are made of, when the tests play another copy's: its host name,
// process number and clock reading (empty, 0, unset: this process's own).
struct NameParts {
  std::string host;
  long pid = 0;
  bool fixedClock = false;
  timespec clock{};
} gNameParts;

// The host's name as a file name's part: letters, digits, '-' and '.' only.
std::string HostTag() {
  char name[256] = {};
  std::string tag = !gNameParts.host.empty()                               ? gNameParts.host
                    : ::gethostname(name, sizeof name - 1) == 0 && name[0] ? name
                                                                           : "host";
  for (char& c : tag)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) c = '_';
  return tag;
}

long ProcessNumber() { return gNameParts.pid != 0 ? gNameParts.pid : static_cast<long>(::getpid()); }

timespec ClockNow(clockid_t clock) {
  if (gNameParts.fixedClock) return gNameParts.clock;
  timespec t{};
  ::clock_gettime(clock, &t);
  return t;
}

// Counts the temporary files this process names, so that no two of its writes share one.
std::atomic<uint64_t> gTempFilesNamed{0};

// Makes the temporary file of one write beside host: "<name>.tmp-<host>-<pid>-<count>-<steady
// clock in ns>", opened O_EXCL. Two copies of one host name and process number (each in a process
// namespace of its own) may still choose one name; the second then takes the next. The
// descriptor, or -1 with errno set.
int CreateTempFile(const std::string& host, std::string* temp) {
  const std::string stem = host + ".tmp-" + HostTag() + "-" + std::to_string(ProcessNumber()) + "-";
  for (int tries = 0; tries < 1000; ++tries) {
    const timespec t = ClockNow(CLOCK_MONOTONIC);
    const unsigned long long ns =
        static_cast<unsigned long long>(t.tv_sec) * 1000000000ull + static_cast<unsigned long long>(t.tv_nsec);
    *temp = stem + std::to_string(gTempFilesNamed.fetch_add(1)) + "-" + std::to_string(ns);
    const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes the bytes to a new temporary file beside host (for gamePath, whose faults the null
// backend plays), with the old file's permissions when old is given, and syncs it. On failure
// the temporary file is gone, and what and err say why.
bool WriteTempFile(const char* gamePath, const std::string& host, const void* data, size_t size, const struct stat* old,
                   std::string* temp, const char** what, int* err) {
  *what = nullptr;
  *err = 0;
  int injectedCreate = 0;
  int fd = -1;
  if (NullBackendCreateFault(gamePath, &injectedCreate)) {
    errno = injectedCreate;
  } else {
    fd = CreateTempFile(host, temp);
  }
  if (fd < 0) {
    *what = "its temporary file could not be created";
    *err = errno;
    return false;
  }
  if (old && ::fchmod(fd, old->st_mode & 07777) != 0) {
    *what = "its temporary file could not be given the old file's permissions";
    *err = errno;
  }
  int injected = 0;
  int64_t failAfter = -1;
  const bool faulty = NullBackendWriteFault(gamePath, &injected, &failAfter);
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (!*what && done < size) {
    size_t chunk = size - done;
    if (faulty && failAfter >= 0) {
      const size_t room = static_cast<uint64_t>(failAfter) > done ? static_cast<size_t>(failAfter) - done : 0;
      if (room == 0) {
        *what = "writing it failed";
        *err = injected;
        break;
      }
      chunk = std::min(chunk, room);
    }
    ssize_t n = ::write(fd, p + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *what = "writing it failed";
      *err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  int injectedFlush = 0;
  uint32_t slowFlushMs = 0;
  if (!*what && NullBackendFlushDelay(gamePath, &slowFlushMs)) {
    const timespec wait{static_cast<time_t>(slowFlushMs / 1000), static_cast<long>(slowFlushMs % 1000) * 1000000L};
    ::nanosleep(&wait, nullptr);
  }
  if (!*what && NullBackendFlushFault(gamePath, &injectedFlush)) {
    *what = "writing it failed";
    *err = injectedFlush;
  } else if (!*what && ::fsync(fd) != 0) {
    *what = "writing it failed";
    *err = errno;
  }
  if (::close(fd) != 0 && !*what) {
    *what = "writing it failed";
    *err = errno;
  }
  if (!*what) return true;
  ::unlink(temp->c_str());
  return false;
}

// Syncs the folder that holds host after a file was put in place there (or removed), so that a
// power loss does not bring the old name back: 0 when done, or the error. A folder that cannot
// be opened, or whose file system does not sync folders, is as synced as it can be: 0.
int SyncFolderOf(const char* gamePath, const std::string& host) {
  const size_t cut = host.find_last_of('/');
  const std::string folder = cut == std::string::npos ? std::string(".")
                             : cut == 0               ? std::string("/")
                                                      : host.substr(0, cut);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  NullBackendFolderSyncFault(gamePath, &err);
  if (err == EINVAL || err == EROFS || err == ENOSYS || err == EOPNOTSUPP || err == EBADF) err = 0;
#if ENOTSUP != EOPNOTSUPP
  if (err == ENOTSUP) err = 0;
#endif
  return err;
}

bool AllDigits(const std::string& s, size_t most) {
  if (s.empty() || s.size() > most) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "<name>.tmp-<host>-<pid>-<count>-<clock>" of this host (or "<name>.tmp-<host>-<pid>", as the
// copies before named them): the pid in the name, or 0 when the name is not the temporary file
// of a write of this host (another host's, or one an older copy named "<name>.tmp-<pid>", which
// does not say its host: what its pid names here tells nothing).
long ThisHostsTempFilePid(const char* name, const std::string& hostTag) {
  const std::string s(name), mark = ".tmp-" + hostTag + "-";
  for (size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + 1)) {
    if (at == 0) continue;   // no name before it
    std::vector<std::string> parts;
    size_t from = at + mark.size();
    for (;;) {
      const size_t dash = s.find('-', from);
      parts.push_back(s.substr(from, dash == std::string::npos ? std::string::npos : dash - from));
      if (dash == std::string::npos) break;
      from = dash + 1;
    }
    if (parts.size() != 1 && parts.size() != 3) continue;
    if (!AllDigits(parts[0], 9) || (parts.size() == 3 && (!AllDigits(parts[1], 20) || !AllDigits(parts[2], 20))))
      continue;
    return std::stol(parts[0]);
  }
  return 0;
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
  std::string temp;
  const char* what = nullptr;
  int err = 0;
  if (!WriteTempFile(gamePath, host, data, size, hadFile ? &old : nullptr, &temp, &what, &err)) return fail(what, err);
  int injectedRename = 0;
  if (NullBackendRenameFault(gamePath, &injectedRename)) {
    what = "it could not be replaced";
    err = injectedRename;
  } else if (::rename(temp.c_str(), host.c_str()) != 0) {
    what = "it could not be replaced";
    err = errno;
  }
  if (what) {
    ::unlink(temp.c_str());
    return fail(what, err);
  }
  err = SyncFolderOf(gamePath, host);
  if (err != 0) return fail("its folder could not be synced to the disk", err);
  return true;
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
  const std::string tag = HostTag();
  const time_t now = ::time(nullptr);
  while (dirent* e = ::readdir(d)) {
    const long pid = ThisHostsTempFilePid(e->d_name, tag);
    if (pid <= 0) continue;
    // A running process of that number may be another copy of the game in the middle of a
    // write: its file is left to it. One that does not run here may still be a copy of this
    // host in a process namespace of its own (or given this process's number there): its file
    // goes only once it is older than any write in progress grows.
    if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
    const std::string full = dir + "/" + e->d_name;
    struct stat st;
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_mtime > now || now - st.st_mtime < static_cast<time_t>(kStaleTempFileAgeS)) continue;
    stale.push_back(full);
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& f : stale)
    if (::unlink(f.c_str()) == 0) ++removed;
  return removed;
}

bool WriteUniqueGameFile(const std::string& prefix, const char* suffix, const void* data, size_t size,
                         std::string* madeName, std::string* whyNot) {
  auto fail = [whyNot](const char* what, int err) {
    if (whyNot) *whyNot = err != 0 ? std::string(what) + ": " + std::strerror(err) : std::string(what);
    return false;
  };
  const timespec t = ClockNow(CLOCK_REALTIME);
  const std::string stem = prefix + HostTag() + "-" + std::to_string(ProcessNumber()) + "-" +
                           std::to_string(static_cast<long long>(t.tv_sec)) + "-";
  // The clock's nanoseconds part the names of one process; a name taken is the next one's.
  auto nameOf = [&](long n) { return stem + std::to_string(t.tv_nsec + n) + suffix; };
  std::string name = nameOf(0);
  const std::string first = HostPath(name.c_str());
  if (first.empty()) return fail("its path leaves the game folder", 0);
  std::string temp;
  const char* what = nullptr;
  int err = 0;
  if (!WriteTempFile(name.c_str(), first, data, size, nullptr, &temp, &what, &err)) return fail(what, err);
  // Put in place only where no file has the name: a rename that never replaces where the file
  // system offers one, else a hard link (then the temporary name goes), else, where neither is
  // offered, a rename to a name seen free (two copies of one host name, process number and
  // nanosecond could still meet there).
  bool noReplaceRename = true, hardLinks = true, placed = false;
  std::string host;
  for (long n = 0; n < 1000 && !placed && !what; ++n) {
    name = nameOf(n);
    host = HostPath(name.c_str());
    if (noReplaceRename) {
      if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE) == 0) {
        placed = true;
        break;
      }
      if (errno == EEXIST) continue;
      if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        what = "it could not be put in place";
        err = errno;
        break;
      }
      noReplaceRename = false;
    }
    if (hardLinks) {
      if (::link(temp.c_str(), host.c_str()) == 0) {
        ::unlink(temp.c_str());
        placed = true;
        break;
      }
      if (errno == EEXIST) continue;
      if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) {
        what = "it could not be put in place";
        err = errno;
        break;
      }
      hardLinks = false;
    }
    if (Exists(host)) continue;
    if (::rename(temp.c_str(), host.c_str()) == 0) {
      placed = true;
      break;
    }
    what = "it could not be put in place";
    err = errno;
  }
  if (!placed) {
    ::unlink(temp.c_str());
    return fail(what ? what : "every name for it was taken", what ? err : 0);
  }
  if (madeName) *madeName = name;
  err = SyncFolderOf(name.c_str(), host);
  if (err != 0) return fail("its folder could not be synced to the disk", err);
  return true;
}

bool SyncGameFolderOf(const char* gamePath, std::string* whyNot) {
  const std::string host = HostPath(gamePath);
  if (host.empty()) {
    if (whyNot) *whyNot = "its path leaves the game folder";
    return false;
  }
  const int err = SyncFolderOf(gamePath, host);
  if (err == 0) return true;
  if (whyNot) *whyNot = std::string("its folder could not be synced to the disk: ") + std::strerror(err);
  return false;
}

void SetFileNamePartsForTests(const char* host, long pid, const timespec* clock) {
  gNameParts.host = host ? host : "";
  gNameParts.pid = pid;
  gNameParts.fixedClock = clock != nullptr;
  if (clock) gNameParts.clock = *clock;
}

bool DeleteGameFile(const char* gamePath) {
  std::string host = HostPath(gamePath);
  return !host.empty() && ::unlink(host.c_str()) == 0;
}

bool RenameGameFile(const char* fromPath, const char* toPath) {
  const std::string from = HostPath(fromPath);
  const std::string to = HostPath(toPath);
  if (from.empty() || to.empty() || ::rename(from.c_str(), to.c_str()) != 0) return false;
  // Renamed: a folder that then fails to sync leaves the new name in place until a power loss
  // undoes it, which a later start sees as it saw the file before.
  SyncFolderOf(toPath, to);
  return true;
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
