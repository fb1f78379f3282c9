/*
 * Scales a 32-bit picture into a screen rectangle through row and column maps made once per
 * layout, redrawing only the screen rows whose picture rows changed. Prepare builds the maps and
 * buffers. Each Scale call copies changed rows into last_, marks them in rowChanged_, writes the
 * runs of screen rows that read them and returns those runs as bands. SurfaceScaler::Show
 * relayouts when the surface, sizes, place or filter change, then scales the picture itself, a
 * copy in the surface's byte order, or into a staging buffer that SDL converts.
 */
#include "kit/scaler.h"

#include <algorithm>
#include <cstring>

namespace kit {

SDL_Rect FitPicture(int areaW, int areaH, int logicalW, int logicalH, bool keepSize) {
    // A non-positive size gives an empty rectangle, which Prepare and Relayout then turn down.
    if (areaW <= 0 || areaH <= 0 || logicalW <= 0 || logicalH <= 0) return {0, 0, 0, 0};
    if (keepSize && areaW >= logicalW && areaH >= logicalH)
        return {(areaW - logicalW) / 2, (areaH - logicalH) / 2, logicalW, logicalH};
    // Aspects are compared by cross-multiplying in 64 bits, with no rounding. An area of 1920×1080
    // and a picture of 320×240 give 460800 > 345600, so w = 320·1080/240 = 1440 and the rectangle
    // is {240, 0, 1440, 1080}.
    const int64_t wide = int64_t{areaW} * logicalH, tall = int64_t{areaH} * logicalW;
    if (wide == tall) return {0, 0, areaW, areaH};
    if (wide > tall) {   // bars left and right
        const int w = static_cast<int>(int64_t{logicalW} * areaH / logicalH);
        return {(areaW - w) / 2, 0, w, areaH};
    }
    const int h = static_cast<int>(int64_t{logicalH} * areaW / logicalW);   // bars above and below
    return {0, (areaH - h) / 2, areaW, h};
}

namespace {

// Nearest: the picture pixel under the centre of each of `to` pixels spread over `from`.
void NearestMap(int from, int to, std::vector<int32_t>& map) {
    map.resize(static_cast<size_t>(to));
    // Screen pixel i has its centre at (i + ½)·from/to picture pixels; doubling both terms keeps
    // this in integers. With from = 320 and to = 1440, pixels 0 to 3 map to picture pixel 0, and
    // pixel 4 (9·320/2880 = 1) maps to picture pixel 1.
    for (int i = 0; i < to; ++i)
        map[i] = static_cast<int32_t>(std::min<int64_t>(from - 1, (int64_t{2} * i + 1) * from / (int64_t{2} * to)));
}

// Bilinear: the centre of each of `to` pixels, in the picture's pixels less half a pixel, as a
// whole pixel, the next and the weight of the next in 1/256.
void LinearMap(int from, int to, std::vector<int32_t>& first, std::vector<int32_t>& second,
               std::vector<uint16_t>& weight) {
    first.resize(static_cast<size_t>(to));
    second.resize(static_cast<size_t>(to));
    weight.resize(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        // ((i + 1/2) · from / to − 1/2) in 1/256 of a pixel, rounded down
        const int64_t at = std::max<int64_t>(0, ((int64_t{2} * i + 1) * from * 256 / to - 256) / 2);
        const int whole = static_cast<int>(std::min<int64_t>(at >> 8, from - 1));
        first[i] = whole;
        second[i] = std::min(whole + 1, from - 1);
        // The last picture pixel has no next one, so second repeats it and the weight is 0.
        weight[i] = whole == from - 1 ? 0 : static_cast<uint16_t>(at & 255);
    }
}

// Each byte of a and b mixed as a·(256 − w) + b·w in 1/256, two bytes a word at once.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    // The masks put two channels in each word, one in the low byte of each 16-bit lane. Because v
    // + w = 256, a lane sums to at most 255·256, so lanes never carry into each other. The odd
    // channels were shifted down before multiplying, so their results already sit in the high byte
    // of each lane.
    const uint32_t even = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t odd = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return even | odd;
}

}  // namespace

bool Scaler::Prepare(int sourceW, int sourceH, const SDL_Rect& dest, ScaleFilter filter) {
    // valid_ and sourceW_ are cleared first, so after a failed call Scale returns no bands instead
    // of using stale maps.
    valid_ = false;
    sourceW_ = sourceH_ = 0;
    if (sourceW <= 0 || sourceH <= 0 || dest.w <= 0 || dest.h <= 0) return false;
    sourceW_ = sourceW;
    sourceH_ = sourceH;
    dest_ = dest;
    filter_ = filter;
    last_.assign(static_cast<size_t>(sourceW) * sourceH, 0);
    rowChanged_.assign(static_cast<size_t>(sourceH), 1);
    bands_.clear();
    bands_.reserve(kMaxBands);
    if (filter == ScaleFilter::Nearest) {
        NearestMap(sourceW, dest.w, columns_);
        NearestMap(sourceH, dest.h, rows_);
        wide_.clear();
    } else {
        LinearMap(sourceW, dest.w, left_, right_, columnWeight_);
        LinearMap(sourceH, dest.h, upper_, lower_, rowWeight_);
        // wide_ is indexed by picture row, so an unchanged row keeps the stretch made in an
        // earlier call.
        wide_.assign(static_cast<size_t>(sourceH) * dest.w, 0);
    }
    return true;
}

