/*
 * Turns the frame's raw pad bits into directions and action flags, and prepares the input record
 * on every loading pass.
 */
#include "input/input.h"

#include "frame/game.h"
#include "kit/kit.h"

int PrepareInput(Game& g) {
    for (int n = 0; n < 4; ++n) g.input.actionMask[n] = g.settings.config.actionMask[n];
    g.input.keyAssignmentLatch = 0;
    // graphicsLoaded is 0 only during the first pass, so the key bindings are made once.
    if (!g.frame.graphicsLoaded) {
        kit::BindKey(kit::kKeyE, PadButton(9));
        kit::BindKey(kit::kKeyLeftShift, PadButton(10));
        kit::BindKey(kit::kKeyLeftCtrl, PadButton(11));
        kit::BindKey(kit::kKeyTab, PadButton(12));
    }
    // Always returns 0, so input never fails the loading pass.
    return 0;
}

void FoldInput(InputState& in, int32_t rawBits) {
    in.rawPadBits = rawBits;
    // Opposite directions cancel: left and right together (0x6) give 0, and diagonal is then 0 as
    // well.
    in.horizontal = ((rawBits & kPadRight) ? 1 : 0) - ((rawBits & kPadLeft) ? 1 : 0);
    in.vertical = ((rawBits & kPadDown) ? 1 : 0) - ((rawBits & kPadUp) ? 1 : 0);
    for (int n = 0; n < 4; ++n) in.action[n] = (rawBits & in.actionMask[n]) != 0 ? 1 : 0;
    in.diagonal = in.horizontal != 0 && in.vertical != 0 ? 1 : 0;
}

FrameInput ReadDevices() {
    FrameInput in;
    in.pad = kit::PadBits();
    in.escape = kit::KeyDown(kit::kKeyEscape);
    in.space = kit::KeyDown(kit::kKeySpace);
    in.closeRequest = kit::TakeCloseRequest();
    return in;
}

int32_t ReadInput(Game& g, const FrameInput& in) {
    FoldInput(g.input, static_cast<int32_t>(in.pad));
    return g.input.rawPadBits;
}
