// The editor on the headless host: the program started and brought to the title, then the
// editor opened on a user floor as the user floor list opens it. Steps run either whole frames
// (pictures, sounds played) or the editor's update alone (to see the effects it requests).
#pragma once
#include <string>

#include "editor/editor.h"
#include "editor/editor_parts.h"
#include "frame/game.h"
#include "headless_test.h"

class EditorTest : public HeadlessTest {
protected:
    // Starts the program and runs it to the title.
    void Boot();
    // Boot, then the editor on `slot` as the list opens it (file state 0 new, 1 from its file).
    void Open(int slot, int fileState);
    // Whole frames holding `held` (replay names, e.g. "B1+R").
    void Frames(const std::string& held, int n);
    // One editor update with the given pad bits; the effects it requested are kept in `effects`.
    void Step(uint32_t bits);
    // Presses and releases a pad bit with editor updates.
    void Tap(uint32_t bits);
    // Moves the grid cursor onto (col, row) and places the selected piece there.
    void PlaceAt(int col, int row);
    // Opens the palette from grid editing and confirms field p.
    void ChoosePalette(int field);

    const EditorState& editor() const { return game.editor; }
    int CodeAt(int col, int row) const { return game.editor.cells[CellIndex(col, row)].code; }
    bool Requested(int effect) const { return effects[effect] != 0; }

    int32_t effects[30] = {};
};

constexpr uint32_t kB1 = 0x10, kB2 = 0x20, kB3 = 0x40, kB4 = 0x80;
