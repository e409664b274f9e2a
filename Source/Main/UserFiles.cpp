// The player list ("users.dat"), each player's progress file, the players'
// totals and the player strings; also the shared file plumbing of the user
// files (bounded reads, durable writes).
#include "Main/UserFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/StringsManager.h"
#include "Main/UserFilesIO.h"
#include "Platform/Files.h"
#include "Platform/KeptFiles.h"
#include "Platform/Text.h"

const char* const kUserFilesSource = "Source\\Main\\UserFiles";

int32_t g_CurrentUser = -1;

namespace {

// The block last read from or written to the current player's file: what a
// level started from, for a reload that finds the file unreadable.
UserProgress s_StoredProgress = {};

// Whether the last save of the player list failed.
bool s_ListUnsaved = false;

// The progress a failed save tried to write, one block per player whose
// last save failed (by the player's name key): that player's file holds
// older progress until a save goes through.
struct UnsavedProgress {
    std::u16string key;
    UserProgress block;
};
std::vector<UnsavedProgress> s_Unsaved;

// A player list is read up to this size (some million players); a longer
// one is read for the names in its first part.
constexpr size_t kMaxUserListBytes = size_t(16) << 20;

UserRecord* CurrentUserRecord() {
    if (g_CurrentUser < 0 || g_CurrentUser >= static_cast<int32_t>(g_Users.size())) return nullptr;
    return g_Users[static_cast<size_t>(g_CurrentUser)];
}

bool IsNameChar(WCHAR c) {
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
    // The Latin-1 and Latin Extended letters an alphabet may add.
    return c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
}

bool IsSpace(WCHAR c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }

// Splits "users.dat" into its whitespace-separated tokens, as the runtime's
// formatted input reads it: the count, the names (each read whole however long
// it is, and judged afterwards) and the current index. Of data cut from a
// longer file, a last token that runs to the cut is a piece and is dropped.
std::vector<std::u16string> ReadTokens(const uint8_t* data, size_t size, bool cut) {
    std::vector<std::u16string> tokens;
    std::u16string token;
    size_t i = 0;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) i = 2;  // the byte-order mark
    for (; i + 1 < size; i += 2) {
        const WCHAR c = static_cast<WCHAR>(data[i] | (data[i + 1] << 8));
        if (!IsSpace(c)) {
            token.push_back(c);
        } else if (!token.empty()) {
            tokens.push_back(std::move(token));
            token.clear();
        }
    }
    if (!token.empty() && !cut) tokens.push_back(std::move(token));
    return tokens;
}

// A whole token as a decimal number in the 32-bit signed range.
bool ParseNumber(const std::u16string& token, int32_t& value) {
    size_t p = 0;
    bool negative = false;
    if (p < token.size() && (token[p] == u'-' || token[p] == u'+')) negative = token[p++] == u'-';
    if (p == token.size()) return false;
    int64_t v = 0;
    for (; p < token.size(); ++p) {
        if (token[p] < u'0' || token[p] > u'9') return false;
        v = v * 10 + (token[p] - u'0');
        if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// How a progress file is read: for the players' totals (quietly; nothing can
// be saved over another player's file), or for the current player, whose
// file the next save replaces: a refused or cut file is then kept first.
enum class ProgressRead { Total, Current };

// A player's progress file; false when it is missing or refused (out is then
// zeroed). A file shorter than 1600 bytes, or one that cannot be read, is
// refused; of a longer one the first 1600 bytes are read.
bool ReadProgressFile(const UserRecord* user, UserProgress& out, ProgressRead how) {
    out = UserProgress{};
    WCHAR path[MAX_PATH];
    if (!GetProgressPath(user, path)) return false;
    const bool current = how == ProgressRead::Current;
    std::vector<uint8_t> bytes;
    UserFileRead read;
    if (!ReadUserFile(path, PROGRESS_FILE_SIZE, bytes, &read)) {
        if (current && !TellUnreadUserFile(path, read, u"the player starts afresh"))
            WriteErrorLogW(u"No progress file %hs: the player starts afresh.\n", NativePath(path).c_str());
        return false;
    }
    if (bytes.size() < PROGRESS_FILE_SIZE) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                    u"Progress file %s holds %d bytes instead of 1600: it is not used.\n", path,
                    static_cast<int32_t>(bytes.size()));
        if (current) KeepRefusedUserFile(path, u"is too short");
        return false;
    }
    // Whatever follows the 1600 bytes is not the game's; the next save drops it.
    if (bytes.size() > PROGRESS_FILE_SIZE && current)
        KeepRefusedUserFile(path, u"is longer than 1600 bytes (its first 1600 bytes are read)");
    bool mended = false;
    const bool parsed = ParseProgress(bytes.data(), PROGRESS_FILE_SIZE, out, &mended);
    // The mended block is what the next save writes.
    if (mended && current) KeepRefusedUserFile(path, u"holds level indexes out of range (they are mended)");
    return parsed;
}

