// Game files (a folder or the archive), the user's files, the kit's log and its notices.
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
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
#ifndef HOROTAMU_VERSION
#define HOROTAMU_VERSION "(unknown version)"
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
    s.logBegun.clear();
    s.logWritable = false;
}

namespace {

// Opens the log: begun anew, with its first line, the first time this run opens it; appended to
// when the kit opens it again (after End, a line logged while the program closes).
void OpenLog() {
    auto& s = State();
    const std::string path = UserPath((s.logFolder + "/Log.txt").c_str());
    if (s.log) return;   // choosing the folder logged a line, and so opened the log
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const bool fresh = s.logBegun != path;
    s.log = std::fopen(path.c_str(), fresh ? "w" : "a");
    s.logBegun = path;
    if (!s.log || !fresh) return;
    char stamp[64] = "an unknown date";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    const bool known = gmtime_s(&utc, &now) == 0;
#else
    const bool known = gmtime_r(&now, &utc) != nullptr;
#endif
    if (known) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S UTC", &utc);
    std::fprintf(s.log, "Horotamu %s, started %s\n", HOROTAMU_VERSION, stamp);
}

}  // namespace

void BeginLog() {
    auto& s = State();
    if (s.log) std::fclose(s.log);
    s.log = nullptr;
    s.logBegun.clear();
    s.logWritable = false;
    OpenLog();   // choosing the folder may log a line first: that line follows the first one
    s.logWritable = s.log && std::fflush(s.log) == 0;
    if (!s.logWritable) {
        std::fprintf(stderr, "horotamu: cannot write the log %s: %s\n",
                     UserPath((s.logFolder + "/Log.txt").c_str()), std::strerror(errno));
        if (s.log) std::clearerr(s.log);
    }
}

bool WriteLogLine(const char* line) {
    auto& s = State();
    if (!s.log) OpenLog();
    // A log that cannot be written (no writable folder, a full disk) must not swallow the line.
    if (!s.log || std::fprintf(s.log, "%s\n", line) < 0 || std::fflush(s.log) != 0) {
        std::fprintf(stderr, "horotamu: %s\n", line);
        if (s.log) std::clearerr(s.log);
        s.logWritable = false;
        return false;
    }
    s.logWritable = true;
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
// The open file's size, and why it is not a plain file ("" when it is one).
int OpenToRead(const fs::path& path) { return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT); }
bool SizeAndKind(int fd, int64_t& size, std::string& notPlain) {
    struct _stati64 st;
    if (::_fstati64(fd, &st) != 0) return false;
    size = st.st_size;
    notPlain = (st.st_mode & _S_IFMT) == _S_IFREG ? "" : (st.st_mode & _S_IFMT) == _S_IFDIR ? "a folder" : "a device";
    return true;
}
std::FILE* StreamOf(int fd) { return ::_fdopen(fd, "rb"); }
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
// Opened without blocking, so that a FIFO with no writer is refused at once instead of waiting.
int OpenToRead(const fs::path& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
// The open file's size, and why it is not a plain file ("" when it is one).
bool SizeAndKind(int fd, int64_t& size, std::string& notPlain) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    size = st.st_size;
    notPlain = S_ISREG(st.st_mode)   ? ""
               : S_ISDIR(st.st_mode)  ? "a folder"
               : S_ISFIFO(st.st_mode) ? "a pipe (FIFO)"
               : S_ISSOCK(st.st_mode) ? "a socket"
                                      : "a device";
    if (notPlain.empty()) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);   // plain reads from here
    return true;
}
std::FILE* StreamOf(int fd) { return ::fdopen(fd, "rb"); }
int RenameOver(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()); }
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

// A file opened to read, with its size from the open file's metadata.
struct OpenedFile {
    std::FILE* file = nullptr;
    int64_t size = 0;
};

// Opens `path` to read when it is a plain file. Otherwise false, with why (errno kept for a file
// that does not open): a folder, a FIFO or a device is refused without being read, so it can
// neither stall the game nor feed it endless bytes.
bool OpenPlainFile(const fs::path& path, OpenedFile& out, std::string& why) {
    const int fd = OpenToRead(path);
    if (fd < 0) {
        const int error = errno;
        why = error == ENOENT ? "not found" : std::strerror(error);
        errno = error;
        return false;
    }
    std::string notPlain;
    if (!SizeAndKind(fd, out.size, notPlain)) {
        const int error = errno;
        why = std::strerror(error);
        ::close(fd);
        errno = error;
        return false;
    }
    if (!notPlain.empty()) {
        why = notPlain + ", not a file; not read";
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    out.file = StreamOf(fd);
    if (!out.file) {
        const int error = errno;
        why = std::strerror(error);
        ::close(fd);
        errno = error;
        return false;
    }
    return true;
}

// Reads min(capacity, size) bytes of an opened file; its size, or -1 when the file gave fewer.
long ReadOpened(const OpenedFile& f, uint8_t* out, size_t capacity) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(capacity), f.size));
    if (want > 0 && std::fread(out, 1, want, f.file) != want) return -1;
    return static_cast<long>(f.size);
}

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
            OpenedFile opened;
            std::string why;
            const bool open = OpenPlainFile(path, opened, why);
            s.archiveFile = opened.file;
            if (!open && why == "not found") {
                s.gameFilesProblem = "no game_files folder and no " + path.string();
                Log("%s", s.gameFilesProblem.c_str());
            } else if (!open) {
                s.gameFilesProblem = "no game_files folder, and " + path.string() + " cannot be read: " + why;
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

// Tests: whether this write, flush or rename is one made to fail (errno then set).
bool FaultInjected() {
    auto& s = State();
    const int64_t n = ++s.fileOperations;
    if (s.failAt > 0 && (n == s.failAt || (s.failForever && n > s.failAt))) {
        errno = s.failError;
        return true;
    }
    return false;
}

// Writes all of the bytes to fd; false with errno set on failure.
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
    auto& s = State();
    if (FaultInjected()) return false;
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
    OpenedFile f;
    if (!OpenPlainFile(fs::path(Root()) / path, f, s.readProblem)) return -1;
    const long n = ReadOpened(f, out, capacity);
    s.readProblem = n < 0 ? "cut short while it was read" : "";
    std::fclose(f.file);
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
    auto& s = State();
    OpenedFile f;
    if (!OpenPlainFile(UserPath(relative), f, s.userReadProblem)) return -1;
    const long n = ReadOpened(f, out, capacity);
    if (n < 0) {
        s.userReadProblem = "cut short while it was read";
        errno = EIO;
    }
    std::fclose(f.file);
    return n;
}

const char* UserReadProblem() { return State().userReadProblem.c_str(); }

int ReplaceUserFile(const char* relative, const uint8_t* bytes, size_t size) {
    const fs::path path = UserPath(relative);
    const fs::path temp = path.string() + ".tmp";
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const int fd = OpenForWrite(temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return WriteFailed(relative, "write", temp, errno);
    // The bytes reach the disk before the name does: a power cut leaves the old file or the new.
    if (!WriteAll(fd, bytes, size) || FaultInjected() || FlushToDisk(fd) != 0) {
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
    if (FaultInjected() || RenameOver(temp, path) != 0) {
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

void UseLogFolder(const char* folder) {
    State().logFolder = folder;
    detail::BeginLog();
}

const char* LogPath() {
    auto& s = State();
    return !s.logBegun.empty() && s.logWritable ? s.logBegun.c_str() : nullptr;
}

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
