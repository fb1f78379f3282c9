// assetgen_text <assets dir> <game_files dir> <stamp file>
//
// Draws the fonts, every picture of words and the menu backgrounds from the text sources in
// <assets dir>/text, writes them under <game_files dir>/graph, writes a contact sheet and screen
// mock-ups beside <game_files dir>, and writes the stamp file last. Any error stops it with a
// message and a non-zero exit before the stamp is written.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/palette.h"
#include "text/font.h"
#include "text/pictures.h"
#include "text/sheet.h"

namespace fs = std::filesystem;

namespace {

// The script files, in the order they run: styles first, then the pictures of each screen.
std::vector<std::string> ScriptFiles(const std::string& textDir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(textDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("pic_", 0) == 0 && entry.path().extension() == ".txt") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    files.insert(files.begin(), textDir + "/styles.txt");
    return files;
}

int Run(const std::string& assets, const std::string& gameFiles, const std::string& stamp) {
    assetgen::Palette palette;
    if (!assetgen::LoadPalette(assets + "/palette.txt", palette)) return 1;
    textgen::Fonts fonts;
    const std::string textDir = assets + "/text";
    if (!textgen::LoadGlyphSet(textDir + "/font_name.txt", palette, "glyph", 8, 8, 8, fonts.name)) return 1;
    fonts.narrow = fonts.name;
    fonts.narrow.advance = 7;
    if (!textgen::LoadGlyphSet(textDir + "/font_small.txt", palette, "small", 5, 7, 4, fonts.small)) return 1;

    textgen::Script script;
    script.palette = &palette;
    script.fonts = &fonts;
    for (const std::string& file : ScriptFiles(textDir))
        if (!textgen::RunScriptFile(file, script)) return 1;
    if (script.pictures.empty()) {
        std::fprintf(stderr, "assetgen_text: %s holds no pictures\n", textDir.c_str());
        return 1;
    }

    for (const textgen::Picture& p : script.pictures)
        if (!assetgen::SavePng(p.canvas, gameFiles + "/" + p.path)) return 1;

    const fs::path beside = fs::absolute(fs::path(gameFiles)).lexically_normal().parent_path();
    if (!textgen::WriteReviewPictures(script, beside.string())) return 1;

    std::ofstream out(stamp, std::ios::trunc);
    out << "assetgen_text: " << script.pictures.size() << " pictures\n";
    if (!out.flush()) {
        std::fprintf(stderr, "assetgen_text: cannot write %s\n", stamp.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: assetgen_text <assets dir> <game_files dir> <stamp file>\n");
        return 2;
    }
    return Run(argv[1], argv[2], argv[3]);
}
