/*
 * Builds review images from a Script's finished pictures: a contact sheet, one mock-up per screen,
 * and an enlarged view of the fonts. A path-to-picture map is built once and shared with every
 * Screen. Screen draws on a 320 × 240 canvas by pasting single grid cells of named pictures
 * through Put, and the screen functions place those cells at fixed coordinates. Each mock-up
 * starts a fresh Screen, runs its compose function and saves the canvas doubled. Missing pictures
 * and failed saves both clear `ok`, but every image is still attempted.
 */
#include "text/sheet.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace textgen {

namespace {

using assetgen::Canvas;
using assetgen::Rgba;

// Composites src onto dst with its top-left corner at (x, y), passing each pixel through
// dst.Blend.
void BlendPaste(Canvas& dst, const Canvas& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i) dst.Blend(x + i, y + j, src.pixels[j * src.width + i]);
}

// Nearest-neighbour enlargement by a whole factor: each output pixel reads source pixel (x / s, y
// / s). With s = 2, output (5, 3) reads source (2, 1).
Canvas Scaled(const Canvas& src, int s) {
    Canvas out(src.width * s, src.height * s);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels[y * out.width + x] = src.pixels[(y / s) * src.width + x / s];
    return out;
}

// Draws a line of review text (lower case shown in capitals) with the name font.
void Label(const Script& script, Canvas& c, int x, int y, const std::string& text, const std::string& style) {
    std::string up;
    // Only ASCII a–z are shifted up; every other character passes through unchanged.
    for (char ch : text) up += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    const GlyphSet& set = script.fonts->name;
    // The ink has a one-pixel margin on every side. Text is written at (1, 1) and stamped at (x -
    // 1, y - 1), so the glyphs start exactly at (x, y).
    Ink ink(TextWidth(set, up) + 2, set.height + 2);
    // If the text cannot be written, the label is skipped and the sheet is still produced without
    // it.
    if (!WriteText(set, up, 1, 1, 1, ink, "contact sheet")) return;
    // std::map::at throws if the script never defined this style.
    StampInk(ink, script.styles.at(style), *script.palette, c, x - 1, y - 1);
}

// Borrows the caller's script and path map by reference, so a Screen must not outlive
// WriteReviewPictures. `ok` goes false on the first missing picture and stays false.
struct Screen {
    const Script& script;
    std::map<std::string, const Picture*>& byPath;
    Canvas c{320, 240, Rgba{14, 12, 22, 255}};
    bool ok = true;

    // Cells are numbered row by row across the picture's grid. For a 64-wide picture with 8-wide
    // cells, cols = 8, so cell 10 is column 2, row 1, cropped at (16, cellHeight). A missing
    // picture is reported and the drawing goes on without it.
    void Put(const std::string& name, int cell, int x, int y) {
        const auto it = byPath.find(name);
        if (it == byPath.end()) {
            std::fprintf(stderr, "assetgen_text: mock-up needs %s, which was not made\n", name.c_str());
            ok = false;
            return;
        }
        const Picture& p = *it->second;
        const int cols = p.canvas.width / p.cellWidth;
        BlendPaste(c, p.canvas.Crop(cell % cols * p.cellWidth, cell / cols * p.cellHeight, p.cellWidth, p.cellHeight),
                   x, y);
    }
    void Centred(const std::string& name, int cx, int cy) {
        const auto it = byPath.find(name);
        // A missing picture goes through Put only to get its message and clear `ok`. Centring uses
        // the whole canvas, not a cell.
        if (it == byPath.end()) return Put(name, 0, 0, 0);
        Put(name, 0, cx - it->second->canvas.width / 2, cy - it->second->canvas.height / 2);
    }
    void Glyph(bool bright, int cell, int x, int y) {
        Put(bright ? "graph/menu/font_abc_001.png" : "graph/menu/font_abc_002.png", cell, x, y);
    }
    void Digit(bool bright, int cell, int x, int y) {
        Put(bright ? "graph/menu/font_num_001.png" : "graph/menu/font_num_002.png", cell, x, y);
    }
    // The game's digit rule: digit k of n, or the blank cell where n has fewer digits.
    static int DigitCell(int n, int k) {
        int p = 1;
        for (int i = 0; i < k; ++i) p *= 10;
        return n > p - 1 || k == 0 ? (n / p) % 10 : 10;
    }
    // A stand-in for a floor behind the play-screen overlays: dark bricks.
    void FakeFloor() {
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                // Bricks are 16 pixels square with mortar on their last row and column. Every
                // other 16-pixel course is shifted by 8, giving a running bond.
                const bool mortar = y % 16 == 15 || (x + (y / 16 % 2) * 8) % 16 == 15;
                c.Set(x, y, mortar ? Rgba{29, 26, 43, 255} : Rgba{52, 48, 74, 255});
            }
    }
    // Dims everything drawn so far, so it must come after the scenery and before whatever should
    // stay bright.
    void Shade(uint8_t alpha) { BlendPaste(c, Canvas(320, 240, Rgba{14, 12, 22, alpha}), 0, 0); }
};

