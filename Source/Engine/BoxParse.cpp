// The mini-game level file's parser and writer, and the polygon check the
// game and the content generator share (BoxLevelFile.h).
#include "Engine/BoxLevelFile.h"

#include <algorithm>
#include <cstdlib>

// Drops the zero entries and keeps the order of the rest: stored {1, 0, 3, 0, 2} gives {1, 3, 2}.
std::vector<int32_t> BoxLevelDesc::Queue() const {
    std::vector<int32_t> q;
    for (uint16_t p : projectiles)
        if (p != 0) q.push_back(p);
    return q;
}

namespace {

// Little-endian reads from a byte range; a read past the end fails the
// reader for good.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    // m_Size - m_Pos cannot wrap, because m_Pos only moves after Has has allowed the step. Once
    // the reader has failed, every later read returns 0.
    bool Has(size_t n) const { return m_Ok && m_Size - m_Pos >= n; }
    bool Ok() const { return m_Ok; }
    // A short read returns Fail's 0, so callers need not check each field and can test Ok once per
    // section.
    uint8_t U8() { return Has(1) ? m_Data[m_Pos++] : Fail(); }
    uint16_t U16() {
        if (!Has(2)) return Fail();
        // Low byte first: the bytes 0x34, 0x12 give 0x1234.
        const uint16_t v = static_cast<uint16_t>(m_Data[m_Pos] | m_Data[m_Pos + 1] << 8);
        m_Pos += 2;
        return v;
    }
    // Takes the same 16 bits as signed: 0xFFFF reads as -1.
    int16_t I16() { return static_cast<int16_t>(U16()); }
    // Two halves, low first: the bytes 01 00 00 80 give lo 1 and hi 0x8000, so the result is
    // 0x80000001, a negative value. If the first half fails, the second fails too and the result
    // is 0.
    int32_t I32() {
        const uint32_t lo = U16();
        const uint32_t hi = U16();
        return static_cast<int32_t>(lo | hi << 16);
    }
    // Returns false on a short read, because Fail's 0 converts to false.
    bool Bytes(size_t n, std::string* out) {
        if (!Has(n)) return Fail();
        out->assign(reinterpret_cast<const char*>(m_Data + m_Pos), n);
        m_Pos += n;
        return true;
    }

private:
    uint8_t Fail() {
        m_Ok = false;
        return 0;
    }
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
    bool m_Ok = true;
};

bool Refuse(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutI32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    PutU16(out, u & 0xFFFF);
    PutU16(out, u >> 16);
}

}  // namespace

// Fills a local description and moves it into *out only after every check passes, so a refused
// file leaves *out as it was.
bool ParseBoxLevel(const uint8_t* data, size_t size, BoxLevelDesc* out, std::string* error) {
    Reader r(data, size);
    BoxLevelDesc level;
    level.unused = r.U8();
    // The length is signed: the byte 0x80 reads as -128, and then no name bytes are read.
    const int8_t n = static_cast<int8_t>(r.U8());
    if (n > 0) r.Bytes(static_cast<size_t>(n), &level.spriteFile);
    level.groundOffset = r.U16();
    level.worldWidth = r.U16();
    level.viewStart = r.U16();
    level.launcherX = r.U16();
    for (uint16_t& p : level.projectiles) p = r.U16();
    if (!r.Ok()) return Refuse(error, "the file ends inside its header");

    const uint16_t objectCount = r.U16();
    // The size check, done in size_t before any resize, refuses a count that claims more records
    // than the file holds before anything is allocated; 65535 * 10 cannot overflow.
    if (!r.Has(size_t{objectCount} * 10)) return Refuse(error, "the file ends inside its objects");
    if (objectCount > BOX_OBJECT_MAX)
        return Refuse(error, "the file holds " + std::to_string(objectCount) + " objects, more than the " +
                                 std::to_string(BOX_OBJECT_MAX) + " a level may hold");
    // The Has check above guarantees that all of these record reads succeed.
    level.objects.resize(objectCount);
    for (BoxObjectRecord& o : level.objects) {
        o.type = r.U16();
        o.angle = r.U16();
        o.x = r.U16();
        o.y = r.I16();
        o.isStatic = r.U16();
    }
    const uint16_t jointCount = r.U16();
    if (!r.Has(size_t{jointCount} * 10)) return Refuse(error, "the file ends inside its joints");
    if (jointCount > BOX_JOINT_MAX)
        return Refuse(error, "the file holds " + std::to_string(jointCount) + " joints, more than the " +
                                 std::to_string(BOX_JOINT_MAX) + " a level may hold");
    level.joints.resize(jointCount);
    for (BoxJointRecord& j : level.joints) {
        j.anchorX = r.U16();
        j.anchorY = r.I16();
        j.bodyA = r.U16();
        j.bodyB = r.U16();
        j.collideConnected = r.U16();
    }
    // If the joint count itself could not be read, it is 0, Has(0) on a failed reader is false,
    // and the file was already refused.
    level.scoreScale = r.I32();
    level.twoStarScore = r.I32();
    if (!r.Ok()) return Refuse(error, "the file ends before its scores");

    // Zeros pass, so a queue may have gaps; Queue skips them.
    for (uint16_t p : level.projectiles)
        if (p > BOX_PROJECTILE_MAX) return Refuse(error, "projectile number " + std::to_string(p) + " is above 4");
    for (size_t i = 0; i < level.joints.size(); ++i) {
        const BoxJointRecord& j = level.joints[i];
        // The indexes count in file order, the order in which the loader pushes objects.
        if (j.bodyA >= objectCount || j.bodyB >= objectCount)
            return Refuse(error, "joint " + std::to_string(i) + " names an object beyond the " +
                                     std::to_string(objectCount) + " of the file");
        if (j.bodyA == j.bodyB) return Refuse(error, "joint " + std::to_string(i) + " joins an object to itself");
    }
    // The loader divides by scoreScale for the star thresholds, so it must be positive.
    if (level.scoreScale <= 0) return Refuse(error, "scoreScale is not positive");
    // The uint16_t fields promote to int, so the sum can go negative: W 100 with viewStart 700
    // gives 0 and the file is refused. The loader divides the screen width by this sum.
    if (level.worldWidth - level.viewStart + 600 <= 0) return Refuse(error, "viewStart lies 600 or more beyond W");
    if (level.worldWidth - level.launcherX + 600 <= 0) return Refuse(error, "launcherX lies 600 or more beyond W");
    // At the largest zoom the view must find room within 300 pixels of both
    // the launcher and W, or the camera has nowhere to stand (and the bonus
    // count, which waits for it, would wait for ever).
    if (level.worldWidth - level.launcherX < 424)
        return Refuse(error, "W - launcherX is below 424: the camera's range is empty");
    // Needs 424 or more above, and viewStart at or right of launcherX.
    if (level.viewStart < level.launcherX)
        return Refuse(error, "viewStart lies left of launcherX: the camera's range is empty");
    // A null out makes this a check only.
    if (out) *out = std::move(level);
    return true;
}

