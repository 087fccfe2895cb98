// Whether an X server is there, as the set-up guard asks it from its fault handler: the places
// a display name says its server listens on, and the answers found there, against stand-in
// servers on sockets of the test's own.
#include "platform/x11_server_check.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Describe(const sockaddr_storage& at, socklen_t length) {
  char text[INET6_ADDRSTRLEN] = {};
  if (at.ss_family == AF_UNIX) {
    const auto& un = reinterpret_cast<const sockaddr_un&>(at);
    const size_t used = length - offsetof(sockaddr_un, sun_path);
    if (used > 0 && un.sun_path[0] == 0) return "abstract " + std::string(un.sun_path + 1, used - 1);
    return "file " + std::string(un.sun_path, used > 0 && un.sun_path[used - 1] == 0 ? used - 1 : used);
  }
  if (at.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(at);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    return "tcp " + std::string(text) + ":" + std::to_string(ntohs(in.sin_port));
  }
  if (at.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(at);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    return "tcp [" + std::string(text) + "]:" + std::to_string(ntohs(in6.sin6_port));
  }
  return "family " + std::to_string(at.ss_family);
}

std::vector<std::string> Describe(const XServerAddresses& where) {
  std::vector<std::string> out;
  for (int i = 0; i < where.count; ++i) out.push_back(Describe(where.at[i], where.length[i]));
  return out;
}

TEST(XServerAddresses, DisplayNamesGiveThePlacesTheirServerListensOn) {
  using List = std::vector<std::string>;
  struct Case {
    const char* display;
    List places;
  };
  const Case cases[] = {
      {":0", {"abstract /tmp/.X11-unix/X0", "file /tmp/.X11-unix/X0", "tcp 127.0.0.1:6000", "tcp [::1]:6000"}},
      {":12.3", {"abstract /tmp/.X11-unix/X12", "file /tmp/.X11-unix/X12", "tcp 127.0.0.1:6012", "tcp [::1]:6012"}},
      // Named a local socket: no TCP after it.
      {"unix:5", {"abstract /tmp/.X11-unix/X5", "file /tmp/.X11-unix/X5"}},
      {"unix/:7.1", {"abstract /tmp/.X11-unix/X7", "file /tmp/.X11-unix/X7"}},
      {"127.0.0.1:3", {"tcp 127.0.0.1:6003"}},
      {"tcp/127.0.0.1:3.0", {"tcp 127.0.0.1:6003"}},
      {"[::1]:2", {"tcp [::1]:6002"}},
      {"inet6/[::1]:2", {"tcp [::1]:6002"}},
      {"inet6/127.0.0.1:2", {}},   // an IPv4 host asked for over IPv6
      {":59535",
       {"abstract /tmp/.X11-unix/X59535", "file /tmp/.X11-unix/X59535", "tcp 127.0.0.1:65535", "tcp [::1]:65535"}},
      // Not understood: nothing to ask, so nothing can show the server gone.
      {nullptr, {}},
      {"", {}},
      {"0", {}},
      {":", {}},
      {":x", {}},
      {":1x", {}},
      {":1.", {}},
      {":1.x", {}},
      {":1.2.3", {}},
      {":-1", {}},
      {":59536", {}},   // past the last TCP port
      {":99999999999999999999", {}},
      {"decnet/host:0", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Describe(XServerAddressesOf(c.display)), c.places) << (c.display ? c.display : "(null)");
}

// ---- stand-in servers ----

// Abstract names of the test's own, gone with the process.
XServerAddresses AbstractPlace(const std::string& name) {
  XServerAddresses where;
  sockaddr_un un{};
  un.sun_family = AF_UNIX;
  name.copy(un.sun_path + 1, sizeof un.sun_path - 2);
  std::memcpy(&where.at[0], &un, sizeof un);
  where.length[0] = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  where.count = 1;
  return where;
}

std::string UniqueName(const char* what) {
  static int made = 0;
  return "keldravin-x11-check-" + std::to_string(getpid()) + "-" + what + "-" + std::to_string(++made);
}

void Append(XServerAddresses* where, const XServerAddresses& more) {
  for (int i = 0; i < more.count; ++i) {
    where->at[where->count] = more.at[i];
    where->length[where->count++] = more.length[i];
  }
}

// Listens on an abstract name. Answering, it takes each connection, reads its opening and
// sends the first byte of a refusal (as a server that wants an authorisation it was not given
// does); silent, it never takes one; closing down, it takes the first, closes it unanswered
// and then stops listening, in the order a server going down does.
class StandInServer {
 public:
  enum Kind { kAnswers, kSilent, kClosesDown };
  StandInServer(Kind kind, const char* name) : where_(AbstractPlace(UniqueName(name))) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&where_.at[0]), where_.length[0]), 0);
    EXPECT_EQ(listen(fd_, 8), 0);
    if (kind == kSilent) return;
    serving_ = std::thread([this, kind] {
      for (;;) {
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        if (kind == kClosesDown) {
          close(c);
          shutdown(fd_, SHUT_RDWR);
          return;
        }
        char opening[12];
        size_t got = 0;
        while (got < sizeof opening) {
          const ssize_t n = read(c, opening + got, sizeof opening - got);
          if (n <= 0) break;
          got += static_cast<size_t>(n);
        }
        if (got == sizeof opening) {
          EXPECT_EQ(opening[0], 'l');
        }
        const char refused[8] = {0, 0, 11, 0, 0, 0, 0, 0};
        // Sent whether or not the asker still waits for it: one that left raises no SIGPIPE here.
        [[maybe_unused]] const ssize_t sent = send(c, refused, sizeof refused, MSG_NOSIGNAL);
        close(c);
        if (stopping_) return;
      }
    });
  }
  ~StandInServer() {
    stopping_ = true;
    shutdown(fd_, SHUT_RDWR);   // wakes the accept
    if (serving_.joinable()) serving_.join();
    close(fd_);
  }
  const XServerAddresses& Where() const { return where_; }

 private:
  XServerAddresses where_;
  int fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread serving_;
};