void TitleScreen(Screen& s, bool open) {
    s.Put("graph/menu/bg_title.png", 0, 0, 0);
    // Opening moves the cursor glyph down one 16-pixel row and swaps mes_title_001 for
    // mes_title_002.
    s.Glyph(true, 46, 128, 152 + 16 * (open ? 1 : 0));
    s.Put(open ? "graph/menu/mes_title_002.png" : "graph/menu/mes_title_001.png", 0, 144, 152);
    s.Put("graph/menu/mes_title_003.png", 0, 2, 230);
    s.Glyph(true, 56, 34, 230);
    s.Digit(true, 0, 42, 230);
    s.Digit(true, 3, 50, 230);
    s.Put("graph/menu/mes_title_004.png", 0, 158, 230);
    s.Glyph(true, 25, 252, 218);   // the confirm key of the key hint
}

void FloorList(Screen& s, int page, int row, int cleared) {
    s.Put("graph/menu/bg_floor.png", 0, 0, 0);
    s.Put("graph/menu/mes_floor_001.png", 0, 88, 8);
    s.Glyph(true, 46, 128, 32 + 16 * row);
    // The left arrow is bright past the first page; the right arrow is bright except on page 10,
    // the last.
    s.Glyph(page > 0, 59, 80, 112);
    s.Glyph(page != 10, 58, 232, 112);
    if (page < 10) {
        s.Put("graph/menu/mes_floor_002.png", 0, 144, 192);
        for (int r = 0; r < 10; ++r) {
            const int n = 10 * page + r + 1, y = 32 + 16 * r;
            // The ones column moves right as n grows while higher places fall back to the blank
            // cell, so numbers start at 144. For n = 17, ones = 152: 7 at 152, 1 at 144, blank at
            // 136.
            const int ones = 144 + 8 * (n >= 10) + 8 * (n >= 100);
            s.Digit(true, Screen::DigitCell(n, 0), ones, y);
            s.Digit(true, Screen::DigitCell(n, 1), ones - 8, y);
            s.Digit(true, Screen::DigitCell(n, 2), ones - 16, y);
            s.Glyph(true, 5, ones + 8, y);
            // Rows 0, 3, 6 and 9 get stone cell 1; the rest get cell 0.
            s.Put("graph/menu/font_stone_001.png", (r * 7) % 3 == 0 ? 1 : 0, 184, y);
        }
    } else {
        s.Put("graph/menu/mes_floor_002.png", 0, 144, 48);
        s.Put("graph/menu/mes_floor_003.png", 0, 144, 32);
        s.Put("graph/menu/font_stone_001.png", 1, 184, 32);
    }
    s.Put("graph/menu/mes_floor_005.png", 0, 132, 216);
    // From 101 the count is shown by a picture of its own instead of digits.
    if (cleared >= 101) {
        s.Put("graph/menu/mes_floor_006.png", 0, 180, 216);
    } else {
        // Same left alignment as the floor numbers, starting at 180.
        const int ones = 180 + 8 * (cleared >= 10) + 8 * (cleared >= 100);
        for (int k = 0; k < 3; ++k) s.Digit(true, Screen::DigitCell(cleared, k), ones - 8 * k, 216);
    }
}

