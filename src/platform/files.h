// Files of the game folder. Game paths use backslashes ("Objects\\Intro\\IntroTitle.hec") and
// are relative to the working directory; a component whose exact name is missing is matched
// without regard to case. Writes that replace a file go through a temporary file and a rename.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Missing and BadPath mean there is no file to lose. Every other failure means a file is there
// that could not be read, and that a caller must not replace with what it knows without it.
enum class FileStatus {
  Ok,
  Missing,      // nothing of that name
  TooLarge,     // longer than the caller accepts; nothing read
  ReadError,    // a read failed part-way, or gave fewer bytes than the file holds
  BadPath,      // the path is absolute or climbs out of the game folder
  Unreadable,   // there, but it cannot be opened for reading (permission, I/O error, ...)
  NotRegular,   // a folder, FIFO, device or socket: never opened for reading, never waited on
};

// True when the status says a file is there that was not read (every status but Ok, Missing
// and BadPath).
bool FilePresentButUnread(FileStatus status);
// A short reason for messages ("permission denied", "not a regular file"); errorNumber is the
// one the read reported, 0 when none.
std::string FileStatusReason(FileStatus status, int errorNumber);

// A game path as the player finds it on disk, for messages: "Data/Graveyard.dat".
std::string ShownPath(const char* gamePath);
// The host path for a game path; empty when the path is absolute or climbs out with "..".
std::string HostPath(const char* gamePath);

bool GameFileExists(const char* gamePath);
// True when the path is a symbolic link whose target lies outside the folder that holds the
// link (or cannot be resolved): a game folder's listing must not reach through it.
bool GameFileLinksOutOfFolder(const char* gamePath);
// Size in bytes, or -1 when the file does not exist.
int64_t GameFileSize(const char* gamePath);

// Reads the whole file. A file longer than maxBytes is refused with TooLarge and nothing read.
// On any failure out is empty; errorNumber (when given) receives the system's error, or 0.
FileStatus ReadWholeFile(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes, int* errorNumber = nullptr);
// As ReadWholeFile, every byte read (so a read failing anywhere fails it alike), but only the
// first keepBytes are kept in out; fileSize receives the whole file's size.
FileStatus ReadWholeFileKeepingStart(const char* gamePath, std::vector<uint8_t>& out, size_t keepBytes, size_t maxBytes,
                                     uint64_t* fileSize, int* errorNumber = nullptr);
// Reads at most maxBytes from the start of the file (a longer file is cut, not refused).
FileStatus ReadFilePrefix(const char* gamePath, std::vector<uint8_t>& out, size_t maxBytes, int* errorNumber = nullptr);
// As ReadWholeFile for a path as the system names it (absolute, or from the working directory),
// such as a variable of the environment gives: a FIFO or device there is never waited on either.
FileStatus ReadWholeSystemFile(const char* systemPath, std::vector<uint8_t>& out, size_t maxBytes,
                               int* errorNumber = nullptr);
// Opens a regular file for reading without ever waiting on it (a FIFO or device in its place
// is refused before it is opened). Returns the descriptor, or -1 with the status saying why.
int OpenGameFileForReading(const char* gamePath, FileStatus* status, int* errorNumber = nullptr);

// Replaces the file with the given bytes: written to a temporary file "<name>.tmp-<pid>" in the
// folder of the file, then renamed over the old one, so a failure part-way leaves the old file
// whole. A symbolic link is written through to the file it points at; an existing file keeps
// its permissions. On failure whyNot (when given) receives the reason for a message, as
// "writing it failed: No space left on device".
bool WriteFileReplacing(const char* gamePath, const void* data, size_t size, std::string* whyNot = nullptr);
// Removes the temporary files a replacing write left in a game folder when its process died
// part-way: names "<name>.tmp-<pid>" whose process is gone. Returns how many were removed.
int RemoveStaleTempFiles(const char* gameFolder);

// Writes the bytes whole to a new file of the game folder, under a name no other copy of the
// game (on this host or another sharing the folder) chooses: prefix + "<host>-<pid>-<seconds>-
// <nanoseconds>" + suffix. It goes through a temporary file, synced and renamed into place, so
// a listing sees it whole or not at all and no lock is needed. madeName receives the game path.
bool WriteUniqueGameFile(const std::string& prefix, const char* suffix, const void* data, size_t size,
                         std::string* madeName, std::string* whyNot = nullptr);

