// The sprite-set model: checks, atlas packing and the .bsx writer.
#include "SpriteSet.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <tuple>

#include "Xml.h"

namespace gen {

namespace {

// Returns an ASCII lower-cased copy. The cast to unsigned char keeps bytes above 127 from reaching
// std::tolower as negative values. Write uses it so that animation ids differing only in case
// count as duplicates.
std::string Lower(const std::string& s) {
    std::string o = s;
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

}  // namespace

// Sheet 0 exists from construction, so AddPicture's default sheet index is always valid. An
// unnamed first sheet takes the .bsx path as its name.
SpriteSet::SpriteSet(std::string relPath, AtlasOptions sheet0) : m_Path(std::move(relPath)) {
    if (sheet0.name.empty()) sheet0.name = m_Path;
    m_Sheets.push_back(std::move(sheet0));
}

// Every check in this class fails through here with the set's path as a prefix. Error is
// [[noreturn]], so code after a failed check never runs.
void SpriteSet::Error(const std::string& what) const { Fail("sprite set " + m_Path + ": " + what); }

int SpriteSet::AddSheet(AtlasOptions options) {
    // The default name carries the index the sheet is about to get. For example, the first
    // AddSheet after construction yields "<path> sheet 1".
    if (options.name.empty()) options.name = m_Path + " sheet " + std::to_string(m_Sheets.size());
    m_Sheets.push_back(std::move(options));
    return static_cast<int>(m_Sheets.size()) - 1;
}

int SpriteSet::AddPicture(const Image& img, int sheet, bool extrude) {
    if (sheet < 0 || sheet >= static_cast<int>(m_Sheets.size())) Error("no sheet " + std::to_string(sheet));
    if (img.Empty()) Error("empty picture");
    // An empty window ({} with w == 0) marks the picture as used whole. Picture indices are shared
    // with AddOwnImage, and each picture becomes one module.
    m_Pictures.push_back({img, sheet, extrude, {}});
    return static_cast<int>(m_Pictures.size()) - 1;
}

int SpriteSet::AddWindowedPicture(const Image& img, Box window, int sheet) {
    // The window must lie wholly inside the image. For a 64x64 image, {8, 8, 48, 48} passes (8 +
    // 48 = 56 <= 64), but {20, 0, 48, 10} fails (20 + 48 = 68 > 64). Windowed pictures are never
    // extruded.
    if (window.w <= 0 || window.h <= 0 || window.x < 0 || window.y < 0 || window.x + window.w > img.w ||
        window.y + window.h > img.h)
        Error("a picture's window outside the picture");
    const int p = AddPicture(img, sheet, false);
    m_Pictures[p].window = window;
    return p;
}

int SpriteSet::PictureWidth(int picture) const {
    const Picture& p = m_Pictures.at(picture);
    // window.w > 0 is the marker for a windowed picture, so PictureHeight below tests w as well,
    // not h.
    return p.window.w > 0 ? p.window.w : p.img.w;
}

int SpriteSet::PictureHeight(int picture) const {
    const Picture& p = m_Pictures.at(picture);
    return p.window.w > 0 ? p.window.h : p.img.h;
}

int SpriteSet::AddOwnImage(const Image& img) {
    // Sheet -1 keeps the picture out of every atlas. The 1..1024 limit matches the page limit
    // Write enforces on packed pages.
    if (img.Empty() || img.w > 1024 || img.h > 1024) Error("own image must be 1..1024 on each side");
    m_Pictures.push_back({img, -1, false, {}});
    return static_cast<int>(m_Pictures.size()) - 1;
}

void SpriteSet::SetBand(int sheet, const Image& img) {
    if (sheet < 0 || sheet >= static_cast<int>(m_Sheets.size())) Error("no sheet " + std::to_string(sheet));
    // Only the height is checked here. The band's width is checked in Write against the sheet's
    // first page, which does not exist until packing.
    if (img.Empty() || img.h > m_Sheets[sheet].reserveTop) Error("a band taller than the rows its sheet reserves");
    m_Bands.emplace_back(sheet, img);
}

int SpriteSet::AddFrame(FrameDef frame) {
    // Nothing is validated here; Write checks each part's picture index and the 255-part limit.
    m_Frames.push_back(std::move(frame));
    return static_cast<int>(m_Frames.size()) - 1;
}

int SpriteSet::FramePicture(int picture, int ox, int oy) {
    FrameDef f;
    f.parts.push_back({picture, ox, oy});
    f.bbox = Box{ox, oy, PictureWidth(picture), PictureHeight(picture)};
    return AddFrame(std::move(f));
}

int SpriteSet::FrameCentered(int picture) {
    // The offsets truncate toward zero. For a 33x20 picture this gives (-16, -10), so the box is
    // {-16, -10, 33, 20}.
    return FramePicture(picture, -PictureWidth(picture) / 2, -PictureHeight(picture) / 2);
}

int SpriteSet::FrameBox(Box bbox) {
    FrameDef f;
    // A frame with an explicit box and no parts; Write emits it with an empty FModules list.
    f.bbox = bbox;
    return AddFrame(std::move(f));
}

void SpriteSet::SetAnimation(int index, const std::string& id, std::vector<Step> steps, uint32_t flags) {
    if (index < 0) Error("negative animation index");
    // Growing the vector leaves empty slots below index. For example, SetAnimation(3, ...) on an
    // empty set leaves 0..2 empty until Write fills them with placeholders.
    if (index >= static_cast<int>(m_Animations.size())) m_Animations.resize(index + 1);
    if (m_Animations[index]) Error("animation " + std::to_string(index) + " set twice");
    m_Animations[index] = Anim{id, std::move(steps), flags};
}

void SpriteSet::Require(std::vector<Requirement> table) {
    // Requirements accumulate across calls and are only checked in Write, after gaps are filled.
    m_Required.insert(m_Required.end(), table.begin(), table.end());
}

// Write runs in a fixed order: fill gaps, validate, pack the sheets, write the PNGs, share equal
// records, then emit the XML. Validation dereferences every animation, so the gaps must be filled
// first.
void SpriteSet::Write(Context& ctx) {
    // Gaps become invisible one-frame placeholders.
    int placeholderFrame = -1;
    for (size_t i = 0; i < m_Animations.size(); ++i) {
        if (m_Animations[i]) continue;
        // One 1x1 picture on sheet 0 and one frame are created on the first gap only; every later
        // gap reuses that frame.
        if (placeholderFrame < 0) placeholderFrame = FramePicture(AddPicture(Image(1, 1), 0), 0, 0);
        // When the path has no '/', npos + 1 wraps to 0 and the whole path is used. For
        // "Data/levels/tiles1.bsx", a gap at index 2 becomes "TILES1_UNUSED_2" with one
        // 10-hundredths step.
        std::string stem = m_Path.substr(m_Path.find_last_of('/') + 1);
        stem = stem.substr(0, stem.find('.'));
        for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        m_Animations[i] = Anim{stem + "_UNUSED_" + std::to_string(i), {{placeholderFrame, 10}}, 0};
    }

    // Checks.
    std::set<std::string> ids;
    for (size_t i = 0; i < m_Animations.size(); ++i) {
        const Anim& a = *m_Animations[i];
        const std::string where = "animation " + std::to_string(i) + " (" + a.id + ")";
        if (a.id.empty()) Error(where + ": empty id");
        // Ids are compared lower-cased, so "Walk" and "WALK" collide.
        if (!ids.insert(Lower(a.id)).second) Error(where + ": duplicate id");
        if (a.steps.empty()) Error(where + ": no frames");
        for (const Step& s : a.steps)
            if (s.frame < 0 || s.frame >= static_cast<int>(m_Frames.size())) Error(where + ": bad frame index");
    }
    for (size_t i = 0; i < m_Frames.size(); ++i) {
        if (m_Frames[i].parts.size() > 255) Error("frame " + std::to_string(i) + ": more than 255 parts");
        for (const Part& p : m_Frames[i].parts)
            if (p.picture < 0 || p.picture >= static_cast<int>(m_Pictures.size()))
                Error("frame " + std::to_string(i) + ": bad picture index");
    }
    for (const Requirement& r : m_Required) {
        // The index is checked against the count after gap filling, so a requirement on a gap is
        // met by its one-frame placeholder.
        if (r.animation >= static_cast<int>(m_Animations.size()))
            Error("missing animation " + std::to_string(r.animation) + " (" + r.role + ")");
        if (static_cast<int>(m_Animations[r.animation]->steps.size()) < r.minFrames)
            Error("animation " + std::to_string(r.animation) + " (" + r.role + ") needs " +
                  std::to_string(r.minFrames) + " frames");
    }

    // Pack every sheet; own images follow the sheets' pages.
    struct ModuleRec {
        int image, x, y, w, h;
    };
    // Modules are indexed like m_Pictures: one per picture, in picture order.
    std::vector<ModuleRec> modules(m_Pictures.size());
    m_BandedPages.clear();
    // images keeps pointers into m_BandedPages, and the reserve keeps push_back from reallocating
    // and moving those copies.
    m_BandedPages.reserve(m_Bands.size());  // pointers into it are kept below
    std::vector<const Image*> images;
    std::vector<Atlas> atlases;
    // The reserve serves the same purpose: images points at pages owned by these Atlas objects,
    // which must not move.
    atlases.reserve(m_Sheets.size());
    for (size_t s = 0; s < m_Sheets.size(); ++s) {
        atlases.emplace_back(m_Sheets[s]);
        std::vector<int> members;
        for (size_t p = 0; p < m_Pictures.size(); ++p)
            if (m_Pictures[p].sheet == static_cast<int>(s)) {
                atlases.back().Add(m_Pictures[p].img, m_Pictures[p].extrude);
                members.push_back(static_cast<int>(p));
            }
        // A sheet with no pictures yields no page, and any band set for it is skipped.
        if (members.empty()) continue;
        atlases.back().Pack();
        // base is the index of this sheet's first page in the output image list.
        const int base = static_cast<int>(images.size());
        for (const Image& page : atlases.back().Pages()) {
            if (page.w > 1024 || page.h > 1024) Error("an image larger than 1024");
            images.push_back(&page);
        }
        // Each band is drawn into a copy of the first page, and images[base] is redirected to that
        // copy; the atlas page itself stays unchanged.
        for (const auto& [sheet, band] : m_Bands)
            if (sheet == static_cast<int>(s)) {
                if (band.w > images[base]->w) Error("a band wider than its page");
                m_BandedPages.push_back(*images[base]);
                m_BandedPages.back().Blit(band, 0, 0);
                images[base] = &m_BandedPages.back();
            }
        for (size_t k = 0; k < members.size(); ++k) {
            // Place(k) is the k-th picture added to this atlas, which is members[k] because both
            // were filled in the same loop. A window shifts the module into the packed rectangle:
            // a place at (100, 40) with window {8, 8, 48, 48} gives the module (108, 48, 48, 48).
            const AtlasPlace& pl = atlases.back().Place(static_cast<int>(k));
            const Box& win = m_Pictures[members[k]].window;
            if (win.w > 0)
                modules[members[k]] = {base + pl.page, pl.x + win.x, pl.y + win.y, win.w, win.h};
            else
                modules[members[k]] = {base + pl.page, pl.x, pl.y, pl.w, pl.h};
        }
    }
    // Own images come after every sheet's pages, and each gets an image index of its own.
    for (size_t p = 0; p < m_Pictures.size(); ++p)
        if (m_Pictures[p].sheet < 0) {
            modules[p] = {static_cast<int>(images.size()), 0, 0, m_Pictures[p].img.w, m_Pictures[p].img.h};
            images.push_back(&m_Pictures[p].img);
        }

    const std::string folder = m_Path.substr(0, m_Path.find_last_of('/') + 1);
    std::string stem = m_Path.substr(folder.size());
    stem = stem.substr(0, stem.rfind('.'));
    std::vector<std::string> imageNames;
    for (size_t i = 0; i < images.size(); ++i) {
        // A single image is named stem.png; several are named stem_0.png, stem_1.png and so on.
        // The XML lists names relative to the .bsx folder.
        std::string name = images.size() == 1 ? stem + ".png" : stem + "_" + std::to_string(i) + ".png";
        ctx.Write(folder + name, EncodePng(*images[i]));
        imageNames.push_back(name);
    }

    // Frame modules and animation frames are shared where they are equal.
    std::map<std::tuple<int, int, int, uint32_t>, int> fmIndex;
    std::vector<std::tuple<int, int, int, uint32_t>> frameModules;
    std::vector<std::vector<int>> frameParts(m_Frames.size());
    for (size_t f = 0; f < m_Frames.size(); ++f)
        for (const Part& p : m_Frames[f].parts) {
            // Parts equal in picture, offset and flags share one frame module; indices follow
            // first appearance. Because modules are one per picture, the picture index is also the
            // ModuleIdx written below.
            auto key = std::make_tuple(p.picture, p.ox, p.oy, p.flags);
            auto [it, added] = fmIndex.emplace(key, static_cast<int>(frameModules.size()));
            if (added) frameModules.push_back(key);
            frameParts[f].push_back(it->second);
        }
    std::map<std::tuple<int, int, int, int, uint32_t>, int> afIndex;
    std::vector<Step> animFrames;
    std::vector<std::vector<int>> animSteps(m_Animations.size());
    for (size_t a = 0; a < m_Animations.size(); ++a)
        for (const Step& s : m_Animations[a]->steps) {
            // The key covers every Step field, so a shared entry is identical to each step it
            // stands for.
            auto key = std::make_tuple(s.frame, s.duration, s.dx, s.dy, s.flags);
            auto [it, added] = afIndex.emplace(key, static_cast<int>(animFrames.size()));
            if (added) animFrames.push_back(s);
            animSteps[a].push_back(it->second);
        }

    gen::Xml x;
    // Sections appear in dependency order: each one's indices refer to entries of an earlier
    // section.
    x.Open("SpriteCollection").Attr("Version", "2.0");
    for (const std::string& name : imageNames) x.Leaf("Image", name);
    x.Open("Modules");
    for (const ModuleRec& m : modules)
        x.Open("M").Attr("X", m.x).Attr("Y", m.y).Attr("W", m.w).Attr("H", m.h).Attr("ImageIdx", m.image).Close();
    x.Close();
    x.Open("FrameModules");
    for (const auto& [pic, ox, oy, flags] : frameModules)
        x.Open("FM").Attr("ModuleIdx", pic).Attr("OX", ox).Attr("OY", oy).Attr("Flags", flags).Close();
    x.Close();
    x.Open("Frames");
    for (size_t f = 0; f < m_Frames.size(); ++f) {
        const FrameDef& fd = m_Frames[f];
        // A frame with neither a box nor parts gets the all-zero box.
        Box b;
        if (fd.bbox) {
            b = *fd.bbox;
        } else if (!fd.parts.empty()) {
            // The bounds start from ±2^30 sentinels. Parts at (0, 0) sized 16x16 and at (-4, 8)
            // sized 8x8 give the box {-4, 0, 20, 16}.
            int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
            for (const Part& p : fd.parts) {
                x0 = std::min(x0, p.ox);
                y0 = std::min(y0, p.oy);
                x1 = std::max(x1, p.ox + PictureWidth(p.picture));
                y1 = std::max(y1, p.oy + PictureHeight(p.picture));
            }
            b = {x0, y0, x1 - x0, y1 - y0};
        }
        x.Open("F").Attr("BBoxX", b.x).Attr("BBoxY", b.y).Attr("BBoxW", b.w).Attr("BBoxH", b.h);
        x.Open("FModules");
        for (int i : frameParts[f]) x.Open("I").Attr("Idx", i).Close();
        x.Close();
        x.Open("Points");
        for (const FramePoint& p : fd.points) x.Open("P").Attr("X", p.x).Attr("Y", p.y).Attr("Flags", p.flags).Close();
        x.Close();
        x.Close();
    }
    x.Close();
    x.Open("AnimationFrames");
    for (const Step& s : animFrames)
        x.Open("AF")
            .Attr("FrameIdx", s.frame)
            .Attr("Duration", s.duration)
            .Attr("DX", s.dx)
            .Attr("DY", s.dy)
            .Attr("Flags", s.flags)
            .Close();
    x.Close();
    x.Open("Animations");
    for (size_t a = 0; a < m_Animations.size(); ++a) {
        x.Open("A").Attr("ID", m_Animations[a]->id).Attr("Flags", m_Animations[a]->flags);
        for (int i : animSteps[a]) x.Open("I").Attr("Idx", i).Close();
        x.Close();
    }
    x.Close();
    x.Close();
    // The text is kept so that Xml() can return the result of the last Write.
    m_Xml = x.Str();
    ctx.Write(m_Path, m_Xml);
}

}  // namespace gen