void UserFloorList(Screen& s, int mode, int row) {
    s.Put("graph/menu/bg_edit.png", 0, 0, 0);
    s.Put("graph/menu/mes_edit_001.png", 0, 120, 8);
    s.Glyph(true, 46, 64, 44 + 12 * row);
    s.Put("graph/menu/mes_edit_002.png", mode, 128, 30);
    s.Put("graph/menu/mes_floor_002.png", 0, 80, 224);
    const int names[3][8] = {{7, 0, 20, 13, 19, 4, 3, 45}, {8, 2, 4, 45, 11, 0, 3, 3}, {1, 14, 14, 38, 45, 45, 45, 45}};
    for (int i = 0; i < 15; ++i) {
        const int y = 44 + 12 * i;
        // Slots 0, 3, 5 and 10 are in state 1 and slot 7 is in state 2; all others are state 0,
        // which is bright only in mode 1.
        const int state = i % 5 == 0 || i == 3 ? 1 : (i == 7 ? 2 : 0);
        const bool bright = state == 1 || (state == 0 && mode == 1);
        s.Put("graph/menu/mes_edit_003.png", bright ? 0 : 1, 80, y);
        // Both digits are always drawn, so slot 1 reads with a leading 0 rather than a blank cell.
        s.Digit(bright, (i + 1) % 10, 128, y);
        s.Digit(bright, (i + 1) / 10, 120, y);
        const int label = state == 1 ? 0 : state == 2 ? 3 : (mode == 1 ? 1 : 2);
        s.Put("graph/menu/mes_edit_004.png", label, 160, y);
        if (state == 1)
            for (int k = 0; k < 8; ++k) s.Glyph(true, names[i % 3][k], 160 + 8 * k, y);
        s.Put("graph/menu/font_stone_002.png", state == 1 ? i % 3 : 0, 232, y);
    }
}

void ConfigScreen(Screen& s, int entry) {
    s.Put("graph/menu/bg_config.png", 0, 0, 0);
    s.Put("graph/menu/mes_config_001.png", 0, 0, 0);
    // Entries are 14 pixels apart, with an extra 14-pixel gap before entries 4, 6, 8 and 10. Entry
    // 4 gives 30 + 56 + 14 = 100, the row of mes_config_002.
    const int y = 30 + 14 * entry + 14 * (entry >= 4) + 14 * (entry >= 6) + 14 * (entry >= 8) + 14 * (entry >= 10);
    s.Glyph(true, 46, 24, y);
    const int buttons[4] = {1, 2, 3, 10};
    // A negative key means cell -key of font_abc_003 instead of a name-font glyph, so -13 draws
    // that sheet's cell 13.
    const int keys[4] = {25, 23, 2, -13};
    for (int k = 0; k < 4; ++k) {
        s.Put("graph/menu/font_abc_003.png", buttons[k], 176, 30 + 14 * k);
        if (keys[k] >= 0)
            s.Glyph(true, keys[k], 240, 30 + 14 * k);
        else
            s.Put("graph/menu/font_abc_003.png", -keys[k], 240, 30 + 14 * k);
    }
    s.Put("graph/menu/mes_config_002.png", 8, 120, 100);
    s.Put("graph/menu/mes_config_002.png", 16, 120, 114);
    s.Put("graph/menu/mes_config_003.png", 2, 120, 142);
    s.Put("graph/menu/mes_config_004.png", 1, 120, 156);
    s.Put("graph/menu/mes_config_005.png", 0, 120, 184);
}

