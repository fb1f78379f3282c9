// The game's whole view of the platform: window, pictures, sounds, input, clock, files, log.
//
// Game code includes this header and nothing else of the platform. Three hosts implement it:
// src/kit/sdl (a real window, an audio device, keyboard and game controller),
// src/kit/headless (a software picture, scripted input, a virtual clock) and src/kit/web (a web
// page's canvas, driven by the page's animation frames), which share one drawing path so that a
// headless frame is the picture a player sees.
//
// Handles are plain ints. A load that fails gives -1, and a handle that failed (or 0) draws or
// plays nothing, so a missing picture never stops a screen from drawing the rest.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kit {

// ---- Set-up, before Start ---------------------------------------------------------------

// The kit's log goes to <folder>/Log.txt, beside the settings files. Called once at each start:
// the log is begun anew there, its first line naming the game's version and the date.
void UseLogFolder(const char* folder);
// Largest width among the display modes (0 when there is no display or none is known).
int LargestDisplayWidth();
// A yes/no question with a question icon before the window exists. No display: answers no.
bool AskYesNo(const char* caption, const char* text);
// A message with an OK button, with or without the window. Shown on a best-effort basis: with no
// display it is only logged.
void ShowMessage(const char* caption, const char* text);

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

// Every picture is pixels in memory and every draw lands in a drawable picture; the window shows
// one by DrawStretched onto kBackBuffer (one upload and one stretch by the renderer a frame).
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

// Draws a picture with its top-left at (x, y), with transparency.
void Draw(int x, int y, int handle);
// Stretches a picture to the rectangle (x1, y1)-(x2, y2).
void DrawStretched(int x1, int y1, int x2, int y2, int handle, bool transparent);
// Draws a picture centred at (x, y), scaled, optionally mirrored left to right.
void DrawCentred(int x, int y, double scale, int handle, bool mirrored);
// Blend for the draws that follow: opacity 255 is plain drawing, lower values see through.
void SetOpacity(int opacity);

// A layer that rarely changes (a floor's background and cells): the draws between BeginLayer and
// EndLayer are kept by the kit, with their picture drawn over the clear colour. Each EndLayer
// compares the draws with the last layer's, draws again only the rectangles where a draw
// changed, and copies the layer onto the draw target's draw area, replacing what was there. So
// a layer belongs at the bottom of a freshly cleared picture, where it gives exactly the pixels
// of the same draws made plainly.
void BeginLayer();
void EndLayer();

// The kit's own letters, built into the program so that they show even when no game file can be
// read: 8-pixel-high capitals, digits and punctuation (lower case is drawn in capitals, other
// characters as '?'), white with a dark outline, kTextAdvance pixels a character. '\n' starts a
// new line kTextLineHeight below. Draws onto the current target.
constexpr int kTextAdvance = 6;
constexpr int kTextLineHeight = 9;
void DrawText(int x, int y, const char* text);
// Darkens the rectangle (x1, y1)-(x2, y2) of the current target: a backdrop for those letters.
void ShadeRect(int x1, int y1, int x2, int y2);

// Picture files the kit refuses before decoding: larger than any picture the game draws.
constexpr int kMaxPictureSide = 2048;          // pixels, width and height each
constexpr long kMaxPictureFileBytes = 8L << 20;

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
// Sound files the kit refuses: larger files are not read; the mixer also refuses a sound of more
// than 8 channels, a rate outside 1000..384000 Hz, an effect longer than ten minutes decoded and
// a tune longer than an hour (see mixer.h).
constexpr long kMaxSoundFileBytes = 32L << 20;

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
// stored (call with capacity 0 to learn the size, which reads nothing). Only plain files are
// read: a folder, a FIFO or a device in a game file's place is refused at once.
long ReadGameFile(const char* path, uint8_t* out, size_t capacity);

// The first game file that failed to load since the kit started, with the reason
// ("game_files/x.png: not found"); "" when none has.
const char* LoadFailure();

// Settings and user files live under one folder that holds both save_files/ and edit_files/:
// beside the program when both can be written there, else the user's data folder (the log says
// which, and a notice tells the player). Returns e.g. "<root>/save_files/config.dat".
const char* UserPath(const char* relative);
// Reads up to `capacity` bytes of a user file; -1 when it cannot be read (errno and
// UserReadProblem say why). The whole size, from the open file's metadata, is returned even when
// it is larger than capacity; only the bytes stored are read. A folder, a FIFO or a device in
// the file's place is refused at once, without waiting for it and without reading it.
long ReadUserFile(const char* relative, uint8_t* out, size_t capacity);
// Why the last ReadUserFile gave -1, in words ("not found", "a pipe (FIFO), not a file; not read").
const char* UserReadProblem();
// Writes a user file whole: to a temporary file first, flushed to the disk, renamed over the
// old one, and the folder flushed too, so a crash, a power cut or a full disk leaves the old
// file or the new one, never half a file. 0, or -1 with the old file untouched: the failure is
// logged and becomes a notice.
int ReplaceUserFile(const char* relative, const uint8_t* bytes, size_t size);
// Whether a user file write has failed since the kit's folders were chosen.
bool AnyWriteFailed();

// What the player must be told once on screen: the save folder moved to the user's data
// folder, or a file could not be saved. Returns the newest notice not yet taken (and marks it
// taken), or nullptr.
const char* TakeNotice();

// The log: save_files/Log.txt in the folder UserPath chose. A line that cannot go there goes to
// standard error instead.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line logged only the first time it is seen in a run (a file refused at every loading pass).
void LogOnce(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The log's path while its lines reach it, else nullptr (no folder could be written, a full
// disk): messages point at the log only when it holds what they point at.
const char* LogPath();
// A fatal error: logged and printed to standard error.
void Fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kit
