// The pictures of graph/game and the window icon: names, sizes, cells that must show something
// and cells that must stay empty, and the generator's determinism and error handling.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/palette.h"

namespace {

namespace fs = std::filesystem;
using assetgen::Canvas;
using assetgen::LoadPng;

struct Sheet {
    const char* name;  // under game_files, without ".png"
    int width, height;
    // Cells are numbered row by row from the top left; chip_005 has two 320×8 cells stacked on top
    // of each other.
    int cellW, cellH;
    std::set<int> empty;  // cells the game never shows
};

// Every picture this generator makes, as the game cuts it.
const std::vector<Sheet>& Sheets() {
    // Built once, on first use; the same vector feeds the parameter list and the file count in the
    // generator test.
    static const std::vector<Sheet> sheets = {
        {"graph/game/char_001", 128, 64, 16, 16, {0, 30, 31}},
        {"graph/game/char_002", 96, 40, 32, 40, {}},
        {"graph/game/chip_001", 256, 64, 16, 16, {0, 59, 60, 61, 62, 63}},
        {"graph/game/chip_bg", 128, 48, 16, 16, {22, 23}},
        {"graph/game/chip_002", 32, 16, 16, 16, {}},
        {"graph/game/chip_003", 240, 112, 240, 112, {}},
        {"graph/game/chip_004", 256, 96, 16, 16,
         {0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 90, 91, 92, 93, 94, 95}},
        {"graph/game/chip_005", 320, 16, 320, 8, {}},
        {"graph/game/item_001", 64, 16, 16, 16, {}},
        {"graph/game/item_002", 32, 16, 16, 16, {}},
        {"graph/game/item_003", 128, 16, 16, 16, {}},
        {"graph/game/enemy_001", 64, 16, 16, 16, {}},
        {"graph/game/enemy_002", 80, 32, 16, 16, {}},
        {"graph/game/enemy_003", 96, 16, 16, 16, {}},
        {"graph/game/enemy_004", 64, 32, 16, 16, {}},
        {"graph/game/enemy_005", 32, 16, 16, 16, {}},
        {"graph/game/enemy_006", 80, 16, 16, 16, {}},
        {"graph/game/enemy_007", 64, 16, 16, 16, {}},
        {"graph/game/enemy_008", 64, 16, 16, 16, {}},
        {"graph/game/enemy_009", 96, 32, 16, 16, {}},
        {"graph/game/enemy_010", 112, 16, 16, 16, {}},
        {"graph/game/enemy_011", 128, 16, 16, 16, {}},
        {"graph/game/enemy_012", 64, 16, 16, 16, {}},
        {"graph/game/shot_001", 80, 64, 16, 16, {}},
        {"graph/game/efe_item_001", 64, 16, 16, 16, {}},
        {"graph/game/efe_shot_001", 64, 16, 16, 16, {}},
        {"graph/game/efe_shot_002", 64, 16, 16, 16, {}},
        {"graph/game/efe_shot_003", 64, 16, 16, 16, {}},
        {"graph/game/efe_shot_004", 64, 16, 16, 16, {}},
        {"graph/game/efe_chip_001", 64, 16, 16, 16, {}},
        {"graph/game/efe_chip_002", 64, 16, 16, 16, {}},
        {"graph/game/efe_chip_003", 192, 16, 16, 16, {}},
        {"graph/game/efe_chip_004", 192, 16, 16, 16, {}},
        {"graph/game/efe_jiki_001", 320, 96, 32, 32, {}},
        {"graph/game/efe_jiki_002", 320, 96, 32, 32, {}},
        {"graph/game/efe_jiki_003", 224, 32, 32, 32, {}},
        {"graph/game/efe_jiki_004", 256, 32, 32, 32, {}},
        {"graph/game/efe_jiki_005", 64, 16, 16, 16, {}},
        {"graph/game/efe_jiki_006", 64, 16, 16, 16, {}},
        {"graph/game/efe_jiki_007", 640, 256, 128, 128, {}},
        {"graph/game/efe_sleep_001", 96, 16, 16, 16, {}},
        {"graph/game/efe_sleep_002", 96, 16, 16, 16, {}},
        {"graph/game/efe_fire_001", 64, 16, 16, 16, {}},
        {"graph/game/efe_break_001", 64, 48, 16, 16, {}},
        {"graph/game/flash_001", 320, 240, 320, 240, {}},
        {"graph/game/flash_002", 320, 240, 320, 240, {}},
        {"graph/game/flash_003", 160, 160, 160, 160, {}},
        {"graph/game/flash_004", 32, 8, 8, 8, {}},
        {"graph/game/bg_final", 224, 112, 112, 112, {}},
        {"graph/game/bg_end_001", 320, 240, 320, 240, {}},
        {"graph/game/bg_house", 256, 288, 128, 72, {}},
        {"graph/icon", 32, 32, 32, 32, {}},
    };
    return sheets;
}

// Reads the whole file as bytes, for the header check and the byte-for-byte comparison of two
// runs.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Colour type of a PNG's header: 6 is RGBA.
int PngColourType(const fs::path& p) {
    // Byte 0 of a PNG is skipped and bytes 1 to 3 must spell PNG. The first chunk type sits at 12,
    // and the colour type at 25, after 8 signature bytes, chunk length, chunk type, width, height
    // and bit depth. Anything shorter or different gives -1.
    const std::string b = ReadBytes(p);
    if (b.size() < 26 || b.compare(1, 3, "PNG") != 0 || b.compare(12, 4, "IHDR") != 0) return -1;
    return static_cast<unsigned char>(b[25]);
}

// Counts the pixels in the rectangle whose alpha is not zero; partly transparent pixels count as
// opaque.
int OpaquePixels(const Canvas& c, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += c.Get(x, y).a != 0;
    return n;
}

double MeanLuminance(const Canvas& c, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const auto p = c.Get(x, y);
            // The luminance is weighted by alpha, so transparent pixels count as black; an opaque
            // white cell averages 255.
            sum += (0.3 * p.r + 0.59 * p.g + 0.11 * p.b) * p.a / 255.0;
        }
    return sum / (w * h);
}