// An advisory lock on a lock file of the game folder, made when missing and left there: copies
// of the game that share the folder take it in turn around a read, change and replace of the
// file beside it, so that neither replaces the other's change unseen. It is the folder's lock as
// well (taken first), so a lock file that cannot be opened for writing (another user's) or that
// is no file (a folder, a FIFO, a link, never followed) still keeps the copies apart.
// Beside the flock, every copy makes "<lock file>.held" with O_CREAT|O_EXCL, naming its host,
// process and time, and removes it at unlock: where flock is refused for want of lock support
// (a network mount without its lock service: ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL, or EBADF on a
// read-only descriptor) it is what keeps the copies apart, and so a copy granted flock must
// wait for it too. One is taken over only from a holder that is gone: on this host, one whose
// process no longer runs (whatever its age); from another host, one older than
// kGameFileHeldStaleS by the file system's clock. Anything but a regular file there, or a stale
// one that cannot be taken over, holds it. Where no ".held" file can be made (a folder this copy
// cannot write), a granted flock keeps the copies apart alone; where none is granted either, the
// lock is had without keeping copies apart (apart false), and stderr says so once a run.
// Held until unlocked (or the process ends). Taking it waits for another copy for at most
// kGameFileLockWaitMs; on failure whyNot (when given) receives the reason and nothing is held.
// A ".held" file as found, or as a copy made it: what it says (its first bytes) and which file it
// is, down to its mtime's nanoseconds. The inode number alone does not tell: a file system may
// give a file made just now the number of one removed just before.
struct HeldFile {
  std::string text;
  bool readable = false;
  uint64_t dev = 0, ino = 0, size = 0;
  int64_t mtimeS = 0, mtimeNs = 0;
};

struct GameFileLock {
  int fd = -1;            // the lock file's, when it could be opened
  int folderFd = -1;      // its folder's
  std::string heldPath;   // the host path of the ".held" file this copy holds, empty when none
  HeldFile held;          // which file that is, as this copy made it: one taken over is not removed
  bool apart = true;      // false: nothing of the folder locks; copies are not kept apart there
};
constexpr uint32_t kGameFileLockWaitMs = 3000, kGameFileLockPollMs = 5;
// A holder keeps its ".held" file only for a read and a rename: one of another host older than
// this is left by a copy that died there (or is stopped for minutes), and is taken over.
constexpr uint32_t kGameFileHeldStaleS = 120;
bool LockGameFile(const char* gamePath, GameFileLock* lock, std::string* whyNot = nullptr);
void UnlockGameFile(GameFileLock* lock);
// Whether the lock is still this copy's: false when its ".held" file is no longer the one it made
// (taken over by a copy that judged it stale). A caller checks it just before it renames what it
// made under the lock into place.
bool GameFileLockStillHeld(const GameFileLock& lock);
// As WriteFileReplacing, under the lock: just before the rename the lock is checked to be still
// this copy's, and when it is not nothing is renamed, the temporary file is removed and *lockLost
// is set (false otherwise).
bool WriteFileReplacingUnderLock(const char* gamePath, const void* data, size_t size, const GameFileLock& lock,
                                 bool* lockLost, std::string* whyNot = nullptr);
// Test seams: the lock call in place of flock (to play a file system without lock support; null
// gives flock again), and the longest wait for another copy in place of kGameFileLockWaitMs (0
// gives it again).
using FileLockCall = int (*)(int fd, int operation);
void SetFileLockCallForTests(FileLockCall call);
void SetGameFileLockWaitForTests(uint32_t ms);
// Called with a ".held" file's host path when it has been judged left by a holder that is gone,
// before it is taken over (null: none).
using HeldFileHook = void (*)(const char* heldPath);
void SetHeldFileTakeOverHookForTests(HeldFileHook hook);
// How the ".held" files this process makes name their maker: another host's name in place of this
// one's (null or empty: this host), their time set back by timeBehindS (a clock behind) and their
// mtime by mtimeBehindS (a holder stopped that long). All zero gives the true ones again.
void SetHeldFileMakerForTests(const char* host, uint32_t timeBehindS, uint32_t mtimeBehindS);

bool DeleteGameFile(const char* gamePath);
// Renames a file within the game folder, replacing a file of the new name.
bool RenameGameFile(const char* fromPath, const char* toPath);
bool MakeGameDirectory(const char* gamePath);

// Names (without folder) of the files matching a pattern such as "Games\\*.dat" ('*' and '?'
// wildcards in the last component, case-insensitive), sorted by name without regard to case.
// A missing folder gives an empty list.
std::vector<std::string> FindGameFiles(const char* pattern);

// Case-insensitive wildcard match of one name, as the directory search uses it.
bool WildcardMatch(const char* pattern, const char* name);
