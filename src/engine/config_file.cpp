#include "engine/config_file.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"

ConfigFile gConfigFile;

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Finds the first line that starts with the whole key: the key (any case) followed by '=',
// a blank or the end of the line. Returns the offset just past the key, or -1; lineStart
// receives the offset of the line's first byte.
long MatchKey(const ConfigFile* cfg, const char* key, long* lineStart) {
  if (cfg->textLength == 0 || !key) return -1;
  const size_t keyLen = std::strlen(key);
  const char* t = cfg->text;
  const long n = static_cast<long>(cfg->textLength);
  for (long i = 0; i < n; ++i) {
    if (t[i] != 0) {
      // Straight to the next line end: settings files can be megabytes long.
      const void* end = std::memchr(t + i, 0, static_cast<size_t>(n - i));
      if (!end) break;
      i = static_cast<const char*>(end) - t;
    }
    long start = i + 1;
    long k = 0;
    while (k < static_cast<long>(keyLen) && start + k < n && Lower(t[start + k]) == Lower(key[k])) ++k;
    if (k != static_cast<long>(keyLen)) continue;
    long after = start + k;
    if (after >= n || t[after] == 0 || t[after] == '=' || t[after] == ' ') {
      if (lineStart) *lineStart = start;
      return after;
    }
  }
  return -1;
}

void StoreValue(ConfigFile* cfg, const char* run, size_t len) {
  std::free(cfg->value);
  cfg->value = static_cast<char*>(std::malloc(len + 1));
  if (!cfg->value) {
    cfg->valueLength = 0;
    return;
  }
  if (len) std::memcpy(cfg->value, run, len);
  cfg->value[len] = 0;
  cfg->valueLength = static_cast<uint32_t>(len + 1);
}

}  // namespace

void LoadConfigFromBytes(ConfigFile* cfg, const uint8_t* bytes, size_t size) {
  // A lone LF, a lone CR and CR LF each end one line; every line end becomes one NUL. Runs of
  // text between line ends are copied whole (settings files can be megabytes long).
  size_t count = size + 1;
  for (size_t i = 0; i < size;) {
    if (bytes[i] == 10) {
      if (i > 0 && bytes[i - 1] == 13) --count;
      ++i;
      continue;
    }
    const void* at = std::memchr(bytes + i, 10, size - i);
    i = at ? static_cast<size_t>(static_cast<const uint8_t*>(at) - bytes) : size;
  }
  char* text = static_cast<char*>(std::malloc(count));
  if (!text) {
    cfg->text = nullptr;
    cfg->textLength = 0;
    return;
  }
  size_t p = 0;
  text[p++] = 0;
  size_t nextCr = 0, nextLf = 0;   // where the next CR and LF at or after i are (size: none)
  for (size_t i = 0; i < size;) {
    const uint8_t c = bytes[i];
    if (c == 13 || c == 10) {
      text[p++] = 0;
      i += (c == 13 && i + 1 < size && bytes[i + 1] == 10) ? 2 : 1;
      continue;
    }
    if (nextCr < i) nextCr = i;
    if (nextLf < i) nextLf = i;
    if (nextCr < size && bytes[nextCr] != 13) {
      const void* at = std::memchr(bytes + nextCr, 13, size - nextCr);
      nextCr = at ? static_cast<size_t>(static_cast<const uint8_t*>(at) - bytes) : size;
    }
    if (nextLf < size && bytes[nextLf] != 10) {
      const void* at = std::memchr(bytes + nextLf, 10, size - nextLf);
      nextLf = at ? static_cast<size_t>(static_cast<const uint8_t*>(at) - bytes) : size;
    }
    const size_t end = nextCr < nextLf ? nextCr : nextLf;
    std::memcpy(text + p, bytes + i, end - i);
    p += end - i;
    i = end;
  }
  cfg->text = text;
  cfg->textLength = static_cast<uint32_t>(p);
}

