// The null backend's test controls: which platform services refuse to start, as a machine
// without them would. They have no effect on the SDL backend.
#pragma once
#include <cstdint>

enum NullBackendFailure : uint32_t {
  kNullFailGraphicsObject = 1,
  kNullFailGraphicsDevice = 2,
  kNullFailInput = 4,
  kNullFailAudio = 8,
};

void SetNullBackendFailures(uint32_t mask);
bool NullBackendRefuses(uint32_t failure);

// A read fault on one game file, as a failing disk or a file of another user gives it: opening
// the file for reading fails with openError (an errno value), or, when that is 0, reading it
// fails with EIO once failAfterBytes bytes were read. Matched by game path without regard to
// case or slash direction; cleared by ClearNullBackendFileFaults.
void SetNullBackendFileFault(const char* gamePath, int openError, int64_t failAfterBytes);
// A write fault on one game file, as a full disk gives it: a replacing write of the file fails
// with error (an errno value) once failAfterBytes bytes of it were written. Matched and cleared
// as the read faults are.
void SetNullBackendWriteFault(const char* gamePath, int error, int64_t failAfterBytes);
// The later steps of a replacing write, as a failing disk gives them: every byte written, then
// flushing the temporary file to the disk, or renaming it over the old file, fails with error.
void SetNullBackendFlushFault(const char* gamePath, int error);
void SetNullBackendRenameFault(const char* gamePath, int error);
// The first and last steps of a replacing write: making its temporary file fails with error (a
// folder that cannot be written), or, once the file is in its place, syncing its folder does.
void SetNullBackendCreateFault(const char* gamePath, int error);
void SetNullBackendFolderSyncFault(const char* gamePath, int error);
// A slow disk: flushing the temporary file of a replacing write takes ms milliseconds (the
// rename comes after it).
void SetNullBackendFlushDelay(const char* gamePath, uint32_t ms);
void ClearNullBackendFileFaults();
// The fault set on the path, when the null backend runs; false when there is none.
bool NullBackendFileFault(const char* gamePath, int* openError, int64_t* failAfterBytes);
bool NullBackendWriteFault(const char* gamePath, int* error, int64_t* failAfterBytes);
bool NullBackendFlushFault(const char* gamePath, int* error);
bool NullBackendRenameFault(const char* gamePath, int* error);
bool NullBackendCreateFault(const char* gamePath, int* error);
bool NullBackendFolderSyncFault(const char* gamePath, int* error);
bool NullBackendFlushDelay(const char* gamePath, uint32_t* ms);
