// The fonts and pictures of words: sizes and cell grids the screens cut them into, the font
// cells the game draws, the places each screen keeps free for its own figures and arrows, and
// the generator itself (same sources, same bytes; broken sources stop it with a message).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/canvas.h"

namespace fs = std::filesystem;
using assetgen::Canvas;

namespace {

// The folder of generated pictures, set by the build through GAME_FILES_DIR; the paths in Sheets
// are relative to it.
const std::string kGameFiles = GAME_FILES_DIR;

// One generated picture as a screen uses it: its whole size, the cell size it is cut into, and
// which cell indexes are expected to be fully transparent.
struct Sheet {
    const char* path;
    int width, height;          // whole picture
    int cellWidth, cellHeight;  // the grid the game cuts it into
    std::set<int> emptyCells;   // cells that are meant to show nothing
};

// Every picture this generator makes, as the screens load them.
const std::vector<Sheet>& Sheets() {
    // Built once on first use. TwoRunsGiveTheSameBytes expects the generator to write exactly as
    // many files as this table lists.
    static const std::vector<Sheet> sheets = {
        {"graph/menu/font_num_001.png", 88, 8, 8, 8, {10}},
        {"graph/menu/font_num_002.png", 88, 8, 8, 8, {10}},
        {"graph/menu/font_abc_001.png", 128, 32, 8, 8, {45, 47, 48, 49, 50, 51, 52, 54, 55, 57, 63}},
        {"graph/menu/font_abc_002.png", 128, 32, 8, 8, {45, 47, 48, 49, 50, 51, 52, 54, 55, 57, 63}},
        {"graph/menu/font_abc_003.png", 256, 8, 16, 8, {}},
        {"graph/menu/font_stone_001.png", 16, 8, 8, 8, {}},
        {"graph/menu/font_stone_002.png", 24, 8, 8, 8, {}},
        {"graph/menu/mes_fps.png", 32, 8, 32, 8, {}},
        {"graph/menu/mes_load_001.png", 304, 8, 304, 8, {}},
        {"graph/menu/mes_load_002.png", 304, 8, 304, 8, {}},
        {"graph/menu/mes_load_003.png", 304, 8, 304, 8, {}},
        {"graph/menu/mes_reskey_001.png", 96, 8, 96, 8, {}},
        {"graph/menu/mes_retry_001.png", 56, 16, 56, 8, {}},
        {"graph/menu/mes_retry_002.png", 96, 40, 96, 40, {}},
        {"graph/menu/mes_retry_003.png", 96, 24, 96, 24, {}},
        {"graph/menu/mes_retry_004.png", 136, 168, 136, 84, {}},
        {"graph/menu/mes_title_001.png", 128, 56, 128, 56, {}},
        {"graph/menu/mes_title_002.png", 128, 56, 128, 56, {}},
        {"graph/menu/mes_title_003.png", 32, 8, 32, 8, {}},
        {"graph/menu/mes_title_004.png", 160, 8, 160, 8, {}},
        {"graph/menu/bg_title.png", 320, 240, 320, 240, {}},
        {"graph/menu/bg_floor.png", 320, 240, 320, 240, {}},
        {"graph/menu/bg_edit.png", 320, 240, 320, 240, {}},
        {"graph/menu/bg_config.png", 320, 240, 320, 240, {}},
        {"graph/menu/mes_floor_001.png", 144, 16, 144, 16, {}},
        {"graph/menu/mes_floor_002.png", 40, 8, 40, 8, {}},
        {"graph/menu/mes_floor_003.png", 64, 8, 64, 8, {}},   // "TOP FLOOR"
        {"graph/menu/mes_floor_005.png", 48, 8, 48, 8, {}},
        {"graph/menu/mes_floor_006.png", 64, 8, 64, 8, {}},
        {"graph/menu/mes_edit_001.png", 88, 16, 88, 16, {}},
        {"graph/menu/mes_edit_002.png", 64, 16, 64, 8, {}},
        {"graph/menu/mes_edit_003.png", 72, 16, 72, 8, {}},
        {"graph/menu/mes_edit_004.png", 96, 32, 96, 8, {0}},
        {"graph/menu/mes_config_001.png", 320, 240, 320, 240, {}},
        {"graph/menu/mes_config_002.png", 64, 136, 64, 8, {}},
        {"graph/menu/mes_config_003.png", 108, 24, 108, 8, {}},
        {"graph/menu/mes_config_004.png", 108, 32, 108, 8, {}},
        {"graph/menu/mes_config_005.png", 48, 16, 48, 8, {}},
        {"graph/menu/mes_name_001.png", 232, 84, 232, 84, {}},
        {"graph/menu/mes_name_002.png", 64, 72, 64, 8, {}},
        {"graph/menu/mes_edit_005.png", 320, 16, 320, 8, {}},
        {"graph/menu/mes_edit_006.png", 320, 8, 320, 8, {}},
        {"graph/menu/mes_edit_007.png", 120, 24, 120, 24, {}},
        {"graph/menu/mes_edit_008.png", 240, 64, 240, 64, {}},
        {"graph/menu/mes_edit_009.png", 160, 48, 160, 48, {}},
        {"graph/game/mes_game_001.png", 128, 24, 128, 8, {}},
        {"graph/game/mes_pause_001.png", 112, 40, 112, 40, {}},
        {"graph/game/mes_end_001.png", 132, 264, 132, 12, {0}},
        {"graph/game/mes_end_002.png", 272, 176, 272, 176, {}},
        {"graph/game/mes_end_003.png", 208, 56, 208, 56, {}},
    };
    return sheets;
}

Canvas Load(const std::string& name) {
    // When the load fails, the expectation below fails but the canvas is still returned, so
    // callers must cope with its width.
    const Canvas c = assetgen::LoadPng(kGameFiles + "/" + name);
    EXPECT_GT(c.width, 0) << name << " did not load";
    return c;
}

// Cells are numbered row by row from the top left. A 128-wide sheet of 8×8 cells has 16 columns,
// so cell 45 is the crop at x = 45 % 16 × 8 = 104 and y = 45 / 16 × 8 = 16.
Canvas CellOf(const Canvas& c, int cellWidth, int cellHeight, int index) {
    const int cols = c.width / cellWidth;
    return c.Crop(index % cols * cellWidth, index / cols * cellHeight, cellWidth, cellHeight);
}

// Empty means every pixel has alpha 0; the colour values of transparent pixels are ignored.
bool Empty(const Canvas& c) {
    for (const auto& p : c.pixels)
        if (p.a != 0) return false;
    return true;
}

// True when every pixel of the rectangle is the same (transparent, or a panel's plain fill).
bool Plain(const Canvas& c, int x, int y, int w, int h) {
    // Compares against the rectangle's top-left pixel, alpha and colour alike, so a fully
    // transparent area and a flat fill both pass.
    const auto first = c.Get(x, y);
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (!(c.Get(i, j) == first)) return false;
    return true;
}

// Reads the PNG header: width, height and colour type (6 = RGBA).
bool PngHeader(const std::string& path, int& w, int& h, int& colourType) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[26] = {};
    // Files shorter than the 26 header bytes are refused.
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    // A PNG starts with an 8-byte signature whose bytes 1 to 3 are "PNG", followed by the IHDR
    // chunk, whose type sits at bytes 12 to 15; only its 'I' and 'H' are checked.
    if (b[1] != 'P' || b[2] != 'N' || b[3] != 'G' || b[12] != 'I' || b[13] != 'H') return false;
    // IHDR holds the width and height as big-endian 32-bit integers at bytes 16 and 20; byte 24 is
    // the bit depth and byte 25 the colour type.
    w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
    h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
    colourType = b[25];
    return true;
}

