// The shared header: small records, binary file readers, the id hash, hit
// tests, the periodic ticks, the easing curve, and the folders every path is
// formed from.
#pragma once

#include <cstdio>

#include "Platform/Text.h"
#include "Platform/Types.h"

struct IntRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    IntRect() = default;
    IntRect(int32_t x_, int32_t y_, int32_t w_, int32_t h_) : x(x_), y(y_), width(w_), height(h_) {}
};

struct IntSize {
    int32_t width = 0, height = 0;
    IntSize() = default;
    IntSize(int32_t w, int32_t h) : width(w), height(h) {}
};

struct IntPoint {
    int32_t x = 0, y = 0;
};

// Folders, filled once at start (the shell's start-up). Game-form paths:
// g_ExeFolder and g_UserFolder end in a backslash, g_DataFolder does not.
extern WCHAR g_ExeFolder[MAX_PATH];
extern WCHAR g_DataFolder[MAX_PATH];
extern WCHAR g_UserFolder[MAX_PATH];
extern WCHAR g_TempFilePath[MAX_PATH];

// The executable's folder, cut after its last backslash; empty when it does
// not fit in cch characters.
void GetModuleFolder(WCHAR* buffer, size_t cch);
// The path of the file `name` beside the file at `path`: path up to and
// including its last backslash (none of it when it has none), then name; cut
// to fit cch characters.
void PathBeside(WCHAR* buffer, size_t cch, const WCHAR* path, const WCHAR* name);
// PathBeside for a name read from the content file at `path`, kept inside
// the game folder that holds that file: the data folder, the splash folder
// beside the executable, or (a file in neither) the file's own folder. A
// name that is absolute, or whose ".." parts climb out of that folder (read
// as text: the game's folders are its own, so links in them are trusted),
// or one too long for cch, is refused with a warning naming it: false, and
// buffer empty.
bool ContentPathBeside(WCHAR* buffer, size_t cch, const WCHAR* path, const WCHAR* name);

void ClampFloat(float& v, float lo, float hi);
// Holds v to [-limit, limit]; true when it lay outside.
bool ClampMagnitude(int32_t& v, int32_t limit);

// Little-endian readers of an open file, a value at a time; a short read
// gives 0. Kept for the binary level readers that read so; the level files
// here are read whole and checked instead (LevelFile.h, BoxLevelFile.h).
uint8_t ReadU8(FILE* f);
uint16_t ReadU16(FILE* f);
uint32_t ReadU32(FILE* f);
// Length byte (signed: 0 or negative gives the empty text), then the bytes.
// The buffer needs room for 128 characters.
void ReadShortString(FILE* f, char* buffer);

// Case-folded djb2 id hash: h = 5381, h = h * 33 + lower(c).
uint32_t HashStringW(const WCHAR* text);
uint32_t HashCharsW(const WCHAR* text, int32_t count);
uint32_t HashCharsA(const char* text, int32_t count);

// Edges inclusive: a rectangle of width w answers for w + 1 columns.
bool IsPointInRect(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh);
bool IsPointInRect(const IntPoint& p, const IntRect& r);
// The stored mouse position (g_MouseX, g_MouseY) against a rectangle.
int IsMouseInRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh);
int IsMouseInRect(const IntRect& r);

// 3s^2 - 2s^3, not clamped.
float EvalHermiteCurve(float s);

// Slot i flags the frames in which another period of i * step ms has elapsed.
class CPeriodicTicks {
public:
    CPeriodicTicks(int32_t totalMs, int32_t stepMs);
    ~CPeriodicTicks();
    CPeriodicTicks(const CPeriodicTicks&) = delete;
    CPeriodicTicks& operator=(const CPeriodicTicks&) = delete;

    void Update(float dt);
    void Reset();
    // The flag of slot periodMs / step.
    uint8_t Flag(int32_t periodMs) const;
    // The accumulator of slot periodMs / step: time elapsed in its period.
    float Phase(int32_t periodMs) const;

    float m_StepSeconds;
    int32_t m_StepMs;
    int32_t m_Count;
    float* m_Accumulators;
    uint8_t* m_Flags;
};

extern CPeriodicTicks g_Ticker;
