// Seams of the file writes, for the tests alone: the game never includes this header.
#pragma once
#include <ctime>

// The host name, process number and clock reading (of both the wall clock and the steady one)
// that the names of unique files and temporary files are made of, in place of this process's
// own: to play two copies of one host name and process number (each in a process namespace of
// its own) whose clocks read alike. Null, 0 and null give each of them again.
void SetFileNamePartsForTests(const char* host, long pid, const timespec* clock);
