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

// The host's name as a file name's part: letters, digits, '-' and '.' only.
std::string HostTag() {
  char name[256] = {};
  std::string tag = ::gethostname(name, sizeof name - 1) == 0 && name[0] ? name : "host";
  for (char& c : tag)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) c = '_';
  return tag;
}

// "<name>.tmp-<host>-<pid>" of this host: the pid in the name, or 0 when the name is not the
// temporary file of a write of this host (another host's, or one an older copy named
// "<name>.tmp-<pid>", which does not say its host: what its pid names here tells nothing).
long ThisHostsTempFilePid(const char* name, const std::string& hostTag) {
  const char* dash = std::strrchr(name, '-');
  if (!dash || !dash[1]) return 0;
  long pid = 0;
  for (const char* d = dash + 1; *d; ++d) {
    if (*d < '0' || *d > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (*d - '0');
  }
  const std::string mark = ".tmp-" + hostTag;
  const size_t before = static_cast<size_t>(dash - name);
  if (before <= mark.size() || std::strncmp(dash - mark.size(), mark.c_str(), mark.size()) != 0) return 0;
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
  // The host in the name: a start of a copy on another host sharing the folder, whose process
  // numbers mean nothing here, leaves it alone.
  std::string temp = host + ".tmp-" + HostTag() + "-" + std::to_string(::getpid());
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
