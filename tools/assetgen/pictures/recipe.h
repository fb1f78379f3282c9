// The picture recipes: text files of pixel grids ("sprite" blocks) and drawing steps
// ("picture" blocks) that the generator turns into the game's sprite sheets.
//
//   grid NAME              a pixel grid, one palette character a pixel, closed by "end"
//   picture NAME W H [CW CH]
//                          a W × H picture, cut into CW × CH cells when given; NAME is a file
//                          under graph/game unless it holds a '/' (then under game_files)
//   macro NAME             drawing steps to repeat with "do NAME args", closed by "end";
//                          $1, $2 ... stand for the arguments
//   cell N [M]             the steps that follow draw cell N (or every cell N..M alike)
//   <step> args...         a drawing step on the current cell (see recipe.cpp for the list)
//
// Steps (C is a palette character; drawing with '.' erases; angles in degrees clockwise from up):
//   sprite NAME [x y] [opts]      paste a grid        scale NAME K [x y] [opts]   paste it K times as big
//   use PICTURE CELL [x y] [opts] paste a cell of a picture made earlier (or of this one)
//     opts: r90 r180 r270 (clockwise turns), fx fy (flips), map=ab,cd (colour a drawn as b),
//           fade=N (leave out N/16 of the pixels), _ (nothing)
//   tile NAME [dx dy]   rect x y w h C   box x y w h C   line x0 y0 x1 y1 C   px C x y [x y ...]
//   disc cx cy r C   ring cx cy r C   ell cx cy rx ry C   ddisc cx cy r C N   poly C x y x y x y ...
//   dither x y w h C N   vgrad y0 y1 A B   star cx cy r C   spray seed n cx cy r0 r1 C
//   noise seed x y w h C percent   rays cx cy n r0 r1 phase C   aline cx cy r0 r1 deg C
//   outline C   outline8 C   recolor a b [a b ...]   tint C N   fade N   shift dx dy   flipx   clear
//   iceblock [thaw]   text x y C WORDS   do MACRO [args]
// N/16 is the share of pixels an ordered-dither step draws. '#' starts a comment on step lines.
// Every error names its file and line.
#pragma once
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/palette.h"

namespace pictures {

struct Picture {
    std::string name;  // as the recipe names it
    std::string path;  // relative to game_files, ending in ".png"
    assetgen::Canvas canvas;
    int cellW = 0, cellH = 0, across = 1, down = 1;
};

// Reads every *.txt under dir (in name order) and draws the pictures they describe, in the order
// they appear. False with a message on stderr on any error.
bool BuildPictures(const std::string& dir, const assetgen::Palette& palette, std::vector<Picture>& out);

}  // namespace pictures