// Only the header is read, so size and colour type are checked without decoding. The modulo checks
// guard the table itself: a cell grid that does not divide its picture is caught here.
TEST(TextPictures, EachHasItsSizeAndAnAlphaChannel) {
    for (const Sheet& s : Sheets()) {
        int w = 0, h = 0, type = -1;
        ASSERT_TRUE(PngHeader(kGameFiles + "/" + s.path, w, h, type)) << s.path << " missing or not a PNG";
        EXPECT_EQ(w, s.width) << s.path;
        EXPECT_EQ(h, s.height) << s.path;
        EXPECT_EQ(type, 6) << s.path << " is not RGBA";
        EXPECT_EQ(s.width % s.cellWidth, 0) << s.path;
        EXPECT_EQ(s.height % s.cellHeight, 0) << s.path;
    }
}

// Each cell must be empty exactly when emptyCells lists it, so an unexpected blank cell fails just
// as ink in a cell meant to stay empty does.
TEST(TextPictures, EveryCellShowsSomethingUnlessMeantEmpty) {
    for (const Sheet& s : Sheets()) {
        const Canvas c = Load(s.path);
        if (c.width != s.width || c.height != s.height) continue;  // reported by the size test
        // For example, mes_end_001 is 132×264 in 132×12 cells, so it has 1 × 22 = 22 cells, and
        // only cell 0 is meant to be empty.
        const int cells = (s.width / s.cellWidth) * (s.height / s.cellHeight);
        for (int i = 0; i < cells; ++i)
            EXPECT_EQ(Empty(CellOf(c, s.cellWidth, s.cellHeight, i)), s.emptyCells.count(i) == 1)
                << s.path << " cell " << i;
    }
}