ConfigLoadResult LoadConfigFileEx(ConfigFile* cfg, const char* path, std::string* why) {
  cfg->textLength = 0;
  cfg->valueLength = 0;
  cfg->text = nullptr;
  cfg->value = nullptr;
  std::vector<uint8_t> bytes;
  int err = 0;
  FileStatus st = ReadWholeFile(path, bytes, kMaxConfigFileBytes, &err);
  if (st == FileStatus::TooLarge) return ConfigLoadResult::TooLarge;
  if (FilePresentButUnread(st)) {
    if (why) *why = FileStatusReason(st, err);
    return ConfigLoadResult::Unreadable;
  }
  if (st != FileStatus::Ok) return ConfigLoadResult::Missing;
  LoadConfigFromBytes(cfg, bytes.data(), bytes.size());
  return cfg->textLength ? ConfigLoadResult::Loaded : ConfigLoadResult::Missing;
}

bool LoadConfigFile(ConfigFile* cfg, const char* path) {
  return LoadConfigFileEx(cfg, path) == ConfigLoadResult::Loaded;
}

bool FindConfigValue(ConfigFile* cfg, const char* key, const char* defaultText) {
  long q = MatchKey(cfg, key, nullptr);
  if (q < 0) {
    const char* d = defaultText ? defaultText : "";
    StoreValue(cfg, d, std::strlen(d));
    return false;
  }
  const char* t = cfg->text;
  const long n = static_cast<long>(cfg->textLength);
  while (q < n && (t[q] == '=' || t[q] == ' ')) ++q;
  char quote = 0;
  if (q < n && (t[q] == '"' || t[q] == '\'' || t[q] == '`')) quote = t[q++];
  long end = q;
  while (end < n && t[end] != ',' && t[end] != 0 && !(quote && t[end] == quote)) ++end;
  StoreValue(cfg, t + q, static_cast<size_t>(end - q));
  return true;
}

int32_t GetConfigInt(const ConfigFile* cfg) {
  if (cfg->valueLength <= 1 || !cfg->value) return 0;
  const char* v = cfg->value;
  long len = static_cast<long>(cfg->valueLength) - 1;
  long first = 0;
  int64_t sign = 1;
  if (v[0] == '-') {
    sign = -1;
    first = 1;
  }
  // Read from the last character towards the first; saturate instead of wrapping, so an
  // overlong run of digits reads as the largest value and never as a stray small one.
  const int64_t kLimit = static_cast<int64_t>(INT32_MAX) + 1;
  int64_t total = 0;
  int64_t place = 1;
  bool placeHuge = false;
  for (long i = len - 1; i >= first; --i) {
    char c = v[i];
    if (c >= '0' && c <= '9') {
      int d = c - '0';
      if (d != 0) {
        if (placeHuge) total = kLimit;
        else total += d * place;
        if (total > kLimit) total = kLimit;
      }
      if (!placeHuge) {
        place *= 10;
        if (place > kLimit) placeHuge = true;
      }
    } else if (c == '.') {
      total = 0;
      place = 1;
      placeHuge = false;
    }
  }
  int64_t r = total * sign;
  if (r > INT32_MAX) r = INT32_MAX;
  if (r < INT32_MIN) r = INT32_MIN;
  return static_cast<int32_t>(r);
}

bool GetConfigBool(ConfigFile* cfg, const char* key, bool defaultValue) {
  if (!FindConfigValue(cfg, key, "0")) return defaultValue;
  const char* v = cfg->value;
  size_t len = cfg->valueLength ? cfg->valueLength - 1 : 0;
  if (!v) return false;
  if (len >= 4 && Lower(v[0]) == 't' && Lower(v[1]) == 'r' && Lower(v[2]) == 'u' && Lower(v[3]) == 'e') return true;
  if (len >= 3 && Lower(v[0]) == 'y' && Lower(v[1]) == 'e' && Lower(v[2]) == 's') return true;
  return false;
}

