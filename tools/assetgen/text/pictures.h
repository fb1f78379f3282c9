// The pictures of words: a small drawing script (assets/text/*.txt) turned into canvases.
// Each `picture` line starts a new image; the lines after it draw text, panels, bars, font
// sheets and background scenery into it. See assets/text/README.md for the commands.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/palette.h"
#include "text/font.h"

namespace textgen {

struct Picture {
    std::string path;  // relative to game_files, e.g. "graph/menu/mes_fps.png"
    assetgen::Canvas canvas;
    int cellWidth = 0, cellHeight = 0;  // the grid the game cuts it into (whole image: its size)
};

struct Fonts {
    GlyphSet name;   // the 8 × 8 name font
    GlyphSet narrow; // the name font set one pixel closer, for words that must fit a tight place
    GlyphSet small;  // the 3 × 5 face of button labels
};

struct Script {
    const assetgen::Palette* palette = nullptr;
    const Fonts* fonts = nullptr;
    std::map<std::string, Style> styles;
    std::vector<Picture> pictures;
};

// Runs one script file, adding its styles and pictures to `script`. False with a message naming
// the file and line on any error (unknown command, bad number, text outside its cell, …).
bool RunScriptFile(const std::string& path, Script& script);

}  // namespace textgen