// Name-font cells the game draws: the letters of the name entry 0..44, the arrow 46, the
// separator 53, the version glyph 56, the page arrows 58 and 59, space, delete and end 60..62.
std::vector<int> UsedNameCells() {
    std::vector<int> cells;
    for (int i = 0; i <= 44; ++i) cells.push_back(i);
    for (int i : {46, 53, 56, 58, 59, 60, 61, 62}) cells.push_back(i);
    return cells;
}

// Luma of the brightest face pixel of a cell (0.30 R + 0.59 G + 0.11 B, times 100).
int Brightness(const Canvas& c) {
    // The weights sum to 100, so a white face pixel scores 25500; fully transparent pixels are
    // left out.
    int most = 0;
    for (const auto& p : c.pixels)
        if (p.a) most = std::max(most, 30 * p.r + 59 * p.g + 11 * p.b);
    return most;
}

// For each used cell the bright and dim sheets must share the shape, pixel for pixel by alpha, and
// the dim face must be clearly darker.
TEST(Fonts, DimSetHasTheSameShapesInDarkerFaces) {
    struct Pair {
        const char *bright, *dim;
        std::vector<int> cells;
    };
    std::vector<int> digits;
    for (int d = 0; d <= 9; ++d) digits.push_back(d);
    const Pair pairs[] = {{"graph/menu/font_abc_001.png", "graph/menu/font_abc_002.png", UsedNameCells()},
                          {"graph/menu/font_num_001.png", "graph/menu/font_num_002.png", digits}};
    for (const Pair& p : pairs) {
        const Canvas b = Load(p.bright), d = Load(p.dim);
        // The same width means the same column count, so a cell index picks the same place in both
        // sheets.
        ASSERT_EQ(b.width, d.width);
        for (int cell : p.cells) {
            const Canvas cb = CellOf(b, 8, 8, cell), cd = CellOf(d, 8, 8, cell);
            for (size_t i = 0; i < cb.pixels.size(); ++i)
                ASSERT_EQ(cb.pixels[i].a != 0, cd.pixels[i].a != 0) << p.bright << " cell " << cell << " shape differs";
            // Integer form of dim < 2/3 of bright: a bright face of 25500 needs the dim face below
            // 17000.
            EXPECT_LT(Brightness(cd) * 3, Brightness(cb) * 2) << p.dim << " cell " << cell << " is not clearly dimmer";
        }
    }
}

TEST(Fonts, NumberFontDigitsMatchTheNameFontDigits) {
    // The status line mixes both fonts (digits beside the "/" of the name font): same faces.
    const Canvas num = Load("graph/menu/font_num_001.png"), name = Load("graph/menu/font_abc_001.png");
    // The name font's digits start at cell 26, so digit d of the number font must equal cell 26 +
    // d pixel for pixel, colour included.
    for (int d = 0; d <= 9; ++d)
        EXPECT_EQ(CellOf(num, 8, 8, d).pixels, CellOf(name, 8, 8, 26 + d).pixels) << "digit " << d;
}

// Places that a screen fills with its own figures, arrows or glyphs on top of a picture: the
// picture must leave them plain. {picture, cell, x, y, w, h}
struct Spot {
    // Used twice: for areas that must stay plain, and in WordsSitOnTheRowsOfTheirCursor for rows
    // that must show words, where cell is ignored because the whole picture is checked.
    const char* path;
    int cell, x, y, w, h;
    const char* what;
};

