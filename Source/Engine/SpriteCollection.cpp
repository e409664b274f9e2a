// SpriteCollection: reading a ".bsx" file into its tables, the textures and
// device events, the geometry queries; CSprite's construction and update.
// Drawing lives in SpriteDraw.cpp.
#include "Engine/SpriteCollection.h"

#include <algorithm>
#include <pugixml.hpp>
#include <string>

#include "Engine/ErrorLog.h"
#include "Engine/XmlFile.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

// Reads a sprite set's XML into the tables that drawing and the queries use, and keeps its images'
// textures in step with the Direct3D device. Loading goes section by section: modules, then frame
// modules copying a module's rectangle, then frames, then animation frames copying a frame's
// modules and points, then animations listing animation frames. Each section's indexes are checked
// against the table built before it, and any bad index refuses the whole file. Images become
// textures only after every check passes and only while a device is set, and the device events
// create and release them. CSprite advances through an animation's frames by looking each one up
// with FindFrame.
const char* kSource = "Source\\Engine\\SpriteCollection";

// The temporary tables that exist only while a file is read.
struct ModuleRec {
    // These are the rectangle in the image atlas and its image. The table lives only until the
    // frame modules have copied it.
    int32_t X, Y, W, H;
    int32_t image;
};
// Holds a frame's bounds, frame-module indexes and points until the animation frames copy them.
struct FrameRec {
    IntRect bbox;
    std::vector<int32_t> modules;
    std::vector<SpritePoint> points;
};

// Counts every child element, whatever its name, so an animation's frame array can be sized before
// it is filled.
size_t CountElements(pugi::xml_node section) {
    size_t n = 0;
    ForEachElement(section, [&](pugi::xml_node) { ++n; });
    return n;
}

// A negative index is never in the table. The unsigned comparison handles size_t, so for size 3,
// index 3 is out and index 2 is in.
bool InTable(int64_t i, size_t size) { return i >= 0 && static_cast<uint64_t>(i) < size; }

// Pixel coordinates, sizes, offsets and moves of a set are held to this
// magnitude (sixteen times the largest atlas), so that the sums the tables
// and the drawing make of them (a module's far edge, a frame's bounds, a
// tile's place) cannot overflow.
constexpr int32_t kMaxSpriteCoordinate = 1 << 16;

}  // namespace

// Both arrays stay null for a frame with no modules or points, and delete[] of null does nothing.
AnimationFrame::~AnimationFrame() {
    delete[] points;
    delete[] modules;
}

Animation::~Animation() { delete[] frames; }

SpriteCollection::SpriteCollection() : m_Loaded(false), m_Path{}, m_Device(nullptr), m_RegionsTold(false) {}

SpriteCollection::~SpriteCollection() { Clear(); }

// Also resets m_Path and the region report, so loading the same file again reads it afresh and
// reports again.
void SpriteCollection::Clear() {
    for (SpriteImage* img : m_Images) {
        if (img->texture) img->texture->Release();
        delete img;
    }
    m_Images.clear();
    for (FrameModule* fm : m_FrameModules) delete fm;
    m_FrameModules.clear();
    for (AnimationFrame* af : m_AnimFrames) delete af;
    m_AnimFrames.clear();
    for (Animation* a : m_Animations) delete a;
    m_Animations.clear();
    m_Loaded = false;
    m_RegionsTold = false;
    m_Path[0] = 0;
}

// Releases any old texture first, so re-creating textures on a new device does not leak. It also
// refills info, whose width and height ReportFramesOutsideImages checks against.
HRESULT SpriteCollection::CreateTexture(SpriteImage* image) {
    if (image->texture) {
        image->texture->Release();
        image->texture = nullptr;
    }
    return D3DXCreateTextureFromFileEx(m_Device, image->path, &image->info, &image->texture);
}

