// The single-instance rule: a lock file held for the whole run. It lives in
// $XDG_RUNTIME_DIR, or in the per-user data folder when that is not set, and
// is taken before the game writes anything.
#pragma once

#include "Platform/Types.h"

enum class InstanceLock {
    Acquired,     // this is the only instance
    HeldElsewhere,  // another instance holds the lock
    Unavailable,  // no lock file could be made: go on as if alone
};

// name: the lock's name (the lock file is "<name>.lock").
InstanceLock AcquireInstanceLock(const WCHAR* name);
// Lets go of the lock (the harness, between runs in one process).
void ReleaseInstanceLock();
