// Whether the X server of a display is still there, asked the way a new client would ask it:
// by connecting to where the server listens. The answer is read from a signal handler (the
// set-up guard in x11_window.cpp), so the addresses are worked out before, and the asking
// itself uses only calls that are safe in a handler (no Xlib, no allocation, no stdio).
#pragma once
#include <sys/socket.h>

struct XServerAddresses {
  static constexpr int kMost = 6;
  sockaddr_storage at[kMost];
  socklen_t length[kMost];
  int count = 0;
};

// Where the server of a display name (DISPLAY's "[protocol/][host]:number[.screen]") listens,
// in the order its clients try them: a local display at its abstract and file sockets, then
// TCP on this machine; a host over TCP. None where the name is not understood (or the host not
// found), and then no connection can show the server gone.
XServerAddresses XServerAddressesOf(const char* display);

// True when the server is seen gone within waitMs: every address refuses a connection (no
// one listens there any more), or the connection held to it (a descriptor, -1 for none) ends.
// False as soon as the server answers a connection's opening, and when the time runs out with
// neither seen (a server too busy to answer is still there). Async-signal-safe.
bool XServerGone(const XServerAddresses& where, int held, int waitMs);