// Refused files whose copy could not be made: no save replaces them.
std::vector<std::u16string> s_UnkeptFiles;

bool IsUnkept(const WCHAR* path) {
    return std::find(s_UnkeptFiles.begin(), s_UnkeptFiles.end(), path) != s_UnkeptFiles.end();
}

// Copies of one file kept under one suffix, at most: enough for every
// refusal a player would look into, few enough that a file refused again and
// again cannot fill the disk.
constexpr int kKeptCopies = 10;

// Makes the copy; true when the path no longer blocks saves (a copy of these
// bytes exists, or the series of copies is full). The log names both files as
// the file system does, for the player to find.
bool MakeKeptCopy(const WCHAR* path, const WCHAR* why, const WCHAR* suffix = u".damaged") {
    const std::u16string shown = Utf8ToUtf16(NativePath(path));
    std::u16string kept;
    const KeptCopy made = KeepFileCopyW(path, std::u16string(path) + suffix, kKeptCopies, kept);
    const std::u16string keptShown = Utf8ToUtf16(NativePath(kept.c_str()));
    switch (made) {
    case KeptCopy::Made:
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"%s %s: it is kept as %s.\n", shown.c_str(), why,
                    keptShown.c_str());
        break;
    case KeptCopy::AlreadyKept:
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"%s %s: it is kept already as %s.\n", shown.c_str(),
                    why, keptShown.c_str());
        break;
    case KeptCopy::NoRoom:
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                    u"%s %s, and is not kept: %d earlier copies of it are kept (%s%s to %s), and no more are "
                    u"made.\n",
                    shown.c_str(), why, kKeptCopies, shown.c_str(), suffix, keptShown.c_str());
        break;
    case KeptCopy::Failed:
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                    u"%s %s, and no copy of it can be kept: nothing will be saved over it.\n", shown.c_str(), why);
        if (!IsUnkept(path)) s_UnkeptFiles.emplace_back(path);
        return false;
    }
    s_UnkeptFiles.erase(std::remove(s_UnkeptFiles.begin(), s_UnkeptFiles.end(), path), s_UnkeptFiles.end());
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Plumbing shared by the user files.

void KeepRefusedUserFile(const WCHAR* path, const WCHAR* why) { MakeKeptCopy(path, why); }

bool TellUnreadUserFile(const WCHAR* path, const UserFileRead& read, const WCHAR* outcome) {
    if (read.why == ReadFailure::Missing) return false;
    if (IsStoredFileW(path)) {
        MakeKeptCopy(path, FormatW(u"cannot be read (%s)", outcome).c_str());
        return true;
    }
    ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                u"%hs is there but is not a file that can be read (a folder, a named pipe or a device): %s.\n",
                NativePath(path).c_str(), outcome);
    return true;
}

bool MakeUserFilePath(WCHAR* path, const WCHAR* fileName) {
    return StringCchPrintfW(path, MAX_PATH, u"%s%s", g_UserFolder, fileName) == S_OK;
}

bool ReadUserFile(const WCHAR* path, size_t limit, std::vector<uint8_t>& out, UserFileRead* read) {
    out.clear();
    UserFileRead facts;
    errno = ENOENT;
    FILE* f = OpenFileW(path, "rb");
    if (!f) {
        facts.why = errno == ENOENT || errno == ENOTDIR ? ReadFailure::Missing : ReadFailure::CannotOpen;
        if (read) *read = facts;
        return false;
    }
    struct stat st{};
    if (fstat(fileno(f), &st) == 0 && st.st_size > 0) facts.size = static_cast<uint64_t>(st.st_size);
    out.resize(limit + 1);
    size_t n = fread(out.data(), 1, out.size(), f);
    if (ferror(f)) facts.why = ReadFailure::ReadError;
    fclose(f);
    out.resize(n);
    facts.size = std::max<uint64_t>(facts.size, n);
    if (read) *read = facts;
    return facts.why == ReadFailure::None;
}

