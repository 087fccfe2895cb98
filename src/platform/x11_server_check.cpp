#include "platform/x11_server_check.h"

#include <errno.h>
#include <netdb.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr unsigned kFirstTcpPort = 6000;

void AddLocalSocket(XServerAddresses* out, unsigned number, bool abstract) {
  if (out->count >= XServerAddresses::kMost) return;
  sockaddr_un un{};
  un.sun_family = AF_UNIX;
  // The abstract name is the file's path behind a zero byte, and ends where the length says.
  char* path = un.sun_path + (abstract ? 1 : 0);
  const int written = std::snprintf(path, sizeof un.sun_path - 1, "/tmp/.X11-unix/X%u", number);
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + written + (abstract ? 0 : 1));
  std::memcpy(&out->at[out->count], &un, sizeof un);
  out->length[out->count++] = length;
}

void AddTcp(XServerAddresses* out, const std::string& host, unsigned port, int family) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return;
  for (const addrinfo* a = found; a && out->count < XServerAddresses::kMost; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    std::memcpy(&out->at[out->count], a->ai_addr, a->ai_addrlen);
    out->length[out->count++] = a->ai_addrlen;
  }
  freeaddrinfo(found);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---- the asking, in a signal handler ----

int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Whether the held descriptor is still the socket noted: a number closed elsewhere and reused
// (a file, a pipe, another socket) is no longer the holder's, and says nothing of the server.
bool IsTheSocketNoted(const XHeldConnection& held) {
  if (held.fd < 0) return false;
  struct stat now {};
  return fstat(held.fd, &now) == 0 && S_ISSOCK(now.st_mode) && now.st_dev == held.device && now.st_ino == held.inode;
}

enum class Held { Open, Ended, None };

// The held connection now, None once its descriptor is no longer the socket noted. Ended is
// hung up, reset or read to its end by the other side; bytes waiting are not an end (POLLRDHUP
// is asked for rather than POLLIN, so that they do not wake every wait).
Held LookAt(const XHeldConnection& held, int waitMs) {
  if (!IsTheSocketNoted(held)) return Held::None;
  pollfd p{held.fd, POLLRDHUP, 0};
  if (poll(&p, 1, waitMs) <= 0) return Held::Open;   // nothing yet (or a signal): asked again
  if (p.revents & POLLNVAL) return Held::None;
  return p.revents & (POLLHUP | POLLERR | POLLRDHUP) ? Held::Ended : Held::Open;
}

enum class Wait { Ready, TimeUp, Broken };

Wait WaitFor(int fd, short events, int64_t until) {
  for (;;) {
    const int64_t left = until - NowMs();
    if (left <= 0) return Wait::TimeUp;
    pollfd p{fd, events, 0};
    const int got = poll(&p, 1, static_cast<int>(left));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Wait::Broken;
    }
    if (got > 0) return Wait::Ready;
  }
}

enum class Asked { Refused, Answered, Undecided, Broken };

// A connection's opening with no authorisation: the server answers it with its first byte 0
// (refused, with the reason), 1 (taken) or 2 (more authentication asked for), which is all
// that is read. The numbers are least significant byte first, as its first byte says.
constexpr unsigned char kOpening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};

Asked AskOnce(const sockaddr_storage& at, socklen_t length, int64_t until) {
  const int fd = socket(at.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Asked::Undecided;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&at), length) != 0) {
    // No one listening: a socket file left without its server, a name no one holds, a port
    // closed. A full queue of connections waiting (EAGAIN) or no permission says nothing.
    if (errno == ECONNREFUSED || errno == ENOENT) {
      close(fd);
      return Asked::Refused;
    }
    if (errno != EINPROGRESS) {
      close(fd);
      return Asked::Undecided;
    }
    const Wait w = WaitFor(fd, POLLOUT, until);
    int error = 0;
    socklen_t size = sizeof error;
    if (w != Wait::Ready || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      close(fd);
      if (w == Wait::Broken) return Asked::Broken;
      return w == Wait::Ready && error == ECONNREFUSED ? Asked::Refused : Asked::Undecided;
    }
  }
  Asked asked = Asked::Undecided;
  if (send(fd, kOpening, sizeof kOpening, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kOpening)) {
    const Wait w = WaitFor(fd, POLLIN, until);
    unsigned char first = 0xFF;
    if (w == Wait::Broken) asked = Asked::Broken;
    else if (w == Wait::Ready && recv(fd, &first, 1, MSG_DONTWAIT) == 1 && first <= 2) asked = Asked::Answered;
    // Closed before an answer: a server closing down, whose places to listen go last.
  }
  close(fd);
  return asked;
}

}  // namespace

