// The lock that copies of the game sharing a folder take in turn around a read, change and
// replace of a file there, so that neither replaces the other's change unseen.
#pragma once
#include <cstdint>
#include <string>

// An advisory lock (flock) on a lock file of the game folder and on the folder that holds it,
// the folder first. The lock file is made when missing (writable by everyone who may write the
// folder, whatever the umask, so that every user locks the file itself) and left there.
// On a local disk the folder's lock needs no write access, so a lock file that cannot be opened
// for writing (another user's) or that is no file (a folder, a FIFO, a link, never followed)
// still keeps the copies apart. On a network mount a folder's lock binds only its own host (the
// client grants it locally), so there the lock file's own lock is needed: one that cannot be
// tried means no lock (grantsNoLock).
// The lock is held only when every lock that could be tried was granted. A file system that
// grants none (a network mount without its lock service) refuses it at once, with no wait:
// grantsNoLock is set then, and the copy has no lock there. A mount that grants file locks
// binding only its own host is taken at its word. Held until unlocked (or the process ends).
struct GameFileLock {
  int fd = -1;                 // the lock file's, when it could be opened
  int folderFd = -1;           // its folder's
  bool grantsNoLock = false;   // not had: the file system refused it for want of lock support
};
// Another copy holds it only for a read and a rename: one that holds it longer (stopped, or on a
// slow disk) is waited for this long at most, polled this often.
constexpr uint32_t kGameFileLockWaitMs = 3000, kGameFileLockPollMs = 5;
// Takes the lock. On failure nothing is held and whyNot (when given) receives the reason for a
// message: "another copy of the game held it too long", "this file system grants no lock: ...".
bool LockGameFile(const char* gamePath, GameFileLock* lock, std::string* whyNot = nullptr);
void UnlockGameFile(GameFileLock* lock);
// Where the folder's flock binds every copy that shares the folder (a local file system), or
// only those of its own host (network and FUSE kinds: NFS, SMB/CIFS, SMB2, FUSE, 9p, Ceph, AFS,
// Coda, Lustre), by fstatfs on the folder's descriptor. One that cannot be told counts as local.
enum class FileSystemKind { kLocal, kNetwork };
FileSystemKind FileSystemKindOf(int fd);
// A refusal of a lock call that says the file system grants no such lock, not that another copy
// holds it: ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL, or EBADF on a descriptor open for reading only
// (a file system that locks only descriptors open for writing).
bool RefusedForWantOfLocks(int err, int fd);