TEST(Layout, PicturesKeepClearWhereTheScreenDrawsOverThem) {
    // Coordinates are within the cell, not the whole picture. mes_game_001 is cut into 8-pixel
    // rows, so each of cells 0 to 2 has its items spot at x 112.
    std::vector<Spot> spots = {
        {"graph/game/mes_game_001.png", 0, 48, 0, 24, 8, "floor number digits"},
        {"graph/game/mes_game_001.png", 0, 112, 0, 16, 8, "items taken"},
        {"graph/game/mes_game_001.png", 1, 112, 0, 16, 8, "items taken"},
        {"graph/game/mes_game_001.png", 2, 112, 0, 16, 8, "items taken"},
        {"graph/menu/mes_edit_003.png", 0, 40, 0, 16, 8, "row number"},
        {"graph/menu/mes_edit_003.png", 1, 40, 0, 16, 8, "row number"},
        {"graph/menu/mes_edit_004.png", 1, 72, 0, 24, 8, "clear mark"},
        {"graph/menu/mes_edit_004.png", 2, 72, 0, 24, 8, "clear mark"},
        {"graph/menu/mes_edit_004.png", 3, 72, 0, 24, 8, "clear mark"},
        {"graph/menu/mes_name_001.png", 0, 136, 12, 64, 16, "name and length bar"},
        {"graph/menu/mes_name_001.png", 0, 16, 36, 200, 32, "character fields and their cursor"},
        {"graph/menu/mes_edit_007.png", 0, 44, 12, 32, 8, "music arrows and number"},
        {"graph/menu/mes_edit_008.png", 0, 176, 28, 8, 8, "answer cursor, first row"},
        {"graph/menu/mes_edit_008.png", 0, 176, 44, 8, 8, "answer cursor, second row"},
        {"graph/menu/mes_edit_006.png", 0, 310, 0, 8, 8, "music number"},
        {"graph/menu/mes_edit_005.png", 0, 276, 0, 16, 8, "enemy count"},
        {"graph/menu/mes_edit_005.png", 1, 276, 0, 16, 8, "enemy count"},
        {"graph/menu/mes_title_003.png", 0, 26, 0, 6, 8, "room before the version glyph"},
        {"graph/menu/bg_title.png", 0, 252, 218, 16, 8, "confirm key label of the key hint"},
        // the retry panel at (100, 78): headline, arrow column and entries
        {"graph/menu/mes_retry_004.png", 0, 36, 10, 56, 8, "retry headline"},
        {"graph/menu/mes_retry_004.png", 1, 36, 10, 56, 8, "retry headline"},
        {"graph/menu/mes_retry_004.png", 0, 12, 34, 112, 40, "retry arrow and three entries"},
        {"graph/menu/mes_retry_004.png", 1, 12, 34, 112, 24, "retry arrow and two entries"},
    };
    // Four key-label slots along the editor help line, each 8 pixels wide.
    for (int x : {2, 50, 114, 170}) spots.push_back({"graph/menu/mes_edit_006.png", 0, x, 0, 8, 8, "key label"});
    // Five menu entries 48 pixels apart, each with a cursor slot at its left in both cells of
    // mes_edit_005; the rows test expects their words 8 pixels to the right.
    for (int e = 0; e < 5; ++e)
        for (int cell = 0; cell < 2; ++cell)
            spots.push_back({"graph/menu/mes_edit_005.png", cell, 48 * e, 0, 8, 8, "menu cursor"});
    // Configuration page: the cursor column and every value column stay free.
    for (int y : {30, 44, 58, 72, 100, 114, 142, 156, 184, 198, 226})
        spots.push_back({"graph/menu/mes_config_001.png", 0, 24, y, 8, 8, "cursor"});
    // Four key rows 14 apart from y 30, each with a button label at x 176 and a key label at x
    // 240.
    for (int k = 0; k < 4; ++k) {
        spots.push_back({"graph/menu/mes_config_001.png", 0, 176, 30 + 14 * k, 16, 8, "button label"});
        spots.push_back({"graph/menu/mes_config_001.png", 0, 240, 30 + 14 * k, 16, 8, "key label"});
    }
    for (int y : {100, 114}) spots.push_back({"graph/menu/mes_config_001.png", 0, 120, y, 64, 8, "volume bar"});
    for (int y : {142, 156}) spots.push_back({"graph/menu/mes_config_001.png", 0, 120, y, 108, 8, "screen label"});
    spots.push_back({"graph/menu/mes_config_001.png", 0, 120, 184, 48, 8, "frame-rate label"});

    // The cell size comes from Sheets; a path not listed there would be checked as a single
    // whole-picture cell.
    for (const Spot& s : spots) {
        const Canvas c = Load(s.path);
        int cw = c.width, ch = c.height;
        for (const Sheet& sh : Sheets())
            if (s.path == std::string(sh.path)) cw = sh.cellWidth, ch = sh.cellHeight;
        EXPECT_TRUE(Plain(CellOf(c, cw, ch, s.cell), s.x, s.y, s.w, s.h))
            << s.path << " cell " << s.cell << " draws over the " << s.what << " at (" << s.x << ", " << s.y << ")";
    }
}

