// Shared plumbing of the user files: paths in the user folder, bounded reads,
// the durable write with its warning, and the copies of refused files.
#pragma once

#include <vector>

#include "Platform/Files.h"
#include "Platform/Types.h"

// "<user folder><fileName>" into path (MAX_PATH units); false when it does not fit.
bool MakeUserFilePath(WCHAR* path, const WCHAR* fileName);

// What ReadUserFile found: why it failed (Missing: nothing under the name;
// CannotOpen: something that is not a readable file), and the file's own
// size where the file system gives one (at least the bytes read).
struct UserFileRead {
    ReadFailure why = ReadFailure::None;
    uint64_t size = 0;
};
// Reads at most limit + 1 bytes (so a longer file shows as such); false when
// the file cannot be opened or read.
bool ReadUserFile(const WCHAR* path, size_t limit, std::vector<uint8_t>& out, UserFileRead* read = nullptr);
// After ReadUserFile failed: false for a missing file, which the caller
// tells in its own words. Otherwise the log says what stands there and
// outcome (what the game does instead, e.g. "the player starts afresh"): a
// regular file that cannot be read is kept (KeepRefusedUserFile); a folder,
// a named pipe or a device is told as there but no file that can be read.
bool TellUnreadUserFile(const WCHAR* path, const UserFileRead& read, const WCHAR* outcome);

// Writes the bytes through a new file renamed over the old one; on failure a
// warning names the file and why, and the old file stays as it was. A refused
// file whose copy could not be kept is not written over (see
// KeepRefusedUserFile). True when the bytes are saved.
bool WriteUserFile(const WCHAR* path, const void* data, size_t size);
// WriteUserFile for the user folder's file fileName; a path that does not
// fit is a warning, and nothing is written.
bool SaveUserFile(const WCHAR* fileName, const void* data, size_t size);

// A user file that its reader refuses or reads only in part (why says how, as
// the end of a sentence that begins with the path) is kept as
// "<path>.damaged", or when that name holds an earlier copy, as
// "<path>.damaged.2" and on up to ".damaged.10"; a copy is never replaced,
// nor made twice of the same bytes, and the log names it. Once ten copies
// are kept, further ones are not made (the log says so). Until a copy
// exists, no save may replace the file.
void KeepRefusedUserFile(const WCHAR* path, const WCHAR* why);

// Little-endian words.
inline uint32_t GetLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

extern const char* const kUserFilesSource;
