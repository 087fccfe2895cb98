// Whether the X server of a display is still there, asked the way a new client would ask it:
// by connecting to where the server listens. The answer is read from a signal handler (the
// set-up guard in x11_window.cpp), so the addresses are worked out before, and the asking
// itself uses only calls that are safe in a handler (no Xlib, no allocation, no stdio).
#pragma once
#include <sys/socket.h>
#include <sys/types.h>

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

// A connection to the server held open beside the one being watched: its descriptor, and the
// socket it was when noted (device and inode), since by the time it is asked about the number
// may have been closed elsewhere and reused for another file. fd -1: none.
struct XHeldConnection {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

// Notes the socket open at fd; none when fd is not an open socket.
XHeldConnection XHeldConnectionOf(int fd);

// Whether the held connection's descriptor is still the socket noted (ended or not): only then
// is it the holder's to close.
bool XStillHeld(const XHeldConnection& held);

// True when the server is seen gone within waitMs: the held connection has ended and every
// address refuses a connection (no one listens there any more). False as soon as the server
// answers a connection's opening, whatever the held one does; false while the held one stays
// open, whatever the addresses give (a server whose places to listen were taken away still
// serves its clients); false when none is held, or its descriptor is no longer that socket (at
// the first look or any later one), since then nothing has been seen to end (a server at its
// client limit refuses every fresh connection too); and false when the time runs out undecided
// (a server too busy to answer is still there). With no addresses, the held connection's end
// alone says it. Async-signal-safe.
bool XServerGone(const XServerAddresses& where, const XHeldConnection& held, int waitMs);