// A TCP port on this machine that no one listens on: bound for a moment, then let go.
XServerAddresses ClosedTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&in), sizeof in), 0);
  socklen_t size = sizeof in;
  getsockname(fd, reinterpret_cast<sockaddr*>(&in), &size);
  close(fd);
  XServerAddresses where;
  std::memcpy(&where.at[0], &in, sizeof in);
  where.length[0] = sizeof in;
  where.count = 1;
  return where;
}

// A connection held to a server that has ended it, as the server's going down leaves it.
struct EndedConnection {
  EndedConnection() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    close(ends[1]);
    held = XHeldConnectionOf(ends[0]);
  }
  ~EndedConnection() { close(ends[0]); }
  int ends[2] = {-1, -1};
  XHeldConnection held;
};

// Every kind of refusal counts, with the held connection ended; with none held, the same
// refusals are no proof (a server at its client limit refuses as well).
TEST(XServerGone, EveryPlaceRefusingIsGone) {
  const EndedConnection ended;
  EXPECT_TRUE(XServerGone(AbstractPlace(UniqueName("nobody")), ended.held, 10000));
  EXPECT_FALSE(XServerGone(AbstractPlace(UniqueName("nobody")), XHeldConnection{}, 300));
  // A socket file with no one behind it, a file that is not there, a closed TCP port.
  const std::string folder = ::testing::TempDir() + UniqueName("sockets");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  XServerAddresses files;
  for (const std::string& path : {folder + "/left", folder + "/missing"}) {
    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    path.copy(un.sun_path, sizeof un.sun_path - 1);
    std::memcpy(&files.at[files.count], &un, sizeof un);
    files.length[files.count++] = sizeof un;
  }
  const int left = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(left, reinterpret_cast<const sockaddr*>(&files.at[0]), files.length[0]), 0);
  close(left);   // bound, never listening: the file stays, as a server killed leaves it
  Append(&files, ClosedTcpPort());
  EXPECT_TRUE(XServerGone(files, ended.held, 10000));
  EXPECT_FALSE(XServerGone(files, XHeldConnection{}, 300));
  unlink((folder + "/left").c_str());
  rmdir(folder.c_str());
}

// The connection held to the server, as the guard holds its own: still open (with bytes waiting
// or not), ended by the other side, none at all, or its descriptor closed and the number reused
// for another file or another socket after it was noted, or while it is asked about, after it
// was seen open.
enum class HeldAs { Open, OpenWithBytes, Ended, Absent, ReusedByFile, ReusedBySocket, ReusedWhileAsked };

const char* Name(HeldAs h) {
  switch (h) {
    case HeldAs::Open: return "held open";
    case HeldAs::OpenWithBytes: return "held open, bytes waiting";
    case HeldAs::Ended: return "held ended";
    case HeldAs::Absent: return "none held";
    case HeldAs::ReusedByFile: return "held number reused by a file";
    case HeldAs::ReusedBySocket: return "held number reused by another socket";
    case HeldAs::ReusedWhileAsked: return "held seen open, then its number reused by a file";
  }
  return "?";
}

class HeldConnection {
 public:
  explicit HeldConnection(HeldAs as) {
    if (as == HeldAs::Absent) return;
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_), 0);
    held_ = XHeldConnectionOf(ends_[0]);
    EXPECT_EQ(held_.fd, ends_[0]);
    if (as == HeldAs::OpenWithBytes) {
      EXPECT_EQ(write(ends_[1], "x", 1), 1);
    } else if (as == HeldAs::Ended) {
      close(ends_[1]);
      ends_[1] = -1;
    } else if (as == HeldAs::ReusedByFile) {
      Reuse(OpenFile());
    } else if (as == HeldAs::ReusedWhileAsked) {
      // Late enough that the asking has looked at it open; the fresh ones refuse at once.
      reusing_ = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Reuse(OpenFile());
      });
    } else if (as == HeldAs::ReusedBySocket) {
      int other[2];
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, other), 0);
      Reuse(other[0]);
      other_ = other[1];   // kept open: the socket now at the number has not ended
    }
  }
  ~HeldConnection() {
    if (reusing_.joinable()) reusing_.join();
    for (int fd : {ends_[0], ends_[1], other_})
      if (fd >= 0) close(fd);
  }
  const XHeldConnection& Held() const { return held_; }

 private:
  // The held number closed and taken by another descriptor, as a close elsewhere and the next
  // open would leave it.
  void Reuse(int fd) {
    EXPECT_GE(fd, 0);
    EXPECT_EQ(dup2(fd, ends_[0]), ends_[0]);
    close(fd);
  }
  static int OpenFile() {
    const std::string path = ::testing::TempDir() + UniqueName("file");
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    unlink(path.c_str());
    return file;
  }
  int ends_[2] = {-1, -1};
  int other_ = -1;
  XHeldConnection held_;
  std::thread reusing_;
};

