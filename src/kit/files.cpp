// Game files (a folder or the archive), the user's files, and the kit's log.
#include <SDL.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "kit/state.h"

#ifndef HOROTAMU_ARCHIVE_KEY
#error "HOROTAMU_ARCHIVE_KEY must be set by the build"
#endif

namespace fs = std::filesystem;

namespace kit {

using detail::State;

namespace detail {

void CloseFiles() {
    auto& s = State();
    if (s.archiveFile) std::fclose(s.archiveFile);
    s.archiveFile = nullptr;
    s.archiveChecked = false;
    s.archive = Archive{};
    if (s.log) std::fclose(s.log);
    s.log = nullptr;
}

void WriteLogLine(const char* line) {
    auto& s = State();
    if (!s.log) {
        const char* path = UserPath((s.logFolder + "/Log.txt").c_str());
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        s.log = std::fopen(path, "w");
        if (!s.log) return;
    }
    std::fprintf(s.log, "%s\n", line);
    std::fflush(s.log);
}

}  // namespace detail

namespace {

const std::string& Root() {
    auto& s = State();
    if (s.root.empty()) {
        if (char* base = SDL_GetBasePath()) {
            s.root = base;
            SDL_free(base);
        } else {
            s.root = "./";
        }
    }
    return s.root;
}

bool Writable(const fs::path& folder) {
    std::error_code ec;
    const fs::path probe = folder / ".horotamu-write-test";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return false;
    std::fclose(f);
    fs::remove(probe, ec);
    return true;
}

const std::string& UserRoot() {
    auto& s = State();
    if (s.userRoot.empty()) {
        if (Writable(Root())) {
            s.userRoot = Root();
        } else if (char* pref = SDL_GetPrefPath("horotamu", "horotamu")) {
            s.userRoot = pref;
            SDL_free(pref);
        } else {
            s.userRoot = Root();
        }
    }
    return s.userRoot;
}

// Opens game_files.dat once, when the game_files folder is absent.
bool UseArchive() {
    auto& s = State();
    if (!s.archiveChecked) {
        s.archiveChecked = true;
        std::error_code ec;
        if (!fs::is_directory(fs::path(Root()) / "game_files", ec)) {
            const fs::path path = fs::path(Root()) / "game_files.dat";
            s.archiveFile = std::fopen(path.c_str(), "rb");
            std::string why;
            if (!s.archiveFile) {
                Log("no game_files folder and no %s", path.c_str());
            } else if (!OpenArchive(s.archiveFile, HOROTAMU_ARCHIVE_KEY, s.archive, why)) {
                Log("%s: %s", path.c_str(), why.c_str());
                std::fclose(s.archiveFile);
                s.archiveFile = nullptr;
            }
        }
    }
    return s.archiveFile != nullptr;
}

long ReadWhole(std::FILE* f, uint8_t* out, size_t capacity) {
    size_t stored = capacity ? std::fread(out, 1, capacity, f) : 0;
    long total = static_cast<long>(stored);
    if (stored == capacity) {  // count what did not fit
        uint8_t sink[4096];
        size_t n;
        while ((n = std::fread(sink, 1, sizeof sink, f)) > 0) total += static_cast<long>(n);
    }
    return std::ferror(f) ? -1 : total;
}

}  // namespace

long ReadGameFile(const char* path, uint8_t* out, size_t capacity) {
    if (UseArchive()) {
        auto& s = State();
        std::string name = path;
        if (name.rfind("game_files/", 0) == 0) name.erase(0, 11);
        const ArchiveEntry* entry = FindArchiveEntry(s.archive, name);
        return entry ? ReadArchiveEntry(s.archiveFile, HOROTAMU_ARCHIVE_KEY, *entry, out, capacity) : -1;
    }
    std::FILE* f = std::fopen((fs::path(Root()) / path).c_str(), "rb");
    if (!f) return -1;
    const long n = ReadWhole(f, out, capacity);
    std::fclose(f);
    return n;
}

const char* UserPath(const char* relative) {
    auto& s = State();
    s.pathScratch = (fs::path(UserRoot()) / relative).string();
    return s.pathScratch.c_str();
}

long ReadUserFile(const char* relative, uint8_t* out, size_t capacity) {
    std::FILE* f = std::fopen(UserPath(relative), "rb");
    if (!f) return -1;
    const long n = ReadWhole(f, out, capacity);
    std::fclose(f);
    return n;
}

int ReplaceUserFile(const char* relative, const uint8_t* bytes, size_t size) {
    const fs::path path = UserPath(relative);
    const fs::path temp = path.string() + ".tmp";
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        Log("cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return -1;
    }
    const bool written = std::fwrite(bytes, 1, size, f) == size;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        Log("cannot write %s", temp.c_str());
        fs::remove(temp, ec);
        return -1;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        Log("cannot replace %s: %s", path.c_str(), ec.message().c_str());
        fs::remove(temp, ec);
        return -1;
    }
    return 0;
}

void UseLogFolder(const char* folder) { State().logFolder = folder; }

void Log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    detail::WriteLogLine(line);
}

}  // namespace kit
