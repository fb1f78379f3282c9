// The browser host: the kit inside a web page (WebAssembly).
//
// The page's canvas is the window: each shown frame's 320 × 240 picture is copied into it once,
// and the page scales the canvas by whole multiples with sharp pixels. Keyboard and game
// controllers come through SDL's browser backend. The page drives the frames from its animation
// frames (see web/main.cpp), so nothing here waits: Sleep and WaitForKey return at once.
// Sound starts only when the player first presses a key or clicks (browsers keep audio shut
// until then). save_files/ and edit_files/ are the page's storage (IndexedDB), mounted and
// written back by the page's script.
#pragma once
#include <cstdint>

namespace kit::web {

// Opens the audio device: called by the page at the player's first key or click.
void StartSound();

// A frame-locked run (the page's replay hook): the clock is virtual, starts at 0 and moves only
// by Sleep, as on the headless host, so the run is the one the desktop's runner plays (the
// replay, not the devices, is each frame's input).
void UseVirtualClock();

// Copies the newest picture shown into the canvas (once per animation frame); false when no
// frame has been shown since the last call.
bool ShowNewestPicture();

// The newest picture shown, 320 × 240 ARGB rows (nullptr before the first frame).
const uint32_t* NewestPicture();

// The page could not write the player's folders to the browser's storage: logged, and told on
// screen as a failed save is on the desktop.
void StorageFailed(const char* why);

}  // namespace kit::web