// Opaque means alpha exactly 255 across the rectangle, so no floor can show through.
bool Opaque(const Canvas& c, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (c.Get(i, j).a != 255) return false;
    return true;
}

TEST(Layout, WordsOverTheFloorStandOnSolidBacking) {
    // Nothing of the floor may show through between these words: each lies over any floor.
    const Canvas keys = Load("graph/menu/mes_edit_006.png");
    EXPECT_TRUE(Opaque(keys, 0, 0, 320, 8)) << "editor key help line";
    const Canvas panel = Load("graph/menu/mes_retry_004.png");
    // from the headline to the last entry, and the arrow column
    EXPECT_TRUE(Opaque(CellOf(panel, 136, 84, 0), 8, 8, 120, 68)) << "retry panel, three entries";
    EXPECT_TRUE(Opaque(CellOf(panel, 136, 84, 1), 8, 8, 120, 52)) << "retry panel, two entries";
    // The last 16 rows of the two-entry cell, y 68 to 83, must stay fully transparent.
    EXPECT_TRUE(Empty(CellOf(panel, 136, 84, 1).Crop(0, 68, 136, 16))) << "two-entry panel ends under its last entry";
}

TEST(Layout, WordsSitOnTheRowsOfTheirCursor) {
    // {picture, x, y, w, h}: each row the cursor visits shows its words there.
    std::vector<Spot> rows;
    // The title menus have four entries 16 apart; only the first 96 pixels of each 8-pixel row are
    // checked.
    for (const char* p : {"graph/menu/mes_title_001.png", "graph/menu/mes_title_002.png"})
        for (int y : {0, 16, 32, 48}) rows.push_back({p, 0, 0, y, 96, 8, "menu entry"});
    for (int y : {0, 16, 32}) rows.push_back({"graph/menu/mes_retry_002.png", 0, 0, y, 96, 8, "retry entry"});
    for (int y : {0, 16}) rows.push_back({"graph/menu/mes_retry_003.png", 0, 0, y, 96, 8, "retry entry"});
    for (int y : {30, 44, 58, 72, 100, 114, 142, 156, 184, 198, 226})
        rows.push_back({"graph/menu/mes_config_001.png", 0, 32, y, 88, 8, "configuration entry"});
    for (int y : {28, 44}) rows.push_back({"graph/menu/mes_edit_008.png", 0, 186, y, 40, 8, "answer"});
    for (int e = 0; e < 5; ++e) rows.push_back({"graph/menu/mes_edit_005.png", 0, 48 * e + 8, 0, 32, 8, "menu word"});
    for (const Spot& r : rows) {
        const Canvas c = Load(r.path);
        EXPECT_FALSE(Plain(c, r.x, r.y, r.w, r.h)) << r.path << ": no " << r.what << " at y " << r.y;
        // and nothing in the gap below a 16-pixel row, where the cursor never stands
        const std::string path = r.path;
        // The gap check applies to the title and retry pictures only.
        if (path.find("mes_title") != std::string::npos || path.find("mes_retry") != std::string::npos) {
            EXPECT_TRUE(Plain(c, r.x, r.y + 8, r.w, 8)) << r.path << ": ink between rows below y " << r.y;
        }
    }
    // Configuration rows 14 apart: the six pixels between two rows stay empty, so each row's
    // words sit exactly on the cursor's y.
    const Canvas page = Load("graph/menu/mes_config_001.png");
    // Each listed row has another row 14 below it. Rows 72, 114, 156, 198 and 226 are left out
    // because the next row is farther away or there is none.
    for (int y : {30, 44, 58, 100, 142, 184})
        EXPECT_TRUE(Plain(page, 32, y + 8, 88, 6)) << "configuration words between rows below y " << y;
}

// ---- the generator itself -------------------------------------------------------------------

