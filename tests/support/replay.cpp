#include "support/replay.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "engine/frame.h"
#include "engine/loading_screen.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "shell/app_shell.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {
// The multiply carries a bit only upwards; the shift brings the high bits back down, so a
// difference anywhere in a word reaches the whole hash.
uint64_t Step(uint64_t h, uint64_t w) {
  h = (h ^ w) * 1099511628211ull;
  return h ^ (h >> 29);
}
}  // namespace

// Eight bytes a step, the tail byte by byte: the hashers feed hundreds of kilobytes per
// checkpoint, and the sanitizer builds run them unoptimised.
void StateHash::Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h_ = Step(h_, w);
  }
  for (; i < size; ++i) h_ = Step(h_, 0x100u | p[i]);
}

void StateHash::U32(uint32_t v) { h_ = Step(h_, 0x100000000ull | v); }

void StateHash::F32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  U32(bits);
}

void StateHash::Text(const char* s) {
  const size_t n = s ? std::strlen(s) : 0;
  U32(static_cast<uint32_t>(n));
  Bytes(s, n);
}

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  std::string t;
  while (in >> t) w.push_back(t);
  return w;
}

bool ToInt(const std::string& s, int64_t lo, int64_t hi, int64_t* out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
  *out = v;
  return true;
}

const char kReplayText[] =
    "[TITLE SYSTEM]\r\n[HUD]\r\n[SCANNER]\r\n[RADIO]\r\n[FIRSTNAME1]\r\nAnna\r\nMara\r\n[END]\r\n"
    "[INTRO]\r\nLine one\r\nLine two\r\nLine three\r\nLine four\r\nLine five \r\nand six\r\nLine seven\r\n";
const char kReplayHeadings[] = "[ICONS]\r\n";

// What a run collects: the checkpoints so far, and the loading frames counted by the present
// hook (a plain function, so the run it belongs to is kept here).
struct Run {
  std::vector<Checkpoint> checkpoints;
  uint32_t loadingFrames = 0;
  uint32_t passesRun = 0;
  std::string error;
};
Run* gRun = nullptr;

void Take(const std::string& label) {
  Checkpoint c;
  c.label = label;
  for (const ReplayHasher& r : ReplayHashers()) {
    StateHash h;
    r.hash(&h);
    c.hashes.emplace_back(r.name, h.value());
  }
  if (gRun->error.empty() && FrameStateName().empty())
    gRun->error = "at " + label + ": a frame function the replay hashers do not know (add it to their table)";
  gRun->checkpoints.push_back(std::move(c));
}

// Every frame the loading screen presents is a checkpoint.
void OnPresent() {
  if (gRun && gProgressBarSprite) Take("load-" + std::to_string(++gRun->loadingFrames));
}

// The output as the sound card would take it over so many milliseconds, mixed by hand.
void MixAudio(uint64_t* framesDone, uint64_t elapsedMs) {
  const uint64_t due = elapsedMs * kAudioRate / 1000;
  static std::vector<int16_t> out;   // kept: a fresh buffer each pass costs fresh pages under ASan
  while (*framesDone < due) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(due - *framesDone, 4096));
    out.assign(static_cast<size_t>(n) * 2, 0);
    AudioMixInto(out.data(), n);
    *framesDone += n;
  }
}

// The environment variable a first run takes its language from, set for the run only.
class ScopedLocale {
 public:
  explicit ScopedLocale(const std::string& value) {
    if (const char* v = std::getenv("LC_ALL")) old_ = v;
    setenv("LC_ALL", value.c_str(), 1);
  }
  ~ScopedLocale() {
    if (old_) setenv("LC_ALL", old_->c_str(), 1);
    else unsetenv("LC_ALL");
  }

 private:
  std::optional<std::string> old_;
};

}  // namespace

