// The game's own scaler: where the picture lands on a screen, what each filter puts there, that a
// frame writes only the rows a changed picture row reaches, and golden pictures of the floor in
// play at 2× and in full screen on 1920 × 1080 and 1366 × 768 displays.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "kit/scaler.h"

namespace {

// The logical picture size every test feeds the scaler; strides are passed in bytes, so a picture
// row is kW * 4.
constexpr int kW = 320, kH = 240;

// A row-major ARGB buffer; the default fill is opaque black, the colour the tests expect in the
// bars. At does no bounds check.
struct Screen {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    Screen(int width, int height, uint32_t fill = 0xFF000000u)
        : w(width), h(height), pixels(static_cast<size_t>(width) * height, fill) {}
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

// A picture where every pixel differs from its neighbours in each byte.
std::vector<uint32_t> Pattern() {
    // Each channel is its own mix of x and y taken mod 256, so neighbours differ in every byte;
    // pixel (1,0) is 0xFF070501.
    std::vector<uint32_t> p(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            p[y * kW + x] = 0xFF000000u | uint32_t(x * 7 + y * 3) % 256 << 16 | uint32_t(x * 5 + y * 11) % 256 << 8 |
                            uint32_t(x ^ y) % 256;
    return p;
}


// The returned reference is to the scaler's own band list, so a test copies the bands when it
// keeps them past another Scale call.
const std::vector<kit::RowBand>& ScaleInto(kit::Scaler& scaler, const std::vector<uint32_t>& picture, Screen& screen) {
    return scaler.Scale(picture.data(), kW * 4, screen.pixels.data(), screen.w * 4);
}

TEST(FitPicture, KeepsTheAspectAndCentresOnEveryDisplay) {
    struct Case {
        int areaW, areaH, logicalW, logicalH;
        bool keepSize;
        SDL_Rect expected;
    };
    // The fit is the largest rectangle of the logical aspect that fits the area, centred. For 1920
    // × 1080 and 640 × 480 the height limits: 1080 / 480 = 2.25, the width is 1440 and x = (1920 −
    // 1440) / 2 = 240. With keepSize a 640 × 480 picture in 700 × 500 stays at its size at (30,
    // 10); in 600 × 480 it does not fit, so it is fitted to 600 × 450 at y = 15. A zero-width area
    // gives an empty rectangle.
    const Case cases[] = {
        {640, 480, 640, 480, false, {0, 0, 640, 480}},          // a window of the asked size
        {1920, 1080, 640, 480, false, {240, 0, 1440, 1080}},    // bars left and right
        {1366, 768, 960, 720, false, {171, 0, 1024, 768}},
        {3840, 2160, 320, 240, false, {480, 0, 2880, 2160}},
        {1280, 1024, 640, 480, false, {0, 32, 1280, 960}},      // bars above and below
        {1024, 768, 1280, 960, false, {0, 0, 1024, 768}},       // smaller than asked, same aspect
        {0, 768, 640, 480, false, {0, 0, 0, 0}},
        // A window keeps the whole multiple it asked for, centred in a larger one.
        {640, 480, 640, 480, true, {0, 0, 640, 480}},
        {700, 500, 640, 480, true, {30, 10, 640, 480}},
        {1920, 1080, 960, 720, true, {480, 180, 960, 720}},
        {600, 480, 640, 480, true, {0, 15, 600, 450}},          // too small: fitted after all
    };
    for (const Case& c : cases) {
        const SDL_Rect r = kit::FitPicture(c.areaW, c.areaH, c.logicalW, c.logicalH, c.keepSize);
        EXPECT_TRUE(r.x == c.expected.x && r.y == c.expected.y && r.w == c.expected.w && r.h == c.expected.h)
            << c.areaW << "x" << c.areaH << ": got " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

// The destination is offset by (5, 3) on a screen 10 × 6 larger, pre-filled with a marker, so each
// pixel inside must be source pixel ((x − 5) / k, (y − 3) / k) and each outside must keep the
// marker.
TEST(Scaler, NearestAtWholeMultiplesRepeatsEachPixelInABlock) {
    const std::vector<uint32_t> picture = Pattern();
    for (const int k : {1, 2, 3, 4}) {
        Screen screen(kW * k + 10, kH * k + 6, 0x12345678u);
        kit::Scaler scaler;
        ASSERT_TRUE(scaler.Prepare(kW, kH, {5, 3, kW * k, kH * k}, kit::ScaleFilter::Nearest));
        ScaleInto(scaler, picture, screen);
        for (int y = 0; y < screen.h; ++y)
            for (int x = 0; x < screen.w; ++x) {
                const bool inside = x >= 5 && x < 5 + kW * k && y >= 3 && y < 3 + kH * k;
                const uint32_t expected = inside ? picture[(y - 3) / k * kW + (x - 5) / k] : 0x12345678u;
                ASSERT_EQ(screen.At(x, y), expected) << k << "x at " << x << "," << y;
            }
    }
}

TEST(Scaler, NearestAtAnUnevenScaleShowsEveryPixelInOrderNearlyEvenly) {
    // 1920 × 1080: 4.5 screen pixels a picture pixel; 1366 × 768 with nearest: 3.2.
    for (const SDL_Rect dest : {SDL_Rect{240, 0, 1440, 1080}, SDL_Rect{171, 0, 1024, 768}}) {
        std::vector<uint32_t> picture(kW * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) picture[y * kW + x] = 0xFF000000u | uint32_t(y) << 12 | uint32_t(x);
        // Width dest.x * 2 + dest.w leaves equal bars on both sides.
        Screen screen(dest.x * 2 + dest.w, dest.h);
        kit::Scaler scaler;
        ASSERT_TRUE(scaler.Prepare(kW, kH, dest, kit::ScaleFilter::Nearest));
        ScaleInto(scaler, picture, screen);
        std::vector<int> columnCount(kW), rowCount(kH);
        // Columns are read along screen row 0 and must never go backwards.
        for (int x = 0; x < dest.w; ++x) {
            const int column = screen.At(dest.x + x, 0) & 0xFFF;
            ++columnCount[column];
            if (x > 0) {
                ASSERT_GE(column, int(screen.At(dest.x + x - 1, 0) & 0xFFF));
            }
        }
        for (int y = 0; y < dest.h; ++y) ++rowCount[(screen.At(dest.x, y) >> 12) & 0xFFF];
        // At 1440 wide each column covers 4 or 5 screen pixels (1440 / 320 = 4.5); at 1024 wide, 3
        // or 4. Since the low count is at least 3, a count of zero fails, so every picture pixel
        // is shown.
        const int lowW = dest.w / kW, lowH = dest.h / kH;
        for (int c : columnCount) EXPECT_TRUE(c == lowW || c == lowW + 1) << c << " of " << dest.w;
        for (int c : rowCount) EXPECT_TRUE(c == lowH || c == lowH + 1) << c << " of " << dest.h;
    }
}

TEST(Scaler, BilinearKeepsFlatColoursAndBlendsOnlyAcrossEdges) {
    // Left half one colour, right half another, in every byte: far from the edge the colours
    // are kept exactly; across it every byte moves one way only.
    const uint32_t left = 0xFF10E040u, right = 0x20F01080u;
    std::vector<uint32_t> picture(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) picture[y * kW + x] = x < kW / 2 ? left : right;
    const SDL_Rect dest{171, 0, 1024, 768};
    Screen screen(1366, 768);
    kit::Scaler scaler;
    ASSERT_TRUE(scaler.Prepare(kW, kH, dest, kit::ScaleFilter::Linear));
    ScaleInto(scaler, picture, screen);
    for (const int y : {0, 1, 383, 767}) {
        EXPECT_EQ(screen.At(dest.x, y), left);
        // Five screen pixels from the middle the colour must already be flat, so the blend stays
        // within a few pixels of the edge.
        EXPECT_EQ(screen.At(dest.x + dest.w / 2 - 5, y), left);
        EXPECT_EQ(screen.At(dest.x + dest.w / 2 + 5, y), right);
        EXPECT_EQ(screen.At(dest.x + dest.w - 1, y), right);
        // Each byte may only move from its left value towards its right value, pixel by pixel
        // across the destination.
        for (int x = dest.x + 1; x < dest.x + dest.w; ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                const int was = (screen.At(x - 1, y) >> shift) & 255, now = (screen.At(x, y) >> shift) & 255;
                const int towards = ((right >> shift) & 255) - ((left >> shift) & 255);
                ASSERT_TRUE(towards > 0 ? now >= was : now <= was) << "byte " << shift / 8 << " at " << x;
            }
    }
    // Column 0 lies in the left bar (dest.x is 171), which keeps the screen's opaque black; the
    // filter does not bleed into it.
    EXPECT_EQ(screen.At(0, 100), 0xFF000000u) << "the bars are not the picture's";
}

TEST(Scaler, WritesOnlyTheRowsThatChangedAndTheyMatchAWholeRedraw) {
    for (const auto& [dest, filter] : {std::pair{SDL_Rect{0, 0, 640, 480}, kit::ScaleFilter::Nearest},
                                      std::pair{SDL_Rect{240, 0, 1440, 1080}, kit::ScaleFilter::Nearest},
                                      std::pair{SDL_Rect{171, 0, 1024, 768}, kit::ScaleFilter::Linear}}) {
        std::vector<uint32_t> picture = Pattern();
        Screen screen(dest.x * 2 + dest.w, dest.h);
        kit::Scaler scaler;
        ASSERT_TRUE(scaler.Prepare(kW, kH, dest, filter));
        const auto& first = ScaleInto(scaler, picture, screen);
        // The first Scale writes everything, as one band over the whole destination height; an
        // unchanged second Scale writes nothing.
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].top, 0);
        EXPECT_EQ(first[0].bottom, dest.h);
        EXPECT_TRUE(ScaleInto(scaler, picture, screen).empty()) << "nothing changed, nothing written";

        // Three rows of the picture change: rows 0, 100 and 239.
        for (const int y : {0, 100, 239})
            for (int x = 0; x < kW; x += 3) picture[y * kW + x] ^= 0x00FFFFFFu;
        const Screen before = screen;
        const std::vector<kit::RowBand> bands = ScaleInto(scaler, picture, screen);
        ASSERT_FALSE(bands.empty());
        // A new scaler on a new black screen gives the whole redraw; the partly written screen
        // must equal it pixel for pixel, bars included.
        Screen whole(screen.w, screen.h);
        kit::Scaler fresh;
        ASSERT_TRUE(fresh.Prepare(kW, kH, dest, filter));
        ScaleInto(fresh, picture, whole);
        EXPECT_EQ(screen.pixels, whole.pixels) << dest.w << "x" << dest.h;
        // Rows outside the bands were not written; rows a changed picture row shows are inside.
        int written = 0;
        // Any screen row that differs from the snapshot must lie in a band; rows inside bands are
        // counted.
        for (int y = 0; y < screen.h; ++y) {
            bool inBand = false;
            for (const kit::RowBand& b : bands) inBand = inBand || (y >= b.top && y < b.bottom);
            written += inBand;
            const bool differs = !std::equal(before.pixels.begin() + y * screen.w,
                                             before.pixels.begin() + (y + 1) * screen.w, screen.pixels.begin() + y * screen.w);
            if (differs) {
                EXPECT_TRUE(inBand) << "row " << y << " changed outside the bands";
            }
        }
        // At 1080 rows fewer than 135 may be written, while the three picture rows reach about 14
        // screen rows at 4.5 each, a few more with filtering.
        EXPECT_LT(written, screen.h / 8) << "three picture rows changed, yet most of the screen was written";
    }
}

TEST(Scaler, RefusesEmptySizes) {
    kit::Scaler scaler;
    // Both Prepare calls fail; Scale on the unprepared scaler then returns no bands and leaves the
    // screen untouched.
    EXPECT_FALSE(scaler.Prepare(0, kH, {0, 0, 640, 480}, kit::ScaleFilter::Nearest));
    EXPECT_FALSE(scaler.Prepare(kW, kH, {0, 0, 0, 480}, kit::ScaleFilter::Linear));
    std::vector<uint32_t> picture = Pattern();
    Screen screen(640, 480, 0x01020304u);
    EXPECT_TRUE(ScaleInto(scaler, picture, screen).empty());
    EXPECT_EQ(screen.At(0, 0), 0x01020304u);
}

// ---- Golden pictures of the scaled floor -------------------------------------------------

std::vector<uint32_t> LoadArgb(const std::string& path, int& w, int& h) {
    // On failure the result is empty and w, h are left as they were, so callers set them to 0 and
    // check the size. Rows are copied by pitch, which may exceed w * 4.
    std::vector<uint32_t> pixels;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return pixels;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return pixels;
    w = s->w;
    h = s->h;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        pixels.insert(pixels.end(), row, row + w);
    }
    SDL_FreeSurface(s);
    return pixels;
}

bool SaveArgb(const Screen& screen, const std::string& path) {
    // The surface wraps the Screen's pixels without copying them; the const_cast is needed only
    // because SDL takes a non-const pointer, and the save only reads. Freeing it frees the
    // wrapper, not the vector, and freeing a null surface is allowed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(screen.pixels.data()), screen.w, screen.h,
                                                        32, screen.w * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

TEST(Scaler, GoldenPicturesOfTheFloorOnScreens) {
    int w = 0, h = 0;
    // The 320 × 240 golden of floor 1 in play is scaled to each screen as FitPicture places it,
    // and compared with the PNG under scaled/.
    const std::vector<uint32_t> picture = LoadArgb(std::string(TEST_DIR) + "/../golden/floor1_play.png", w, h);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    struct Case {
        const char* name;
        int screenW, screenH, logicalW, logicalH;
        kit::ScaleFilter filter;   // as the game picks it: nearest when the display's width is a whole multiple
    };
    const Case cases[] = {
        {"window_2x", 640, 480, 640, 480, kit::ScaleFilter::Nearest},
        {"full_1920x1080", 1920, 1080, 640, 480, kit::ScaleFilter::Nearest},
        {"full_1366x768", 1366, 768, 640, 480, kit::ScaleFilter::Linear},
    };
    for (const Case& c : cases) {
        Screen screen(c.screenW, c.screenH);
        kit::Scaler scaler;
        ASSERT_TRUE(scaler.Prepare(kW, kH, kit::FitPicture(c.screenW, c.screenH, c.logicalW, c.logicalH), c.filter));
        scaler.Scale(picture.data(), kW * 4, screen.pixels.data(), screen.w * 4);
        const std::string golden = std::string(TEST_DIR) + "/scaled/" + c.name + ".png";
        // With HOROTAMU_UPDATE_GOLDEN set, the goldens are rewritten from this output and nothing
        // is compared.
        if (std::getenv("HOROTAMU_UPDATE_GOLDEN")) {
            EXPECT_TRUE(SaveArgb(screen, golden)) << golden;
            continue;
        }
        int gw = 0, gh = 0;
        const std::vector<uint32_t> expected = LoadArgb(golden, gw, gh);
        ASSERT_EQ(gw, c.screenW) << "cannot read " << golden;
        ASSERT_EQ(gh, c.screenH);
        int differing = 0;
        // Whole ARGB values are compared, alpha included; the sizes were asserted equal above, so
        // both vectors have the same length.
        for (size_t i = 0; i < expected.size(); ++i) differing += expected[i] != screen.pixels[i];
        // A differing picture is written to <name>_actual.png in the working directory.
        if (differing) SaveArgb(screen, std::string(c.name) + "_actual.png");
        EXPECT_EQ(differing, 0) << c.name << ": " << differing << " pixels differ; the picture is in " << c.name
                                << "_actual.png";
    }
}

}  // namespace

namespace {

// ---- On a surface of any pixel layout ------------------------------------------------------

SDL_Surface* PictureSurface(std::vector<uint32_t>& pixels) {
    // The surface wraps the vector's pixels without copying, so the vector must outlive it and
    // changes to the vector show through; a later test relies on this when it flips a pixel.
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
}

// The surface's pixels as ARGB, for comparing surfaces of different layouts.
std::vector<uint32_t> AsArgb(SDL_Surface* s) {
    std::vector<uint32_t> out(static_cast<size_t>(s->w) * s->h);
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, out.data(), s->w * 4);
    // Alpha is forced opaque, since layouts without an alpha byte give none to compare.
    for (uint32_t& p : out) p |= 0xFF000000u;
    return out;
}

// For each filter the reference is the plain scaler's ARGB output on a 700 × 500 screen with black
// bars. Show into each layout must equal that reference converted into the same layout and back,
// so losses such as RGB565's appear on both sides.
TEST(SurfaceScaler, EveryPixelLayoutShowsThePictureAsTheScaledPictureConverted) {
    std::vector<uint32_t> pixels = Pattern();
    SDL_Surface* picture = PictureSurface(pixels);
    ASSERT_NE(picture, nullptr);
    const SDL_Rect dest{30, 10, kW * 2, kH * 2};
    for (const kit::ScaleFilter filter : {kit::ScaleFilter::Nearest, kit::ScaleFilter::Linear}) {
        // What the picture scaled in its own layout looks like.
        Screen expected(700, 500);
        kit::Scaler scaler;
        ASSERT_TRUE(scaler.Prepare(kW, kH, dest, filter));
        scaler.Scale(pixels.data(), kW * 4, expected.pixels.data(), expected.w * 4);
        for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888,
                                    SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_RGB565,
                                    SDL_PIXELFORMAT_RGB24}) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 700, 500, SDL_BITSPERPIXEL(format), format);
            ASSERT_NE(surface, nullptr) << SDL_GetPixelFormatName(format);
            // The fill is not the bars' colour, so the bars must really be drawn, and the first
            // Show must report a whole redraw.
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 100, 50));   // not the bars' colour
            kit::SurfaceScaler shown;
            ASSERT_TRUE(shown.Show(picture, surface, dest, filter));
            EXPECT_TRUE(shown.Redrawn());
            // The expected picture in the surface's layout and back, as its colours survive it.
            SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, 700, 500, SDL_BITSPERPIXEL(format), format);
            SDL_ConvertPixels(700, 500, SDL_PIXELFORMAT_ARGB8888, expected.pixels.data(), 700 * 4, format,
                              reference->pixels, reference->pitch);
            EXPECT_EQ(AsArgb(surface), AsArgb(reference)) << SDL_GetPixelFormatName(format);
            SDL_FreeSurface(reference);
            SDL_FreeSurface(surface);
        }
    }
    SDL_FreeSurface(picture);
}

