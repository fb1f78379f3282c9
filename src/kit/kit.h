// The game's whole view of the platform: window, pictures, sounds, input, clock, files, log.
//
// Game code includes this header and nothing else of the platform. Two hosts implement it:
// src/kit/sdl (a real window, an audio device, keyboard and game controller) and
// src/kit/headless (a software picture, scripted input, a virtual clock), which share one
// drawing path so that a headless frame is the picture a player sees.
//
// Handles are plain ints. A load that fails gives -1, and a handle that failed (or 0) draws or
// plays nothing, so a missing picture never stops a screen from drawing the rest.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kit {

// ---- Set-up, before Start ---------------------------------------------------------------

// The kit's log goes to <folder>/Log.txt, beside the settings files.
void UseLogFolder(const char* folder);
// Largest width among the display modes (0 when there is no display or none is known).
int LargestDisplayWidth();
// A yes/no question with a question icon before the window exists. No display: answers no.
bool AskYesNo(const char* caption, const char* text);

struct WindowSetup {
    const char* title = "";
    bool fullScreen = false;         // desktop-sized full screen, picture scaled in
    bool fullScreenNearest = true;   // nearest filter in full screen, else linear
    int width = 320;                 // windowed size
    int height = 240;
};

// Opens the window (or the headless picture), the renderer and the audio device.
// 0, or -1 when the window cannot be made. No audio device or controller is not a failure.
int Start(const WindowSetup& setup);
void End();
// Handles the window's events; non-zero when the system asks the program to quit.
int ProcessMessages();
// Whether the window's close button was pressed since the last call. It never closes by itself.
bool TakeCloseRequest();

// ---- Pictures and drawing ---------------------------------------------------------------

constexpr int kBackBuffer = -2;

int MakeDrawable(int width, int height);   // a picture to draw into, no alpha
void SetDrawTarget(int handle);            // kBackBuffer or a handle from MakeDrawable
int ClearTarget();                         // non-zero on failure
int Present();                             // non-zero on failure
void SetDrawArea(int x1, int y1, int x2, int y2);  // clip rectangle of the target

int LoadImage(const char* path);
// Cuts an image into `count` cells of w × h, row by row over `columns` × `rows`; writes one
// handle per cell into out. 0, or -1 with every handle -1.
int LoadCells(const char* path, int count, int columns, int rows, int w, int h, int* out);
bool ImageSize(int handle, int* w, int* h);

// Draws every loaded picture once onto the current draw target and clears it again, so that
// the renderer has prepared all it needs for that target and later frames allocate nothing.
void PreparePictures();

// Draws a picture with its top-left at (x, y), with transparency.
void Draw(int x, int y, int handle);
// Stretches a picture to the rectangle (x1, y1)-(x2, y2).
void DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent);
// Draws a picture centred at (x, y), scaled, optionally mirrored left to right.
void DrawCentred(int x, int y, double scale, int handle, bool mirrored);
// Blend for the draws that follow: opacity 255 is plain drawing, lower values see through.
void SetOpacity(int opacity);

// ---- Sound ------------------------------------------------------------------------------

// How the following LoadSound calls keep their data.
enum class SoundData { Decoded, Streamed };
void SetSoundData(SoundData mode);
int LoadSound(const char* path);
void PlaySound(int handle, bool looped);   // from the start, in the background
void StopSound(int handle);
void SetLoopStart(int handle, int milliseconds);
void SetVolume(int handle, int volume);    // 0..255 on a decibel curve, 0 silent
bool SoundPlaying(int handle);

// ---- Input ------------------------------------------------------------------------------

// Keys the game reads by number (the classic PC keyboard scan codes).
enum Key : int {
    kKeyEscape = 1, kKeyE = 18, kKeyTab = 15, kKeyLeftCtrl = 29, kKeyLeftShift = 42, kKeySpace = 57,
};

bool KeyDown(int key);
// Pad 1 with the keyboard folded in: 0x1 down, 0x2 left, 0x4 right, 0x8 up,
// 0x10 << n for button n + 1 (buttons 1..12).
uint32_t PadBits();
// Makes `key` the only key of the pad button `bit`.
void BindKey(int key, uint32_t bit);
// Waits until no key is held, then until one is pressed (or the window is closed).
void WaitForKey();

// ---- Time -------------------------------------------------------------------------------

int32_t Milliseconds();
void Sleep(int milliseconds);

// ---- Files and log ----------------------------------------------------------------------

// Reads a game file (e.g. "game_files/sound/x.wav") from the game_files folder beside the
// program, or, when that folder is absent, from the game_files.dat archive.
// Returns the byte count, or -1 when the file cannot be read; at most `capacity` bytes are
// stored (call with capacity 0 to learn the size).
long ReadGameFile(const char* path, uint8_t* out, size_t capacity);

// Settings and user files live under a writable folder: beside the program when it can be
// written, else the user's data folder. Returns e.g. "<root>/save_files/config.dat".
const char* UserPath(const char* relative);
// Reads up to `capacity` bytes of a user file; -1 when it cannot be opened. The whole size is
// returned even when it is larger than capacity.
long ReadUserFile(const char* relative, uint8_t* out, size_t capacity);
// Writes a user file whole: to a temporary file first, renamed over the old one, so a crash
// or a full disk never leaves half a file. 0, or -1 with the old file untouched.
int ReplaceUserFile(const char* relative, const uint8_t* bytes, size_t size);

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kit