void SetConfigValue(ConfigFile* cfg, const char* key, const char* value) {
  const size_t keyLen = std::strlen(key);
  const size_t valLen = std::strlen(value);
  if (cfg->textLength != 0) {
    // A line of the same length as the new one is overwritten where it stands: writing every
    // setting back into a file of megabytes must not copy the file once a setting.
    long lineStart = 0;
    const long found = MatchKey(cfg, key, &lineStart);
    if (found >= 0) {
      const char* t = cfg->text;
      const void* end = std::memchr(t + found, 0, cfg->textLength - static_cast<size_t>(found));
      const long q = end ? static_cast<const char*>(end) - t : static_cast<long>(cfg->textLength);
      // (Only a line with its own end: a last line without one gains it below.)
      if (end && static_cast<size_t>(q - lineStart) == keyLen + 1 + valLen) {
        char* line = cfg->text + lineStart;
        std::memcpy(line, key, keyLen);
        line[keyLen] = '=';
        std::memcpy(line + keyLen + 1, value, valLen);
        return;
      }
    }
  }
  const size_t cap = keyLen + valLen + cfg->textLength + 4;
  char* out = static_cast<char*>(std::malloc(cap));
  if (!out) return;   // keep the old text whole
  size_t p = 0;
  long found = -1;
  long lineStart = 0;
  if (cfg->textLength == 0) {
    out[p++] = 0;
  } else {
    found = MatchKey(cfg, key, &lineStart);
    if (found < 0) lineStart = static_cast<long>(cfg->textLength);
    std::memcpy(out, cfg->text, static_cast<size_t>(lineStart));
    p = static_cast<size_t>(lineStart);
    if (out[p - 1] != 0) out[p++] = 0;
  }
  std::memcpy(out + p, key, keyLen);
  p += keyLen;
  out[p++] = '=';
  std::memcpy(out + p, value, valLen);
  p += valLen;
  out[p++] = 0;
  if (found >= 0) {
    long q = found;
    const long n = static_cast<long>(cfg->textLength);
    while (q < n && cfg->text[q] != 0) ++q;
    if (q < n) ++q;   // the old line's closing NUL
    // A replaced last line keeps the NUL written above, so the file ends in a line end.
    if (q < n) {
      std::memcpy(out + p, cfg->text + q, static_cast<size_t>(n - q));
      p += static_cast<size_t>(n - q);
    }
  }
  std::free(cfg->text);
  cfg->text = out;
  cfg->textLength = static_cast<uint32_t>(p);
}

void SetConfigInt(ConfigFile* cfg, const char* key, int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  SetConfigValue(cfg, key, buf);
}

std::vector<uint8_t> BuildConfigFileBytes(const ConfigFile* cfg) {
  std::vector<uint8_t> out;
  if (cfg->textLength == 0) return out;
  const char* t = cfg->text;
  const size_t n = cfg->textLength;
  // Each NUL after the first becomes CR LF; the runs between them are copied whole.
  size_t lines = 0;
  for (size_t i = 1; i < n;) {
    if (t[i] == 0) {
      ++lines;
      ++i;
      continue;
    }
    const void* at = std::memchr(t + i, 0, n - i);
    i = at ? static_cast<size_t>(static_cast<const char*>(at) - t) : n;
  }
  out.resize(n - 1 + lines);
  uint8_t* o = out.data();
  for (size_t i = 1; i < n;) {
    if (t[i] == 0) {
      *o++ = 13;
      *o++ = 10;
      ++i;
      continue;
    }
    const void* at = std::memchr(t + i, 0, n - i);
    const size_t end = at ? static_cast<size_t>(static_cast<const char*>(at) - t) : n;
    std::memcpy(o, t + i, end - i);
    o += end - i;
    i = end;
  }
  return out;
}

bool SaveConfigFile(const ConfigFile* cfg, const char* path) {
  if (cfg->textLength == 0) return false;
  std::vector<uint8_t> bytes = BuildConfigFileBytes(cfg);
  if (bytes.size() > kMaxConfigFileBytes) {
    std::fprintf(stderr, "%s was not saved: it would take %zu bytes, more than the %zu a settings file may have; the old file is left as it is.\n",
                 path, bytes.size(), kMaxConfigFileBytes);
    return false;
  }
  std::string why;
  if (WriteFileReplacing(path, bytes.data(), bytes.size(), &why)) return true;
  std::fprintf(stderr, "%s could not be written (%s); the old file is left as it is and the settings of this run are not saved.\n",
               ShownPath(path).c_str(), why.c_str());
  return false;
}

void ReleaseConfigFile(ConfigFile* cfg) {
  std::free(cfg->text);
  std::free(cfg->value);
  cfg->text = nullptr;
  cfg->value = nullptr;
  cfg->textLength = 0;
  cfg->valueLength = 0;
}
