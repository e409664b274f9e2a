// Copies of files the game will not use as they stand, kept beside them
// before anything can be saved over them.
#pragma once

#include "Platform/Types.h"

// True when path names a regular file (through a symbolic link too), whether
// or not it can be read.
bool IsStoredFileW(const WCHAR* path);
// Makes keptPath a byte-exact copy of the file at path, replacing an older
// copy: a second link to the same file where the file system allows (which
// needs no read access), else a copy of its bytes written through a new file.
// The file at path is left as it is. False when neither could be made.
bool KeepFileCopyW(const WCHAR* path, const WCHAR* keptPath);