bool WriteUserFile(const WCHAR* path, const void* data, size_t size) {
    if (IsUnkept(path) && IsStoredFileW(path) && !MakeKeptCopy(path, u"was refused when it was read")) return false;
    errno = 0;
    if (WriteFileAtomicW(path, data, size)) return true;
    const int error = errno;
    ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"Could not save %hs (%hs): the previous file is kept.\n",
                NativePath(path).c_str(), error ? strerror(error) : "the write failed");
    return false;
}

bool SaveUserFile(const WCHAR* fileName, const void* data, size_t size) {
    WCHAR path[MAX_PATH];
    if (!MakeUserFilePath(path, fileName)) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"The path of %s is too long.\n", fileName);
        return false;
    }
    return WriteUserFile(path, data, size);
}

// ---------------------------------------------------------------------------
// Names and paths.

bool IsValidPlayerName(const WCHAR* name) {
    if (!name) return false;
    size_t n = WStrNLen(name, PLAYER_NAME_CHARS + 1);
    if (n == 0 || n > static_cast<size_t>(PLAYER_NAME_CHARS)) return false;
    for (size_t i = 0; i < n; ++i)
        if (!IsNameChar(name[i])) return false;
    return true;
}

bool GetProgressPath(const UserRecord* user, WCHAR* path) {
    path[0] = 0;
    if (!user || !IsValidPlayerName(user->Name)) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"A player without a valid name has no progress file.\n");
        return false;
    }
    if (StringCchPrintfW(path, MAX_PATH, u"%s%s.sav", g_UserFolder, user->Name) != S_OK) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"The progress path of %s is too long.\n", user->Name);
        path[0] = 0;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// users.dat

namespace {

// Skipped names are told one by one up to this many, then counted.
constexpr int32_t kToldSkips = 5;

// The key under which two names would share one progress file: the name with
// its ASCII letters in lower case (the comparison the new-player box makes).
std::u16string NameKey(const WCHAR* name) {
    std::u16string key(name, WStrNLen(name, PLAYER_NAME_CHARS));
    for (char16_t& c : key) c = WToLowerAscii(c);
    return key;
}

// The names a count too small leaves out, tokens [first, end): the first
// few by name, the rest counted.
void TellNamesLeftOut(int32_t count, const std::vector<std::u16string>& tokens, size_t first, size_t end) {
    std::u16string shown;
    for (size_t i = first; i < end && i < first + kToldSkips; ++i) {
        if (!shown.empty()) shown += u", ";
        shown += tokens[i].substr(0, 40);
    }
    if (end - first > static_cast<size_t>(kToldSkips))
        shown += FormatW(u" and %d more", static_cast<int32_t>(end - first - kToldSkips));
    ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                u"users.dat gives %d as the number of players but holds %d names; the ones it leaves out are read "
                u"as well: %s.\n",
                count, static_cast<int32_t>(end - 1), shown.c_str());
}

}  // namespace

