// The atlas packer: shelf placement, page sizing and edge extrusion.
#include "Atlas.h"

#include <algorithm>

#include "Gen.h"

namespace gen {

// Doubles from 1 until it reaches v, so any v of 1 or less gives 1, 600 gives 1024, and an exact
// power such as 512 stays 512.
int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// The index returned is the picture's position in m_Images, and m_Extrude is kept parallel to it.
// An empty picture stops the generator through Fail instead of being stored.
int Atlas::Add(const Image& img, bool extrude) {
    if (img.Empty()) Fail("atlas " + m_Options.name + ": empty picture");
    m_Images.push_back(img);
    m_Extrude.push_back(extrude);
    return static_cast<int>(m_Images.size()) - 1;
}

// Each picture takes a cell the size of the picture plus a gutter on every side; a 30 x 20 picture
// takes a 34 x 24 cell. A picture goes on the first shelf with room on its right and a height of
// at least the cell's. Because order runs tallest first, a shelf's height is set by its first
// picture, and every later picture fits under it. When no shelf fits and a new shelf would pass
// maxHeight, the picture goes to rest and smaller ones are still tried.
int Atlas::ShelfPack(const std::vector<int>& order, int w, int maxHeight, std::vector<AtlasPlace>& places,
                     std::vector<int>& rest, int top) const {
    const int g = kAtlasGutter;
    std::vector<Shelf> shelves;
    int used = top;
    rest.clear();
    for (int i : order) {
        const int cw = m_Images[i].w + 2 * g, ch = m_Images[i].h + 2 * g;
        if (cw > w) return -1;
        Shelf* shelf = nullptr;
        for (Shelf& s : shelves)
            if (s.x + cw <= w && ch <= s.h) {
                shelf = &s;
                break;
            }
        if (!shelf) {
            if (used + ch > maxHeight) {
                rest.push_back(i);
                continue;
            }
            // Shelf is {y, h, x}: the new shelf begins at the current bottom, is as tall as this
            // cell, and is empty.
            shelves.push_back({used, ch, 0});
            used += ch;
            shelf = &shelves.back();
        }
        places[i].x = shelf->x + g;
        places[i].y = shelf->y + g;
        places[i].w = m_Images[i].w;
        places[i].h = m_Images[i].h;
        shelf->x += cw;
    }
    return used;
}

void Atlas::Pack() {
    const int g = kAtlasGutter;
    m_Places.assign(m_Images.size(), AtlasPlace());
    m_Pages.clear();
    std::vector<int> order(m_Images.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (m_Images[a].h != m_Images[b].h) return m_Images[a].h > m_Images[b].h;
        return m_Images[a].w > m_Images[b].w;
    });
    const bool fixed = m_Options.fixedSize > 0;
    const int maxSide = fixed ? m_Options.fixedSize : m_Options.maxSize;

    // Each pass of the loop makes one page from the pictures still in order, and carries what did
    // not fit to the next pass.
    int page = 0;
    while (!order.empty()) {
        // Only the first page keeps the reserved band.
        const int top = page == 0 ? m_Options.reserveTop : 0;
        // Choose the page width giving the smallest page (ties: narrower).
        int bestW = -1, bestArea = 0, bestH = 0, bestSide = 0;
        std::vector<AtlasPlace> places(m_Images.size());
        std::vector<int> rest;
        std::vector<int> widths;
        // The candidate widths double from 16 and are capped at maxSide, so maxSide itself is
        // always tried: with maxSide 600 they are 16, 32, …, 512, then 600.
        if (fixed) widths.push_back(maxSide);
        else
            for (int w = 16; w < maxSide * 2; w *= 2) widths.push_back(std::min(w, maxSide));
        for (int w : widths) {
            int h = ShelfPack(order, w, maxSide, places, rest, top);
            // A width counts only if no picture is too wide for it and every remaining picture
            // fits on this one page.
            if (h < 0 || !rest.empty()) continue;
            int pw = w, ph = h;
            if (m_Options.powerOfTwo) ph = NextPowerOfTwo(ph);
            if (!m_Options.powerOfTwo && !fixed) {
                // Trim the width to what the shelves use.
                pw = 0;
                for (int i : order) pw = std::max(pw, places[i].x + places[i].w + g);
            }
            // The smallest page; of equal ones the squarest.
            int area = pw * ph, side = std::max(pw, ph);
            if (bestW < 0 || area < bestArea || (area == bestArea && side < bestSide)) {
                bestW = w;
                bestArea = area;
                bestH = h;
                bestSide = side;
            }
        }
        // No width holds everything, so a full-width page is filled and the rest goes on the next
        // page. A fixed atlas has no next page.
        if (bestW < 0) {
            if (fixed) Fail("atlas " + m_Options.name + ": pictures do not fit one page");
            // Spill: fill a full-size page and carry the rest on.
            bestW = maxSide;
            bestH = ShelfPack(order, bestW, maxSide, places, rest, top);
            // If nothing at all was placed, the loop could never shrink order, so it fails.
            if (bestH < 0 || rest.size() == order.size())
                Fail("atlas " + m_Options.name + ": a picture is larger than a page");
        } else {
            // The trials overwrote places and rest with the last width tried, so the chosen width
            // is packed again.
            bestH = ShelfPack(order, bestW, maxSide, places, rest, top);
        }
        std::vector<int> placed;
        for (int i : order)
            if (std::find(rest.begin(), rest.end(), i) == rest.end()) placed.push_back(i);

        int pw = bestW, ph = bestH;
        if (fixed) {
            pw = ph = maxSide;
        } else {
            if (!m_Options.powerOfTwo) {
                pw = 0;
                for (int i : placed) pw = std::max(pw, places[i].x + places[i].w + g);
            } else {
                pw = NextPowerOfTwo(pw);
                ph = NextPowerOfTwo(ph);
            }
        }
        Image img(pw, ph);
        for (int i : placed) {
            AtlasPlace p = places[i];
            p.page = page;
            m_Places[i] = p;
            const Image& src = m_Images[i];
            img.Blit(src, p.x, p.y);
            // Extruded pictures fill their gutter ring with the nearest edge pixel, so corners
            // repeat the corner pixel. Writes outside the page are skipped.
            if (m_Extrude[i]) {
                for (int y = -g; y < src.h + g; ++y)
                    for (int x = -g; x < src.w + g; ++x) {
                        if (x >= 0 && y >= 0 && x < src.w && y < src.h) continue;
                        int sx = std::clamp(x, 0, src.w - 1), sy = std::clamp(y, 0, src.h - 1);
                        int dx = p.x + x, dy = p.y + y;
                        if (dx >= 0 && dy >= 0 && dx < pw && dy < ph) img.At(dx, dy) = src.At(sx, sy);
                    }
            }
        }
        m_Pages.push_back(std::move(img));
        // rest keeps the sorted order, so the next page packs tallest first as well.
        order = rest;
        ++page;
    }
}

}  // namespace gen
