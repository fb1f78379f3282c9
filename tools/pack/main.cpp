// pack: puts a game_files folder into one game_files.dat archive, which the game reads when
// the folder is absent.   pack <game_files folder> <archive path>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/archive.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack <game_files folder> <archive>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::error_code ec;
    // An error opening the folder comes back through ec rather than being thrown; the loop then
    // sees no entries, and the check after it stops before any archive is written.
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves the stream failed without end of file, and the whole
        // pack stops.
        if (!in && !in.eof()) {
            std::fprintf(stderr, "pack: cannot read %s\n", entry.path().c_str());
            return 1;
        }
        // Names are stored relative to the folder with forward slashes, so one tree gives the same
        // names on any platform.
        files.emplace_back(fs::relative(entry.path(), folder).generic_string(), std::move(bytes));
    }
    if (ec) {
        std::fprintf(stderr, "pack: %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    // Pairs order by name first, and the names are distinct paths, so the bytes never decide the
    // order.
    std::sort(files.begin(), files.end());   // same tree, same archive
    const std::vector<uint8_t> archive = kit::BuildArchive(files, HOROTAMU_ARCHIVE_KEY);
    // The archive is written beside the target and renamed over it, so a failed write leaves any
    // old archive whole.
    const std::string temp = std::string(argv[2]) + ".tmp";
    std::ofstream out(temp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    // Closing flushes before the state check, so a failed flush is caught as well.
    out.close();
    if (!out) {
        std::fprintf(stderr, "pack: cannot write %s\n", temp.c_str());
        return 1;
    }
    fs::rename(temp, argv[2], ec);
    if (ec) {
        std::fprintf(stderr, "pack: %s\n", ec.message().c_str());
        return 1;
    }
    std::printf("pack: %zu files, %zu bytes\n", files.size(), archive.size());
    return 0;
}
