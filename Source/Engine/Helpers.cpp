// Small helpers shared by every component.
#include "Engine/Common.h"

#include <string>

#include "Engine/ErrorLog.h"
#include "Engine/MouseState.h"
#include "Platform/Files.h"

void GetModuleFolder(WCHAR* buffer, size_t cch) {
    if (!buffer || cch == 0) return;
    std::u16string path = GetExecutablePathW();
    // Cut after the last backslash from the last character back to the
    // second; a path whose only backslash is its first keeps just that one.
    bool found = false;
    for (size_t i = path.size(); i-- > 1;) {
        if (path[i] == u'\\') {
            path.resize(i + 1);
            found = true;
            break;
        }
    }
    if (!found && !path.empty() && path[0] == u'\\') path.resize(1);
    // A folder that does not fit is not cut (that would name another folder):
    // the text is then empty.
    if (FAILED(StringCchCopyW(buffer, cch, path.c_str()))) buffer[0] = 0;
}

void PathBeside(WCHAR* buffer, size_t cch, const WCHAR* path, const WCHAR* name) {
    if (!buffer || cch == 0) return;
    size_t folder = 0;
    for (size_t i = 0; path && path[i]; ++i)
        if (path[i] == u'\\') folder = i + 1;
    StringCchCopyNW(buffer, cch, path, folder);
    StringCchCatW(buffer, cch, name);
}