bool ParseUserList(const uint8_t* data, size_t size, std::vector<UserRecord*>& users, int32_t& current, bool cut) {
    const std::vector<std::u16string> tokens = ReadTokens(data, size, cut);
    int32_t count = 0;
    int32_t fileIndex = -1;
    // Where each name of the file landed in the list (-1: skipped).
    std::vector<int32_t> landed;
    bool complete = false;
    bool whole = true;
    int32_t skipped = 0;
    // The names the count promises. A count that cannot be read, or a
    // negative one, loses no player: the names the file holds are read.
    size_t promised = 0;
    if (tokens.empty()) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"users.dat: the number of players cannot be read.\n");
        whole = false;
    } else if (!ParseNumber(tokens[0], count)) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                    u"users.dat: the number of players (\"%s\") cannot be read: the names the file holds are read.\n",
                    tokens[0].substr(0, 20).c_str());
        whole = false;
        promised = SIZE_MAX;
    } else if (count < 0) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                    u"users.dat: a negative number of players (%d): the names the file holds are read.\n", count);
        whole = false;
        promised = SIZE_MAX;
    } else {
        promised = static_cast<size_t>(count);
    }
    if (!tokens.empty()) {
        const size_t held = tokens.size() - 1;
        size_t names = promised;
        size_t indexToken = 0;
        if (names < held) {
            // A count below the names the file holds: the line after the
            // counted names is the index when it is a number; otherwise the
            // names go on up to the line that is one (or to the end).
            size_t end = names + 1;
            int32_t value = 0;
            while (end < tokens.size() && !ParseNumber(tokens[end], value)) ++end;
            if (end > names + 1) {
                TellNamesLeftOut(count, tokens, names + 1, end);
                names = end - 1;
                whole = false;
            }
            indexToken = names + 1;
        } else {
            // The count promises more names than the file holds (or none can
            // be read): its last line is still the index when it is a number,
            // never a player. The index of a list cut short lies past the cut.
            int32_t value = 0;
            const bool lastIsIndex = !cut && held > 0 && ParseNumber(tokens.back(), value);
            names = lastIsIndex ? held - 1 : held;
            indexToken = lastIsIndex ? held : 0;
            if (promised != SIZE_MAX && names < promised)
                ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                            u"users.dat promises %d players but holds %d names.\n", count, static_cast<int32_t>(names));
        }
        // Names that differ only in case would share one progress file: each
        // key maps to the player that has it.
        std::unordered_map<std::u16string, int32_t> keys;
        keys.reserve(names);
        for (size_t i = 1; i <= names; ++i) {
            const std::u16string& token = tokens[i];
            if (token.size() > static_cast<size_t>(PLAYER_NAME_CHARS) || !IsValidPlayerName(token.c_str())) {
                if (++skipped <= kToldSkips) {
                    std::u16string shown = token.substr(0, 40);
                    ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                                u"users.dat: the name \"%s\" is not a player name and is skipped.\n", shown.c_str());
                }
                landed.push_back(-1);
                continue;
            }
            const auto [at, added] = keys.emplace(NameKey(token.c_str()), static_cast<int32_t>(users.size()));
            if (!added) {
                if (++skipped <= kToldSkips)
                    ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                                u"users.dat: the name \"%s\" repeats an earlier player's and is skipped.\n",
                                token.c_str());
                landed.push_back(at->second);
                continue;
            }
            UserRecord* user = new UserRecord();
            StringCchCopyW(user->Name, PLAYER_NAME_UNITS, token.c_str());
            landed.push_back(static_cast<int32_t>(users.size()));
            users.push_back(user);
        }
        if (skipped > kToldSkips)
            ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                        u"users.dat: %d more names are skipped in all (not players' names, or repeats).\n",
                        skipped - kToldSkips);
        if (skipped > 0) whole = false;
        if (indexToken > 0 && indexToken < tokens.size() && ParseNumber(tokens[indexToken], fileIndex)) {
            complete = true;
        } else {
            ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"users.dat: the current player cannot be read.\n");
            whole = false;
        }
        // Whatever follows the index is no part of a list the game writes.
        const size_t read = indexToken > 0 ? indexToken + 1 : names + 1;
        if (read < tokens.size()) {
            ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                        u"users.dat: %d words after the current player's line are not read.\n",
                        static_cast<int32_t>(tokens.size() - read));
            whole = false;
        }
    }

    int32_t index = -1;
    if (complete && fileIndex == -1 && users.empty()) {
        index = -1;
    } else if (fileIndex >= 0 && fileIndex < static_cast<int32_t>(landed.size()) && landed[static_cast<size_t>(fileIndex)] >= 0) {
        index = landed[static_cast<size_t>(fileIndex)];
    } else {
        index = users.empty() ? -1 : 0;
        if (complete) {
            ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                        u"users.dat: the current player %d is not in the list; using %d.\n", fileIndex, index);
            whole = false;
        }
    }
    current = index;
    return whole;
}

std::vector<uint8_t> SerializeUserList(const std::vector<UserRecord*>& users, int32_t current) {
    std::u16string text = FormatW(u"%d\n", static_cast<int32_t>(users.size()));
    for (const UserRecord* user : users) {
        text.append(user->Name, WStrNLen(user->Name, PLAYER_NAME_UNITS - 1));
        text.push_back(u'\n');
    }
    text += FormatW(u"%d\n", current);

    // The runtime's Unicode text mode: a byte-order mark, UTF-16LE, CR LF.
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    bytes.reserve(2 + text.size() * 4);
    auto put = [&bytes](WCHAR c) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    };
    for (WCHAR c : text) {
        if (c == u'\n') put(u'\r');
        put(c);
    }
    return bytes;
}

void FreeUsers() {
    // Progress waiting for a save goes with its players.
    s_Unsaved.clear();
    for (UserRecord* user : g_Users) delete user;
    g_Users.clear();
    g_Users.shrink_to_fit();
}

