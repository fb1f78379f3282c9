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
// areaW × areaH, centred; the whole area when the aspects agree. With `keepSize` (a window, whose
// size is a whole multiple of the picture), logicalW × logicalH itself, centred, whenever the area
// holds it.
SDL_Rect FitPicture(int areaW, int areaH, int logicalW, int logicalH, bool keepSize = false);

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

// The picture shown on an SDL surface of any pixel layout (a window's surface): a Scaler writing
// straight into 32-bit surfaces of four 8-bit channels (the picture converted first when their
// order differs from its own), or scaling aside and converting the changed rows for other
// layouts. A new surface, size, layout or place clears the surface and draws the picture whole.
class SurfaceScaler {
public:
    // Shows `picture` (ARGB8888) in `dest` of `surface` (locked by the caller when it must be).
    // Returns the rectangles of the surface written; false when the sizes are not usable.
    bool Show(const SDL_Surface* picture, SDL_Surface* surface, const SDL_Rect& dest, ScaleFilter filter);
    const std::vector<SDL_Rect>& Written() const { return written_; }
    // Whether the last Show cleared the surface and drew the picture whole.
    bool Redrawn() const { return redrawn_; }
    // The next Show clears the surface and draws the picture whole.
    void Reset() { surface_ = nullptr; }

private:
    enum class Pixels { Same, Converted, Staged };
    bool Relayout(const SDL_Surface* picture, SDL_Surface* surface, const SDL_Rect& dest, ScaleFilter filter);

    SDL_Surface* surface_ = nullptr;
    int w_ = 0, h_ = 0, pictureW_ = 0, pictureH_ = 0;
    Uint32 format_ = 0;
    SDL_Rect dest_{};
    ScaleFilter filter_ = ScaleFilter::Nearest;
    Pixels layout_ = Pixels::Same;
    bool redrawn_ = false;
    Scaler scaler_;
    std::vector<uint32_t> converted_, staged_;
    std::vector<SDL_Rect> written_;
};

}  // namespace kit