void ApplyReplayEvent(const ReplayEvent& e) {
  HandInputState& in = HandInput();
  const auto at = [](int32_t i, uint32_t n) { return static_cast<uint32_t>(i) % n; };
  if (e.what == "key") in.keys[at(e.a, 256)] = e.b ? 0x80 : 0;
  else if (e.what == "mouse") {
    in.mouse.lX += e.a;
    in.mouse.lY += e.b;
  } else if (e.what == "button") in.mouse.buttons[at(e.a, 4)] = e.b ? 0x80 : 0;
  else if (e.what == "focus") {
    PlatformSetFocus(e.a != 0);
    PlatformPostMessage(e.a ? PlatformMessage::FocusGained : PlatformMessage::FocusLost);
  } else if (e.what == "close") PlatformPostMessage(PlatformMessage::Quit);
  else if (e.what == "joyaxis") {
    JoystickSnapshot& j = in.joysticks[at(e.a, kMaxJoysticks)];
    j.lX = e.b;
    j.lY = e.c;
    j.lZ = e.d;
  } else if (e.what == "joybutton") in.joysticks[at(e.a, kMaxJoysticks)].buttons[at(e.b, 32)] = e.c ? 0x80 : 0;
}

bool ParseRecording(const std::string& text, ReplayScript* out, std::string* error) {
  *out = ReplayScript{};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    *error = "recording line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> w = Words(line.substr(0, line.find('#')));
    if (w.empty() || w[0] != "hash") out->scriptLines.push_back(line);
    if (w.empty()) continue;
    const std::string& k = w[0];
    int64_t v[8] = {};
    if (k == "calendar") {
      if (w.size() != 9) return fail("calendar takes 8 numbers");
      for (int i = 0; i < 8; ++i)
        if (!ToInt(w[static_cast<size_t>(i) + 1], 0, 65535, &v[i])) return fail("bad calendar field");
      for (int i = 0; i < 8; ++i) out->calendar[i] = static_cast<uint16_t>(v[i]);
    } else if (k == "locale") {
      if (w.size() != 2) return fail("locale takes one name");
      out->locale = w[1];
    } else if (k == "config") {
      const size_t at = line.find("config") + 6;
      const size_t from = line.find_first_not_of(" \t", at);
      if (from == std::string::npos) return fail("config takes a settings line");
      out->config.push_back(line.substr(from));
      out->hasConfig = true;
    } else if (k == "clock") {
      if (w.size() != 3 || !ToInt(w[1], 0, UINT32_MAX, &v[0]) || !ToInt(w[2], 0, 1000, &v[1]))
        return fail("clock takes a start and the ms per reading");
      out->clockStart = static_cast<uint32_t>(v[0]);
      out->startupMsPerRead = static_cast<uint32_t>(v[1]);
    } else if (k == "passes") {
      if (w.size() != 4 || !ToInt(w[1], 0, 1000000, &v[0]) || !ToInt(w[2], 0, 1000, &v[1]) ||
          !ToInt(w[3], 1, 1000000, &v[2]))
        return fail("passes takes the count, the ms per pass and the checkpoint interval");
      out->passes = static_cast<uint32_t>(v[0]);
      out->msPerPass = static_cast<uint32_t>(v[1]);
      out->every = static_cast<uint32_t>(v[2]);
    } else if (k == "joysticks") {
      if (w.size() != 2 || !ToInt(w[1], 0, kMaxJoysticks, &v[0])) return fail("joysticks takes a count of 0..4");
      out->joysticks = static_cast<uint32_t>(v[0]);
    } else if (k == "at") {
      ReplayEvent e;
      if (w.size() < 3 || !ToInt(w[1], 1, 1000000, &v[0])) return fail("at takes a pass and an event");
      e.pass = static_cast<uint32_t>(v[0]);
      e.what = w[2];
      const bool downUp = w.size() == 5 && (w[4] == "down" || w[4] == "up");
      if (e.what == "key" && downUp && ToInt(w[3], 0, 255, &v[1])) e.a = static_cast<int32_t>(v[1]), e.b = w[4] == "down";
      else if (e.what == "button" && downUp && ToInt(w[3], 0, 3, &v[1])) e.a = static_cast<int32_t>(v[1]), e.b = w[4] == "down";
      else if (e.what == "mouse" && w.size() == 5 && ToInt(w[3], -100000, 100000, &v[1]) && ToInt(w[4], -100000, 100000, &v[2]))
        e.a = static_cast<int32_t>(v[1]), e.b = static_cast<int32_t>(v[2]);
      else if (e.what == "focus" && w.size() == 4 && (w[3] == "lost" || w[3] == "gained")) e.a = w[3] == "gained";
      else if (e.what == "close" && w.size() == 3) {
      } else if (e.what == "joy" && w.size() >= 5 && ToInt(w[3], 0, kMaxJoysticks - 1, &v[1])) {
        e.a = static_cast<int32_t>(v[1]);
        if (w[4] == "axis" && (w.size() == 7 || w.size() == 8) && ToInt(w[5], -128, 128, &v[2]) &&
            ToInt(w[6], -128, 128, &v[3]) && (w.size() == 7 || ToInt(w[7], -128, 128, &v[4]))) {
          e.what = "joyaxis";
          e.b = static_cast<int32_t>(v[2]), e.c = static_cast<int32_t>(v[3]), e.d = static_cast<int32_t>(v[4]);
        } else if (w[4] == "button" && w.size() == 7 && (w[6] == "down" || w[6] == "up") && ToInt(w[5], 0, 31, &v[2])) {
          e.what = "joybutton";
          e.b = static_cast<int32_t>(v[2]), e.c = w[6] == "down";
        } else {
          return fail("bad event '" + line + "'");
        }
      } else {
        return fail("bad event '" + line + "'");
      }
      out->events.push_back(e);
    } else if (k == "hash") {
      if (w.size() < 3) return fail("hash takes a label and named hashes");
      Checkpoint c;
      c.label = w[1];
      for (size_t i = 2; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        if (eq == std::string::npos || eq + 17 != w[i].size()) return fail("bad hash '" + w[i] + "'");
        char* end = nullptr;
        const uint64_t h = std::strtoull(w[i].c_str() + eq + 1, &end, 16);
        if (*end != '\0') return fail("bad hash '" + w[i] + "'");
        c.hashes.emplace_back(w[i].substr(0, eq), h);
      }
      out->expected.push_back(std::move(c));
    } else {
      return fail("unknown directive '" + k + "'");
    }
  }
  if (out->every == 0) return fail("no passes line");
  return true;
}