void LoadUsers() {
    FreeUsers();
    // A new run has no failed save yet.
    s_ListUnsaved = false;
    WCHAR path[MAX_PATH];
    std::vector<uint8_t> bytes;
    UserFileRead read;
    if (!MakeUserFilePath(path, u"users.dat")) {
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__, u"The path of users.dat is too long.\n");
    } else if (ReadUserFile(path, kMaxUserListBytes, bytes, &read)) {
        // A list past the limit is read for the names in its first part.
        const bool cut = bytes.size() > kMaxUserListBytes;
        if (cut) {
            bytes.resize(kMaxUserListBytes);
            ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                        u"users.dat holds %lld bytes, more than a player list is read to: only the names in its "
                        u"first %d MB are read.\n",
                        static_cast<long long>(read.size), static_cast<int32_t>(kMaxUserListBytes >> 20));
        }
        // Players the list written back would lose: the file is kept first.
        if (!ParseUserList(bytes.data(), bytes.size(), g_Users, g_CurrentUser, cut) || cut)
            KeepRefusedUserFile(path, cut ? u"is read only in part" : u"is not read whole");
    } else if (!TellUnreadUserFile(path, read, u"starting without players")) {
        WriteErrorLogW(u"No player list %hs: starting without players.\n", NativePath(path).c_str());
    }
    LoadUserTotals();
}

void SaveUsers() {
    const std::vector<uint8_t> bytes = SerializeUserList(g_Users, g_CurrentUser);
    s_ListUnsaved = !SaveUserFile(u"users.dat", bytes.data(), bytes.size());
}

bool LastPlayerSaveFailed() { return !s_Unsaved.empty() || s_ListUnsaved; }

void LoadUserTotals() {
    for (UserRecord* user : g_Users) {
        UserProgress block;
        user->TotalScore = ReadProgressFile(user, block, ProgressRead::Total) ? block.TotalScore : 0;
    }
}

// ---------------------------------------------------------------------------
// The progress file.

namespace {

// The levels won in order from the first, as the results record them: the
// completed count those results stand for.
int32_t LevelsWonInOrder(const UserProgress& progress) {
    int32_t won = 0;
    while (won < LEVEL_COUNT && progress.LevelResult[won] > 0 && (progress.LevelResult[won] & 1) != 0) ++won;
    return won;
}

}  // namespace

bool ParseProgress(const uint8_t* data, size_t size, UserProgress& out, bool* mended) {
    out = UserProgress{};
    if (mended) *mended = false;
    if (size != PROGRESS_FILE_SIZE) return false;
    uint32_t words[PROGRESS_WORDS];
    for (int32_t i = 0; i < PROGRESS_WORDS; ++i) words[i] = GetLE32(data + 4 * i);
    memcpy(&out, words, sizeof out);
    if (out.LevelsCompleted < 0 || out.LevelsCompleted > LEVEL_COUNT) {
        const int32_t won = LevelsWonInOrder(out);
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                    u"Progress file: %d levels completed cannot be: %d levels are won in order from the first, "
                    u"and that count is taken.\n",
                    out.LevelsCompleted, won);
        out.LevelsCompleted = won;
        if (mended) *mended = true;
    }
    if (out.CurrentLevel < 0 || out.CurrentLevel >= LEVEL_COUNT) {
        // Past the end: the last level open to play.
        const int32_t level = out.CurrentLevel < 0 ? 0 : std::min(out.LevelsCompleted, LEVEL_COUNT - 1);
        ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                    u"Progress file: the current level %d cannot be: level %d is taken instead.\n", out.CurrentLevel,
                    level);
        out.CurrentLevel = level;
        if (mended) *mended = true;
    }
    return true;
}

void SerializeProgress(const UserProgress& progress, uint8_t out[PROGRESS_FILE_SIZE]) {
    uint32_t words[PROGRESS_WORDS];
    memcpy(words, &progress, sizeof words);
    for (int32_t i = 0; i < PROGRESS_WORDS; ++i) PutLE32(out + 4 * i, words[i]);
}

void ResetPlayerProgress() { g_UserProgress = UserProgress{}; }