void Scaler::AddBand(int top, int bottom) {
    // Merging once kMaxBands bands exist keeps bands_ within its reserved capacity, so Scale never
    // allocates.
    if (!bands_.empty() && (bands_.back().bottom >= top || static_cast<int>(bands_.size()) == kMaxBands)) {
        bands_.back().bottom = bottom;
        return;
    }
    bands_.push_back({top, bottom});
}

const std::vector<RowBand>& Scaler::Scale(const void* source, int sourcePitch, void* screen, int screenPitch) {
    bands_.clear();
    if (sourceW_ == 0) return bands_;
    const size_t rowBytes = static_cast<size_t>(sourceW_) * 4;
    bool any = false;
    for (int y = 0; y < sourceH_; ++y) {
        const auto* row = static_cast<const uint8_t*>(source) + static_cast<size_t>(y) * sourcePitch;
        uint32_t* kept = last_.data() + static_cast<size_t>(y) * sourceW_;
        // With valid_ false every row counts as changed and the comparison is skipped.
        const bool changed = !valid_ || std::memcmp(row, kept, rowBytes) != 0;
        rowChanged_[y] = changed;
        if (changed) {
            std::memcpy(kept, row, rowBytes);
            any = true;
        }
    }
    valid_ = true;
    if (!any) return bands_;
    auto* out = static_cast<uint8_t*>(screen) + static_cast<size_t>(dest_.y) * screenPitch + size_t{4} * dest_.x;
    // Screen rows whose picture rows changed, gathered into runs.
    int runTop = -1;
    // The loop runs one row past the end, where changed stays false, so a run that reaches the
    // bottom edge is still written.
    for (int y = 0; y <= dest_.h; ++y) {
        bool changed = false;
        if (y < dest_.h)
            changed = filter_ == ScaleFilter::Nearest ? rowChanged_[rows_[y]] != 0
                                                      : rowChanged_[upper_[y]] != 0 || rowChanged_[lower_[y]] != 0;
        if (changed && runTop < 0) runTop = y;
        if (!changed && runTop >= 0) {
            if (filter_ == ScaleFilter::Nearest) {
                ScaleNearestRows(screenPitch, runTop, y, out);
            } else {
                ScaleLinearRows(screenPitch, runTop, y, out);
            }
            // Bands are in screen coordinates, offset by dest_.y; runTop and y count from the
            // rectangle's top.
            AddBand(dest_.y + runTop, dest_.y + y);
            runTop = -1;
        }
    }
    return bands_;
}

void Scaler::ScaleNearestRows(int screenPitch, int top, int bottom, uint8_t* out) {
    const int w = dest_.w;
    const int32_t* columns = columns_.data();
    for (int y = top; y < bottom; ++y) {
        auto* to = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * screenPitch);
        // The row above belongs to this run only when y > top, so only then can it be copied.
        if (y > top && rows_[y] == rows_[y - 1]) {   // the same picture row again: copy the row above
            std::memcpy(to, out + static_cast<size_t>(y - 1) * screenPitch, size_t{4} * w);
            continue;
        }
        const uint32_t* from = last_.data() + static_cast<size_t>(rows_[y]) * sourceW_;
        for (int x = 0; x < w; ++x) to[x] = from[columns[x]];
    }
}

void Scaler::ScaleLinearRows(int screenPitch, int top, int bottom, uint8_t* out) {
    const int w = dest_.w;
    // Stretch to the width the changed picture rows these screen rows read.
    for (int y = top; y < bottom; ++y)
        for (const int32_t r : {upper_[y], lower_[y]}) {
            // A stretched row's mark changes from 1 to 2, so a picture row read by several screen
            // rows is stretched once per call; the next Scale sets every mark back to 0 or 1.
            if (rowChanged_[r] != 1) continue;
            rowChanged_[r] = 2;   // stretched this call
            const uint32_t* from = last_.data() + static_cast<size_t>(r) * sourceW_;
            uint32_t* wide = wide_.data() + static_cast<size_t>(r) * w;
            for (int x = 0; x < w; ++x) wide[x] = Mix(from[left_[x]], from[right_[x]], columnWeight_[x]);
        }
    for (int y = top; y < bottom; ++y) {
        auto* to = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * screenPitch);
        const uint32_t* a = wide_.data() + static_cast<size_t>(upper_[y]) * w;
        const uint32_t* b = wide_.data() + static_cast<size_t>(lower_[y]) * w;
        const uint32_t weight = rowWeight_[y];
        // A weight of 0 needs no lower row, as at the bottom edge, so the stretched upper row is
        // copied as it is.
        if (weight == 0) {
            std::memcpy(to, a, size_t{4} * w);
        } else {
            for (int x = 0; x < w; ++x) to[x] = Mix(a[x], b[x], weight);
        }
    }
}