std::string FormatRecording(const ReplayScript& script, const std::vector<Checkpoint>& checkpoints) {
  std::string s;
  for (const std::string& l : script.scriptLines) s += l + "\n";
  while (s.size() >= 2 && s[s.size() - 1] == '\n' && s[s.size() - 2] == '\n') s.pop_back();
  for (const Checkpoint& c : checkpoints) {
    s += "hash " + c.label;
    for (const auto& [name, h] : c.hashes) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
      s += " " + name + "=" + buf;
    }
    s += "\n";
  }
  return s;
}

ReplayResult Replay(const ReplayScript& script, const ReplayHooks& hooks) {
  Run run;
  gRun = &run;
  {
    ScratchFolder dir;
    dir.LinkGameData();
    // The texts and the rest of the shipped data, as copies: shut-down writes beside them.
    for (const auto& f : fs::directory_iterator(fs::path(KELDRAVIN_GAME_DIR) / "Data"))
      if (f.is_regular_file())
        fs::copy_file(f.path(), fs::path(dir.path()) / "Data" / f.path().filename(), fs::copy_options::overwrite_existing);
    // The texts are the harness's own, so an edit of the shipped texts (which the scrambler
    // at shut-down draws on the generator for) does not change every recording.
    dir.Write("Data/Text0.txt", kReplayText);
    dir.Write("Data/Heading0.txt", kReplayHeadings);
    if (script.hasConfig) {
      std::string cfg;
      for (const std::string& l : script.config) cfg += l + "\r\n";
      dir.Write("Config.cfg", cfg);
    }
    if (script.hasGraveyard) dir.Write("Data/Graveyard.dat", script.graveyard);
    ScopedLocale locale(script.locale);
    SystemTime t;
    std::memcpy(&t, script.calendar, sizeof t);

    for (const ReplayHasher& r : ReplayHashers())
      if (r.fresh) r.fresh();
    PlatformInit(PlatformBackend::Null);
    SetNullBackendFailures(0);
    ResetNullDevice();
    NullDevice().discardTexels = true;   // no run reads a texture back: its texels cost only memory
    // Nor the device's calls: recording them (constants copied for every draw) only costs time.
    const bool recordedCalls = GfxCallRecording();
    GfxSetCallRecording(false);
    ResetHandInput();
    HandInput().joystickCount = script.joysticks;
    ClearShownErrorBoxes();
    SetHandSystemTime(&t);
    SetHandClock(true, script.clockStart);
    SetHandClockStep(script.startupMsPerRead);
    GfxSetPresentHook(&OnPresent);
    // As RunGame does it, with a checkpoint between the steps.
    if (!CreateMainWindow("Keldravin")) {
      run.error = "no window";
    } else {
      StartUp();
      Take("start");
      SetHandClockStep(0);
      uint64_t framesMixed = 0, elapsed = 0;
      for (uint32_t pass = 1; pass <= script.passes && !gQuitRequested; ++pass) {
        for (const ReplayEvent& e : script.events)
          if (e.pass == pass) ApplyReplayEvent(e);
        if (hooks.inputForPass) hooks.inputForPass(pass, hooks.ctx);
        AdvanceHandClock(script.msPerPass);
        elapsed += script.msPerPass;
        MixAudio(&framesMixed, elapsed);
        RunLoopPass();
        run.passesRun = pass;
        const bool goOn = !hooks.afterPass || hooks.afterPass(pass, hooks.ctx);
        if (pass % script.every == 0 || gQuitRequested || !goOn) Take("pass-" + std::to_string(pass));
        if (!goOn) break;
      }
      ShutDown();
      Take("end");
    }
    GfxSetPresentHook(nullptr);
    SetHandClock(false);
    SetHandSystemTime(nullptr);
    NullDevice().discardTexels = false;   // the tests after a replay see the device as set up
    GfxSetCallRecording(recordedCalls);
    PlatformShutdown();
    // Shut-down leaves the frame function of a state that no longer runs and the screen systems
    // pointing at the sprites it freed (a start-up sets both afresh): those two parts are put
    // back as a new process has them, so that no test after the run meets them. The rest of
    // what the run left (the graveyard it wrote, say) stays for the test to read.
    for (const ReplayHasher& r : ReplayHashers())
      if (r.fresh && (std::string(r.name) == "frame" || std::string(r.name) == "screens")) r.fresh();
  }
  gRun = nullptr;
  return ReplayResult{std::move(run.checkpoints), run.passesRun, std::move(run.error)};
}