TEST(SurfaceScaler, ClearsOnlyWhenTheLayoutChangesAndSendsOnlyChangedRows) {
    std::vector<uint32_t> pixels = Pattern();
    SDL_Surface* picture = PictureSurface(pixels);
    for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB565}) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, SDL_BITSPERPIXEL(format), format);
        kit::SurfaceScaler shown;
        // For 640 × 480 on 1920 × 1080 the destination is x 240, width 1440, and 4.5 screen rows
        // per picture row.
        const SDL_Rect dest = kit::FitPicture(1920, 1080, 640, 480);
        ASSERT_TRUE(shown.Show(picture, surface, dest, kit::ScaleFilter::Nearest));
        ASSERT_EQ(shown.Written().size(), 1u);
        EXPECT_EQ(shown.Written()[0].h, 1080);

        // A mark in the bars stays: they are not cleared again while the layout holds.
        auto* bar = static_cast<uint8_t*>(surface->pixels) + 500 * surface->pitch + 8;
        bar[0] = 0x5A;
        ASSERT_TRUE(shown.Show(picture, surface, dest, kit::ScaleFilter::Nearest));
        EXPECT_FALSE(shown.Redrawn());
        EXPECT_TRUE(shown.Written().empty()) << SDL_GetPixelFormatName(format);
        // Flipping picture pixel (7, 120) must give one rectangle the width of the destination
        // that covers screen row 540 (120 × 4.5) and is at most 5 rows tall.
        pixels[120 * kW + 7] ^= 0x00FFFFFFu;
        ASSERT_TRUE(shown.Show(picture, surface, dest, kit::ScaleFilter::Nearest));
        ASSERT_EQ(shown.Written().size(), 1u);
        const SDL_Rect& r = shown.Written()[0];
        EXPECT_TRUE(r.x == dest.x && r.w == dest.w && r.y <= 540 && r.y + r.h > 540 && r.h <= 5)
            << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_EQ(bar[0], 0x5A);

        // Another place is another layout: cleared whole, the mark gone.
        ASSERT_TRUE(shown.Show(picture, surface, kit::FitPicture(1920, 1080, 320, 200), kit::ScaleFilter::Nearest));
        EXPECT_TRUE(shown.Redrawn());
        EXPECT_EQ(bar[0], 0);
        SDL_FreeSurface(surface);
        // The flip is undone so the next layout starts from the original picture.
        pixels[120 * kW + 7] ^= 0x00FFFFFFu;
    }
    SDL_FreeSurface(picture);
}

TEST(SurfaceScaler, RefusesAPlaceOutsideTheSurface) {
    std::vector<uint32_t> pixels = Pattern();
    SDL_Surface* picture = PictureSurface(pixels);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
    kit::SurfaceScaler shown;
    // At x 100 a 640-wide rectangle runs past the 640-wide surface, and a zero width is refused
    // too; the full-surface rectangle is accepted.
    EXPECT_FALSE(shown.Show(picture, surface, {100, 0, 640, 480}, kit::ScaleFilter::Nearest));
    EXPECT_FALSE(shown.Show(picture, surface, {0, 0, 0, 480}, kit::ScaleFilter::Nearest));
    EXPECT_TRUE(shown.Show(picture, surface, {0, 0, 640, 480}, kit::ScaleFilter::Nearest));
    SDL_FreeSurface(surface);
    SDL_FreeSurface(picture);
}

}  // namespace