namespace {

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// Walks the parts of text between separators, keeping a depth below its
// start: "." and empty parts stay, ".." climbs one. False once it climbs
// above where it started.
bool Descend(const std::u16string& text, int32_t& depth) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        const std::u16string part = text.substr(start, end - start);
        if (part == u"..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != u".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

// Length of root when the folder `dir` lies in it, else 0.
size_t RootWithin(const std::u16string& dir, const std::u16string& root) {
    if (root.empty() || dir.size() <= root.size() || dir.compare(0, root.size(), root) != 0) return 0;
    return IsSeparator(root.back()) || IsSeparator(dir[root.size()]) ? root.size() : 0;
}

}  // namespace

bool ContentPathBeside(WCHAR* buffer, size_t cch, const WCHAR* path, const WCHAR* name) {
    if (!buffer || cch == 0) return false;
    buffer[0] = 0;
    const std::u16string file = path ? path : u"";
    const std::u16string wanted = name ? name : u"";
    const std::u16string dir = file.substr(0, file.find_last_of(u'\\') + 1);
    size_t root = RootWithin(dir, g_DataFolder);
    if (!root) root = RootWithin(dir, std::u16string(g_ExeFolder) + u"Splashes");
    if (!root) root = dir.size();
    int32_t depth = 0;
    // A path cut to fit would name another file.
    const bool inside = dir.size() + wanted.size() < cch && Descend(dir.substr(root), depth) &&
                        (wanted.empty() || !IsSeparator(wanted[0])) && Descend(wanted, depth);
    if (!inside) {
        ReportError(REPORT_WARNING, "Source\\Engine\\Helpers", __LINE__,
                    u"The name \"%s\" leads outside the game's folder: refused.\n(%s)\n", wanted.c_str(),
                    file.c_str());
        return false;
    }
    PathBeside(buffer, cch, path, name);
    return true;
}

void ClampFloat(float& v, float lo, float hi) {
    if (lo > v) v = lo;
    else if (hi < v) v = hi;
}

bool ClampMagnitude(int32_t& v, int32_t limit) {
    if (v >= -limit && v <= limit) return false;
    v = v < 0 ? -limit : limit;
    return true;
}

uint8_t ReadU8(FILE* f) {
    uint8_t b[1] = {0};
    if (fread(b, 1, 1, f) != 1) return 0;
    return b[0];
}

uint16_t ReadU16(FILE* f) {
    uint8_t b[2] = {0, 0};
    if (fread(b, 1, 2, f) != 2) return 0;
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ReadU32(FILE* f) {
    uint8_t b[4] = {0, 0, 0, 0};
    if (fread(b, 1, 4, f) != 4) return 0;
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

void ReadShortString(FILE* f, char* buffer) {
    buffer[0] = 0;
    int8_t len = static_cast<int8_t>(ReadU8(f));
    if (len <= 0) return;
    int i = 0;
    for (; i < len; ++i) {
        int c = fgetc(f);
        if (c == EOF) break;
        buffer[i] = static_cast<char>(c);
    }
    buffer[i] = 0;
}

namespace {
inline int32_t LowerA(int32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
}  // namespace

uint32_t HashCharsW(const WCHAR* text, int32_t count) {
    uint32_t h = 5381;
    if (!text) return h;
    for (int32_t i = 0; i < count; ++i) h = h * 33u + static_cast<uint32_t>(LowerA(text[i]));
    return h;
}

uint32_t HashStringW(const WCHAR* text) {
    return HashCharsW(text, static_cast<int32_t>(WStrLen(text)));
}

uint32_t HashCharsA(const char* text, int32_t count) {
    uint32_t h = 5381;
    if (!text) return h;
    // Narrow characters enter as signed bytes.
    for (int32_t i = 0; i < count; ++i)
        h = h * 33u + static_cast<uint32_t>(LowerA(static_cast<int32_t>(static_cast<signed char>(text[i]))));
    return h;
}

bool IsPointInRect(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    // The far edges in 64 bits, so that no rectangle's size can overflow them.
    const int64_t right = int64_t(rx) + rw, bottom = int64_t(ry) + rh;
    return rx <= x && x <= right && ry <= y && y <= bottom;
}

bool IsPointInRect(const IntPoint& p, const IntRect& r) { return IsPointInRect(p.x, p.y, r.x, r.y, r.width, r.height); }

int IsMouseInRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    return IsPointInRect(g_MouseX, g_MouseY, rx, ry, rw, rh) ? 1 : 0;
}

int IsMouseInRect(const IntRect& r) { return IsMouseInRect(r.x, r.y, r.width, r.height); }

float EvalHermiteCurve(float s) {
    // Hermite basis with P0 = (0,0), T0 = (1,0), P1 = (1,1), T1 = (1,0): only the
    // P1 term carries y.
    float s2 = s * s;
    float s3 = s2 * s;
    return -2.0f * s3 + 3.0f * s2;
}

CPeriodicTicks::CPeriodicTicks(int32_t totalMs, int32_t stepMs)
    : m_StepSeconds(static_cast<float>(stepMs) / 1000.0f),
      m_StepMs(stepMs),
      m_Count(stepMs > 0 ? totalMs / stepMs : 0),
      m_Accumulators(new float[m_Count > 0 ? m_Count : 1]()),
      m_Flags(new uint8_t[m_Count > 0 ? m_Count : 1]()) {}

CPeriodicTicks::~CPeriodicTicks() {
    delete[] m_Accumulators;
    delete[] m_Flags;
}

void CPeriodicTicks::Update(float dt) {
    for (int32_t i = 1; i < m_Count; ++i) {
        m_Accumulators[i] += dt;
        m_Flags[i] = 0;
        float period = static_cast<float>(i) * m_StepSeconds;
        while (m_Accumulators[i] >= period) {
            m_Accumulators[i] -= period;
            m_Flags[i] = 1;
        }
    }
}

void CPeriodicTicks::Reset() {
    for (int32_t i = 0; i < m_Count; ++i) {
        m_Accumulators[i] = 0;
        m_Flags[i] = 0;
    }
}

uint8_t CPeriodicTicks::Flag(int32_t periodMs) const {
    int32_t slot = m_StepMs > 0 ? periodMs / m_StepMs : 0;
    return (slot >= 0 && slot < m_Count) ? m_Flags[slot] : 0;
}

float CPeriodicTicks::Phase(int32_t periodMs) const {
    int32_t slot = m_StepMs > 0 ? periodMs / m_StepMs : 0;
    return (slot >= 0 && slot < m_Count) ? m_Accumulators[slot] : 0.0f;
}
