// A small textured mesh that sways: a grid of pre-transformed vertices over
// one frame module's picture, each vertex pushed by its weight times a slow
// sine. The main menu hangs its banner on one.
#pragma once

#include <vector>

#include "Platform/D3D.h"
#include "Platform/Types.h"

class SpriteCollection;

class CWaveGrid {
public:
    CWaveGrid();
    ~CWaveGrid();
    CWaveGrid(const CWaveGrid&) = delete;
    CWaveGrid& operator=(const CWaveGrid&) = delete;

    // Lays the grid over the module at moduleIndex of (animation, frame), its
    // top-left at (x0, y0). cols and rows at least 2 (and at most 256); a
    // missing frame or module fails with E_INVALIDARG and leaves the grid empty.
    HRESULT Init(int32_t x0, int32_t y0, int32_t animation, int32_t frame, int32_t moduleIndex,
                 const SpriteCollection& collection, int32_t cols, int32_t rows);
    // Moves every vertex by weight x (ax cos 2t, ay sin t) and draws the
    // triangles with the module's texture in screen pixels.
    void Render(IDirect3DDevice9* device, float t, const D3DXVECTOR2& amplitude);
    void Release();

    void SetWeight(int32_t i, int32_t j, float weight);

    int32_t m_Cols, m_Rows;
    std::vector<D3DTLVERTEX> m_Vertices;  // vertex (i, j) at i + j * cols
    std::vector<uint16_t> m_Indices;      // six per cell
    int32_t m_TriangleCount;
    std::vector<float> m_Weights;
    int32_t m_X0, m_Y0;
    int32_t m_Width, m_Height;  // the module's size
    IDirect3DTexture9* m_pTexture;  // the module's image (owned by the collection)
};
