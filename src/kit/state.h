// What the kit keeps between calls, shared by the drawing, sound, input and file code and the
// host that owns the window (or the headless picture). Internal to src/kit.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kit/archive.h"
#include "kit/kit.h"
#include "kit/mixer.h"

namespace kit::detail {

// How a picture cell lets what lies under it show: fully opaque, only fully opaque and fully
// clear pixels, or see-through pixels too. Chosen once at loading; it picks the copy a draw uses.
enum class Coverage : uint8_t { Opaque, Cutout, Blended };

// A picture in memory: 32-bit ARGB pixels, and for loaded files the same pixels flipped left to
// right, made once so that no draw has to flip (or allocate) anything.
struct Picture {
    SDL_Surface* pixels = nullptr;
    SDL_Surface* mirrored = nullptr;
};

struct Image {
    int picture = -1;          // index into KitState::pictures
    SDL_Rect source{};         // the cell of the picture this handle shows
    SDL_Rect mirroredSource{}; // that cell in the flipped picture
    Coverage coverage = Coverage::Blended;
};

// One draw kept by a layer (see kit::BeginLayer): enough to draw it again and to compare it.
struct LayerDraw {
    int handle = 0;
    SDL_Rect dest{};
    int opacity = 255;
    bool transparent = true;
    bool mirrored = false;
    bool operator==(const LayerDraw& o) const {
        return handle == o.handle && dest.x == o.dest.x && dest.y == o.dest.y && dest.w == o.dest.w &&
               dest.h == o.dest.h && opacity == o.opacity && transparent == o.transparent && mirrored == o.mirrored;
    }
};

struct Layer {
    static constexpr size_t kCapacity = 2048;   // draws one layer can keep
    static constexpr int kMaxPatches = 48;      // changed rectangles before the whole layer is drawn again
    bool recording = false;
    bool overflowed = false;
    bool valid = false;                         // `drawn` and `pixels` hold the last layer
    std::vector<LayerDraw> drawn, next;         // the last layer's draws, this one's
    SDL_Surface* pixels = nullptr;              // the last layer drawn over the clear colour
    SDL_Rect area{};                            // the draw area it was drawn with
    std::vector<SDL_Rect> patches;
};

struct KitState {
    // Pictures: handle h is images[h]; handle 0 is never given out. Every draw lands in the
    // target picture (the game's off-screen picture); the host shows it in the window.
    bool started = false;
    std::vector<Picture> pictures;
    std::vector<Image> images = std::vector<Image>(1);
    int target = kBackBuffer;
    int opacity = 255;
    SDL_Rect drawArea{0, 0, 1 << 16, 1 << 16};
    bool clearPending = false;      // the target is to be cleared before anything else lands on it
    bool linearBackBuffer = false;  // scale filter used when a picture is stretched to the window
    Layer layer;

    // Sound: handles are the mixer's sound ids.
    std::unique_ptr<Mixer> mixer;
    SoundData soundData = SoundData::Decoded;

    // Input: the host fills keys (SDL scancodes) and controller bits each time it handles events.
    std::array<bool, SDL_NUM_SCANCODES> keys{};
    uint32_t controllerBits = 0;
    std::array<int, 12> boundKey{};  // buttons 9..12 after BindKey: an SDL scancode, 0 = default keys
    bool closeRequested = false;

    // The kit's letters: one picture of 96 cells (characters 32..127), or -1.
    int fontPicture = -1;