std::string FirstDifference(const std::vector<Checkpoint>& expected, const std::vector<Checkpoint>& seen) {
  const size_t n = std::min(expected.size(), seen.size());
  for (size_t i = 0; i < n; ++i) {
    const Checkpoint& e = expected[i];
    const Checkpoint& s = seen[i];
    if (e.label != s.label)
      return "checkpoint " + std::to_string(i + 1) + " is " + s.label + ", the recording has " + e.label;
    std::string parts;
    for (const auto& [name, h] : s.hashes) {
      const auto match = std::find_if(e.hashes.begin(), e.hashes.end(), [&](const auto& p) { return p.first == name; });
      if (match == e.hashes.end()) parts += " " + name + " (not in the recording)";
      else if (match->second != h) parts += " " + name;
    }
    for (const auto& [name, h] : e.hashes) {
      const auto match = std::find_if(s.hashes.begin(), s.hashes.end(), [&](const auto& p) { return p.first == name; });
      if (match == s.hashes.end()) parts += " " + name + " (no such hasher now)";
    }
    if (!parts.empty()) return "first difference at " + s.label + ":" + parts;
  }
  if (expected.size() != seen.size())
    return "the recording has " + std::to_string(expected.size()) + " checkpoints, the run " + std::to_string(seen.size()) +
           (n < seen.size() ? "; the first extra is " + seen[n].label : "; the first missing is " + expected[n].label);
  return "";
}
