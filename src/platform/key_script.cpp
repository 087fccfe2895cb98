/*
 * Replays a text file of timed key changes into the keyboard state. The first call with a real
 * world step parses the whole file into a list ordered by step; each later call moves a cursor
 * through that list, updates which keys are held and merges them into the caller's bytes. The
 * cursor only goes forward, so calls must come with steps that do not fall.
 */
#include "platform/key_script.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct KeyEvent {
  uint32_t step;
  uint8_t code;
  bool down;
};

struct KeyScript {
  std::vector<KeyEvent> events;
  size_t next = 0;
  bool held[256] = {};
};

// Read once, at the first world step: a run keeps the script it started with.
KeyScript* LoadKeyScript() {
  const char* path = std::getenv("KELDRAVIN_KEY_SCRIPT");
  if (!path || !*path) return nullptr;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "KELDRAVIN_KEY_SCRIPT=%s could not be read: no scripted keys\n", path);
    return nullptr;
  }
  auto* script = new KeyScript;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    unsigned long step = 0, code = 0, down = 0;
    std::string rest;
    // Fields are read as decimal, so scan code 0x1E is written 30. The extra read into rest
    // rejects a fourth field, and equal steps are allowed so that several keys can change
    // together.
    const bool ok = static_cast<bool>(fields >> step >> code >> down) && !(fields >> rest) && step < kNoWorldStep &&
                    code < 256 && down <= 1 && (script->events.empty() || step >= script->events.back().step);
    if (!ok) {
      std::fprintf(stderr, "KELDRAVIN_KEY_SCRIPT=%s line %d is not \"STEP CODE 0|1\" in step order: no scripted keys\n",
                   path, number);
      delete script;
      return nullptr;
    }
    script->events.push_back({static_cast<uint32_t>(step), static_cast<uint8_t>(code), down != 0});
  }
  return script;
}

}   // namespace

void AddScriptedKeys(uint32_t worldStep, uint8_t state[256]) {
  if (worldStep == kNoWorldStep) return;
  static KeyScript* const script = LoadKeyScript();
  if (!script) return;
  // Catches up when steps were skipped: a key down at 5 and up at 7, polled at 4 and then at 8, is
  // never seen down.
  while (script->next < script->events.size() && script->events[script->next].step <= worldStep) {
    const KeyEvent& e = script->events[script->next++];
    script->held[e.code] = e.down;
  }
  for (uint32_t c = 0; c < 256; ++c)
    if (script->held[c]) state[c] |= 0x80;
}