XServerAddresses XServerAddressesOf(const char* display) {
  XServerAddresses out;
  if (!display) return out;
  std::string_view name(display), protocol;
  if (const size_t slash = name.rfind('/'); slash != std::string_view::npos) {
    protocol = name.substr(0, slash);
    name = name.substr(slash + 1);
  }
  const size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return out;
  std::string_view host = name.substr(0, colon);
  const std::string_view rest = name.substr(colon + 1);
  size_t i = 0;
  unsigned number = 0;
  for (; i < rest.size() && IsDigit(rest[i]); ++i) {
    number = number * 10 + static_cast<unsigned>(rest[i] - '0');
    if (number > 65535 - kFirstTcpPort) return out;
  }
  if (i == 0) return out;
  if (i < rest.size()) {   // the screen: a dot and a number
    if (rest[i] != '.') return out;
    const size_t digits = ++i;
    while (i < rest.size() && IsDigit(rest[i])) ++i;
    if (i == digits || i != rest.size()) return out;
  }
  const bool unixNamed = protocol == "unix";
  if (!protocol.empty() && !unixNamed && protocol != "tcp" && protocol != "inet" && protocol != "inet6") return out;
  if (unixNamed || host.empty() || host == "unix") {
    AddLocalSocket(&out, number, true);
    AddLocalSocket(&out, number, false);
    // A display named by its number alone is reached over TCP on this machine when no socket takes it.
    if (protocol.empty() && host.empty()) {
      AddTcp(&out, "127.0.0.1", kFirstTcpPort + number, AF_INET);
      AddTcp(&out, "::1", kFirstTcpPort + number, AF_INET6);
    }
    return out;
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int family = AF_UNSPEC;
  if (protocol == "inet") family = AF_INET;
  if (protocol == "inet6") family = AF_INET6;
  AddTcp(&out, std::string(host), kFirstTcpPort + number, family);
  return out;
}

XHeldConnection XHeldConnectionOf(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return XHeldConnection{};
  return XHeldConnection{fd, st.st_dev, st.st_ino};
}

bool XStillHeld(const XHeldConnection& held) { return IsTheSocketNoted(held); }

bool XServerGone(const XServerAddresses& where, const XHeldConnection& held, int waitMs) {
  // Only an end seen says gone: with nothing held to see it on, whatever the fresh ones get.
  Held state = LookAt(held, 0);
  if (state == Held::None) return false;
  const int64_t until = NowMs() + waitMs;
  for (;;) {
    int refused = 0;
    for (int i = 0; i < where.count; ++i) {
      switch (AskOnce(where.at[i], where.length[i], until)) {
        case Asked::Answered: return false;
        case Asked::Broken: return false;
        case Asked::Refused: ++refused; break;
        case Asked::Undecided: break;
      }
    }
    // An end once seen stays seen; an open one is looked at again, its number perhaps reused
    // meanwhile, which is no end: nothing more can be seen on it.
    if (state == Held::Open) state = LookAt(held, 0);
    if (state == Held::None) return false;
    if (state == Held::Ended && refused == where.count) return true;
    const int64_t now = NowMs();
    if (now >= until) return false;
    // Neither yet: a server going down closes its clients' connections first and the places it
    // listens on after; asked again in a moment, the held connection watched meanwhile.
    const int pause = static_cast<int>(std::min<int64_t>(until - now, 50));
    if (state == Held::Open) state = LookAt(held, pause);
    else if (poll(nullptr, 0, pause) < 0 && errno != EINTR) return false;
  }
}
