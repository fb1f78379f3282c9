// The program's spine: start-up, one pass of the main loop per frame, the scene dispatch, the
// loading pass and the orderly end. main() runs it whole; tools/run and the tests run it frame
// by frame on the headless host, feeding input between frames.
#pragma once
#include "frame/game.h"

enum class FrameOutcome {
    kContinue,
    kEndOrderly,   // write the three settings files, then end
    kEndAbrupt,    // end without writing anything
};

// Settings before the kit starts, the start, the set-up after it. 0, or -1 when the kit
// cannot start (nothing is written then).
int StartProgram(Game& g);
// The window's messages before the first frame: kEndOrderly when the system asks to quit.
FrameOutcome FirstMessages(Game& g);
// One frame: clear, update, Space, draw, effects, meter, show, end checks, pacing, messages.
FrameOutcome RunFrame(Game& g);
// Ends the kit; an orderly end first writes screen.dat, save.dat and config.dat.
void FinishProgram(Game& g, FrameOutcome how);
// All of the above: 0 after an ordinary end, -1 when the kit could not start, 1 when the game
// ended on its failure screen (each failure is also printed to standard error).
int RunProgram(Game& g);

// The loading pass: every subsystem's loader in its fixed order (first frame of scene 20).
void RunLoaders(Game& g);