std::vector<uint8_t> WriteBoxLevel(const BoxLevelDesc& level) {
    std::vector<uint8_t> out;
    const size_t n = std::min<size_t>(level.spriteFile.size(), BOX_NAME_MAX);
    // 32 is the fixed part: 2 bytes of name header, 8 of field values, 10 of projectile numbers, 2
    // + 2 of counts and 8 of scores.
    out.reserve(32 + n + 10 * (level.objects.size() + level.joints.size()));
    out.push_back(level.unused);
    // n is at most 127, so the parser's signed byte reads it back as the same positive length.
    out.push_back(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(level.spriteFile[i]));
    PutU16(out, level.groundOffset);
    PutU16(out, level.worldWidth);
    PutU16(out, level.viewStart);
    PutU16(out, level.launcherX);
    for (uint16_t p : level.projectiles) PutU16(out, p);
    PutU16(out, static_cast<uint32_t>(level.objects.size()));
    for (const BoxObjectRecord& o : level.objects) {
        PutU16(out, o.type);
        PutU16(out, o.angle);
        PutU16(out, o.x);
        // The cast keeps the two's-complement bits, so I16 reads back the same y.
        PutU16(out, static_cast<uint16_t>(o.y));
        PutU16(out, o.isStatic);
    }
    PutU16(out, static_cast<uint32_t>(level.joints.size()));
    for (const BoxJointRecord& j : level.joints) {
        PutU16(out, j.anchorX);
        PutU16(out, static_cast<uint16_t>(j.anchorY));
        PutU16(out, j.bodyA);
        PutU16(out, j.bodyB);
        PutU16(out, j.collideConnected);
    }
    PutI32(out, level.scoreScale);
    PutI32(out, level.twoStarScore);
    return out;
}

bool IsValidBoxPolygon(const int32_t* xy, int32_t count) {
    constexpr int32_t kMaxCoordinate = 65535;  // keeps every product below in 64 bits
    // Fewer than 3 or more than 8 points, or no array, is refused at once.
    if (!xy || count < 3 || count > 8) return false;
    struct P {
        int64_t x, y;
    };
    P pts[8];
    for (int32_t i = 0; i < count; ++i) {
        if (std::abs(xy[2 * i]) > kMaxCoordinate || std::abs(xy[2 * i + 1]) > kMaxCoordinate) return false;
        pts[i] = {xy[2 * i], xy[2 * i + 1]};
    }
    // Sorting by x and then by y puts duplicates side by side and gives the monotone chain its
    // order.
    std::sort(pts, pts + count, [](const P& a, const P& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    for (int32_t i = 1; i < count; ++i)
        if (pts[i].x == pts[i - 1].x && pts[i].y == pts[i - 1].y) return false;
    // Andrew's monotone chain keeping only strict turns: a point on a hull
    // edge, or inside the hull, is left out and the count falls short.
    auto cross = [](const P& o, const P& a, const P& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    // The lower chain holds at most count points and the upper chain adds at most count - 1, so 16
    // slots suffice.
    P hull[16];
    int32_t k = 0;
    // The lower chain. A cross product of 0 or less pops the middle point, so a point lying on an
    // edge drops out.
    for (int32_t i = 0; i < count; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper chain. It starts with lower = k + 1 so that the finished lower chain is never
    // popped. Square (0,0), (0,10), (10,0), (10,10): the lower chain is (0,0), (10,0), (10,10);
    // the upper chain adds (0,10) and then (0,0) again, giving k = 5.
    for (int32_t i = count - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The starting point comes round again at the end, so k - 1 is the number of corners; it
    // equals count only when every point is a strict corner.
    return k - 1 == count;
}
