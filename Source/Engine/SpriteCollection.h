// Sprite collections and animated sprites. A collection is read from a ".bsx"
// XML file: images, the rectangles cut from them (modules), modules placed
// into frames, frames timed into animation frames, and animations. Loading
// denormalises it so that drawing is a short chain of indexes: animation ->
// animation frame -> frame modules -> image. CSprite is a small value that
// plays one animation of a collection; every call passes the collection.
//
// Files by concern:
//   SpriteCollection.cpp  reading a file into the tables, the textures and
//                         device events, the geometry queries, CSprite
//   SpriteDraw.cpp        drawing frames through the shared sprite batch:
//                         one, clipped, tiled, or repeated along a segment
#pragma once

#include <vector>

#include "Engine/Common.h"
#include "Platform/D3D.h"

struct SpriteImage {
    IDirect3DTexture9* texture = nullptr;  // owned
    D3DXIMAGE_INFO info;                   // the file's own size
    WCHAR path[MAX_PATH] = {};
};

// A module placed in a frame. Frames name frame modules by index, so several
// frames may share one.
struct FrameModule {
    int32_t OX = 0, OY = 0;  // offset of the module's top-left from the frame origin
    uint32_t Flags = 0;      // stored only
    uint16_t image = 0;      // image index
    RECT src;                // source rectangle in image pixels
    int32_t X = 0, Y = 0, W = 0, H = 0;
};

struct SpritePoint {
    int32_t X = 0, Y = 0, Flags = 0;
};

// One timed step of an animation, with its own copy of its frame's data.
struct AnimationFrame {
    AnimationFrame() = default;
    ~AnimationFrame();
    AnimationFrame(const AnimationFrame&) = delete;
    AnimationFrame& operator=(const AnimationFrame&) = delete;

    int32_t DX = 0, DY = 0;  // displacement applied by an update that asks for it
    uint32_t Flags = 0;      // stored only
    int32_t Duration = 0;    // hundredths of a second
    IntRect bbox;
    int32_t pointCount = 0;
    SpritePoint* points = nullptr;
    uint8_t moduleCount = 0;
    int32_t* modules = nullptr;  // frame-module indexes, drawing order
    IntRect moduleBounds;        // the box around the placed modules
};

struct Animation {
    Animation() = default;
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    int32_t frameCount = 0;
    int32_t* frames = nullptr;  // animation-frame indexes, play order
    uint32_t Flags = 0;         // bit 0: loops
    WCHAR name[256] = {};
    uint32_t id = 0;  // id hash of the name; 0 when the name is empty
};

constexpr uint32_t ANIM_FLAG_LOOP = 1;

class SpriteCollection {
public:
    SpriteCollection();
    ~SpriteCollection();
    SpriteCollection(const SpriteCollection&) = delete;
    SpriteCollection& operator=(const SpriteCollection&) = delete;

    // 0 on success or when this file is loaded already; E_FAIL when the file
    // cannot be parsed, carries the wrong version or holds an index outside
    // its tables; the texture loader's result when an image fails.
    HRESULT loadSpriteXML(const WCHAR* path);
    // Releases every texture and frees the tables; the device stays known.
    void Clear();

    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    // First animation whose id equals the name's id hash, or -1.
    int32_t GetAnimIdx(const WCHAR* name) const;
    // Queries outside the tables answer empty: 0 frames, an empty rectangle,
    // 0 points, E_FAIL with a zeroed point.
    int32_t GetAnimFrameCount(int32_t animation) const;
    IntRect GetFrameRect(int32_t animation, int32_t frame) const;
    int32_t GetPointCount(int32_t animation, int32_t frame) const;
    HRESULT GetPoint(int32_t animation, int32_t frame, int32_t i, SpritePoint* out) const;

    int32_t GetAnimCount() const { return static_cast<int32_t>(m_Animations.size()); }
    // The animation frame shown at (animation, frame), or null outside the tables.
    const AnimationFrame* FindFrame(int32_t animation, int32_t frame) const;

    bool m_Loaded;
    WCHAR m_Path[MAX_PATH];
    std::vector<SpriteImage*> m_Images;
    std::vector<FrameModule*> m_FrameModules;
    std::vector<AnimationFrame*> m_AnimFrames;
    std::vector<Animation*> m_Animations;
    IDirect3DDevice9* m_Device;

private:
    HRESULT CreateTexture(SpriteImage* image);
    // Once per loaded set, with every image made: a warning naming the
    // frames whose modules reach outside their image (count and the first).
    void ReportFramesOutsideImages();
    bool m_RegionsTold;
};

class CSprite {
public:
    CSprite();
    CSprite(int32_t animation, float x, float y);
    CSprite(int32_t animation, float x, float y, int32_t frame, uint32_t colour);

    // Plays on by dt seconds (at most one frame per call): 1 playing, 2 frame
    // advanced, 3 ended (for good), 4 looped to the first frame.
    int32_t Update(const SpriteCollection& collection, float dt, bool move);
    void Render(const SpriteCollection& collection);
    void RenderClipped(const SpriteCollection& collection, const RECT& clip);
    void RenderClipped(const SpriteCollection& collection, int32_t x, int32_t y, int32_t w, int32_t h);
    // Fills w x h (the frame's own size where not positive) with copies of the
    // current frame, stepping by its module bounds.
    void RenderTiled(const SpriteCollection& collection, int32_t w, int32_t h);
    // The frame repeated along the segment from (x1, y1) to (x2, y2).
    void RenderAlongSegment(const SpriteCollection& collection, float x1, float y1, float x2, float y2);

    int32_t animation;
    float x, y;
    float time;
    int32_t frame;
    int32_t state;  // 0 new, 1 playing, 2 advanced, 3 ended, 4 looped
    uint32_t colour;
};

constexpr int32_t SPRITE_NEW = 0;
constexpr int32_t SPRITE_PLAYING = 1;
constexpr int32_t SPRITE_ADVANCED = 2;
constexpr int32_t SPRITE_ENDED = 3;
constexpr int32_t SPRITE_LOOPED = 4;

// One frame of an animation at (x, y), like CSprite::Render.
void DrawSpriteFrame(const SpriteCollection& collection, float x, float y, int32_t animation, int32_t frame,
                     uint32_t colour);