void StatusLine(Screen& s, int floor, int taken, int total, bool user) {
    // `floor` counts from 0 and is shown as floor + 1. Floor 100 and user floors use their own
    // cells and print no number.
    s.Put("graph/game/mes_game_001.png", user ? 2 : floor == 100 ? 1 : 0, 2, 2);
    if (!user && floor < 100) {
        // For floor 11: n = 12 and ones = 58, so 2 is drawn at 58, 1 at 50 and the blank at 42.
        const int n = floor + 1, ones = 50 + 8 * (floor >= 9) + 8 * (floor >= 99);
        for (int k = 0; k < 3; ++k) s.Digit(true, Screen::DigitCell(n, k), ones - 8 * k, 2);
    }
    // The separator moves right with the width of `total`. Taken is right-aligned just left of it,
    // and total ends at x8. For total 12: separator at 130, taken's ones at 122, total's 2 at 146
    // and 1 at 138.
    const int x4 = total >= 100 ? 138 : total >= 10 ? 130 : 122;
    const int x8 = total >= 100 ? 162 : total >= 10 ? 146 : 130;
    s.Glyph(true, 53, x4, 2);
    for (int k = 0; k < 3; ++k) s.Digit(true, Screen::DigitCell(taken, k), x4 - 8 - 8 * k, 2);
    for (int k = 0; k < 3; ++k) s.Digit(true, Screen::DigitCell(total, k), x8 - 8 * k, 2);
    s.Put("graph/menu/mes_reskey_001.png", 0, 214, 2);
    s.Glyph(true, 0, 310, 2);
    s.Put("graph/menu/mes_fps.png", 0, 270, 230);
    s.Digit(true, 6, 302, 230);
    s.Digit(true, 0, 310, 230);
}

void RetryMenu(Screen& s, bool cleared) {
    s.Shade(128);  // the backdrop at half opacity
    s.Put("graph/menu/mes_retry_004.png", cleared ? 0 : 1, 100, 78);
    s.Put("graph/menu/mes_retry_001.png", cleared ? 0 : 1, 136, 88);
    s.Glyph(true, 46, 112, 112 + 16 * (cleared ? 0 : 1));
    s.Put(cleared ? "graph/menu/mes_retry_002.png" : "graph/menu/mes_retry_003.png", 0, 128, 112);
}

// The cursor steps 48 pixels per menu entry along the top bar.
void EditorBase(Screen& s, int menuEntry, bool bright) {
    s.FakeFloor();
    s.Put("graph/menu/mes_edit_005.png", 1, 2, 2);
    s.Glyph(bright, 46, 2 + 48 * menuEntry, 2);
    s.Digit(true, 0, 278, 2);
    s.Digit(true, 5, 286, 2);
    s.Put("graph/menu/mes_edit_006.png", 0, 0, 232);
    s.Glyph(true, 25, 2, 232);
    s.Glyph(true, 23, 50, 232);
    s.Glyph(true, 2, 114, 232);
    s.Glyph(true, 0, 170, 232);
    s.Digit(true, 3, 310, 232);
}

}  // namespace

