// Files and folders. Game paths are backslash-separated UTF-16 texts in
// buffers of MAX_PATH characters; this layer converts a game path to the
// native one (backslash to slash, UTF-16 to UTF-8) when a file is opened, so
// every path the game forms keeps that one shape up to here.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Types.h"

// The native (UTF-8, slash-separated) form of a game path.
std::string NativePath(const WCHAR* path);
// The game form (UTF-16, backslash-separated) of a native path.
std::u16string GamePath(const std::string& nativePath);

// fopen on a game path. A 't' in the mode is accepted and ignored (text and
// binary are the same here); "at"/"wt" files get "\n" line ends. Only regular
// files open, without blocking (a folder, a named pipe or a device in a
// file's place fails as a missing file does); a file written is created only
// for this user (0600) and never through a symbolic link at its last part.
FILE* OpenFileW(const WCHAR* path, const char* mode);
// open(2) on a native path with those rules: the descriptor, or -1.
int OpenRegularFile(const std::string& nativePath, int flags);
// Opens for writing a file that only this user can read (0600), replacing its
// content, refusing to follow a symbolic link at the last component.
FILE* OpenPrivateFileW(const WCHAR* path);
bool DeleteFileW(const WCHAR* path);
// Creates one folder level (mode 0700). True when it exists afterwards.
bool CreateFolderW(const WCHAR* path);
// The largest file of each kind the game reads whole. The game's own files
// are far smaller (pictures under 0.4 MB, XML files under 60 kB, levels
// under 1 kB, the sound pack 1.3 MB); the limits are there so that a file
// that never ends, or a huge one, is refused instead of read.
constexpr size_t kMaxPictureFileBytes = size_t(16) << 20;
constexpr size_t kMaxXmlFileBytes = size_t(8) << 20;
constexpr size_t kMaxLevelFileBytes = size_t(64) << 10;
constexpr size_t kMaxMeshFileBytes = size_t(16) << 20;
constexpr size_t kMaxSoundPackBytes = size_t(32) << 20;
// What a file that names no kind of its own is held to.
constexpr size_t kMaxOtherFileBytes = size_t(16) << 20;

// Missing: nothing under the name (or a folder on its way is missing);
// CannotOpen: something is there but is not a regular file the game may read
// (a named pipe, a device, a folder, no permission).
enum class ReadFailure { None, Missing, CannotOpen, TooLarge, ReadError };
// "missing", "not a regular file, or not readable", "larger than <n> bytes", ...
std::string DescribeReadFailure(ReadFailure why, size_t maxBytes);

// Reads a whole regular file into out. At most maxBytes bytes are taken,
// counted as they are read, whatever size the file claims (a /proc file
// claims none and may never end): a file holding more is refused as
// TooLarge. On failure out is empty and why (when given) says what happened.
bool ReadWholeFileW(const WCHAR* path, std::vector<uint8_t>& out, size_t maxBytes = kMaxOtherFileBytes,
                    ReadFailure* why = nullptr);

// Durable save: writes the bytes to a new file beside path (created without
// following links, mode 0600), checks every write and the close, syncs it, and
// renames it over path. On any failure the old file is left as it was and
// false is returned, with errno saying why. The new file's name is path + ".new".
bool WriteFileAtomicW(const WCHAR* path, const void* data, size_t size);

// The executable's full path in game form, from /proc/self/exe.
std::u16string GetExecutablePathW();
// Headless runs: the executable's path as the game should see it (a test's
// game folder); an empty text goes back to the real one.
void SetExecutablePathOverride(const std::u16string& path);
