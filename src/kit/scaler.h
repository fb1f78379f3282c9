// Puts the game's small picture on a large screen: scaled by the game itself, straight into
// 32-bit pixels of the screen's own layout, nearest-neighbour through a map of source rows and
// columns made once per layout, or bilinear in fixed point. Only the rows of the screen that a
// changed row of the picture reaches are written again. Host-independent, so it is tested without
// a window.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kit {

// The largest rectangle of the picture's aspect (logicalW : logicalH) inside an area of
// areaW × areaH, centred; the whole area when the aspects agree.
SDL_Rect FitPicture(int areaW, int areaH, int logicalW, int logicalH);

enum class ScaleFilter { Nearest, Linear };

// A band of screen rows written by one Scale call: rows [top, bottom) of the screen.
struct RowBand {
    int top = 0, bottom = 0;
};

class Scaler {
public:
    static constexpr int kMaxBands = 16;

    // Makes the maps for a picture of sourceW × sourceH shown in `dest` (of the screen) with the
    // given filter; the next Scale writes the whole rectangle. False when the sizes are not usable.
    // Allocates: call it when the layout changes, never per frame.
    bool Prepare(int sourceW, int sourceH, const SDL_Rect& dest, ScaleFilter filter);
    // The next Scale writes the whole rectangle again (its pixels were lost or cleared).
    void Invalidate() { valid_ = false; }

    // Scales the picture (sourceW × sourceH pixels of 32 bits, `sourcePitch` bytes a row) into
    // the screen (`screen`, `screenPitch` bytes a row, 32-bit pixels whose four bytes are each one
    // channel, in any order: each byte is scaled alone). Writes only the screen rows that show a
    // picture row changed since the last call, and returns them as bands, top to bottom.
    const std::vector<RowBand>& Scale(const void* source, int sourcePitch, void* screen, int screenPitch);

    const SDL_Rect& Dest() const { return dest_; }
    ScaleFilter Filter() const { return filter_; }

private:
    void ScaleNearestRows(int screenPitch, int top, int bottom, uint8_t* out);
    void ScaleLinearRows(int screenPitch, int top, int bottom, uint8_t* out);
    void AddBand(int top, int bottom);

    int sourceW_ = 0, sourceH_ = 0;
    SDL_Rect dest_{};
    ScaleFilter filter_ = ScaleFilter::Nearest;
    bool valid_ = false;
    std::vector<uint32_t> last_;          // the picture of the last call, to find changed rows
    std::vector<uint8_t> rowChanged_;     // per picture row, this call
    std::vector<int32_t> columns_, rows_; // nearest: the picture column / row of each screen one
    // bilinear: for each screen column (row) the left (upper) picture column (row), the next one
    // and the weight of the next in 1/256
    std::vector<int32_t> left_, right_, upper_, lower_;
    std::vector<uint16_t> columnWeight_, rowWeight_;
    std::vector<uint32_t> wide_;          // bilinear: each picture row stretched to the width
    std::vector<RowBand> bands_;
};

}  // namespace kit
