// The single-instance rule: a lock file held for the whole run. It lives in
// $XDG_RUNTIME_DIR, or in the per-user data folder when that is not set, and
// is taken before the game writes anything. Besides it, a lock in the user
// folder itself keeps two starts with different runtime folders from sharing
// one user folder.
#pragma once

#include "Platform/Types.h"

enum class InstanceLock {
    Acquired,     // this is the only instance
    HeldElsewhere,  // another instance holds the lock
    Unavailable,  // no lock file could be made: go on as if alone
};

// name: the lock's name (the lock file is "<name>.lock").
InstanceLock AcquireInstanceLock(const WCHAR* name);
// The second lock, "Velmora.lock" in the user folder itself: one game per
// user folder, whichever runtime folder each start has. Taken as soon as the
// folder is known, before anything in it is written.
InstanceLock AcquireUserFolderLock(const WCHAR* userFolder);
// Lets go of both locks (the harness, between runs in one process).
void ReleaseInstanceLock();
