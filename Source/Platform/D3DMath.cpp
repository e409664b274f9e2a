// Matrix and vector math of the drawing layer: row vectors (v' = v * M), as
// the game's transforms are written.
#include <cmath>

#include "Platform/D3D.h"

// Clamps each float channel to 0..255 and truncates rather than rounds, so 0.5 gives 127 (0.5 *
// 255 = 127.5) and anything at or above 1.0 gives 255; the channels are then packed alpha first.
D3DCOLOR D3DCOLOR_COLORVALUE(float r, float g, float b, float a) {
    auto channel = [](float v) -> uint32_t {
        if (!(v > 0.0f)) return 0;  // negatives and NaN
        if (v >= 1.0f) return 255;
        return static_cast<uint32_t>(v * 255.0f);
    };
    return D3DCOLOR_ARGB(channel(a), channel(r), channel(g), channel(b));
}

// The product this * o; with row vectors, a point moved by the result goes through this first and
// then through o.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& o) const {
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &o);
    return r;
}

// Compares every element exactly as floats, so a matrix holding a NaN is unequal even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out->m[i][j] = (i == j) ? 1.0f : 0.0f;
    return out;
}

// Entry (i, j) is row i of a dotted with column j of b, so applying out to a row vector is the
// same as applying a and then b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    D3DXMATRIX r;  // out may alias a or b
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a->m[i][k] * b->m[k][j];
            r.m[i][j] = s;
        }
    *out = r;
    return out;
}

// The offsets sit in the bottom row because vectors are rows: (x, y, z, 1) times this matrix adds
// row 3.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    D3DXMatrixIdentity(out);
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    D3DXMatrixIdentity(out);
    out->m[0][0] = sx;
    out->m[1][1] = sy;
    out->m[2][2] = sz;
    return out;
}

// Maps l..r and b..t to -1..1 and zn..zf to 0..1; for example, l=0 and r=640 give m00 = 2/640 and
// m30 = 640/-640 = -1, so x=0 lands on -1 and x=640 on 1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf) {
    D3DXMatrixIdentity(out);
    out->m[0][0] = 2.0f / (r - l);
    out->m[1][1] = 2.0f / (t - b);
    out->m[2][2] = 1.0f / (zf - zn);
    out->m[3][0] = (l + r) / (l - r);
    out->m[3][1] = (t + b) / (b - t);
    out->m[3][2] = zn / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixAffineTransformation2D(D3DXMATRIX* out, float scaling, const D3DXVECTOR2* rotationCenter,
                                             float rotation, const D3DXVECTOR2* translation) {
    const float c = std::cos(rotation), s = std::sin(rotation);
    // A null centre or translation counts as the origin or as no offset.
    const float cx = rotationCenter ? rotationCenter->x : 0.0f;
    const float cy = rotationCenter ? rotationCenter->y : 0.0f;
    const float tx = translation ? translation->x : 0.0f;
    const float ty = translation ? translation->y : 0.0f;
    // scale, then rotate about the centre, then translate: p' = ((p * k) - c) * R + c + t
    D3DXMatrixIdentity(out);
    out->m[0][0] = scaling * c;
    out->m[0][1] = scaling * s;
    out->m[1][0] = -scaling * s;
    out->m[1][1] = scaling * c;
    // The centre minus the rotated centre, plus t; the centre itself is not scaled. With centre
    // (1,0), no translation, scale 1 and a quarter turn (c=0, s=1), m30=1 and m31=-1, so (1,0)
    // maps to (0+1, 1-1) = (1,0) and stays put.
    out->m[3][0] = cx - (cx * c - cy * s) + tx;
    out->m[3][1] = cy - (cx * s + cy * c) + ty;
    return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    // Cofactor expansion in double precision, by 2x2 sub-determinants.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m->m[i / 4][i % 4];
    // s0..s5 are the 2x2 determinants of the top two rows and c0..c5 those of the bottom two;
    // their paired sum is the determinant, and each r entry below is a cofactor built from them,
    // divided by it.
    double s0 = a[0] * a[5] - a[4] * a[1];
    double s1 = a[0] * a[6] - a[4] * a[2];
    double s2 = a[0] * a[7] - a[4] * a[3];
    double s3 = a[1] * a[6] - a[5] * a[2];
    double s4 = a[1] * a[7] - a[5] * a[3];
    double s5 = a[2] * a[7] - a[6] * a[3];
    double c5 = a[10] * a[15] - a[14] * a[11];
    double c4 = a[9] * a[15] - a[13] * a[11];
    double c3 = a[9] * a[14] - a[13] * a[10];
    double c2 = a[8] * a[15] - a[12] * a[11];
    double c1 = a[8] * a[14] - a[12] * a[10];
    double c0 = a[8] * a[13] - a[12] * a[9];
    double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Written before the failure test, so a caller still receives a zero or non-finite
    // determinant.
    if (determinant) *determinant = static_cast<float>(det);
    // Returns null and leaves out unchanged when the matrix is singular or its determinant is
    // infinite or NaN.
    if (det == 0.0 || !std::isfinite(det)) return nullptr;
    double inv = 1.0 / det;
    double r[16];
    r[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
    r[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
    r[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
    r[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
    r[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
    r[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
    r[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
    r[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
    r[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
    r[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
    r[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
    r[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
    r[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
    r[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
    r[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
    r[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
    for (int i = 0; i < 16; ++i) out->m[i / 4][i % 4] = static_cast<float>(r[i]);
    return out;
}

// Takes v as (x, y, 0, 1), so the matrix's z row plays no part.
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
    const float x = v->x, y = v->y;
    float rx = x * m->m[0][0] + y * m->m[1][0] + m->m[3][0];
    float ry = x * m->m[0][1] + y * m->m[1][1] + m->m[3][1];
    float rw = x * m->m[0][3] + y * m->m[1][3] + m->m[3][3];
    // Divides only when w is neither 0 nor 1: affine matrices (w=1) skip the division, and w=0
    // leaves the point undivided.
    if (rw != 0.0f && rw != 1.0f) {
        rx /= rw;
        ry /= rw;
    }
    out->x = rx;
    out->y = ry;
    return out;
}

float D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(v->x * v->x + v->y * v->y); }

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) {
    const float len = D3DXVec2Length(v);
    // A zero-length vector gives (0,0) instead of dividing by zero.
    if (len == 0.0f) {
        out->x = 0.0f;
        out->y = 0.0f;
    } else {
        out->x = v->x / len;
        out->y = v->y / len;
    }
    return out;
}

D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* p1, const D3DXVECTOR2* t1, const D3DXVECTOR2* p2,
                             const D3DXVECTOR2* t2, float s) {
    // Cubic Hermite weights: s=0 gives p1 and s=1 gives p2 (h3=1, all others 0), while s=0.5 gives
    // h1=h3=0.5, h2=0.125 and h4=-0.125.
    const float s2 = s * s, s3 = s2 * s;
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    // Built in a local first so that out may be any of the inputs.
    D3DXVECTOR2 r(h1 * p1->x + h2 * t1->x + h3 * p2->x + h4 * t2->x,
                  h1 * p1->y + h2 * t1->y + h3 * p2->y + h4 * t2->y);
    *out = r;
    return out;
}