// If the same path (compared case-insensitively) is already loaded, the call returns S_OK without
// reading the file again. A different path clears the old set first.
HRESULT SpriteCollection::loadSpriteXML(const WCHAR* path) {
    if (m_Loaded) {
        if (WStrNICmp(m_Path, path, MAX_PATH) == 0) return S_OK;
        Clear();
    }
    StringCchCopyW(m_Path, MAX_PATH, path);

    pugi::xml_document doc;
    pugi::xml_node root = OpenSpriteSetXml(m_Path, doc, kSource, u"Sprites", 46, 53);
    if (!root) return E_FAIL;

    size_t imageCount = 0;
    // Images are counted first because modules refer to them by index. The SpriteImage objects are
    // built only once every check has passed.
    for (pugi::xml_node n = root.child("Image"); n; n = n.next_sibling("Image")) ++imageCount;

    // Every index the file gives is checked against its table before it is
    // used; a file that breaks one is refused whole.
    bool bad = false;
    // Only the first bad index is reported, but every one sets bad.
    auto badIndex = [&](const char16_t* what, int64_t index) {
        if (!bad)
            ReportError(REPORT_WARNING, kSource, __LINE__, u"SpriteCollection XML bad %s %d:%s\n", what,
                        static_cast<int32_t>(index), m_Path);
        bad = true;
    };

    // A coordinate out of range is clamped, and told once for the file.
    XmlClamp clamp(kSource, __LINE__, u"SpriteCollection", m_Path);
    auto coordinate = [&](pugi::xml_node n, const char* name) {
        return clamp(n.attribute(name), kMaxSpriteCoordinate);
    };

    std::vector<ModuleRec> modules;
    ForEachElement(root.child("Modules"), [&](pugi::xml_node n) {
        ModuleRec m{coordinate(n, "X"), coordinate(n, "Y"), coordinate(n, "W"), coordinate(n, "H"),
                    n.attribute("ImageIdx").as_int()};
        // The index is checked as the 16-bit value that FrameModule keeps.
        if (!InTable(static_cast<uint16_t>(m.image), imageCount)) badIndex(u"ImageIdx", m.image);
        modules.push_back(m);
    });

    // The source rectangle runs from X,Y to X+W,Y+H, so X 10 and W 20 give left 10 and right 30. A
    // bad ModuleIdx still adds an entry, which keeps the later indexes in place.
    ForEachElement(root.child("FrameModules"), [&](pugi::xml_node n) {
        int32_t idx = n.attribute("ModuleIdx").as_int();
        FrameModule* fm = new FrameModule();
        fm->OX = coordinate(n, "OX");
        fm->OY = coordinate(n, "OY");
        fm->Flags = n.attribute("Flags").as_uint();
        if (InTable(idx, modules.size())) {
            const ModuleRec& m = modules[idx];
            fm->image = static_cast<uint16_t>(m.image);
            fm->X = m.X;
            fm->Y = m.Y;
            fm->W = m.W;
            fm->H = m.H;
            fm->src.left = m.X;
            fm->src.top = m.Y;
            fm->src.right = m.X + m.W;
            fm->src.bottom = m.Y + m.H;
        } else {
            badIndex(u"ModuleIdx", idx);
        }
        m_FrameModules.push_back(fm);
    });
    // Every FrameModule now holds its own copy of its module's rectangle.
    modules.clear();

    std::vector<FrameRec> frames;
    ForEachElement(root.child("Frames"), [&](pugi::xml_node n) {
        FrameRec f;
        f.bbox =
            IntRect(coordinate(n, "BBoxX"), coordinate(n, "BBoxY"), coordinate(n, "BBoxW"), coordinate(n, "BBoxH"));
        ForEachElement(n.child("FModules"), [&](pugi::xml_node m) {
            int32_t idx = m.attribute("Idx").as_int();
            if (!InTable(idx, m_FrameModules.size())) badIndex(u"frame module", idx);
            f.modules.push_back(idx);
        });
        // The count is checked because AnimationFrame holds it in 8 bits, where 256 modules would
        // become 0.
        if (f.modules.size() > 255) badIndex(u"frame module count", static_cast<int64_t>(f.modules.size()));
        ForEachElement(n.child("Points"), [&](pugi::xml_node p) {
            f.points.push_back({coordinate(p, "X"), coordinate(p, "Y"), p.attribute("Flags").as_int()});
        });
        frames.push_back(std::move(f));
    });

    // Frames are copied only while the file is still good. A bad file may hold frame-module
    // indexes that the bounds loop would read out of the table.
    ForEachElement(root.child("AnimationFrames"), [&](pugi::xml_node n) {
        int32_t idx = n.attribute("FrameIdx").as_int();
        AnimationFrame* af = new AnimationFrame();
        af->Duration = n.attribute("Duration").as_int();
        af->DX = coordinate(n, "DX");
        af->DY = coordinate(n, "DY");
        af->Flags = n.attribute("Flags").as_uint();
        // These starting values are overwritten by any module. With no modules at all,
        // moduleBounds comes out as 100000,100000 with size -200000 × -200000.
        int32_t left = 100000, top = 100000, right = -100000, bottom = -100000;
        if (InTable(idx, frames.size()) && !bad) {
            const FrameRec& f = frames[idx];
            af->bbox = f.bbox;
            af->moduleCount = static_cast<uint8_t>(f.modules.size());
            if (af->moduleCount) {
                af->modules = new int32_t[af->moduleCount];
                std::copy(f.modules.begin(), f.modules.begin() + af->moduleCount, af->modules);
            }
            af->pointCount = static_cast<int32_t>(f.points.size());
            if (af->pointCount) {
                af->points = new SpritePoint[af->pointCount];
                std::copy(f.points.begin(), f.points.end(), af->points);
            }
            // Computes the union of the placed modules. For example, OX -5 with W 10 and OX 3 with
            // W 4 give left -5 and right 7, a width of 12.
            for (int32_t i = 0; i < af->moduleCount; ++i) {
                const FrameModule* fm = m_FrameModules[af->modules[i]];
                left = std::min(left, fm->OX);
                top = std::min(top, fm->OY);
                right = std::max(right, fm->OX + fm->W);
                bottom = std::max(bottom, fm->OY + fm->H);
            }
        } else if (!InTable(idx, frames.size())) {
            badIndex(u"FrameIdx", idx);
        }
        af->moduleBounds = IntRect(left, top, right - left, bottom - top);
        m_AnimFrames.push_back(af);
    });
    frames.clear();

    ForEachElement(root.child("Animations"), [&](pugi::xml_node n) {
        Animation* a = new Animation();
        std::u16string id = Utf8ToUtf16(n.attribute("ID").value());
        // An animation with an empty ID is kept but cannot be found by name through GetAnimIdx.
        if (id.empty()) {
            ReportError(REPORT_WARNING, kSource, 226, u"Animation ID empty in file: %s", m_Path);
        } else {
            StringCchCopyNW(a->name, 256, id.c_str(), 255);
            a->id = HashStringW(a->name);
        }
        a->Flags = n.attribute("Flags").as_uint();
        // The fill loop below walks the same children that were counted here, so k stays within
        // frameCount.
        a->frameCount = static_cast<int32_t>(CountElements(n));
        if (a->frameCount > 0) {
            a->frames = new int32_t[a->frameCount];
            int32_t k = 0;
            ForEachElement(n, [&](pugi::xml_node f) {
                int32_t idx = f.attribute("Idx").as_int();
                if (!InTable(idx, m_AnimFrames.size())) badIndex(u"animation frame", idx);
                a->frames[k++] = idx;
            });
        } else {
            // The index reported is this animation's own position, because it is not yet in the
            // table.
            badIndex(u"frame count of animation", static_cast<int64_t>(m_Animations.size()));
        }
        m_Animations.push_back(a);
    });

    // After a refusal the path is kept, but m_Loaded stays false, so a later load of the same path
    // reads the file again.
    if (bad) {
        Clear();
        StringCchCopyW(m_Path, MAX_PATH, path);
        return E_FAIL;
    }

    // The images lie beside the XML file.
    for (pugi::xml_node n = root.child("Image"); n; n = n.next_sibling("Image")) {
        // Each image is added to the table before its path is built, so Clear frees it if the path
        // fails.
        SpriteImage* img = new SpriteImage();
        std::u16string file = Utf8ToUtf16(n.text().get());
        m_Images.push_back(img);
        if (!ContentPathBeside(img->path, MAX_PATH, m_Path, file.c_str())) {
            Clear();
            return E_FAIL;
        }
        // Without a device, textures wait for OnCreateDevice.
        if (m_Device) {
            HRESULT hr = CreateTexture(img);
            if (FAILED(hr)) {
                WriteErrorLogW(u"SpriteCollection::loadSpriteXML->createTextures\n%s: %s\n", img->path,
                               GetImageLoadFailure().c_str());
                Clear();
                return hr;
            }
        }
    }

    // The check needs the texture sizes, so without a device it waits for OnCreateDevice.
    if (m_Device) ReportFramesOutsideImages();
    m_Loaded = true;
    return S_OK;
}

