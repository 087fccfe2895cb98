/* Preloaded into the game (LD_PRELOAD): the GL context's making faults, as a driver's does
   reading a reply it took for granted. With FAULT_SHIM_REFUSE=1 every connection to the display
   opened once SDL's video is up (the game's own second one) is refused, as by a server that
   takes no further client. With FAULT_SHIM_STOP_SERVER=PID the fault comes only after that
   X server has been stopped (SIGTERM) and has ended. With FAULT_SHIM_RAISE=1 the SIGSEGV is
   sent (raise) rather than taken by a read. Each says what it did on stderr. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The few names used, without the headers: only the pointers pass through. */
void* XOpenDisplay(const char* name);
void* SDL_GL_CreateContext(void* window);
#define kSdlInitVideo 0x20u

void* XOpenDisplay(const char* name) {
  static void* (*real)(const char*) = NULL;
  if (!real) real = (void* (*)(const char*))dlsym(RTLD_NEXT, "XOpenDisplay");
  const char* refuse = getenv("FAULT_SHIM_REFUSE");
  unsigned (*wasInit)(unsigned) = (unsigned (*)(unsigned))dlsym(RTLD_DEFAULT, "SDL_WasInit");
  if (refuse && strcmp(refuse, "1") == 0 && wasInit && (wasInit(kSdlInitVideo) & kSdlInitVideo)) {
    fprintf(stderr, "fault shim: a further connection to the display refused\n");
    return NULL;
  }
  return real ? real(name) : NULL;
}

/* Ended: gone from the process table, or left a zombie for its parent to collect. */
static int Ended(long pid) {
  char path[64], stat[256];
  snprintf(path, sizeof path, "/proc/%ld/stat", pid);
  FILE* f = fopen(path, "r");
  if (!f) return 1;
  const size_t got = fread(stat, 1, sizeof stat - 1, f);
  fclose(f);
  stat[got] = 0;
  const char* close = strrchr(stat, ')');
  return close && close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X');
}

void* SDL_GL_CreateContext(void* window) {
  (void)window;
  const char* stop = getenv("FAULT_SHIM_STOP_SERVER");
  if (stop && *stop) {
    const long pid = strtol(stop, NULL, 10);
    kill((pid_t)pid, SIGTERM);
    const struct timespec tick = {0, 20 * 1000 * 1000};
    for (int i = 0; i < 500 && !Ended(pid); ++i) nanosleep(&tick, NULL);
    fprintf(stderr, "fault shim: the X server %s\n", Ended(pid) ? "has ended" : "did not end");
  }
  fprintf(stderr, "fault shim: the GL context's making faults\n");
  const char* sent = getenv("FAULT_SHIM_RAISE");
  if (sent && strcmp(sent, "1") == 0) {
    raise(SIGSEGV);
    fprintf(stderr, "fault shim: the SIGSEGV sent was swallowed\n");
    return NULL;
  }
  /* Read through a pointer the compiler cannot see is null, so the read stays a read. */
  static int* volatile nowhere = NULL;
  return (void*)(long)*nowhere;
}