bool WriteReviewPictures(const Script& script, const std::string& folder) {
    std::map<std::string, const Picture*> byPath;
    // A later picture with the same path replaces the earlier one here, although the contact sheet
    // still shows both.
    for (const Picture& p : script.pictures) byPath[p.path] = &p;

    // Contact sheet: each picture cut into its cells with a one-pixel seam between them,
    // on a dark checker, named above; small pictures at twice their size.
    const int sheetWidth = 1000, pad = 8;
    struct Placed {
        const Picture* p;
        int scale, x, y, w, h;
    };
    std::vector<Placed> placed;
    int penX = pad, penY = pad, rowHeight = 0;
    for (const Picture& p : script.pictures) {
        const int cols = p.canvas.width / p.cellWidth, rows = p.canvas.height / p.cellHeight;
        // Doubled only if the doubled picture fits within 480 × 560.
        const int scale = p.canvas.width * 2 <= 480 && p.canvas.height * 2 <= 560 ? 2 : 1;
        // Cells plus one-pixel seams between and around them, widened for the label at 8 pixels a
        // character plus 8. For 64 pixels in 8 columns at scale 2: 128 + 7 + 2 = 137.
        const int w = std::max(p.canvas.width * scale + (cols - 1) + 2, 8 * static_cast<int>(p.path.size()) + 8);
        // The 12 extra rows hold the label above the grid.
        const int h = p.canvas.height * scale + (rows - 1) + 2 + 12;
        // When a box would cross the right margin, a new row starts below the tallest box placed
        // so far.
        if (penX + w > sheetWidth - pad) {
            penX = pad;
            penY += rowHeight + pad;
            rowHeight = 0;
        }
        placed.push_back({&p, scale, penX, penY, w, h});
        penX += w + pad;
        rowHeight = std::max(rowHeight, h);
    }
    // The height is known only once layout is done, which is why placing and drawing are separate
    // passes.
    Canvas sheet(sheetWidth, penY + rowHeight + pad, Rgba{29, 26, 43, 255});
    const Rgba seam{192, 107, 200, 255}, dark{14, 12, 22, 255}, darker{40, 36, 58, 255};
    for (const Placed& e : placed) {
        const Picture& p = *e.p;
        // substr(6) drops the first six characters, such as "graph/"; it throws if a path is
        // shorter than six.
        Label(script, sheet, e.x, e.y, p.path.substr(6), "bright");
        const int cols = p.canvas.width / p.cellWidth, rows = p.canvas.height / p.cellHeight;
        // The seam colour fills the whole grid, and the cells drawn over it leave one-pixel lines.
        // For the example above, gw = 128 + 8 + 1 = 137, matching w.
        const int top = e.y + 12, gw = p.canvas.width * e.scale + cols + 1, gh = p.canvas.height * e.scale + rows + 1;
        sheet.FillRect(e.x, top, gw, gh, seam);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const Canvas cell =
                    Scaled(p.canvas.Crop(c * p.cellWidth, r * p.cellHeight, p.cellWidth, p.cellHeight), e.scale);
                const int cx = e.x + 1 + c * (p.cellWidth * e.scale + 1), cy = top + 1 + r * (p.cellHeight * e.scale + 1);
                for (int j = 0; j < cell.height; ++j)
                    for (int i = 0; i < cell.width; ++i) sheet.Set(cx + i, cy + j, ((i / 4 + j / 4) & 1) ? darker : dark);
                BlendPaste(sheet, cell, cx, cy);
            }
    }
    // `&& ok` follows each save, so every later file is still written after a failure.
    bool ok = assetgen::SavePng(sheet, folder + "/contact_text.png");

    // Mock-ups of the screens at the places the game draws each picture.
    auto mock = [&](const std::string& name, auto compose) {
        // A fresh Screen per mock-up, so nothing from one screen leaks into the next.
        Screen s{script, byPath};
        compose(s);
        ok = s.ok && ok;
        // Saved at twice the screen size, 640 × 480.
        ok = assetgen::SavePng(Scaled(s.c, 2), folder + "/mock_" + name + ".png") && ok;
    };
    mock("title", [](Screen& s) { TitleScreen(s, false); });
    mock("title_open", [](Screen& s) { TitleScreen(s, true); });
    mock("floor", [](Screen& s) { FloorList(s, 1, 3, 17); });
    // Page 10 and a count of 101 take the special branches of FloorList.
    mock("floor_top", [](Screen& s) { FloorList(s, 10, 1, 101); });
    mock("user_play", [](Screen& s) { UserFloorList(s, 0, 2); });
    // Row 15 puts the cursor at y = 224, below the last slot at 212 and level with mes_floor_002.
    mock("user_edit", [](Screen& s) { UserFloorList(s, 1, 15); });
    mock("config", [](Screen& s) { ConfigScreen(s, 4); });
    mock("play", [](Screen& s) {
        s.FakeFloor();
        StatusLine(s, 11, 3, 12, false);
        s.Centred("graph/game/mes_pause_001.png", 160, 120);
    });
    mock("play_top", [](Screen& s) {
        s.FakeFloor();
        // Floor 100 takes the no-number path, and the three-digit counts take the widest separator
        // position.
        StatusLine(s, 100, 104, 120, false);
    });
    mock("play_user", [](Screen& s) {
        s.FakeFloor();
        StatusLine(s, 3, 0, 5, true);
    });
    mock("retry_clear", [](Screen& s) {
        s.FakeFloor();
        StatusLine(s, 98, 9, 9, false);
        RetryMenu(s, true);
    });
    mock("retry_lost", [](Screen& s) {
        s.FakeFloor();
        StatusLine(s, 4, 2, 9, false);
        RetryMenu(s, false);
    });
    mock("editor", [](Screen& s) {
        EditorBase(s, 3, false);
        s.Put("graph/menu/mes_edit_007.png", 0, 8, 16);
        s.Digit(true, 4, 64, 28);
        s.Glyph(true, 59, 52, 28);
        s.Glyph(true, 58, 76, 28);
    });
    mock("editor_leave", [](Screen& s) {
        EditorBase(s, 4, false);
        s.Put("graph/menu/mes_edit_008.png", 0, 40, 80);
        s.Glyph(true, 46, 216, 108);
    });
    mock("editor_refused", [](Screen& s) {
        EditorBase(s, 1, false);
        s.Put("graph/menu/mes_edit_009.png", 0, 80, 84);
    });
    mock("name", [](Screen& s) {
        EditorBase(s, 2, false);
        s.Put("graph/menu/mes_name_001.png", 0, 44, 80);
        const int index = 14;
        // Index 14 is column 2, row 1 of the 12-wide grid: x = 92, y = 124, 8 pixels left of its
        // glyph.
        s.Glyph(true, 46, 60 + 16 * (index % 12), 116 + 8 * (index / 12));
        s.Put("graph/menu/mes_name_002.png", 3, 180, 100);
        for (int i = 0; i < 48; ++i) {
            // Glyph cells 0–44, then 60–62 for the last three places.
            const int cell = i < 45 ? i : 60 + (i - 45);
            s.Glyph(true, cell, 68 + 16 * (i % 12), 116 + 8 * (i / 12));
        }
        const int name[8] = {1, 14, 14, 45, 45, 45, 45, 45};
        for (int k = 0; k < 8; ++k) s.Glyph(true, name[k], 180 + 8 * k, 92);
    });
    mock("ending", [](Screen& s) {
        s.FakeFloor();
        s.Shade(160);
        s.Put("graph/game/mes_end_001.png", 16, 96, 60);
    });
    mock("ending_message", [](Screen& s) {
        s.FakeFloor();
        s.Shade(200);
        s.Centred("graph/game/mes_end_002.png", 160, 120);
    });
    mock("ending_last", [](Screen& s) {
        s.Shade(255);
        s.Centred("graph/game/mes_end_003.png", 160, 120);
    });
    mock("loading", [](Screen& s) { s.Put("graph/menu/mes_load_001.png", 0, 8, 8); });
    mock("load_failed", [](Screen& s) {
        s.Put("graph/menu/mes_load_002.png", 0, 8, 8);
        s.Put("graph/menu/mes_load_003.png", 0, 8, 24);
    });
    // The fonts enlarged four times, bright above dim, for a close look at every glyph.
    {
        Canvas fontsView(560, 440, Rgba{29, 26, 43, 255});
        int y = 4;
        for (const char* name : {"graph/menu/font_abc_001.png", "graph/menu/font_abc_002.png",
                                 "graph/menu/font_num_001.png", "graph/menu/font_num_002.png",
                                 "graph/menu/font_abc_003.png", "graph/menu/font_stone_001.png",
                                 "graph/menu/font_stone_002.png"}) {
            const auto it = byPath.find(name);
            // Fonts that were not made are skipped without clearing `ok`.
            if (it == byPath.end()) continue;
            const Canvas& c = it->second->canvas;
            // Four times if it fits in 552 pixels, the 560-wide view less its 4-pixel margins;
            // otherwise twice.
            const int scale = c.width * 4 <= 552 ? 4 : 2;
            BlendPaste(fontsView, Scaled(c, scale), 4, y);
            y += c.height * scale + 6;
        }
        ok = assetgen::SavePng(fontsView, folder + "/mock_fonts.png") && ok;
    }
    return ok;
}

}  // namespace textgen