// The fresh connections: every place refusing, one answering or silent (beside one refusing),
// a server closing down, or nothing to ask.
enum class FreshAs { AllRefuse, OneAnswers, OneSilent, ClosingDown, NothingToAsk };
constexpr FreshAs kFresh[] = {FreshAs::AllRefuse, FreshAs::OneAnswers, FreshAs::OneSilent, FreshAs::ClosingDown,
                              FreshAs::NothingToAsk};

const char* Name(FreshAs f) {
  switch (f) {
    case FreshAs::AllRefuse: return "every fresh one refused";
    case FreshAs::OneAnswers: return "one fresh one answered";
    case FreshAs::OneSilent: return "one fresh one silent";
    case FreshAs::ClosingDown: return "a server closing down";
    case FreshAs::NothingToAsk: return "nothing to ask";
  }
  return "?";
}

TEST(XServerGone, GoneNeedsTheHeldConnectionEndedAndEveryFreshOneRefused) {
  struct Row {
    HeldAs held;
    bool gone[5];   // in the order of kFresh
  };
  // A held connection still open is a server there, whatever the fresh ones get (its places to
  // listen may have been taken away while it serves). Ended, it takes every fresh one refused;
  // one answering, or one that neither answers nor refuses in time, is a server there. With
  // nothing to ask, the held one's end says it. None held, or its number no longer the socket
  // noted (before it was looked at or after it was seen open), no end was seen: never gone,
  // though every fresh one is refused, as a server at its client limit refuses them.
  const Row rows[] = {
      //                        refused answers silent closing nothing
      {HeldAs::Open, {false, false, false, false, false}},
      {HeldAs::OpenWithBytes, {false, false, false, false, false}},
      {HeldAs::Ended, {true, false, false, true, true}},
      {HeldAs::Absent, {false, false, false, false, false}},
      {HeldAs::ReusedByFile, {false, false, false, false, false}},
      {HeldAs::ReusedBySocket, {false, false, false, false, false}},
      {HeldAs::ReusedWhileAsked, {false, false, false, false, false}},
  };
  for (const Row& row : rows) {
    for (size_t f = 0; f < std::size(kFresh); ++f) {
      HeldConnection held(row.held);
      XServerAddresses where;
      std::unique_ptr<StandInServer> server;
      switch (kFresh[f]) {
        case FreshAs::AllRefuse:
          where = AbstractPlace(UniqueName("nobody"));
          Append(&where, ClosedTcpPort());
          break;
        case FreshAs::OneAnswers:
        case FreshAs::OneSilent:
          server = std::make_unique<StandInServer>(
              kFresh[f] == FreshAs::OneAnswers ? StandInServer::kAnswers : StandInServer::kSilent, "fresh");
          where = AbstractPlace(UniqueName("nobody"));
          Append(&where, server->Where());
          break;
        case FreshAs::ClosingDown:
          server = std::make_unique<StandInServer>(StandInServer::kClosesDown, "closing");
          where = server->Where();
          break;
        case FreshAs::NothingToAsk: break;
      }
      // Seen gone comes as soon as it is seen; the time is short only where it must run out.
      const bool gone = row.gone[f];
      EXPECT_EQ(XServerGone(where, held.Held(), gone ? 10000 : 300), gone) << Name(row.held) << ", " << Name(kFresh[f]);
    }
  }
}

// The guard's end closes its connection only while the number is still that socket, ended or not.
TEST(XServerGone, AHeldConnectionIsStillHeldOnlyWhileItsNumberIsTheSocketNoted) {
  const std::pair<HeldAs, bool> cases[] = {
      {HeldAs::Open, true},    {HeldAs::OpenWithBytes, true}, {HeldAs::Ended, true},
      {HeldAs::Absent, false}, {HeldAs::ReusedByFile, false}, {HeldAs::ReusedBySocket, false},
  };
  for (const auto& [as, still] : cases) {
    HeldConnection held(as);
    EXPECT_EQ(XStillHeld(held.Held()), still) << Name(as);
  }
}

TEST(XServerGone, OnlyASocketIsNotedAsHeld) {
  EXPECT_EQ(XHeldConnectionOf(-1).fd, -1);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_EQ(XHeldConnectionOf(pipe_ends[0]).fd, -1);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  EXPECT_EQ(XHeldConnectionOf(pipe_ends[0]).fd, -1);   // closed
}

}  // namespace
