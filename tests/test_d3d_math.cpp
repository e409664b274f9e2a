// The drawing layer's matrix and vector math, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Framework.h"
#include "Engine/Maths.h"
#include "Platform/D3D.h"

namespace {

D3DXVECTOR2 Apply(const D3DXMATRIX& m, float x, float y) {
    D3DXVECTOR2 in(x, y), out;
    D3DXVec2TransformCoord(&out, &in, &m);
    return out;
}

}  // namespace

TEST(D3DMath, AffineTransformation2DScalesRotatesAboutCentreThenTranslates) {
    struct Case {
        float scale, cx, cy, angle, tx, ty;
        float px, py;  // input point
        float ex, ey;  // expected
    } cases[] = {
        {1, 0, 0, 0, 0, 0, 3, 4, 3, 4},
        {2, 0, 0, 0, 5, 6, 1, 1, 7, 8},
        // positive angles turn clockwise on the y-down screen: +x goes to +y
        {1, 0, 0, kPi / 2, 0, 0, 1, 0, 0, 1},
        {1, 0, 0, kPi / 2, 0, 0, 0, 1, -1, 0},
        // scale 2 takes (1,0) to (2,0); about (1,1) a quarter turn gives (2,2); then +(10,20)
        {2, 1, 1, kPi / 2, 10, 20, 1, 0, 12, 22},
        {0.5f, 4, 4, kPi, 0, 0, 0, 0, 8, 8},  // (0,0) stays, then half a turn about (4,4)
    };
    for (const Case& c : cases) {
        D3DXMATRIX m;
        D3DXVECTOR2 centre(c.cx, c.cy), move(c.tx, c.ty);
        D3DXMatrixAffineTransformation2D(&m, c.scale, &centre, c.angle, &move);
        D3DXVECTOR2 r = Apply(m, c.px, c.py);
        EXPECT_NEAR(r.x, c.ex, 1e-5f) << "scale " << c.scale << " angle " << c.angle;
        EXPECT_NEAR(r.y, c.ey, 1e-5f) << "scale " << c.scale << " angle " << c.angle;
    }
    // Null pointers mean no centre and no translation: the product S * R.
    D3DXMATRIX a, s, rz, expected;
    D3DXMatrixAffineTransformation2D(&a, 3, nullptr, 0.7f, nullptr);
    D3DXMatrixScaling(&s, 3, 3, 1);
    D3DXMatrixIdentity(&rz);
    rz(0, 0) = rz(1, 1) = std::cos(0.7f);
    rz(0, 1) = std::sin(0.7f);
    rz(1, 0) = -std::sin(0.7f);
    expected = s * rz;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a(i, j), expected(i, j), 1e-6f);
}

TEST(D3DMath, MultiplyAppliesLeftMatrixFirst) {
    D3DXMATRIX t, s;
    D3DXMatrixTranslation(&t, 10, 0, 0);
    D3DXMatrixScaling(&s, 2, 2, 1);
    EXPECT_NEAR(Apply(t * s, 1, 1).x, 22, 1e-6f);  // translate, then scale
    EXPECT_NEAR(Apply(s * t, 1, 1).x, 12, 1e-6f);  // scale, then translate
    D3DXMATRIX out = t;
    D3DXMatrixMultiply(&out, &out, &s);  // output aliasing an input
    EXPECT_TRUE(out == t * s);
}

TEST(D3DMath, InverseUndoesAndRefusesSingular) {
    D3DXMATRIX m, inv, id;
    D3DXVECTOR2 centre(3, -2), move(100, 50);
    D3DXMatrixAffineTransformation2D(&m, 1.5f, &centre, 0.4f, &move);
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    EXPECT_NEAR(det, 1.5f * 1.5f, 1e-5f);
    D3DXMATRIX p = m * inv;
    D3DXMatrixIdentity(&id);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(p(i, j), id(i, j), 1e-5f);
    D3DXVECTOR2 back = Apply(inv, Apply(m, 7, 9).x, Apply(m, 7, 9).y);
    EXPECT_NEAR(back.x, 7, 1e-4f);
    EXPECT_NEAR(back.y, 9, 1e-4f);

    D3DXMATRIX singular;
    D3DXMatrixScaling(&singular, 1, 0, 1);
    EXPECT_EQ(D3DXMatrixInverse(&inv, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
}

TEST(D3DMath, HalfPixelProjectionMapsPixelCornersToClipEdges) {
    D3DXMATRIX proj;
    ScreenProjection(&proj);
    // Clip -1..1 spans D3D screen 0..1024, whose pixel centres are integers;
    // world x therefore lands on screen x - 0.5: world 0..1 covers pixel 0.
    struct Case {
        float x, y, cx, cy;
    } cases[] = {{0.5f, 0.5f, -1, 1}, {1024.5f, 768.5f, 1, -1}, {512.5f, 384.5f, 0, 0}};
    for (const Case& c : cases) {
        const D3DXVECTOR2 out = Apply(proj, c.x, c.y);
        EXPECT_NEAR(out.x, c.cx, 1e-6f);
        EXPECT_NEAR(out.y, c.cy, 1e-6f);
    }
    for (float wx : {0.0f, 1.0f, 10.0f, 1023.0f}) EXPECT_NEAR((Apply(proj, wx, 0).x + 1) * 512.0f, wx - 0.5f, 1e-3f);
}

TEST(D3DMath, VectorHelpers) {
    D3DXVECTOR2 zero, out(5, 5);
    D3DXVec2Normalize(&out, &zero);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    D3DXVECTOR2 v(3, 4);
    D3DXVec2Normalize(&out, &v);
    EXPECT_NEAR(out.x, 0.6f, 1e-6f);
    EXPECT_NEAR(out.y, 0.8f, 1e-6f);
    EXPECT_NEAR(D3DXVec2Length(&v), 5.0f, 1e-6f);

    // With zero tangents Hermite is the ease 3s^2 - 2s^3.
    D3DXVECTOR2 p1(0, 10), p2(1, 20), t0(0, 0);
    D3DXVec2Hermite(&out, &p1, &t0, &p2, &t0, 0.25f);
    EXPECT_NEAR(out.x, 0.15625f, 1e-6f);
    EXPECT_NEAR(out.y, 11.5625f, 1e-5f);
    D3DXVECTOR2 t1(1, 0);
    D3DXVec2Hermite(&out, &p1, &t1, &p1, &t0, 0.5f);  // h2(0.5) = 0.125
    EXPECT_NEAR(out.x, 0.125f, 1e-6f);

    // TransformCoord divides by w.
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m(3, 3) = 2;
    D3DXVECTOR2 p(4, 6);
    D3DXVec2TransformCoord(&out, &p, &m);
    EXPECT_NEAR(out.x, 2, 1e-6f);
    EXPECT_NEAR(out.y, 3, 1e-6f);

    EXPECT_EQ(D3DCOLOR_COLORVALUE(1, 0.5f, 0, 2), 0xFFFF7F00u);
}
