// An RGBA picture that the generators draw into and save as PNG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // row by row, top-left first

    Canvas() = default;
    Canvas(int w, int h, Rgba fill = {});

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgba Get(int x, int y) const { return Inside(x, y) ? pixels[y * width + x] : Rgba{}; }
    void Set(int x, int y, Rgba c) {
        if (Inside(x, y)) pixels[y * width + x] = c;
    }
    // Source-over blend of c onto the pixel.
    void Blend(int x, int y, Rgba c);
    void FillRect(int x, int y, int w, int h, Rgba c);
    // Copies src with its top-left corner at (x, y); transparent source pixels leave the
    // destination as it is, others replace it.
    void Paste(const Canvas& src, int x, int y);
    Canvas Crop(int x, int y, int w, int h) const;
    Canvas MirroredX() const;
};

// Writes the canvas as a 32-bit RGBA PNG. Creates missing folders. Returns false and prints
// the reason on failure. The same canvas always gives the same bytes.
bool SavePng(const Canvas& canvas, const std::string& path);

// Reads a PNG back (for tests and contact sheets). Empty canvas on failure.
Canvas LoadPng(const std::string& path);

// Reads a whole text file; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);

}  // namespace assetgen
