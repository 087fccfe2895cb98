// The replay harness: the whole program on the null backend, driven by a recording's seeds,
// settings and input script with the hand clock and hand-driven audio, hashing chosen state at
// checkpoints (each loading-screen frame, the end of start-up, every K loop passes, the end of
// shut-down). A recording is a small text file under tests/recordings/:
//
//   # comment
//   calendar 2026 12 3 16 4 5 6 789   the UTC clock at start-up (year month day-of-week day
//                                      hour minute second ms): it seeds the random generator
//   locale C                           the system language a first run reads
//   config firstrun=false              a line of Config.cfg (none: there is no Config.cfg)
//   clock 1000 4                       the hand clock's start and its ms per reading during
//                                      start-up (the loading screen's frames follow from it)
//   passes 600 10 50                   loop passes, ms per pass, a checkpoint every K passes
//   at 120 key 57 down                 input from pass 120 on: a key (scan code) down or up,
//   at 130 mouse 5 -3                  mouse motion, a mouse button (0..3) down or up,
//   at 131 button 0 down               the window's focus lost or gained, the window closed
//   at 140 focus lost
//   at 590 close
//   joysticks 1                        joysticks attached at start-up (none without the line)
//   at 150 joy 0 axis 40 -128          a joystick's axes X Y (and Z, when given) in -128..128,
//   at 151 joy 0 button 3 down         a joystick button (0..31) down or up
//   hash load-1 frame=... random=...   an expected checkpoint, one hash per state hasher
//
// The expected lines are written by the harness itself: KELDRAVIN_RECORD=1 re-records them.
// Every file there is a test of its own; tests/shell/replay_test.cpp says how to add one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An FNV-style hash over the values fed in (never raw records with padding, never addresses).
// Values of the same bytes fed as words or as bytes hash differently: each caller feeds alike.
class StateHash {
 public:
  void Bytes(const void* data, size_t size);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v);
  void Text(const char* s);
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

// One named part of the hashed state. A module that wants its state in every replay adds one
// line to the table in replay_hashers.cpp (and the recordings are then re-recorded). fresh,
// when given, puts the part back as a new process has it, through its owners' clears, before
// a run's start-up (what a previous run in the same process left behind must not show in the
// next run's hashes); it runs only when nothing the part points to is alive. Those of the frame
// and the screens run again after a run's shut-down, which leaves them naming what it ended.
// The parts of a career and a flight have none: shut-down's ResetGame puts them back, and a
// replay run after another in the same process checks that they do.
struct ReplayHasher {
  const char* name;
  void (*hash)(StateHash* h);
  void (*fresh)();
};
const std::vector<ReplayHasher>& ReplayHashers();

// The name of the state gSystemFrameFn holds ("none", "intro", ...); empty for a frame
// function the table does not know, which fails the replay.
std::string FrameStateName();

struct ReplayEvent {
  uint32_t pass = 0;
  // key (a scan code, b down), mouse (a, b motion), button (a button, b down), focus (a gained),
  // close, joyaxis (a stick, b X, c Y, d Z), joybutton (a stick, b button, c down)
  std::string what;
  int32_t a = 0, b = 0, c = 0, d = 0;
};
// Puts one event into the null backend's hand-set devices (or its message queue), as the
// recording's own events are put; the pass it names is not looked at.
void ApplyReplayEvent(const ReplayEvent& e);

struct Checkpoint {
  std::string label;
  std::vector<std::pair<std::string, uint64_t>> hashes;   // in hasher order
};

struct ReplayScript {
  uint16_t calendar[8] = {2026, 1, 4, 1, 0, 0, 0, 0};
  std::string locale = "C";
  std::vector<std::string> config;
  bool hasConfig = false;
  std::string graveyard;   // Data/Graveyard.dat's bytes when hasGraveyard (no recording sets it)
  bool hasGraveyard = false;
  uint32_t clockStart = 1000;
  uint32_t startupMsPerRead = 0;
  uint32_t passes = 0, msPerPass = 10, every = 0;
  uint32_t joysticks = 0;
  std::vector<ReplayEvent> events;
  std::vector<Checkpoint> expected;
  std::vector<std::string> scriptLines;   // the file without its hash lines, for re-recording
};

// False with a message naming the line for a malformed recording.
bool ParseRecording(const std::string& text, ReplayScript* out, std::string* error);
// The recording's script lines followed by the given checkpoints.
std::string FormatRecording(const ReplayScript& script, const std::vector<Checkpoint>& checkpoints);

struct ReplayResult {
  std::vector<Checkpoint> checkpoints;
  uint32_t passesRun = 0;   // loop passes that ran (fewer than asked when the game quit)
  std::string error;   // empty when the run went through
};
// Optional callbacks into a run, for drivers that make their input as they go and check the
// game between passes (a soak). Each pass runs as:
//   the script's events for the pass, then inputForPass(pass, ctx) (it may call
//   ApplyReplayEvent, or set HandInput() directly), the clock advanced, the audio mixed, one
//   loop pass, then afterPass(pass, ctx), then the checkpoint when one is due.
// afterPass returning false ends the loop there (a failed check); shut-down runs as after the
// last pass. The run also ends when the game quits. Both may be null.
struct ReplayHooks {
  void (*inputForPass)(uint32_t pass, void* ctx) = nullptr;
  bool (*afterPass)(uint32_t pass, void* ctx) = nullptr;
  void* ctx = nullptr;
};

// Runs the program in a fresh scratch folder over the built game data, with small texts of the
// harness's own in place of the shipped ones.
ReplayResult Replay(const ReplayScript& script, const ReplayHooks& hooks = {});

// The first difference between expected and seen checkpoints, as a message; empty when none.
std::string FirstDifference(const std::vector<Checkpoint>& expected, const std::vector<Checkpoint>& seen);
