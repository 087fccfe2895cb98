// Config.cfg: parse, look every setting up, rewrite them all, build the saved bytes.
#include <cstddef>
#include <cstdint>

#include "engine/config_file.h"
#include "engine/settings.h"

// No result is compared, so only a crash, hang or sanitizer report fails a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ConfigFile cfg{};
  LoadConfigFromBytes(&cfg, data, size);
  for (uint32_t i = 0; i < kControlActionCount; ++i) {
    FindConfigValue(&cfg, kControlKeyInfo[i].key, "0");
    GetConfigInt(&cfg);
  }
  for (const char* key : {"screenwidth", "language", "galaxyseedstring", "firstrun", "transparentwindows"}) {
    // Both lookups come before the rewrite, so they meet the value the input gave this key.
    GetConfigBool(&cfg, key, true);
    FindConfigValue(&cfg, key, "x");
    SetConfigValue(&cfg, key, "value");
  }
  SetConfigInt(&cfg, "new", -5);
  // Built after the edits, so the output covers changed entries.
  BuildConfigFileBytes(&cfg);
  ReleaseConfigFile(&cfg);
  return 0;
}