// Runs once per load. Only the modules that animations reach are checked, and a frame counts once,
// at its first module outside its image. For example, in a 64×64 image a module at X 60 with W 8
// ends at 68 and counts. The first three frames are described, and any more are shown as "...".
void SpriteCollection::ReportFramesOutsideImages() {
    if (m_RegionsTold) return;
    m_RegionsTold = true;
    int32_t count = 0;
    std::u16string first;
    for (size_t a = 0; a < m_Animations.size(); ++a) {
        const Animation& anim = *m_Animations[a];
        for (int32_t f = 0; f < anim.frameCount; ++f) {
            const AnimationFrame& af = *m_AnimFrames[anim.frames[f]];
            for (int32_t i = 0; i < af.moduleCount; ++i) {
                const FrameModule& fm = *m_FrameModules[af.modules[i]];
                const D3DXIMAGE_INFO& info = m_Images[fm.image]->info;
                const RECT& r = fm.src;
                if (r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
                    r.right <= static_cast<int64_t>(info.Width) && r.bottom <= static_cast<int64_t>(info.Height))
                    continue;
                if (++count <= 3) {
                    WCHAR one[128];
                    StringCchPrintfW(one, 128, u"%sanimation %d frame %d: %d,%d %dx%d in image %d of %ux%u",
                                     first.empty() ? u"" : u"; ", static_cast<int32_t>(a), f, fm.X, fm.Y, fm.W, fm.H,
                                     static_cast<int32_t>(fm.image), info.Width, info.Height);
                    first += one;
                }
                break;  // one count per frame
            }
        }
    }
    if (count > 0)
        ReportError(REPORT_WARNING, kSource, __LINE__,
                    u"Sprite set %s: %d frames cut pixels from outside their image, which draw nothing there (%s%s)\n",
                    m_Path, count, first.c_str(), count > 3 ? u"; ..." : u"");
}

