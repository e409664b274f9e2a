// A deterministic atlas packer: pictures are placed on shelves (tallest
// first, ties by width, then by the order they were added) with a gutter of
// 2 px on every side. The gutter is transparent, or, for pictures that are
// tiled or stretched, filled with the picture's own edge pixels (extruded) so
// that linear filtering never pulls in a neighbour or a transparent seam.
#pragma once

#include <string>
#include <vector>

#include "Image.h"

namespace gen {

constexpr int kAtlasGutter = 2;

struct AtlasOptions {
    int maxSize = 1024;       // largest page side
    bool powerOfTwo = false;  // round page sides up to powers of two
    int fixedSize = 0;        // > 0: every page exactly fixedSize x fixedSize (implies one page)
    int reserveTop = 0;       // rows at the top of the first page kept free of pictures (a band the caller fills)
    std::string name;         // for messages
};

struct AtlasPlace {
    int page = 0;
    int x = 0, y = 0;  // top-left of the picture itself (inside its gutter)
    int w = 0, h = 0;
};

class Atlas {
public:
    explicit Atlas(AtlasOptions options) : m_Options(std::move(options)) {}
    // Adds a picture; returns its index. Nothing is placed until Pack.
    int Add(const Image& img, bool extrude = false);
    // Places every picture and renders the pages. Fails the generator when a
    // picture cannot fit a page, or a fixed-size atlas overflows.
    void Pack();
    const std::vector<Image>& Pages() const { return m_Pages; }
    const AtlasPlace& Place(int i) const { return m_Places[i]; }
    int Count() const { return static_cast<int>(m_Images.size()); }

private:
    struct Shelf {
        int y, h, x;
    };
    // Shelf-packs the pictures in order into a page of width w; returns the
    // height used, or -1 when one picture is wider than w. Pictures that do
    // not fit below maxHeight are left in rest.
    // Shelves start at row top.
    int ShelfPack(const std::vector<int>& order, int w, int maxHeight, std::vector<AtlasPlace>& places,
                  std::vector<int>& rest, int top = 0) const;

    AtlasOptions m_Options;
    std::vector<Image> m_Images;
    std::vector<bool> m_Extrude;
    std::vector<AtlasPlace> m_Places;
    std::vector<Image> m_Pages;
};

int NextPowerOfTwo(int v);

}  // namespace gen