namespace {

UnsavedProgress* FindUnsaved(const UserRecord* user) {
    const std::u16string key = NameKey(user->Name);
    for (UnsavedProgress& waiting : s_Unsaved)
        if (waiting.key == key) return &waiting;
    return nullptr;
}

void DropUnsaved(const UserRecord* user) {
    const std::u16string key = NameKey(user->Name);
    std::erase_if(s_Unsaved, [&key](const UnsavedProgress& waiting) { return waiting.key == key; });
}

bool WriteProgressFile(const UserRecord* user, const UserProgress& block) {
    WCHAR path[MAX_PATH];
    if (!GetProgressPath(user, path)) return false;
    uint8_t bytes[PROGRESS_FILE_SIZE];
    SerializeProgress(block, bytes);
    return WriteUserFile(path, bytes, sizeof bytes);
}

// A player whose last save failed: the progress that save tried to write is
// taken, not the file, which holds older progress. False when none waits.
bool TakeUnsaved(const UserRecord* user) {
    const UnsavedProgress* waiting = FindUnsaved(user);
    if (!waiting) return false;
    ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                u"The progress of %s could not be saved: the progress kept since is used instead of the older "
                u"file.\n",
                user->Name);
    g_UserProgress = waiting->block;
    s_StoredProgress = waiting->block;
    return true;
}

// The progress of other players that waits since a failed save (they were
// left for another player meanwhile) is tried again with each save.
void WriteOthersUnsaved(const UserRecord* current) {
    const std::u16string currentKey = NameKey(current->Name);
    std::erase_if(s_Unsaved, [&currentKey](const UnsavedProgress& waiting) {
        if (waiting.key == currentKey) return false;
        for (const UserRecord* user : g_Users) {
            if (NameKey(user->Name) != waiting.key) continue;
            if (!WriteProgressFile(user, waiting.block)) return false;
            WriteErrorLogW(u"The progress of %s, which could not be saved before, is saved now.\n", user->Name);
            return true;
        }
        return false;
    });
}

}  // namespace

void LoadProgress() {
    UserRecord* user = CurrentUserRecord();
    if (!user || TakeUnsaved(user)) return;
    if (!ReadProgressFile(user, g_UserProgress, ProgressRead::Current)) ResetPlayerProgress();
    s_StoredProgress = g_UserProgress;
}

bool ReloadProgress() {
    UserRecord* user = CurrentUserRecord();
    if (!user || TakeUnsaved(user)) return false;
    UserProgress block;
    if (ReadProgressFile(user, block, ProgressRead::Current)) {
        g_UserProgress = block;
        s_StoredProgress = block;
        return true;
    }
    ReportError(REPORT_WARNING, kUserFilesSource, __LINE__,
                u"The progress of %s cannot be read again: keeping the progress the level started with.\n", user->Name);
    g_UserProgress = s_StoredProgress;
    return false;
}

void SaveProgress() {
    UserRecord* user = CurrentUserRecord();
    if (!user) return;
    s_StoredProgress = g_UserProgress;
    if (WriteProgressFile(user, g_UserProgress)) {
        DropUnsaved(user);
    } else if (UnsavedProgress* waiting = FindUnsaved(user)) {
        waiting->block = g_UserProgress;
    } else {
        s_Unsaved.push_back({NameKey(user->Name), g_UserProgress});
    }
    WriteOthersUnsaved(user);
}

void KeepProgressFoundForNewPlayer() {
    UserRecord* user = CurrentUserRecord();
    WCHAR path[MAX_PATH];
    if (!user || !GetProgressPath(user, path) || !IsStoredFileW(path)) return;
    MakeKeptCopy(path, u"was there before this player was created (a player of that name left the list)",
                 u".replaced");
}

void DeleteUserSave() {
    UserRecord* user = CurrentUserRecord();
    if (!user) return;
    // The player goes, and with them the progress that waited for a save.
    DropUnsaved(user);
    WCHAR path[MAX_PATH];
    if (!GetProgressPath(user, path)) return;
    DeleteFileW(path);
}

// ---------------------------------------------------------------------------
// The player strings.

void UpdateUserStrings() {
    UserRecord* current = CurrentUserRecord();
    if (!current) return;
    // The list grows with the players; the entry itself holds 4999 characters.
    std::u16string list;
    for (const UserRecord* user : g_Users) {
        list.append(user->Name, WStrNLen(user->Name, PLAYER_NAME_UNITS - 1));
        list.push_back(u'\n');
    }
    g_StringsManager.FormatString(STR_SLOT_PLAYERLIST, u"%s", list.c_str());

    const WCHAR* prefix = g_StringsManager.GetText(STR_GREETING_PREFIX);
    WCHAR greeting[MAX_PATH];
    StringCchPrintfW(greeting, MAX_PATH, u"%s %s !", prefix ? prefix : u"", current->Name);
    g_StringsManager.FormatString(STR_SLOT_GREETING, u"%s", greeting);

    LoadUserTotals();
}
