// Game files (a folder or the archive), the user's files, the kit's log and its notices.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "kit/state.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#endif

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
    s.gameFilesProblem.clear();
    if (s.log) std::fclose(s.log);
    s.log = nullptr;
}

void ForgetUserFolders() {
    auto& s = State();
    CloseFiles();
    s.userRoot.clear();
    s.notice.clear();
    s.noticePending = false;
    s.writeFailed = false;
    s.loggedOnceCount = 0;
}

bool WriteLogLine(const char* line) {
    auto& s = State();
    if (!s.log) {
        const char* path = UserPath((s.logFolder + "/Log.txt").c_str());
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        s.log = std::fopen(path, "w");
    }
    // A log that cannot be written (no writable folder, a full disk) must not swallow the line.
    if (!s.log || std::fprintf(s.log, "%s\n", line) < 0 || std::fflush(s.log) != 0) {
        std::fprintf(stderr, "horotamu: %s\n", line);
        if (s.log) std::clearerr(s.log);
        return false;
    }
    return true;
}

void NoteLoadFailure(const char* path, const char* why) {
    auto& s = State();
    if (s.loadFailure.empty()) s.loadFailure = std::string(path) + ": " + why;
}

const char* LastReadProblem() {
    auto& s = State();
    return s.readProblem.c_str();
}

void RaiseNotice(const std::string& text) {
    auto& s = State();
    s.notice = text;
    s.noticePending = true;
}

}  // namespace detail

