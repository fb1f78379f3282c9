/*
 * Lays the pictures out in two passes: first placing them left to right on shelves across a
 * fixed-width page, which gives the page height, then drawing each one's label, a checkerboard,
 * the picture blended over it, its frame and its cell lines.
 */
#include "pictures/contact.h"

#include <algorithm>

#include "pictures/tinyfont.h"

namespace pictures {
namespace {

using assetgen::Canvas;
using assetgen::Rgba;

constexpr int kPageWidth = 1320;
constexpr int kGap = 10;
constexpr int kLabel = 8;
constexpr Rgba kPaper{40, 38, 52, 255};
constexpr Rgba kCheckA{70, 68, 84, 255};
constexpr Rgba kCheckB{86, 84, 100, 255};
constexpr Rgba kGridLine{255, 60, 200, 150};
constexpr Rgba kLabelInk{250, 250, 240, 255};

// Pictures at most 400 by 128 are drawn at twice their size.
int ScaleOf(const Picture& p) { return p.canvas.width <= 400 && p.canvas.height <= 128 ? 2 : 1; }

struct Place {
    int x, y, scale;
};

}  // namespace

Canvas MakeContactSheet(const std::vector<Picture>& pictures) {
    // Shelf packing, in the order the pictures were made.
    std::vector<Place> places;
    int x = kGap, y = kGap, shelf = 0;
    for (const Picture& p : pictures) {
        // Two extra pixels hold a one-pixel frame on each side; kLabel reserves the name row
        // above.
        const int s = ScaleOf(p), w = p.canvas.width * s + 2, h = p.canvas.height * s + 2 + kLabel;
        // A picture that would cross the right margin starts a new shelf, unless it is the first
        // on its shelf, so one wider than the page still gets a place and is clipped.
        if (x + w + kGap > kPageWidth && x > kGap) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        places.push_back({x, y, s});
        // The next slot starts after the wider of the picture and its label.
        x += std::max(w, static_cast<int>(p.name.size()) * kTinyAdvance) + kGap;
        shelf = std::max(shelf, h);
    }
    // The height ends below the last shelf's tallest entry plus a gap.
    Canvas page(kPageWidth, y + shelf + kGap, kPaper);

    for (size_t n = 0; n < pictures.size(); ++n) {
        const Picture& p = pictures[n];
        const Place& at = places[n];
        DrawTinyText(page, at.x, at.y, p.name, kLabelInk);
        const int ox = at.x + 1, oy = at.y + kLabel + 1, s = at.scale;
        const int w = p.canvas.width * s, h = p.canvas.height * s;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // Checker squares are 8 page pixels wide; the picture is then sampled by nearest
                // pixel, i/s, and blended on top so see-through parts show the checks.
                page.Set(ox + i, oy + j, ((i / 8 + j / 8) % 2) ? kCheckA : kCheckB);
                page.Blend(ox + i, oy + j, p.canvas.Get(i / s, j / s));
            }
        // Frame and cell grid.
        for (int i = -1; i <= w; ++i) {
            // The line colour is translucent, so the frame blends with the paper.
            page.Blend(ox + i, oy - 1, kGridLine);
            page.Blend(ox + i, oy + h, kGridLine);
        }
        for (int j = 0; j < h; ++j) {
            page.Blend(ox - 1, oy + j, kGridLine);
            page.Blend(ox + w, oy + j, kGridLine);
        }
        // Inner cell boundaries fall at multiples of the scaled cell size.
        for (int c = 1; c < p.across; ++c)
            for (int j = 0; j < h; ++j) page.Blend(ox + c * p.cellW * s, oy + j, kGridLine);
        for (int r = 1; r < p.down; ++r)
            for (int i = 0; i < w; ++i) page.Blend(ox + i, oy + r * p.cellH * s, kGridLine);
    }
    return page;
}

}  // namespace pictures
