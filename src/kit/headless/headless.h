// The headless host: the same kit without a window, for tests and tools/run.
//
// The picture is the kit's own, drawn as in the window host; the keys are whatever the caller
// holds; the clock is virtual (it moves only by Sleep and AdvanceClock), so a run is the same on
// every machine; sound is mixed only when the caller asks for it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit::headless {

// Where game_files/ (or game_files.dat) is looked for; default: beside the program.
void SetRoot(const std::string& folder);
// Where save_files/ and edit_files/ are kept when that folder can hold both (default: beside
// the program), and the user's data folder the kit moves to when it cannot (default: SDL's
// preference folder; SetUserRoot puts it back to that, so call SetDataFolder after it). Either
// call makes the kit choose again and forgets its notices.
void SetUserRoot(const std::string& folder);
void SetDataFolder(const std::string& folder);
// Makes every user file write fail with this errno from now on (0: writes work again), as a
// full disk would.
void FailWrites(int error);
// Counts every write, flush to disk and rename of a user file from now on, and makes operation
// number n (1-based) fail with errno `error`, and with `forever` every one after it too (n = 0:
// none fails). FileOperations is the count so far.
void FailFileOperation(int64_t n, bool forever, int error);
int64_t FileOperations();
// Messages shown with ShowMessage and fatal lines, since the last SetUserRoot.
std::vector<std::string> Messages();
std::vector<std::string> FatalLines();
// Whether a display exists for the start-up question, its widest mode, and the answer given.
void SetDisplay(bool present, int largestWidth, bool answerYes);
// Times the start-up question was asked since the last SetDisplay.
int QuestionsAsked();

// Keys held from now on, by SDL scancode: for the devices' own rules (how keys fold into the
// pad). A run fed by a replay takes each step as its frame's input instead.
void HoldKey(int sdlScancode, bool down);
void ReleaseAll();
void PressCloseButton();
void RequestQuit();
// Makes the next Start fail, as a machine without a usable display would.
void FailNextStart();

// Every PlaySound since the last call, in order.
struct PlayedSound {
    int handle;
    bool looped;
};
std::vector<PlayedSound> TakePlayedSounds();

int32_t Clock();
void AdvanceClock(int milliseconds);
int SleptMilliseconds();    // sum of all Sleep calls since Start
int FramesPresented();
int KeyWaits();             // WaitForKey calls since Start
int WindowWidth();
int WindowHeight();
bool FullScreen();

// Writes a drawable picture (e.g. the game's off-screen picture) as a PNG. False on failure.
bool SavePicture(int handle, const std::string& path);
// Reads a drawable picture's pixels as 0xAARRGGBB, row by row; false on failure.
bool ReadPicture(int handle, uint32_t* out, int w, int h);
// Mixes the next `frames` stereo frames of sound into out.
void MixAudio(int16_t* out, int frames);

}  // namespace kit::headless
