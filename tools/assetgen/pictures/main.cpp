// assetgen_pictures <assets dir> <game_files dir> <stamp file>
//
// Draws every sprite sheet, chip sheet, effect sheet and background of graph/game (all but the
// pictures of words) and the window icon from the recipes in <assets dir>/pictures, writes a
// contact sheet beside the game_files folder, and writes the stamp file last.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/palette.h"
#include "pictures/contact.h"
#include "pictures/recipe.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: assetgen_pictures <assets dir> <game_files dir> <stamp file>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string assets = argv[1], gameFiles = argv[2], stamp = argv[3];

    assetgen::Palette palette;
    if (!assetgen::LoadPalette(assets + "/palette.txt", palette)) return 1;

    std::vector<pictures::Picture> made;
    if (!pictures::BuildPictures(assets + "/pictures", palette, made)) return 1;

    for (const pictures::Picture& p : made)
        if (!assetgen::SavePng(p.canvas, gameFiles + "/" + p.path)) return 1;

    const std::string contact = (fs::path(gameFiles) / ".." / "contact_pictures.png").lexically_normal().string();
    if (!assetgen::SavePng(pictures::MakeContactSheet(made), contact)) return 1;

    std::ofstream out(stamp, std::ios::binary | std::ios::trunc);
    out << made.size() << " pictures\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "assetgen_pictures: cannot write the stamp %s\n", stamp.c_str());
        return 1;
    }
    return 0;
}
