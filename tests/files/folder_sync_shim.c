// Preloaded into the folder-sync probe: logs every file put in place or removed and every fsync
// of a folder, in order, to $FOLDER_SYNC_LOG, with absolute paths.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Falls back to the path as given when the working directory cannot be read.
static void Absolute(const char* path, char* out, size_t size) {
  char cwd[PATH_MAX] = "";
  if (path[0] == '/' || !getcwd(cwd, sizeof cwd))
    snprintf(out, size, "%s", path);
  else
    snprintf(out, size, "%s/%s", cwd, path);
}

static void Log(const char* what, const char* from, const char* to) {
  const char* log = getenv("FOLDER_SYNC_LOG");
  if (!log) return;
  // Opening or writing the log can change errno, which the intercepted call's caller must not
  // notice.
  const int saved = errno;
  char a[PATH_MAX * 2] = "", b[PATH_MAX * 2] = "", line[PATH_MAX * 5];
  Absolute(from, a, sizeof a);
  if (to) Absolute(to, b, sizeof b);
  const int n = snprintf(line, sizeof line, "%s %s%s%s\n", what, a, to ? " " : "", b);
  // The probe appends its done lines to this same file, so O_APPEND keeps both writers' records in
  // the order they happened.
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    if (write(fd, line, (size_t)n) < 0) {
    }
    close(fd);
  }
  errno = saved;
}

// Looks up the next definition after this library, normally libc's. Calling the function by name
// inside its own wrapper would recurse without end.
#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int rename(const char* from, const char* to) {
  const int r = REAL(rename)(from, to);
  if (r == 0) Log("placed", from, to);
  return r;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  const int r = REAL(renameat2)(fromDir, from, toDir, to, flags);
  // Absolute resolves against the working directory, so paths relative to another folder
  // descriptor are not logged.
  if (r == 0 && fromDir == AT_FDCWD && toDir == AT_FDCWD) Log("placed", from, to);
  return r;
}

int link(const char* from, const char* to) {
  const int r = REAL(link)(from, to);
  if (r == 0) Log("placed", from, to);
  return r;
}

int unlink(const char* path) {
  const int r = REAL(unlink)(path);
  if (r == 0) Log("removed", path, NULL);
  return r;
}

int fsync(int fd) {
  const int r = REAL(fsync)(fd);
  struct stat st;
  if (r == 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    char link[64], target[PATH_MAX] = "";
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // fsync gets a descriptor and no path, so the path is read from /proc. readlink adds no NUL,
    // hence the byte kept free for it.
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n > 0) target[n] = 0;
    Log("synced", target, NULL);
  }
  return r;
}