    // Files.
    std::string root;           // folder that holds game_files/ or game_files.dat
    std::string userCandidate;  // where save_files/ and edit_files/ go when writable ("" = root)
    std::string dataFolder;     // the user's data folder ("" = SDL's preference folder)
    std::string userRoot;       // the folder chosen for save_files/ and edit_files/
    bool archiveChecked = false;
    std::FILE* archiveFile = nullptr;
    Archive archive;
    std::string gameFilesProblem;   // why no game file can be read (no folder, damaged archive)
    std::string readProblem;        // why the last game file read failed
    std::string loadFailure;        // the first picture or sound that failed, with the reason
    std::string logFolder = "save_files";
    std::FILE* log = nullptr;
    std::string logBegun;           // the log this run began (a later open appends to it)
    bool logWritable = false;       // the last line reached the log
    std::string userReadProblem;    // why the last ReadUserFile gave -1
    std::string pathScratch;
    std::array<uint64_t, 256> loggedOnce{};   // lines LogOnce has written, hashed
    int loggedOnceCount = 0;
    bool writeFailed = false;
    std::string notice;             // the newest notice for the player
    bool noticePending = false;
    // Tests: write faults. Every write, flush and rename of a user file counts one operation;
    // operation number failAt (1-based) fails with failError, and with failForever every one after
    // it too. injectedWriteError != 0 fails every write.
    int injectedWriteError = 0;
    int64_t fileOperations = 0;
    int64_t failAt = 0;
    bool failForever = false;
    int failError = 0;
};

KitState& State();

// Host hooks, implemented by each host.
void LockAudio();
void UnlockAudio();
void NotePlayed(int handle, bool looped);   // the headless host keeps a list for tests

// Shows a drawable picture stretched to the rectangle `dest` of the window (the window host
// uploads it to its one streaming texture; the headless host has no window to show it in).
void ShowPicture(SDL_Surface* picture, const SDL_Rect& dest);
// Clears the window's back buffer (the window host) before a picture is shown.
int ClearWindow();

// Drawing pieces shared with the kit's letters.
// The target picture, its pending clear done; nullptr when the target is the window.
SDL_Surface* TargetPixels();
// Adds a picture made in memory (ARGB8888, owned by the kit from now on) and returns its index.
int AddPicture(SDL_Surface* pixels, SDL_Surface* mirrored);
// Copies a w × h part of a picture at (sx, sy) to (dx, dy) of `to`, clipped to `clip`, as a draw
// with the given coverage, transparency and opacity does.
void CopyPixels(const SDL_Surface* from, int sx, int sy, int w, int h, SDL_Surface* to, int dx, int dy,
                const SDL_Rect& clip, Coverage coverage, bool transparent, int opacity);
Coverage CoverageOf(const SDL_Surface* pixels, const SDL_Rect& cell);

// Shared pieces the hosts call.
void ResetState();            // frees every picture, sound and file; back to a fresh kit
void CloseFiles();
uint32_t FoldPad(const KitState& s);   // keyboard and controller into pad bits
// The window hosts' devices (devices.cpp): the first game controller, opened and closed (and
// reopened when it is unplugged) by HandleDeviceEvent, which also notes the keys and buttons
// pressed; ReadHeldDevices then sets keys and controllerBits to what is held, with what was
// pressed since its last call counted as held.
void OpenFirstController();
void CloseController();
// Opens and starts the audio device, played by the mixer: its id, or 0 (logged) when there is
// none.
SDL_AudioDeviceID OpenAudioDevice();
void HandleDeviceEvent(const SDL_Event& e);
void ReadHeldDevices();
int ScancodeOf(int key);               // classic scan code -> SDL scancode (0 when unknown)
// Begins the log anew (its first line names the version and the date); a run's later opens
// append to it.
void BeginLog();
// Writes a line to the log; when the log cannot take it, to standard error. True when it went
// to the log.
bool WriteLogLine(const char* line);
// Forgets the chosen user folder, its notices and failures: the next UserPath chooses again.
void ForgetUserFolders();
// Remembers the first picture or sound that failed to load; LastReadProblem is why the last
// ReadGameFile failed.
void NoteLoadFailure(const char* path, const char* why);
const char* LastReadProblem();
void RaiseNotice(const std::string& text);
// At each Start: forgets the last run's load failure and makes the kit's letters.
void BeginRun();
// Once per process, before the first loading pass: large blocks from a heap kept in huge pages
// (where the system allows it), so loading does not pay a page fault per 4 KiB.
void PrepareHeap();
// The headless host keeps fatal lines for tests.
void NoteFatal(const char* line);
// Checks a picture file's header before it is decoded: "" when it is a PNG the game could use,
// else why it is refused.
std::string PictureProblem(const uint8_t* bytes, size_t size);
// Walks every chunk of a PNG whose header PictureProblem has passed: "" when each chunk lies
// within the file, the critical chunks come in their order and the image data is within the
// picture limit, else why it is refused. The decoder never reads past the end of such a file.
std::string PngChunkProblem(const uint8_t* bytes, size_t size);

}  // namespace kit::detail
