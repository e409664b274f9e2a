// Copies of files the game will not use as they stand, kept beside them
// before anything can be saved over them: each copy under a name of its own,
// never replacing an older one.
#pragma once

#include <string>

#include "Platform/Types.h"

// True when path names a regular file (through a symbolic link too), whether
// or not it can be read.
bool IsStoredFileW(const WCHAR* path);

enum class KeptCopy {
    Made,         // a new copy now stands under keptPath
    AlreadyKept,  // the copy under keptPath holds these very bytes already
    NoRoom,       // every name of the series holds another copy
    Failed,       // no copy could be made (nothing readable, no room to write)
};

// Keeps a byte-exact copy of the file at path under the first free name of
// the series base, base.2, base.3, ... base.<limit>; keptPath gets the name
// used (or, for NoRoom, the last name of the series). A copy already in the
// series with the same bytes (or the same file) is not made again. The copy
// holds the file's bytes, written through a new file, so that nothing done
// to the file afterwards reaches it; a file that cannot be read (or whose
// bytes find no room) is kept as a second link to it, which needs neither.
// A copy never replaces anything, and the file at path is left as it is.
KeptCopy KeepFileCopyW(const WCHAR* path, const std::u16string& base, int limit, std::u16string& keptPath);
