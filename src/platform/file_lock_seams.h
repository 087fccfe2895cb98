// Seams of the game-file lock, for the tests alone: the game never includes this header.
#pragma once
#include <cstdint>

enum class FileSystemKind;   // platform/file_lock.h

// The lock call in place of flock (to play a file system without lock support, or one that grants
// it in part); null gives flock again.
using FileLockCall = int (*)(int fd, int operation);
void SetFileLockCallForTests(FileLockCall call);
// The longest wait for another copy in place of kGameFileLockWaitMs; 0 gives it again.
void SetGameFileLockWaitForTests(uint32_t ms);
// The kind of file system the lock's folder is on, in place of what fstatfs says (to play a
// network mount on a local disk); null gives fstatfs again.
using FileSystemKindCall = FileSystemKind (*)(int folderFd);
void SetFileSystemKindCallForTests(FileSystemKindCall call);
