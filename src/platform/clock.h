// Time: the millisecond clock of the update gate (wraps at 2^32), the system clock in UTC and
// local time, and the timer-resolution calls. Tests can drive every clock by hand.
#pragma once
#include <cstddef>
#include <cstdint>

// The calendar record the game keeps in game ids, dates and saved games (16 bytes).
struct SystemTime {
  uint16_t year;
  uint16_t month;       // 1..12
  uint16_t dayOfWeek;   // 0 = Sunday
  uint16_t day;         // 1..31
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t milliseconds;
};
static_assert(sizeof(SystemTime) == 16);

class ByteReader;
class ByteWriter;
// Its image in the game's files: the eight fields as u16, in the order above.
constexpr size_t kSystemTimeImageBytes = 16;
void ReadSystemTime(ByteReader& r, SystemTime* out);
void WriteSystemTime(ByteWriter& w, const SystemTime& t);
// Its fields for a record image's field list (platform/byte_image.h).
template <class Io, class Time>
void SystemTimeFields(Io& io, Time& t) {
  for (auto* f : {&t.year, &t.month, &t.dayOfWeek, &t.day, &t.hour, &t.minute, &t.second, &t.milliseconds}) io(*f);
}

// Milliseconds since an arbitrary start, wrapping past 2^32.
uint32_t ClockMs();
void GetUtcTime(SystemTime* out);
void GetLocalTime(SystemTime* out);
// The UTC time the game takes its seeds from (RANMAR at start-up, a galaxy's traffic, a new
// game's id). For tests only, the environment variable KELDRAVIN_FIXED_SEED=N (a decimal number)
// makes it a fixed time made from N, so that the real program plays the same galaxy and traffic
// in every run; the game's own files never set it. A hand calendar still wins.
void GetSeedTime(SystemTime* out);
// The two halves of it: the variable's text read as a number (false for anything but decimal
// digits within 32 bits), and the time made from the number.
bool ParseFixedSeed(const char* text, uint32_t* n);
SystemTime FixedSeedTime(uint32_t n);

// Waits so many milliseconds; a hand clock is moved on by them instead.
void SleepMs(uint32_t ms);

// Timer resolution: the host's clock is already fine-grained, so these only answer.
bool GetTimerMinPeriod(uint32_t* period);
void BeginTimerPeriod(uint32_t period);
void EndTimerPeriod(uint32_t period);

// Hand-driven clocks for tests: while set, ClockMs returns the hand value and the system
// clocks return the hand calendar.
void SetHandClock(bool on, uint32_t startMs = 0);   // the clock stands still until moved
// A hand clock that moves on by msPerRead after every reading, as a busy program sees time
// pass between its readings (0: it stands still).
void SetHandClockStep(uint32_t msPerRead);
void SetHandClockMs(uint32_t ms);
void AdvanceHandClock(uint32_t ms);
bool HandClockActive();
uint32_t HandClockMs();   // the hand value, read without moving a stepping clock on
void SetHandSystemTime(const SystemTime* time);   // null: back to the real calendar
