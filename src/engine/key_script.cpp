/*
 * Feeds key changes from a file into the keyboard state, timed by world step. The first call reads
 * the whole file into a list ordered by step; each call then applies the events that have come due
 * to a table of held keys, and adds that table to the state. A script that fails to parse is
 * dropped whole.
 */
#include "engine/key_script.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

// The last step of all stands for no world step (kNoWorldStep, engine/input.h): no line's.
constexpr unsigned long kStepsEnd = 0xFFFFFFFFu;

struct KeyEvent {
  uint32_t step;
  uint8_t code;
  bool down;
};

struct KeyScript {
  bool read = false;   // the variable was looked at this run
  bool used = false;   // a script was read whole and is played
  std::vector<KeyEvent> events;
  // Index of the first event not yet applied; it only moves forward.
  size_t next = 0;
  bool held[256] = {};
};

KeyScript gScript;

// Read once, at the first world step: a run keeps the script it started with.
void LoadKeyScript(KeyScript* script) {
  script->read = true;
  const char* path = std::getenv("KELDRAVIN_KEY_SCRIPT");
  if (!path || !*path) return;
  std::vector<uint8_t> bytes;
  int err = 0;
  const FileStatus status = ReadWholeSystemFile(path, bytes, kKeyScriptMaxBytes, &err);
  if (status != FileStatus::Ok) {
    std::string why = FileStatusReason(status, err);
    if (status == FileStatus::TooLarge) why += " (over " + std::to_string(kKeyScriptMaxBytes) + " bytes)";
    std::fprintf(stderr, "KELDRAVIN_KEY_SCRIPT=%s is not used (%s): no scripted keys\n", path, why.c_str());
    return;
  }
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Blank lines are skipped but still counted, so the line number in the message matches the
    // file.
    if (line.empty()) continue;
    std::istringstream fields(line);
    unsigned long step = 0, code = 0, down = 0;
    std::string rest;
    // Extra text after the third field refuses the line. Equal steps are allowed, so several keys
    // can change together.
    const bool ok = static_cast<bool>(fields >> step >> code >> down) && !(fields >> rest) && step < kStepsEnd &&
                    code < 256 && down <= 1 && (script->events.empty() || step >= script->events.back().step);
    if (!ok) {
      std::fprintf(stderr, "KELDRAVIN_KEY_SCRIPT=%s line %d is not \"STEP CODE 0|1\" in step order: no scripted keys\n",
                   path, number);
      script->events.clear();
      return;
    }
    script->events.push_back({static_cast<uint32_t>(step), static_cast<uint8_t>(code), down != 0});
  }
  script->used = true;
}

}   // namespace

void AddScriptedKeys(uint32_t worldStep, uint8_t state[256]) {
  if (!gScript.read) LoadKeyScript(&gScript);
  if (!gScript.used) return;
  // Events from steps that were passed over are caught up here. A key that goes down at step 10
  // and up at 12 is never seen down if the calls jump from 9 to 12.
  while (gScript.next < gScript.events.size() && gScript.events[gScript.next].step <= worldStep) {
    const KeyEvent& e = gScript.events[gScript.next++];
    gScript.held[e.code] = e.down;
  }
  // Bits are only added, so a scripted release does not lift a key that is really held.
  for (uint32_t c = 0; c < 256; ++c)
    if (gScript.held[c]) state[c] |= 0x80;
}

void ForgetKeyScript() { gScript = KeyScript{}; }
