// The program's top: start-up, one pass of the main loop per frame, the loading pass and the
// orderly end. Everything below it (the game's state in frame/, the scenes' folders, the kit)
// is driven from here and never calls up into it.
//
// A frame is two halves. UpdateFrame is the game's logic: the scene's update on the frame's
// input, then the one point where the scene changes; it draws nothing and reads no device, so
// the solver, tools/run, the tests and the benchmarks run it alone, fed by replays. RunFrame is
// the host's whole pass around it: clear, logic, notices, drawing, sounds, show, end checks,
// pacing, the window's messages. main() runs it whole; tools/run and the tests run it frame by
// frame on the headless host.
#pragma once
#include "frame/game.h"
#include "input/input.h"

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
// The logic of one frame: the scene's update, Space's new loading pass, the scene change. A
// change asked for between frames (a tool or a test starting a floor) is made as it begins.
void UpdateFrame(Game& g, const FrameInput& in);
// One whole frame on the given input: clear, logic, notice, draw, effects, meter, show, end
// checks (Escape, the close button, quitting), pacing, messages.
FrameOutcome RunFrame(Game& g, const FrameInput& in);
// The same on the input the devices give now (ReadDevices): the game's own loop.
FrameOutcome RunFrame(Game& g);
// Ends the kit; an orderly end first writes screen.dat, save.dat and config.dat.
void FinishProgram(Game& g, FrameOutcome how);
// All of the above: 0 after an ordinary end, -1 when the kit could not start, 1 when the game
// ended on its failure screen (each failure is also printed to standard error).
int RunProgram(Game& g);

// The loading pass: every subsystem's loader in its fixed order (first frame of scene 20).
void RunLoaders(Game& g);
