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

    // Files.
    std::string root;       // folder that holds game_files/ or game_files.dat
    std::string userRoot;   // folder that holds save_files/ and edit_files/
    bool archiveChecked = false;
    std::FILE* archiveFile = nullptr;
    Archive archive;
    std::string logFolder = "save_files";
    std::FILE* log = nullptr;
    std::string pathScratch;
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
void WriteLogLine(const char* line);

}  // namespace kit::detail
