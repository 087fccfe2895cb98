#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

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

FileStatus ReadImpl(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes, bool refuseLonger) {
  out.clear();
  std::string host = HostPath(gamePath);
  if (host.empty()) return FileStatus::BadPath;
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileStatus::Missing;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? FileStatus::Missing : FileStatus::ReadError;
  }
  size_t size = static_cast<size_t>(st.st_size);
  if (size > maxBytes) {
    if (refuseLonger) {
      ::close(fd);
      return FileStatus::TooLarge;
    }
    size = maxBytes;
  }
  out.resize(size);
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, out.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;   // the file shrank meanwhile: keep what was read
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return FileStatus::Ok;
}

}  // namespace

std::string HostPath(const char* gamePath) {
  bool ok = true;
  std::vector<std::string> parts = SplitComponents(gamePath, &ok);
  if (!ok) return std::string();
  std::string dir;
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

FileStatus ReadWholeFile(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes) {
  return ReadImpl(gamePath, out, maxBytes, true);
}

FileStatus ReadFilePrefix(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes) {
  return ReadImpl(gamePath, out, maxBytes, false);
}

bool WriteFileReplacing(const char* gamePath, const void* data, size_t size) {
  std::string host = HostPath(gamePath);
  if (host.empty()) return false;
  std::string temp = host + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  bool ok = true;
  while (done < size) {
    ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), host.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool DeleteGameFile(const char* gamePath) {
  std::string host = HostPath(gamePath);
  return !host.empty() && ::unlink(host.c_str()) == 0;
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