// The first texture that fails is reported as critical, and the textures made before it are kept.
// The region report covers a set that was loaded before any device existed.
HRESULT SpriteCollection::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC*) {
    m_Device = device;
    for (SpriteImage* img : m_Images) {
        HRESULT hr = CreateTexture(img);
        if (FAILED(hr)) {
            WCHAR text[512];
            StringCchPrintfW(text, 512, u"SpriteCollection::OnCreateDevice->createTextures\n%s: %s\n", img->path,
                             GetImageLoadFailure().c_str());
            ReportError(REPORT_CRITICAL, kSource, 486, u"%s", text);
            return hr;
        }
    }
    if (m_Loaded) ReportFramesOutsideImages();
    return S_OK;
}

// Only the device pointer changes here; textures are neither released nor re-created.
HRESULT SpriteCollection::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC*) {
    m_Device = device;
    return S_OK;
}

// Textures are kept here. They are released only by OnDestroyDevice or Clear.
HRESULT SpriteCollection::OnLostDevice() {
    m_Device = nullptr;
    return S_OK;
}

// The SpriteImage entries, with their paths, stay in place so OnCreateDevice can build the
// textures again.
HRESULT SpriteCollection::OnDestroyDevice() {
    m_Device = nullptr;
    for (SpriteImage* img : m_Images) {
        if (img->texture) img->texture->Release();
        img->texture = nullptr;
    }
    return S_OK;
}

