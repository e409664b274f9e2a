// The sprite-set model: pictures, frames placed from them, and animations,
// written as a ".bsx" sprite collection with its atlas images.
//
//   SpriteSet set("Data/levels/tiles1.bsx");                 // sheet 0: default options
//   int pieces = set.AddSheet({.fixedSize = 512, .name = "pieces"});
//   int pic = set.AddPicture(canvas.ToImage(), pieces);       // one module
//   int f = set.FrameCentered(pic);                           // frame: picture centred on the origin
//   set.SetAnimation(0, "PIECE_0", {{f, 10}});                // animation 0: one step of 0.10 s
//   set.Require({{0, 20, "borders"}, {2, 1, "piece kind 0"}}); // checked on write
//   set.Write(ctx);   // packs, writes tiles1.png (or tiles1_0.png, _1 ...) and the XML
//
// Animations are addressed by position: SetAnimation puts one at an index
// (gaps become one-frame placeholders). Write checks the requirement table,
// that every animation has a frame, that every index is valid and every
// frame names at most 255 modules, and fails the generator otherwise.
// Pictures in the same sheet share atlas pages; AddOwnImage gives a picture
// an image of its own (no gutter), for full-screen pictures.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Atlas.h"
#include "Gen.h"
#include "Image.h"

namespace gen {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

class SpriteSet {
public:
    struct Part {
        int picture;
        int ox = 0, oy = 0;  // the picture's top-left relative to the frame origin
        uint32_t flags = 0;
    };
    struct FramePoint {
        int x = 0, y = 0, flags = 0;
    };
    struct FrameDef {
        std::vector<Part> parts;  // drawing order
        std::optional<Box> bbox;  // default: the box around the parts
        std::vector<FramePoint> points;
    };
    struct Step {
        int frame;
        int duration = 10;  // hundredths of a second (0: one update)
        int dx = 0, dy = 0;
        uint32_t flags = 0;
    };
    struct Requirement {
        int animation;
        int minFrames;
        std::string role;
    };

    // relPath: the .bsx path under the game folder ("Data/particles.bsx").
    explicit SpriteSet(std::string relPath, AtlasOptions sheet0 = {});

    int AddSheet(AtlasOptions options);
    int AddPicture(const Image& img, int sheet = 0, bool extrude = false);
    // A picture packed whole whose module is only the window inside it: the
    // rest stays in the atlas around the module (a margin the game samples
    // into by texture coordinates). Its width and height are the window's.
    int AddWindowedPicture(const Image& img, Box window, int sheet = 0);
    int AddOwnImage(const Image& img);
    // Paints img into the top-left corner of the sheet's first page, in the
    // rows the sheet reserves (AtlasOptions::reserveTop); it is no module:
    // the game addresses it by texture coordinates.
    void SetBand(int sheet, const Image& img);
    int PictureWidth(int picture) const;
    int PictureHeight(int picture) const;

    int AddFrame(FrameDef frame);
    // One picture with its top-left at (ox, oy); bbox = the picture's rectangle.
    int FramePicture(int picture, int ox = 0, int oy = 0);
    // One picture centred on the origin (w / 2 and h / 2 rounded down).
    int FrameCentered(int picture);
    // A frame with a box and no modules (click areas, layout boxes).
    int FrameBox(Box bbox);

    void SetAnimation(int index, const std::string& id, std::vector<Step> steps, uint32_t flags = 0);

    void Require(std::vector<Requirement> table);
    // Checks, packs and writes the XML and its images.
    void Write(Context& ctx);

    // The XML text of the last Write (tests of the generator).
    const std::string& Xml() const { return m_Xml; }

private:
    struct Picture {
        Image img;
        int sheet;  // -1: its own image
        bool extrude;
        Box window;  // w == 0: the whole picture
    };
    struct Anim {
        std::string id;
        std::vector<Step> steps;
        uint32_t flags;
    };
    [[noreturn]] void Error(const std::string& what) const;

    std::string m_Path;
    std::vector<AtlasOptions> m_Sheets;
    std::vector<Picture> m_Pictures;
    std::vector<FrameDef> m_Frames;
    std::vector<std::optional<Anim>> m_Animations;
    std::vector<Requirement> m_Required;
    std::vector<std::pair<int, Image>> m_Bands;
    std::vector<Image> m_BandedPages;
    std::string m_Xml;
};

}  // namespace gen
