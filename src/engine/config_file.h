// The key-and-value text store behind Config.cfg: the whole file kept in memory as lines, so
// that lines the program does not know survive the rewrite at shut-down.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct ConfigFile {
  char* text;            // a NUL, then the lines, each line ended by the NUL before the next
  char* value;           // NUL-ended copy of the last lookup's value, or of its default
  uint32_t textLength;   // bytes in text (0 = nothing loaded)
  uint32_t valueLength;  // bytes in value, its NUL included (0 = none held)
};

extern ConfigFile gConfigFile;

// Files larger than this are refused as settings: nothing a player writes by hand is near it.
constexpr size_t kMaxConfigFileBytes = 16u << 20;

// Unreadable: the file is there but could not be read whole (permission, I/O error, not a
// regular file); like TooLarge it must then be left as it is.
enum class ConfigLoadResult { Loaded, Missing, TooLarge, Unreadable };

bool LoadConfigFile(ConfigFile* cfg, const char* path);
// why (when given) receives the reason of an Unreadable result, for the message.
ConfigLoadResult LoadConfigFileEx(ConfigFile* cfg, const char* path, std::string* why = nullptr);
// Parses bytes already in memory (the loader's and the fuzzer's entry).
void LoadConfigFromBytes(ConfigFile* cfg, const uint8_t* bytes, size_t size);
bool FindConfigValue(ConfigFile* cfg, const char* key, const char* defaultText);
int32_t GetConfigInt(const ConfigFile* cfg);
bool GetConfigBool(ConfigFile* cfg, const char* key, bool defaultValue);
void SetConfigValue(ConfigFile* cfg, const char* key, const char* value);
void SetConfigInt(ConfigFile* cfg, const char* key, int32_t value);
// The bytes a save writes: every line ended by CR LF but the last, which keeps having none
// when the loaded file had none. Empty when nothing is loaded.
#include <vector>
std::vector<uint8_t> BuildConfigFileBytes(const ConfigFile* cfg);
// Writes the file, unless the bytes would exceed kMaxConfigFileBytes: a file the loader would
// refuse is never written (line ends growing from LF to CR LF can do that), the old file stays
// and the refusal is reported on stderr. False when nothing was written.
bool SaveConfigFile(const ConfigFile* cfg, const char* path);
void ReleaseConfigFile(ConfigFile* cfg);