Canvas Load(const std::string& name) { return LoadPng(std::string(GAME_FILES_DIR) + "/" + name + ".png"); }

// Cell n lies at column n % across and row n / across: on a 256-pixel-wide sheet of 16-pixel
// cells, cell 59 starts at (176, 48).
Canvas Cell(const Canvas& sheet, int cellW, int cellH, int n) {
    const int across = sheet.width / cellW;
    return sheet.Crop((n % across) * cellW, (n / across) * cellH, cellW, cellH);
}

// A scratch folder removed at the end of the test.
struct ScratchDir {
    fs::path path;
    explicit ScratchDir(const std::string& tag) {
        // The process id keeps parallel test runs from sharing a folder.
        path = fs::temp_directory_path() / ("test_pictures_" + tag + "_" + std::to_string(::getpid()));
        // Removes anything left behind by an earlier run that had the same process id.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() {
        // Uses the error_code overload so that a failure to clean up cannot throw from the
        // destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

int RunGenerator(const fs::path& assets, const fs::path& out, const fs::path& stamp) {
    // Each path is quoted so spaces survive the shell, and the generator's error output is thrown
    // away so the broken-recipe cases run quietly; the result is std::system's status, which is 0
    // when the generator succeeds.
    const std::string cmd = std::string("\"") + PICTURES_TOOL + "\" \"" + assets.string() + "\" \"" + out.string() + "\" \"" +
                            stamp.string() + "\" 2>/dev/null";
    return std::system(cmd.c_str());
}

class PictureSheet : public ::testing::TestWithParam<Sheet> {};

TEST_P(PictureSheet, HasItsSizeAlphaAndCells) {
    const Sheet& s = GetParam();
    const fs::path file = fs::path(GAME_FILES_DIR) / (std::string(s.name) + ".png");
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(PngColourType(file), 6) << s.name << " is not stored as RGBA";
    const Canvas c = LoadPng(file.string());
    ASSERT_EQ(c.width, s.width) << s.name;
    ASSERT_EQ(c.height, s.height) << s.name;
    // Integer division ignores any strip at the right or bottom edge that is narrower than a cell.
    const int across = s.width / s.cellW, down = s.height / s.cellH;
    for (int n = 0; n < across * down; ++n) {
        const int opaque = OpaquePixels(c, (n % across) * s.cellW, (n / across) * s.cellH, s.cellW, s.cellH);
        if (s.empty.count(n))
            EXPECT_EQ(opaque, 0) << s.name << " cell " << n << " is never shown and should stay empty";
        else
            EXPECT_GT(opaque, 0) << s.name << " cell " << n << " is blank";
    }
}

// Parameter names may not contain '/', so the path separators become underscores.
INSTANTIATE_TEST_SUITE_P(AllPictures, PictureSheet, ::testing::ValuesIn(Sheets()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == '/') ch = '_';
    return n;
});

TEST(Pictures, SpritesAreSeeThroughAroundTheFigure) {
    // A cell drawn centred over the floor must not cover its whole square.
    for (const char* name : {"graph/game/char_001", "graph/game/enemy_001", "graph/game/enemy_006", "graph/game/shot_001"}) {
        const Canvas c = Load(name);
        ASSERT_GT(c.width, 0) << name;
        // Cell 1 of the first row, at x 16, must leave some of its 256 pixels transparent.
        EXPECT_LT(OpaquePixels(c, 16, 0, 16, 16), 16 * 16) << name;
    }
}

TEST(Pictures, EditorShowsThePlayBackgroundsAndChips) {
    const Canvas editor = Load("graph/game/chip_004"), bg = Load("graph/game/chip_bg"), chips = Load("graph/game/chip_001");
    ASSERT_GT(editor.width, 0);
    // chip_004 has 16 cells across, so cells 80 to 89 must be pixel copies of background cells 0
    // to 9.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Cell(editor, 16, 16, 80 + i).pixels == Cell(bg, 16, 16, i).pixels) << "background " << i;
    // cell code -> the chip a floor shows for it when built
    const std::vector<std::pair<int, int>> codeToChip = {{16, 1}, {17, 2}, {18, 3}, {19, 5}, {22, 10}, {23, 11}, {28, 27},
                                                         {29, 29}, {33, 37}, {37, 43}, {43, 48}, {46, 51}};
    for (const auto& [code, chip] : codeToChip)
        EXPECT_TRUE(Cell(editor, 16, 16, code).pixels == Cell(chips, 16, 16, chip).pixels) << "code " << code;
}

TEST(Pictures, BackgroundsAreDarkerThanTheWall) {
    const Canvas bg = Load("graph/game/chip_bg"), chips = Load("graph/game/chip_001");
    ASSERT_GT(bg.width, 0);
    // Cell 1 of chip_001 serves as the wall; each background's mean luminance must stay below 60%
    // of it.
    const double wall = MeanLuminance(chips, 16, 0, 16, 16);
    // chip_bg has 8 cells across; cells 22 and 23 are its empty cells, so the check stops at 21.
    for (int i = 0; i <= 21; ++i)
        EXPECT_LT(MeanLuminance(bg, (i % 8) * 16, (i / 8) * 16, 16, 16), wall * 0.6) << "background " << i;
}

TEST(Pictures, TopBorderIsAPlainBandUnderTheStatusLine) {
    // The status line (y 2..9) and the editor's menu bar are drawn over the top border: one
    // opaque colour from y 1 to 10 keeps them readable on every floor.
    const Canvas top = Cell(Load("graph/game/chip_001"), 16, 16, 48);
    ASSERT_EQ(top.width, 16);
    // The pixel at (0, 1) sets the band colour, and it must be fully opaque.
    const auto band = top.Get(0, 1);
    EXPECT_EQ(band.a, 255);
    for (int y = 1; y <= 10; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_TRUE(top.Get(x, y) == band) << "(" << x << ", " << y << ")";
    EXPECT_LT(MeanLuminance(top, 0, 1, 16, 10), 40.0) << "the band is dark under light words";
}

TEST(Pictures, DoorsOpenAndClockHandsTurn) {
    const Canvas chips = Load("graph/game/chip_001"), door = Load("graph/game/item_001");
    ASSERT_GT(chips.width, 0);
    // eight clock phases, all different
    for (int a = 11; a <= 18; ++a)
        for (int b = a + 1; b <= 18; ++b)
            EXPECT_FALSE(Cell(chips, 16, 16, a).pixels == Cell(chips, 16, 16, b).pixels) << a << " vs " << b;
    // closed and open look different for gates, switches and doors
    for (int closed : {19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 41, 43})
        EXPECT_FALSE(Cell(chips, 16, 16, closed).pixels == Cell(chips, 16, 16, closed + 1).pixels) << closed;
    // Each of the first four door cells must differ from the next.
    for (int n = 0; n < 3; ++n) EXPECT_FALSE(Cell(door, 16, 16, n).pixels == Cell(door, 16, 16, n + 1).pixels) << n;
}

TEST(Generator, SameSourcesGiveTheSameBytes) {
    ScratchDir a("a"), b("b");
    // Two runs from the same sources into separate folders, then compared file by file.
    ASSERT_EQ(RunGenerator(ASSETS_DIR, a.path / "game_files", a.path / "stamp"), 0);
    ASSERT_EQ(RunGenerator(ASSETS_DIR, b.path / "game_files", b.path / "stamp"), 0);
    EXPECT_TRUE(fs::exists(a.path / "stamp"));
    EXPECT_TRUE(fs::exists(a.path / "contact_pictures.png"));
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(a.path / "game_files")) {
        if (!e.is_regular_file()) continue;
        ++files;
        const fs::path rel = fs::relative(e.path(), a.path / "game_files");
        EXPECT_EQ(ReadBytes(e.path()), ReadBytes(b.path / "game_files" / rel)) << rel;
    }
    // Counting only regular files, the run must write exactly one file per listed sheet, with none
    // missing and none extra.
    EXPECT_EQ(files, static_cast<int>(Sheets().size()));
}

TEST(Generator, MakesASmallRecipeExactly) {
    // The same set-up as the broken recipes below, with a sound one: it must succeed.
    ScratchDir d("good");
    fs::create_directories(d.path / "assets" / "pictures");
    fs::copy_file(fs::path(ASSETS_DIR) / "palette.txt", d.path / "assets" / "palette.txt");
    // A 4×2 picture of 2×2 cells, where cell 1, at x 2 and 3, draws the two-row grid g; '.' must
    // come out transparent and the digits as their palette colours.
    std::ofstream(d.path / "assets" / "pictures" / "good.txt")
        << "grid g\n0.\n.7\nend\npicture p 4 2 2 2\ncell 1\n  sprite g\n";
    ASSERT_EQ(RunGenerator(d.path / "assets", d.path / "game_files", d.path / "stamp"), 0);
    EXPECT_TRUE(fs::exists(d.path / "stamp"));
    const Canvas c = LoadPng((d.path / "game_files" / "graph" / "game" / "p.png").string());
    ASSERT_EQ(c.width, 4);
    ASSERT_EQ(c.height, 2);
    EXPECT_EQ(c.Get(0, 0).a, 0);  // cell 0 was never drawn
    assetgen::Palette palette;
    ASSERT_TRUE(assetgen::LoadPalette(std::string(ASSETS_DIR) + "/palette.txt", palette));
    EXPECT_EQ(c.Get(2, 0), palette['0']);
    EXPECT_EQ(c.Get(3, 0).a, 0);
    EXPECT_EQ(c.Get(3, 1), palette['7']);
}

struct BrokenSource {
    const char* what;
    const char* text;
};

class BrokenRecipe : public ::testing::TestWithParam<BrokenSource> {};

TEST_P(BrokenRecipe, FailsWithoutAStamp) {
    ScratchDir d("broken");
    fs::create_directories(d.path / "assets" / "pictures");
    fs::copy_file(fs::path(ASSETS_DIR) / "palette.txt", d.path / "assets" / "palette.txt");
    std::ofstream(d.path / "assets" / "pictures" / "bad.txt") << GetParam().text;
    EXPECT_NE(RunGenerator(d.path / "assets", d.path / "game_files", d.path / "stamp"), 0) << GetParam().what;
    // A failed run must not leave a stamp behind.
    EXPECT_FALSE(fs::exists(d.path / "stamp")) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BrokenRecipe,
    ::testing::Values(BrokenSource{"ragged grid", "grid g\n0000\n000\nend\npicture p 4 2\n  sprite g\n"},
                      BrokenSource{"unknown colour", "grid g\n00Q0\nend\npicture p 4 1\n  sprite g\n"},
                      BrokenSource{"unknown step", "picture p 4 4\n  splat 1 2 3\n"},
                      BrokenSource{"cell outside the sheet", "picture p 32 16 16 16\ncell 2\n  rect 0 0 1 1 0\n"},
                      BrokenSource{"unknown sprite", "picture p 16 16\n  sprite nothing\n"},
                      BrokenSource{"grid without end", "grid g\n0000\n"},
                      BrokenSource{"uneven cells", "picture p 20 16 16 16\n"}),
    [](const auto& info) {
        // Spaces become underscores so the descriptions can serve as test names.
        std::string n = info.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

}  // namespace
