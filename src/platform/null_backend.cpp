#include "platform/null_backend.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/window.h"

namespace {
uint32_t gFailures = 0;

struct FileFault {
  std::string path;   // lower case, forward slashes
  int openError;
  int64_t failAfterBytes;
};
// Files are read from the sound-decoding thread too.
std::mutex gFaultLock;
std::vector<FileFault> gFileFaults;

std::string FaultKey(const char* gamePath) {
  std::string k(gamePath ? gamePath : "");
  for (char& c : k) {
    if (c == '\\') c = '/';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return k;
}
}  // namespace

void SetNullBackendFailures(uint32_t mask) { gFailures = mask; }
bool NullBackendRefuses(uint32_t failure) { return PlatformIsHeadless() && (gFailures & failure) != 0; }

void SetNullBackendFileFault(const char* gamePath, int openError, int64_t failAfterBytes) {
  std::lock_guard<std::mutex> hold(gFaultLock);
  gFileFaults.push_back({FaultKey(gamePath), openError, failAfterBytes});
}

void ClearNullBackendFileFaults() {
  std::lock_guard<std::mutex> hold(gFaultLock);
  gFileFaults.clear();
}

bool NullBackendFileFault(const char* gamePath, int* openError, int64_t* failAfterBytes) {
  if (!PlatformIsHeadless()) return false;
  std::lock_guard<std::mutex> hold(gFaultLock);
  if (gFileFaults.empty()) return false;
  const std::string key = FaultKey(gamePath);
  for (const FileFault& f : gFileFaults) {
    if (f.path != key) continue;
    *openError = f.openError;
    *failAfterBytes = f.failAfterBytes;
    return true;
  }
  return false;
}
