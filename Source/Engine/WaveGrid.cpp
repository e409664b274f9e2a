// The swaying textured grid.
#include "Engine/WaveGrid.h"

#include <cmath>

#include "Engine/SpriteCollection.h"

CWaveGrid::CWaveGrid()
    : m_Cols(0), m_Rows(0), m_TriangleCount(0), m_X0(0), m_Y0(0), m_Width(0), m_Height(0), m_pTexture(nullptr) {}

CWaveGrid::~CWaveGrid() { Release(); }

// Empties the vertex, index and weight buffers and zeroes the counts, so Render returns at once on
// a released grid. The texture pointer is only dropped, not released, because the collection owns
// it.
void CWaveGrid::Release() {
    m_Vertices.clear();
    m_Indices.clear();
    m_Weights.clear();
    m_Cols = m_Rows = m_TriangleCount = 0;
    m_pTexture = nullptr;
}

HRESULT CWaveGrid::Init(int32_t x0, int32_t y0, int32_t animation, int32_t frame, int32_t moduleIndex,
                        const SpriteCollection& collection, int32_t cols, int32_t rows) {
    // Release runs first, so every E_INVALIDARG return below leaves the grid empty rather than
    // half built.
    Release();
    // The 256 cap keeps every index within uint16_t: 256 x 256 = 65536 vertices, and the highest
    // index is 65535.
    if (cols < 2 || rows < 2 || cols > 256 || rows > 256) return E_INVALIDARG;
    const AnimationFrame* af = collection.FindFrame(animation, frame);
    if (!af || moduleIndex < 0 || moduleIndex >= af->moduleCount) return E_INVALIDARG;
    const int32_t fm = af->modules[moduleIndex];
    if (fm < 0 || fm >= static_cast<int32_t>(collection.m_FrameModules.size())) return E_INVALIDARG;
    const FrameModule* module = collection.m_FrameModules[static_cast<size_t>(fm)];
    if (module->image >= collection.m_Images.size()) return E_INVALIDARG;
    const SpriteImage* image = collection.m_Images[module->image];
    // The source image's own size, not the padded texture's.
    const float wi = static_cast<float>(image->info.Width), hi = static_cast<float>(image->info.Height);
    // At 1 pixel, the (wi - 1) and (hi - 1) divisors in the texture coordinates below would be
    // zero.
    if (wi < 2.0f || hi < 2.0f) return E_INVALIDARG;

    m_Cols = cols;
    m_Rows = rows;
    m_X0 = x0;
    m_Y0 = y0;
    m_Width = module->W;
    m_Height = module->H;
    m_pTexture = image->texture;
    const float w = static_cast<float>(module->W), h = static_cast<float>(module->H);
    const float mx = static_cast<float>(module->X), my = static_cast<float>(module->Y);
    // Weights start at 0, so no vertex sways until SetWeight gives it a weight.
    m_Vertices.resize(static_cast<size_t>(cols) * rows);
    m_Weights.assign(m_Vertices.size(), 0.0f);
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < cols; ++i) {
            D3DTLVERTEX& v = m_Vertices[static_cast<size_t>(i + j * cols)];
            // The module's width is spread evenly over cols - 1 gaps. With w = 100 and cols = 5,
            // vertex i sits at x0 + 25 i, and the last one lands exactly at x0 + 100.
            v.x = static_cast<float>(x0) + static_cast<float>(i) * w / static_cast<float>(cols - 1);
            v.y = static_cast<float>(y0) + static_cast<float>(j) * h / static_cast<float>(rows - 1);
            v.z = 0.0f;
            v.rhw = 1.0f;
            v.color = 0xFFFFFFFFu;
            v.u = (mx + 0.5f) / (wi - 1.0f) + static_cast<float>(i) * (w - 0.5f) / wi / static_cast<float>(cols - 1);
            v.v = (my + 0.5f) / (hi - 1.0f) + static_cast<float>(j) * (h - 0.5f) / hi / static_cast<float>(rows - 1);
        }
    // Cell (i, j) is stored at j * (cols - 1) + i, as two triangles.
    m_Indices.reserve(static_cast<size_t>(cols - 1) * (rows - 1) * 6);
    for (int32_t j = 0; j < rows - 1; ++j)
        for (int32_t i = 0; i < cols - 1; ++i) {
            // The two triangles of a cell share the diagonal from (i, j) to (i + 1, j + 1):
            // top-left, top-right, bottom-right, then top-left, bottom-right, bottom-left.
            const auto at = [cols](int32_t a, int32_t b) { return static_cast<uint16_t>(a + b * cols); };
            m_Indices.insert(m_Indices.end(),
                             {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    // There are two triangles per cell. A 3 x 3 grid has 4 cells, 8 triangles and 48 indices.
    m_TriangleCount = 2 * (cols - 1) * (rows - 1);
    return S_OK;
}

void CWaveGrid::SetWeight(int32_t i, int32_t j, float weight) {
    // Coordinates outside the grid are ignored. Before Init, or after Release, m_Cols is 0, so
    // every call returns here.
    if (i < 0 || j < 0 || i >= m_Cols || j >= m_Rows) return;
    m_Weights[static_cast<size_t>(i + j * m_Cols)] = weight;
}

void CWaveGrid::Render(IDirect3DDevice9* device, float t, const D3DXVECTOR2& amplitude) {
    if (!device || m_Vertices.empty()) return;
    // One offset pair per frame is shared by all vertices. Each vertex moves by its weight times
    // that pair: weight 0 stays put and weight 1 moves by the full amplitude.
    const float dx = amplitude.x * std::cos(2.0f * t), dy = amplitude.y * std::sin(t);
    for (int32_t j = 0; j < m_Rows; ++j)
        for (int32_t i = 0; i < m_Cols; ++i) {
            const size_t k = static_cast<size_t>(i + j * m_Cols);
            D3DTLVERTEX& v = m_Vertices[k];
            // Each position is rebuilt from the rest layout instead of being added to, so offsets
            // never pile up from frame to frame.
            v.x = static_cast<float>(m_X0) + static_cast<float>(i) * static_cast<float>(m_Width) /
                                                 static_cast<float>(m_Cols - 1) + m_Weights[k] * dx;
            v.y = static_cast<float>(m_Y0) + static_cast<float>(j) * static_cast<float>(m_Height) /
                                                 static_cast<float>(m_Rows - 1) + m_Weights[k] * dy;
        }
    device->SetTexture(0, m_pTexture);
    device->SetFVF(D3DFVF_TLVERTEX);
    // The vertices are pre-transformed (rhw 1), so they are drawn straight from memory in screen
    // pixels, with 16-bit indices.
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<uint32_t>(m_Vertices.size()),
                                   static_cast<uint32_t>(m_TriangleCount), m_Indices.data(), D3DFMT_INDEX16,
                                   m_Vertices.data(), sizeof(D3DTLVERTEX));
}
