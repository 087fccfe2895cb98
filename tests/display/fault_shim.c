/* Preloaded into the game (LD_PRELOAD): the GL context's making faults, as a driver's does
   reading a reply it took for granted. With FAULT_SHIM_REFUSE=1 every connection to the display
   opened once SDL's video is up (the game's own second one) is refused, as by a server that
   takes no further client. With FAULT_SHIM_STOP_SERVER=PID the fault comes only after that
   X server has been stopped (SIGTERM) and has ended. With FAULT_SHIM_RAISE=1 the SIGSEGV is
   sent (raise) rather than taken by a read. With FAULT_SHIM_REUSE_PROBE=1 the descriptor of that
   further connection is closed just before the fault and its number taken by a file, as a close
   elsewhere and the next open would leave it. With FAULT_SHIM_REMOVE_SOCKET=1 the display's
   socket file (/tmp/.X11-unix/X<number>) is removed just before the fault, as a cleaner of /tmp
   may remove it under a server that runs on (one with no abstract socket, whose name the test
   holds). With FAULT_SHIM_THREADS=N the read faults on N
   threads at once (the caller's and N - 1 started for it), as a driver's own threads may. With
   FAULT_SHIM_NO_FAULT=1 nothing faults: after whatever else was asked the real context is made.
   Each says what it did on stderr. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* The few names used, without the headers: only the pointers pass through. */
void* XOpenDisplay(const char* name);
void* SDL_GL_CreateContext(void* window);
#define kSdlInitVideo 0x20u

static void* further = NULL;   /* the last connection opened once SDL's video is up */

void* XOpenDisplay(const char* name) {
  static void* (*real)(const char*) = NULL;
  if (!real) real = (void* (*)(const char*))dlsym(RTLD_NEXT, "XOpenDisplay");
  const char* refuse = getenv("FAULT_SHIM_REFUSE");
  unsigned (*wasInit)(unsigned) = (unsigned (*)(unsigned))dlsym(RTLD_DEFAULT, "SDL_WasInit");
  const int videoUp = wasInit && (wasInit(kSdlInitVideo) & kSdlInitVideo);
  if (refuse && strcmp(refuse, "1") == 0 && videoUp) {
    fprintf(stderr, "fault shim: a further connection to the display refused\n");
    return NULL;
  }
  void* display = real ? real(name) : NULL;
  if (videoUp && display) further = display;
  return display;
}

/* The further connection's number given to a file: its socket closed under its owner. */
static void ReuseFurtherConnection(void) {
  int (*number)(void*) = (int (*)(void*))dlsym(RTLD_DEFAULT, "XConnectionNumber");
  if (!further || !number) {
    fprintf(stderr, "fault shim: no further connection to reuse\n");
    return;
  }
  const int fd = number(further);
  const int file = open("fault-shim-reused", O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0 || dup2(file, fd) != fd) {
    fprintf(stderr, "fault shim: the descriptor %d could not be reused\n", fd);
    return;
  }
  close(file);
  fprintf(stderr, "fault shim: the further connection's descriptor %d reused for a file\n", fd);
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

/* Read through a pointer the compiler cannot see is null, so the read stays a read. */
static int* volatile nowhere = NULL;
static pthread_barrier_t together;

static void* FaultWhenAllAreReady(void* unused) {
  (void)unused;
  pthread_barrier_wait(&together);
  return (void*)(long)*nowhere;
}

/* The caller's read, at the moment the other threads' come (a barrier lets all go at once). */
static int FaultTogether(const char* threads) {
  const long n = threads ? strtol(threads, NULL, 10) : 1;
  if (n > 1 && n <= 16 && pthread_barrier_init(&together, NULL, (unsigned)n) == 0) {
    for (long i = 1; i < n; ++i) {
      pthread_t t;
      if (pthread_create(&t, NULL, FaultWhenAllAreReady, NULL) != 0) {
        fprintf(stderr, "fault shim: no thread could be started\n");
        abort();
      }
    }
    fprintf(stderr, "fault shim: the read faults on %ld threads at once\n", n);
    pthread_barrier_wait(&together);
  }
  return *nowhere;
}

static void RemoveDisplaySocket(void) {
  const char* display = getenv("DISPLAY");
  const char* colon = display ? strrchr(display, ':') : NULL;
  char path[64];
  if (!colon || snprintf(path, sizeof path, "/tmp/.X11-unix/X%ld", strtol(colon + 1, NULL, 10)) >= (int)sizeof path ||
      unlink(path) != 0) {
    fprintf(stderr, "fault shim: the display's socket file could not be removed\n");
    return;
  }
  fprintf(stderr, "fault shim: the display's socket file %s removed\n", path);
}

void* SDL_GL_CreateContext(void* window) {
  const char* stop = getenv("FAULT_SHIM_STOP_SERVER");
  if (stop && *stop) {
    const long pid = strtol(stop, NULL, 10);
    kill((pid_t)pid, SIGTERM);
    const struct timespec tick = {0, 20 * 1000 * 1000};
    for (int i = 0; i < 500 && !Ended(pid); ++i) nanosleep(&tick, NULL);
    fprintf(stderr, "fault shim: the X server %s\n", Ended(pid) ? "has ended" : "did not end");
  }
  const char* removeSocket = getenv("FAULT_SHIM_REMOVE_SOCKET");
  if (removeSocket && strcmp(removeSocket, "1") == 0) RemoveDisplaySocket();
  const char* reuse = getenv("FAULT_SHIM_REUSE_PROBE");
  if (reuse && strcmp(reuse, "1") == 0) ReuseFurtherConnection();
  const char* noFault = getenv("FAULT_SHIM_NO_FAULT");
  if (noFault && strcmp(noFault, "1") == 0) {
    void* (*real)(void*) = (void* (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_CreateContext");
    fprintf(stderr, "fault shim: the GL context is made as it would be\n");
    return real ? real(window) : NULL;
  }
  fprintf(stderr, "fault shim: the GL context's making faults\n");
  const char* sent = getenv("FAULT_SHIM_RAISE");
  if (sent && strcmp(sent, "1") == 0) {
    raise(SIGSEGV);
    fprintf(stderr, "fault shim: the SIGSEGV sent was swallowed\n");
    return NULL;
  }
  return (void*)(long)FaultTogether(getenv("FAULT_SHIM_THREADS"));
}
