// icon_sizes <icon.png> <out dir>
//
// Makes the desktop icons from the game's own window icon: <out dir>/<N>/horotamu.png for
// N = 16, 32, 48, 64, 128 and 256 (nearest neighbour up, so the pixel art stays sharp; averaged
// 2 x 2 down), and <out dir>/horotamu.ico holding all of them as PNG entries, for the Windows
// program's icon resource.
#define SDL_MAIN_HANDLED  // a tool with its own main, on every system
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// The RGBA pixel at (x, y) of a 32-bit surface in SDL_PIXELFORMAT_RGBA32.
const uint8_t* Pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

SDL_Surface* Resized(const SDL_Surface* src, int size) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* d = static_cast<uint8_t*>(out->pixels) + y * out->pitch + x * 4;
            if (size >= src->w) {
                const uint8_t* p = Pixel(src, x * src->w / size, y * src->h / size);
                for (int c = 0; c < 4; ++c) d[c] = p[c];
                continue;
            }
            // Down: the average of the source block, colour weighted by alpha.
            const int x0 = x * src->w / size, x1 = (x + 1) * src->w / size;
            const int y0 = y * src->h / size, y1 = (y + 1) * src->h / size;
            unsigned sum[4] = {0, 0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const uint8_t* p = Pixel(src, sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                    sum[3] += p[3];
                }
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(sum[3] ? sum[c] / sum[3] : 0);
            d[3] = static_cast<uint8_t>(sum[3] / n);
        }
    }
    return out;
}

void Put16(std::string& b, unsigned v) { b += char(v & 0xff); b += char(v >> 8 & 0xff); }
void Put32(std::string& b, uint32_t v) { Put16(b, v & 0xffff); Put16(b, v >> 16); }

// An .ico file whose entries are whole PNG files (read by Windows Vista and later).
bool WriteIco(const std::vector<std::string>& pngs, const fs::path& path) {
    std::string b;
    Put16(b, 0); Put16(b, 1); Put16(b, static_cast<unsigned>(pngs.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(pngs.size());
    for (size_t i = 0; i < pngs.size(); ++i) {
        const int size = kSizes[i];
        b += char(size >= 256 ? 0 : size);   // 0 stands for 256
        b += char(size >= 256 ? 0 : size);
        b += char(0); b += char(0);           // no palette, reserved
        Put16(b, 1); Put16(b, 32);            // planes, bits per pixel
        Put32(b, static_cast<uint32_t>(pngs[i].size()));
        Put32(b, offset);
        offset += static_cast<uint32_t>(pngs[i].size());
    }
    for (const std::string& png : pngs) b += png;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_sizes <icon.png> <out dir>\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "icon_sizes: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* icon = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!icon || icon->w != icon->h) {
        std::fprintf(stderr, "icon_sizes: %s: the icon must be square\n", argv[1]);
        return 1;
    }
    const fs::path out = argv[2];
    std::vector<std::string> pngs;
    for (const int size : kSizes) {
        SDL_Surface* s = Resized(icon, size);
        const fs::path png = out / std::to_string(size) / "horotamu.png";
        std::error_code ec;
        fs::create_directories(png.parent_path(), ec);
        if (!s || IMG_SavePNG(s, png.string().c_str()) != 0) {
            std::fprintf(stderr, "icon_sizes: cannot write %s: %s\n", png.string().c_str(), SDL_GetError());
            return 1;
        }
        SDL_FreeSurface(s);
        std::ifstream in(png, std::ios::binary);
        pngs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    SDL_FreeSurface(icon);
    if (!WriteIco(pngs, out / "horotamu.ico")) {
        std::fprintf(stderr, "icon_sizes: cannot write %s\n", (out / "horotamu.ico").string().c_str());
        return 1;
    }
    return 0;
}
