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

struct Image {
    int texture = -1;          // index into KitState::textures
    int mirroredTexture = -1;  // the same picture flipped left to right (-1: none made)
    SDL_Rect source{};         // the cell of the texture this handle shows
    SDL_Rect mirroredSource{}; // that cell in the flipped texture
};

struct KitState {
    // Pictures: handle h is images[h]; handle 0 is never given out.
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
    std::vector<Image> images = std::vector<Image>(1);
    int target = kBackBuffer;
    int opacity = 255;
    bool linearBackBuffer = false;  // scale filter used when a picture is stretched to the window

    // Sound: handles are the mixer's sound ids.
    std::unique_ptr<Mixer> mixer;
    SoundData soundData = SoundData::Decoded;

    // Input: the host fills keys (SDL scancodes) and controller bits each time it handles events.
    std::array<bool, SDL_NUM_SCANCODES> keys{};
    uint32_t controllerBits = 0;
    std::array<int, 12> boundKey{};  // buttons 9..12 after BindKey: an SDL scancode, 0 = default keys
    bool closeRequested = false;

    // The kit's letters: one texture of 96 cells (characters 32..127), or -1.
    int fontTexture = -1;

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
    std::string pathScratch;
    std::array<uint64_t, 256> loggedOnce{};   // lines LogOnce has written, hashed
    int loggedOnceCount = 0;
    bool writeFailed = false;
    std::string notice;             // the newest notice for the player
    bool noticePending = false;
    int injectedWriteError = 0;     // tests: every user file write fails with this errno
};

KitState& State();

// Host hooks, implemented by each host.
void LockAudio();
void UnlockAudio();
void NotePlayed(int handle, bool looped);   // the headless host keeps a list for tests

// Shared pieces the hosts call.
void ResetState();            // frees every picture, sound and file; back to a fresh kit
void CloseFiles();
uint32_t FoldPad(const KitState& s);   // keyboard and controller into pad bits
int ScancodeOf(int key);               // classic scan code -> SDL scancode (0 when unknown)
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
// At each Start, once the renderer exists: forgets the last run's load failure and makes the
// kit's letters.
void BeginRun();
// The headless host keeps fatal lines for tests.
void NoteFatal(const char* line);
// Checks a picture file's header before it is decoded: "" when it is a PNG the game could use,
// else why it is refused.
std::string PictureProblem(const uint8_t* bytes, size_t size);

}  // namespace kit::detail