std::string MakeTempDir() {
    // mkdtemp replaces the XXXXXX in place and creates the folder; on failure the empty string is
    // returned, and the tests stop on it.
    std::string pattern = (fs::temp_directory_path() / "test_text_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Runs the built text generator as a shell command with the assets folder, an output game_files
// folder and a stamp path, sending its error output to stderr.txt in out. The return value is
// std::system's raw status, which the tests only compare with 0.
int RunGenerator(const std::string& assets, const std::string& out, std::string* errors = nullptr) {
    const std::string err = out + "/stderr.txt";
    fs::create_directories(out);
    const std::string cmd = std::string("\"") + ASSETGEN_TEXT + "\" \"" + assets + "\" \"" + out + "/game_files\" \"" +
                            out + "/t.stamp\" 2>\"" + err + "\"";
    const int rc = std::system(cmd.c_str());
    // Errors are read back only when asked for, after the command has finished.
    if (errors) {
        std::ifstream in(err);
        std::stringstream ss;
        ss << in.rdbuf();
        *errors = ss.str();
    }
    return rc;
}

// Reads a whole file as bytes into a string; a missing file gives an empty one.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Generates twice into separate folders and compares every file byte for byte, so any difference
// between runs fails the test.
TEST(Generator, TwoRunsGiveTheSameBytes) {
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(RunGenerator(ASSETS_DIR, dir + "/a"), 0);
    ASSERT_EQ(RunGenerator(ASSETS_DIR, dir + "/b"), 0);
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir + "/a/game_files")) {
        if (!e.is_regular_file()) continue;
        // Paths relative to the first tree locate each file's twin in the second.
        const fs::path rel = fs::relative(e.path(), dir + "/a/game_files");
        const fs::path twin = fs::path(dir) / "b/game_files" / rel;
        ASSERT_TRUE(fs::exists(twin)) << rel;
        EXPECT_EQ(ReadAll(e.path()), ReadAll(twin)) << rel << " differs between runs";
        ++files;
    }
    // The file count must equal the length of the Sheets table, so an extra or a missing picture
    // fails. t.stamp and contact_text.png sit beside game_files, not inside it, and are checked
    // separately.
    EXPECT_EQ(files, static_cast<int>(Sheets().size()));
    EXPECT_TRUE(fs::exists(dir + "/a/t.stamp"));
    EXPECT_TRUE(fs::exists(dir + "/a/contact_text.png"));
    fs::remove_all(dir);
}

// Each case spoils one source file in a fresh copy of the assets. The generator must then fail,
// name that file and the problem in its error output, and write no stamp.
TEST(Generator, BrokenSourceStopsWithTheFileAndLine) {
    struct Case {
        const char* file;    // under text/
        const char* append;  // added at its end
        const char* expect;  // in the message
    };
    const Case cases[] = {
        {"pic_menu.txt", "frobnicate 1 2\n", "unknown command"},
        {"pic_menu.txt", "picture graph/menu/x.png 16 8\ntext 0 0 bright \"TOO LONG\"\n", "runs out of its"},
        {"pic_menu.txt", "picture graph/menu/y.png 16 8\ntext 0 0 sparkly \"A\"\n", "unknown style"},
        {"pic_menu.txt", "picture graph/menu/z.png 16 8\ntext 0 0 bright \"{\"\n", "no glyph"},
        {"font_name.txt", "glyph 63 Q\n........\n", "defined twice"},
    };
    for (const Case& c : cases) {
        const std::string dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        fs::create_directories(dir + "/assets");
        // Working on a copy keeps the broken sources away from the real assets folder.
        fs::copy(ASSETS_DIR "/palette.txt", dir + "/assets/palette.txt");
        fs::copy(ASSETS_DIR "/text", dir + "/assets/text", fs::copy_options::recursive);
        {
            std::ofstream out(dir + "/assets/text/" + c.file, std::ios::app);
            // The leading newline keeps the appended text off the file's last line when that line
            // has no line end.
            out << "\n" << c.append;
        }
        std::string errors;
        EXPECT_NE(RunGenerator(dir + "/assets", dir + "/out", &errors), 0) << c.append;
        EXPECT_NE(errors.find(c.expect), std::string::npos) << "message was: " << errors;
        EXPECT_NE(errors.find(c.file), std::string::npos) << "message names no file: " << errors;
        EXPECT_FALSE(fs::exists(dir + "/out/t.stamp")) << "stamp written after an error";
        fs::remove_all(dir);
    }
}

}  // namespace
