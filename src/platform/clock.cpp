/*
 * Supplies a millisecond counter, calendar time and the time that seeds the game. Counter and
 * calendar each have their own hand-set replacement, so advancing one does not move the other. The
 * hand state is plain globals without locking.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <thread>

#include "platform/byte_image.h"

namespace {
bool gHand = false;
uint32_t gHandMs = 0;
uint32_t gHandStepMs = 0;   // added after every read
bool gHandCalendar = false;
SystemTime gHandTime{};

void FromTm(const std::tm& tm, uint32_t ms, SystemTime* out) {
  out->year = static_cast<uint16_t>(tm.tm_year + 1900);
  out->month = static_cast<uint16_t>(tm.tm_mon + 1);
  out->dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  out->day = static_cast<uint16_t>(tm.tm_mday);
  out->hour = static_cast<uint16_t>(tm.tm_hour);
  out->minute = static_cast<uint16_t>(tm.tm_min);
  // A leap second can be reported as 60; it is held at 59.
  out->second = static_cast<uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  out->milliseconds = static_cast<uint16_t>(ms);
}

void Calendar(bool local, SystemTime* out) {
  if (gHandCalendar) {
    *out = gHandTime;
    return;
  }
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  if (local) localtime_r(&secs, &tm); else gmtime_r(&secs, &tm);
  FromTm(tm, static_cast<uint32_t>(ms % 1000), out);
}
}  // namespace

// The hand clock returns the time before adding its step: from 100 with step 5, reads give 100,
// then 105. The real count is cut to 32 bits and wraps after about 49.7 days, so elapsed time
// should be taken by unsigned subtraction.
uint32_t ClockMs() {
  if (gHand) {
    const uint32_t now = gHandMs;
    gHandMs += gHandStepMs;
    return now;
  }
  auto t = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
}

void GetUtcTime(SystemTime* out) { Calendar(false, out); }

bool ParseFixedSeed(const char* text, uint32_t* n) {
  if (!text || *text < '0' || *text > '9') return false;
  uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    // Tested after each digit, so v cannot overflow 64 bits however long the text is. 4294967296
    // is refused, and n is left unwritten.
    if (v > 0xFFFFFFFFull) return false;
  }
  *n = static_cast<uint32_t>(v);
  return true;
}

// The number is read as milliseconds into the day: 3723004 gives 01:02:03.004. Values 86,400,000
// apart give the same time.
SystemTime FixedSeedTime(uint32_t n) {
  // Each of the smallest numbers gives its own milliseconds, the part of the time every seed
  // takes in. 2026-01-01 was a Thursday.
  return SystemTime{2026, 1, 4, 1, static_cast<uint16_t>(n / 3600000u % 24u), static_cast<uint16_t>(n / 60000u % 60u),
                    static_cast<uint16_t>(n / 1000u % 60u), static_cast<uint16_t>(n % 1000u)};
}

void GetSeedTime(SystemTime* out) {
  // Read once: a run keeps one answer whatever the environment does later.
  static const int64_t fixed = [] {
    const char* v = std::getenv("KELDRAVIN_FIXED_SEED");
    if (!v || !*v) return int64_t{-1};
    uint32_t n = 0;
    if (!ParseFixedSeed(v, &n)) {
      std::fprintf(stderr, "KELDRAVIN_FIXED_SEED=%s is not a number from 0 to 4294967295: the clock seeds the game\n", v);
      return int64_t{-1};
    }
    return int64_t{n};
  }();
  // A calendar set by hand wins over the fixed seed.
  if (gHandCalendar || fixed < 0) return Calendar(false, out);
  *out = FixedSeedTime(static_cast<uint32_t>(fixed));
}

void GetLocalTime(SystemTime* out) { Calendar(true, out); }

bool GetTimerMinPeriod(uint32_t* period) {
  *period = 1;
  return true;
}
void BeginTimerPeriod(uint32_t) {}
void EndTimerPeriod(uint32_t) {}

// Clears the step as well, so SetHandClockStep must come after this call.
void SetHandClock(bool on, uint32_t startMs) {
  gHand = on;
  gHandMs = startMs;
  gHandStepMs = 0;
}
void SetHandClockStep(uint32_t msPerRead) { gHandStepMs = msPerRead; }
void SetHandClockMs(uint32_t ms) { gHandMs = ms; }
void SleepMs(uint32_t ms) {
  // Moves the hand clock instead of blocking, so a loop that sleeps until a given time still ends.
  if (gHand) {
    gHandMs += ms;
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void AdvanceHandClock(uint32_t ms) { gHandMs += ms; }   // unsigned: wraps like the real clock
bool HandClockActive() { return gHand; }
uint32_t HandClockMs() { return gHandMs; }

void SetHandSystemTime(const SystemTime* time) {
  // Null returns to the system's calendar.
  gHandCalendar = time != nullptr;
  if (time) gHandTime = *time;
}

// Gives no result of its own: a short image shows in the reader's Ok().
void ReadSystemTime(ByteReader& r, SystemTime* t) {
  ImageIn io{r};
  SystemTimeFields(io, *t);
}

void WriteSystemTime(ByteWriter& w, const SystemTime& t) {
  ImageOut io{w};
  SystemTimeFields(io, t);
}