namespace {

// Scaler blends each byte alone, so every colour channel must fill one whole byte of a 4-byte
// pixel; the alpha mask is not checked.
bool FourByteChannels(const SDL_PixelFormat* f) {
    const auto byteMask = [](Uint32 m) { return m == 0xFFu || m == 0xFF00u || m == 0xFF0000u || m == 0xFF000000u; };
    return f->BytesPerPixel == 4 && byteMask(f->Rmask) && byteMask(f->Gmask) && byteMask(f->Bmask);
}

}  // namespace

bool SurfaceScaler::Relayout(const SDL_Surface* picture, SDL_Surface* surface, const SDL_Rect& dest, ScaleFilter filter) {
    surface_ = nullptr;
    if (dest.x < 0 || dest.y < 0 || dest.w <= 0 || dest.h <= 0 || dest.x + dest.w > surface->w ||
        dest.y + dest.h > surface->h)
        return false;
    const Uint32 format = surface->format->format;
    // Staged scales into staged_ at origin 0,0 and Show converts the bands. Same has the picture's
    // own byte order. Converted has byte channels in another order, so the picture is converted to
    // the surface format before scaling.
    layout_ = !FourByteChannels(surface->format)                                                  ? Pixels::Staged
              : format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888 ? Pixels::Same
                                                                                         : Pixels::Converted;
    converted_.assign(layout_ == Pixels::Converted ? static_cast<size_t>(picture->w) * picture->h : 0, 0);
    staged_.assign(layout_ == Pixels::Staged ? static_cast<size_t>(dest.w) * dest.h : 0, 0);
    const SDL_Rect scaled = layout_ == Pixels::Staged ? SDL_Rect{0, 0, dest.w, dest.h} : dest;
    if (!scaler_.Prepare(picture->w, picture->h, scaled, filter)) return false;
    written_.clear();
    written_.reserve(Scaler::kMaxBands + 1);
    // The bars beside the picture are cleared here, once a layout.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // surface_ is set only after every step has succeeded, so after a failed Relayout the next
    // Show tries again.
    surface_ = surface;
    w_ = surface->w;
    h_ = surface->h;
    format_ = format;
    pictureW_ = picture->w;
    pictureH_ = picture->h;
    dest_ = dest;
    filter_ = filter;
    return true;
}

bool SurfaceScaler::Show(const SDL_Surface* picture, SDL_Surface* surface, const SDL_Rect& dest, ScaleFilter filter) {
    written_.clear();
    redrawn_ = surface != surface_ || surface->w != w_ || surface->h != h_ || surface->format->format != format_ ||
               picture->w != pictureW_ || picture->h != pictureH_ || !SDL_RectEquals(&dest, &dest_) || filter != filter_;
    if (redrawn_ && !Relayout(picture, surface, dest, filter)) return false;
    const void* from = picture->pixels;
    int fromPitch = picture->pitch;
    if (layout_ == Pixels::Converted) {
        SDL_ConvertPixels(picture->w, picture->h, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch, format_,
                          converted_.data(), picture->w * 4);
        from = converted_.data();
        fromPitch = picture->w * 4;
    }
    const auto note = [&](int top, int rows) {
        // written_ was reserved for kMaxBands + 1 rectangles, so push_back never allocates here.
        if (written_.size() < written_.capacity()) written_.push_back({dest_.x, top, dest_.w, rows});
    };
    if (layout_ == Pixels::Staged) {
        const int bytes = surface->format->BytesPerPixel;
        for (const RowBand& band : scaler_.Scale(from, fromPitch, staged_.data(), dest_.w * 4)) {
            const int rows = band.bottom - band.top;
            // Staged bands count rows from the staging buffer's top, so they are placed in the
            // surface by adding dest_.y and dest_.x, using the surface's own pitch and pixel size.
            SDL_ConvertPixels(dest_.w, rows, SDL_PIXELFORMAT_ARGB8888, staged_.data() + static_cast<size_t>(band.top) * dest_.w,
                              dest_.w * 4, format_,
                              static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(dest_.y + band.top) * surface->pitch +
                                  static_cast<size_t>(dest_.x) * bytes,
                              surface->pitch);
            note(dest_.y + band.top, rows);
        }
    } else {
        for (const RowBand& band : scaler_.Scale(from, fromPitch, surface->pixels, surface->pitch))
            note(band.top, band.bottom - band.top);
    }
    return true;
}

}  // namespace kit