namespace {

// The calls that differ on Windows: its paths are wide, a rename there does not replace a file by
// itself, and a folder cannot be opened to flush it.
#ifdef _WIN32
int OpenForWrite(const fs::path& path, int flags, int) {
    return ::_wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
int FlushToDisk(int fd) { return ::_commit(fd); }
std::FILE* OpenForRead(const fs::path& path) { return ::_wfopen(path.c_str(), L"rb"); }
int RenameOver(const fs::path& from, const fs::path& to) {
    // Write-through: the rename is on the disk when the call returns.
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    errno = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return -1;
}
void SyncFolder(const fs::path&) {}
#else
int OpenForWrite(const fs::path& path, int flags, int mode) { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }
int FlushToDisk(int fd) { return ::fsync(fd); }
std::FILE* OpenForRead(const fs::path& path) { return std::fopen(path.c_str(), "rb"); }
int RenameOver(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()); }
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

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

// Why a file cannot be made in `folder`, or "" when one can (a probe file is made and removed).
std::string ProbeWrite(const fs::path& folder) {
    const fs::path probe = folder / (".horotamu-write-test-" + std::to_string(::getpid()));
    const int fd = OpenForWrite(probe, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    std::error_code ec;
    fs::remove(probe, ec);
    return {};
}

// Why `folder` cannot hold user files, or "" when it can: it is a folder that takes new files,
// or it is absent and the folder above it takes new folders.
std::string Unusable(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status st = fs::status(folder, ec);
    if (fs::exists(st)) {
        if (!fs::is_directory(st)) return "it is a file, not a folder";
        const std::string why = ProbeWrite(folder);
        return why.empty() ? why : "cannot write in it: " + why;
    }
    const fs::path parent = folder.parent_path();
    if (!fs::is_directory(parent, ec)) return "the folder above it is missing";
    const std::string why = ProbeWrite(parent);
    return why.empty() ? why : "cannot make it: " + why;
}

// Why the folder `root` cannot keep both save_files/ and edit_files/, or "".
std::string UnusableRoot(const fs::path& root) {
    for (const char* sub : {"save_files", "edit_files"}) {
        const std::string why = Unusable(root / sub);
        if (!why.empty()) return (root / sub).string() + ": " + why;
    }
    return {};
}

// The player's files beside the program, copied to the data folder the first time the game moves
// there, so that a read-only install keeps its progress. Files the data folder has are kept.
void CopyMissingFiles(const fs::path& from, const fs::path& to) {
    constexpr uintmax_t kMaxCopied = 1u << 20;   // the game's files are a few hundred bytes
    for (const char* sub : {"save_files", "edit_files"}) {
        std::error_code ec;
        if (!fs::is_directory(from / sub, ec)) continue;
        fs::create_directories(to / sub, ec);
        for (const auto& e : fs::directory_iterator(from / sub, ec)) {
            const std::string name = e.path().filename().string();
            if (!e.is_regular_file(ec) || name == "Log.txt" || e.path().extension() == ".tmp") continue;
            const fs::path target = to / sub / name;
            if (fs::exists(target, ec) || e.file_size(ec) > kMaxCopied) continue;
            if (fs::copy_file(e.path(), target, ec))
                Log("copied %s to %s", e.path().string().c_str(), target.string().c_str());
        }
    }
}

// Chooses the folder of save_files/ and edit_files/ once: beside the program when both can be
// written there, else the user's data folder.
const std::string& UserRoot() {
    auto& s = State();
    if (!s.userRoot.empty()) return s.userRoot;
    const fs::path beside = s.userCandidate.empty() ? fs::path(Root()) : fs::path(s.userCandidate);
    const std::string problem = UnusableRoot(beside);
    if (problem.empty()) {
        s.userRoot = beside.string();
        return s.userRoot;
    }
    std::string data = s.dataFolder;
    if (data.empty()) {
        if (char* pref = SDL_GetPrefPath("horotamu", "horotamu")) {
            data = pref;
            SDL_free(pref);
        }
    }
    std::error_code ec;
    // The player is told once, when the data folder is first taken into use; at later starts
    // (an installed game, every time) only the log says where the files are.
    const bool firstUse = !data.empty() && !fs::exists(fs::path(data) / "save_files", ec);
    if (!data.empty()) fs::create_directories(data, ec);
    const std::string dataProblem = data.empty() ? "there is no user data folder" : UnusableRoot(data);
    // Set before anything is logged: the log lives in the chosen folder.
    s.userRoot = dataProblem.empty() ? data : beside.string();
    if (dataProblem.empty()) {
        Log("%s; settings, progress, user floors and this log are kept in %s instead", problem.c_str(), data.c_str());
        CopyMissingFiles(beside, data);
        // No path on the screen: the kit's letters have no lower case and no backslash.
        if (firstUse) detail::RaiseNotice("The game's folder cannot be written:\nsaving in your data folder instead.");
    } else {
        Log("%s; %s: nothing can be saved", problem.c_str(), dataProblem.c_str());
        detail::RaiseNotice("No folder can be written:\nnothing will be saved");
        s.writeFailed = true;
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
            s.archiveFile = OpenForRead(path);
            std::string why;
            if (!s.archiveFile) {
                s.gameFilesProblem = "no game_files folder and no " + path.string();
                Log("%s", s.gameFilesProblem.c_str());
            } else if (!OpenArchive(s.archiveFile, HOROTAMU_ARCHIVE_KEY, s.archive, why)) {
                s.gameFilesProblem = path.string() + " is damaged: " + why;
                Log("%s", s.gameFilesProblem.c_str());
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

// Writes all of the bytes to fd; false with errno set on failure.
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
    auto& s = State();
    if (s.injectedWriteError != 0) {
        errno = s.injectedWriteError;
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int WriteFailed(const char* relative, const char* what, const fs::path& file, int error) {
    auto& s = State();
    s.writeFailed = true;
    Log("cannot %s %s: %s; the old file is kept", what, file.string().c_str(), std::strerror(error));
    const std::string name = fs::path(relative).filename().string();
    detail::RaiseNotice("Could not save " + name + ":\n" + std::strerror(error));
    return -1;
}

}  // namespace

long ReadGameFile(const char* path, uint8_t* out, size_t capacity) {
    auto& s = State();
    if (UseArchive()) {
        std::string name = path;
        if (name.rfind("game_files/", 0) == 0) name.erase(0, 11);
        const ArchiveEntry* entry = FindArchiveEntry(s.archive, name);
        s.readProblem = entry ? "cannot read it from the archive" : "not in the archive";
        return entry ? ReadArchiveEntry(s.archiveFile, HOROTAMU_ARCHIVE_KEY, *entry, out, capacity) : -1;
    }
    if (!s.gameFilesProblem.empty()) {
        s.readProblem = s.gameFilesProblem;
        return -1;
    }
    std::FILE* f = OpenForRead(fs::path(Root()) / path);
    if (!f) {
        s.readProblem = errno == ENOENT ? "not found" : std::strerror(errno);
        return -1;
    }
    const long n = ReadWhole(f, out, capacity);
    s.readProblem = n < 0 ? "read error" : "";
    std::fclose(f);
    return n;
}

const char* LoadFailure() { return State().loadFailure.c_str(); }

const char* UserPath(const char* relative) {
    auto& s = State();
    const std::string& root = UserRoot();
    s.pathScratch = (fs::path(root) / relative).string();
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
    const int fd = OpenForWrite(temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return WriteFailed(relative, "write", temp, errno);
    // The bytes reach the disk before the name does: a power cut leaves the old file or the new.
    if (!WriteAll(fd, bytes, size) || FlushToDisk(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fs::remove(temp, ec);
        return WriteFailed(relative, "write", temp, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        fs::remove(temp, ec);
        return WriteFailed(relative, "write", temp, error);
    }
    if (RenameOver(temp, path) != 0) {
        const int error = errno;
        fs::remove(temp, ec);
        return WriteFailed(relative, "replace", path, error);
    }
    SyncFolder(path.parent_path());
    return 0;
}

bool AnyWriteFailed() { return State().writeFailed; }

const char* TakeNotice() {
    auto& s = State();
    if (!s.noticePending) return nullptr;
    s.noticePending = false;
    return s.notice.c_str();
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

void LogOnce(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // FNV-1a of the line; a run logs few such lines, and one lost to a clash is only a repeat.
    uint64_t hash = 1469598103934665603ull;
    for (const char* c = line; *c; ++c) hash = (hash ^ static_cast<uint8_t>(*c)) * 1099511628211ull;
    auto& s = State();
    for (int i = 0; i < s.loggedOnceCount; ++i)
        if (s.loggedOnce[i] == hash) return;
    if (s.loggedOnceCount < static_cast<int>(s.loggedOnce.size())) s.loggedOnce[s.loggedOnceCount++] = hash;
    detail::WriteLogLine(line);
}

void Fatal(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (detail::WriteLogLine(line)) std::fprintf(stderr, "horotamu: %s\n", line);
    detail::NoteFatal(line);
}

}  // namespace kit