// Compares hashes only, so the lowest index whose hash matches wins. Returns -1 when no animation
// matches.
int32_t SpriteCollection::GetAnimIdx(const WCHAR* name) const {
    uint32_t id = HashStringW(name);
    for (size_t i = 0; i < m_Animations.size(); ++i)
        if (m_Animations[i]->id == id) return static_cast<int32_t>(i);
    return -1;
}

// Checks the animation, the frame's position in it and the stored frame index, and returns null if
// any of them is out of range.
const AnimationFrame* SpriteCollection::FindFrame(int32_t animation, int32_t frame) const {
    if (!InTable(animation, m_Animations.size())) return nullptr;
    const Animation* a = m_Animations[animation];
    if (frame < 0 || frame >= a->frameCount) return nullptr;
    int32_t idx = a->frames[frame];
    if (!InTable(idx, m_AnimFrames.size())) return nullptr;
    return m_AnimFrames[idx];
}

int32_t SpriteCollection::GetAnimFrameCount(int32_t animation) const {
    if (!InTable(animation, m_Animations.size())) return 0;
    return m_Animations[animation]->frameCount;
}

IntRect SpriteCollection::GetFrameRect(int32_t animation, int32_t frame) const {
    const AnimationFrame* af = FindFrame(animation, frame);
    return af ? af->bbox : IntRect();
}

int32_t SpriteCollection::GetPointCount(int32_t animation, int32_t frame) const {
    const AnimationFrame* af = FindFrame(animation, frame);
    return af ? af->pointCount : 0;
}

// On failure, *out is reset to a default point, so the caller never reads a stale one.
HRESULT SpriteCollection::GetPoint(int32_t animation, int32_t frame, int32_t i, SpritePoint* out) const {
    const AnimationFrame* af = FindFrame(animation, frame);
    if (!af || i < 0 || i >= af->pointCount) {
        if (out) *out = SpritePoint();
        return E_FAIL;
    }
    if (out) *out = af->points[i];
    return S_OK;
}

// ---------------------------------------------------------------------------
CSprite::CSprite() : CSprite(0, 0.0f, 0.0f) {}

CSprite::CSprite(int32_t animation_, float x_, float y_) : CSprite(animation_, x_, y_, 0, 0xFFFFFFFFu) {}

CSprite::CSprite(int32_t animation_, float x_, float y_, int32_t frame_, uint32_t colour_)
    : animation(animation_), x(x_), y(y_), time(0.0f), frame(frame_), state(SPRITE_NEW), colour(colour_) {}

// Advances at most one frame per call, carries the leftover time forward, and returns the new
// state. Once the sprite has ended, later calls return at once.
int32_t CSprite::Update(const SpriteCollection& collection, float dt, bool move) {
    if (state == SPRITE_ENDED) return SPRITE_ENDED;
    const AnimationFrame* f = collection.FindFrame(animation, frame);
    // Nothing to play (the collection is empty or the sprite points outside
    // it): the sprite counts as ended.
    if (!f) return state = SPRITE_ENDED;
    time += dt;
    state = SPRITE_PLAYING;
    // Duration is in hundredths of a second. For example, Duration 10 is 0.1 s, so a 0.25 s dt
    // advances one frame and leaves 0.15 s.
    double duration = f->Duration / 100.0;
    if (static_cast<double>(time) >= duration) {
        state = SPRITE_ADVANCED;
        if (move) {
            x += static_cast<float>(f->DX);
            y += static_cast<float>(f->DY);
        }
        time = static_cast<float>(time - duration);
        ++frame;
        // FindFrame has already checked the animation index, so it is used directly here.
        const Animation* a = collection.m_Animations[animation];
        if (frame >= a->frameCount) {
            if (a->Flags & ANIM_FLAG_LOOP) {
                frame = 0;
                state = SPRITE_LOOPED;
            } else {
                // A sprite that does not loop stays on its last frame.
                frame = a->frameCount - 1;
                state = SPRITE_ENDED;
            }
        }
    }
    return state;
}
