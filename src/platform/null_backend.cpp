/*
 * Keeps the failures a test wants the headless platform to show and answers queries about them.
 * Whole-subsystem refusals are bits in one mask; file faults are lists of paths, one list for each
 * kind of operation. The setters append under a lock, and the query functions search the matching
 * list through one shared lookup. Outside headless mode every query answers no, whatever has been
 * set.
 */
#include "platform/null_backend.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/window.h"

namespace {
uint32_t gFailures = 0;

struct FileFault {
  std::string path;   // lower case, forward slashes
  int openError;   // for a write fault: the write's error
  int64_t failAfterBytes;
};
// Files are read from the sound-decoding thread too.
std::mutex gFaultLock;
std::vector<FileFault> gFileFaults;
std::vector<FileFault> gWriteFaults;
std::vector<FileFault> gFlushFaults;
std::vector<FileFault> gRenameFaults;
std::vector<FileFault> gCreateFaults;
std::vector<FileFault> gFolderSyncFaults;
std::vector<FileFault> gFlushDelays;   // the milliseconds in failAfterBytes

// Setters and queries both go through this, so "Data\A.WAV" and "data/a.wav" meet as one key. Only
// ASCII letters are lowered and nothing else is normalised: "./data/a.wav" is a different key.
// Null becomes the empty key.
std::string FaultKey(const char* gamePath) {
  std::string k(gamePath ? gamePath : "");
  for (char& c : k) {
    if (c == '\\') c = '/';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return k;
}

// Compares whole paths and stops at the first match, so a second fault of the same kind for one
// path has no effect until the lists are cleared. Without a match the outputs are left untouched,
// and callers must go by the return value.
bool FindFault(const std::vector<FileFault>& faults, const char* gamePath, int* error, int64_t* failAfterBytes) {
  if (!PlatformIsHeadless()) return false;
  std::lock_guard<std::mutex> hold(gFaultLock);
  // Spares building the key string in the usual case of no faults set.
  if (faults.empty()) return false;
  const std::string key = FaultKey(gamePath);
  for (const FileFault& f : faults) {
    if (f.path != key) continue;
    *error = f.openError;
    *failAfterBytes = f.failAfterBytes;
    return true;
  }
  return false;
}
}  // namespace

void SetNullBackendFailures(uint32_t mask) { gFailures = mask; }
bool NullBackendRefuses(uint32_t failure) { return PlatformIsHeadless() && (gFailures & failure) != 0; }

void SetNullBackendFileFault(const char* gamePath, int openError, int64_t failAfterBytes) {
  std::lock_guard<std::mutex> hold(gFaultLock);
  gFileFaults.push_back({FaultKey(gamePath), openError, failAfterBytes});
}

void SetNullBackendWriteFault(const char* gamePath, int error, int64_t failAfterBytes) {
  std::lock_guard<std::mutex> hold(gFaultLock);
  gWriteFaults.push_back({FaultKey(gamePath), error, failAfterBytes});
}

void SetNullBackendFlushFault(const char* gamePath, int error) {
  std::lock_guard<std::mutex> hold(gFaultLock);
  // This kind of fault has no byte count; the -1 only fills the field, and the query drops it into
  // an unused variable.
  gFlushFaults.push_back({FaultKey(gamePath), error, -1});
}

void SetNullBackendRenameFault(const char* gamePath, int error) {
  std::lock_guard<std::mutex> hold(gFaultLock);
  gRenameFaults.push_back({FaultKey(gamePath), error, -1});
}

void SetNullBackendCreateFault(const char* gamePath, int error) {
  std::lock_guard<std::mutex> hold(gFaultLock);
  gCreateFaults.push_back({FaultKey(gamePath), error, -1});
}

void SetNullBackendFolderSyncFault(const char* gamePath, int error) {
  std::lock_guard<std::mutex> hold(gFaultLock);
  gFolderSyncFaults.push_back({FaultKey(gamePath), error, -1});
}

void SetNullBackendFlushDelay(const char* gamePath, uint32_t ms) {
  std::lock_guard<std::mutex> hold(gFaultLock);
  // A delay borrows the fault record: 250 ms is stored as error 0 and failAfterBytes 250. The
  // 64-bit field holds any uint32_t, so the cast back in NullBackendFlushDelay loses nothing.
  gFlushDelays.push_back({FaultKey(gamePath), 0, ms});
}

// Empties the seven path lists under one hold of the lock, so no lookup sees them half cleared.
// The mask in gFailures stays and needs SetNullBackendFailures(0). A new list must be added here
// too, or its faults carry over into the next test.
void ClearNullBackendFileFaults() {
  std::lock_guard<std::mutex> hold(gFaultLock);
  gFlushDelays.clear();
  gFileFaults.clear();
  gWriteFaults.clear();
  gFlushFaults.clear();
  gRenameFaults.clear();
  gCreateFaults.clear();
  gFolderSyncFaults.clear();
}

bool NullBackendFileFault(const char* gamePath, int* openError, int64_t* failAfterBytes) {
  return FindFault(gFileFaults, gamePath, openError, failAfterBytes);
}

bool NullBackendWriteFault(const char* gamePath, int* error, int64_t* failAfterBytes) {
  return FindFault(gWriteFaults, gamePath, error, failAfterBytes);
}

bool NullBackendFlushFault(const char* gamePath, int* error) {
  int64_t unused = 0;
  return FindFault(gFlushFaults, gamePath, error, &unused);
}

bool NullBackendRenameFault(const char* gamePath, int* error) {
  int64_t unused = 0;
  return FindFault(gRenameFaults, gamePath, error, &unused);
}

bool NullBackendFlushDelay(const char* gamePath, uint32_t* ms) {
  int unused = 0;
  int64_t delay = 0;
  // The stored error is always 0 for a delay, so it is discarded; ms is written only when a delay
  // was found.
  if (!FindFault(gFlushDelays, gamePath, &unused, &delay)) return false;
  *ms = static_cast<uint32_t>(delay);
  return true;
}

bool NullBackendCreateFault(const char* gamePath, int* error) {
  int64_t unused = 0;
  return FindFault(gCreateFaults, gamePath, error, &unused);
}

bool NullBackendFolderSyncFault(const char* gamePath, int* error) {
  int64_t unused = 0;
  return FindFault(gFolderSyncFaults, gamePath, error, &unused);
}
