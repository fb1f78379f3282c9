// The editor's life: loading its pictures, a new floor, a floor opened from its file, saving
// its cells back into the record, and the way out to the user floor list.
#include "editor/editor.h"

#include <algorithm>

#include "editor/editor_parts.h"
#include "floors/user_floor_file.h"
#include "frame/game.h"
#include "kit/kit.h"
#include "menus/menus.h"
#include "play/play_draw.h"
#include "sound/sound.h"

namespace {

// The keyboard key folded into pad buttons 1..9, as name-font letters: Z X C A S D Q W E.
constexpr int kKeyLetter[9] = {25, 23, 2, 0, 18, 3, 16, 22, 4};

// The key label the configuration screen shows for an action's button: a letter for buttons
// 1..9, the Shift, Ctrl and Tab pictures of font_abc_003 for buttons 10..12.
int32_t KeyLabel(const Game& g, int32_t mask) {
    const int index = ButtonLabelIndex(mask);
    if (index == 0) return 0;
    return index <= 9 ? g.fonts.nameBright[kKeyLetter[index - 1]] : g.menus.config.buttonLabel[13 + index - 10];
}

// The record as a new floor: no clears, first music, first background, a blank name.
void ResetRecord(UserFloorRecord& r, const EditorState& e) {
    r = UserFloorRecord{};
    r.marker = kUserFloorValid;
    std::fill(r.name, r.name + kNameLength, kBlankGlyph);
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row) r.map[MapIndex(col, row)] = static_cast<uint8_t>(e.cells[CellIndex(col, row)].code);
}

int LoadGraphics(EditorGraphics& p) {
    if (kit::LoadCells("game_files/graph/game/chip_004.png", 96, 16, 6, 16, 16, p.chip) != 0 ||
        kit::LoadCells("game_files/graph/menu/mes_edit_005.png", 2, 1, 2, 320, 8, p.menuBar) != 0 ||
        kit::LoadCells("game_files/graph/game/chip_005.png", 2, 1, 2, 320, 8, p.helpBar) != 0 ||
        kit::LoadCells("game_files/graph/game/item_003.png", 8, 8, 1, 16, 16, p.cursorFrame) != 0)
        return -1;
    const struct {
        const char* path;
        int32_t* handle;
    } singles[] = {
        {"game_files/graph/menu/mes_edit_006.png", &p.keyHelp},
        {"game_files/graph/menu/mes_edit_009.png", &p.refused},
        {"game_files/graph/game/chip_003.png", &p.palette},
    };
    for (const auto& s : singles)
        if ((*s.handle = kit::LoadImage(s.path)) == -1) return -1;
    if (kit::LoadCells("game_files/graph/game/chip_002.png", 2, 2, 1, 16, 16, p.marker) != 0) return -1;
    p.musicPanel = kit::LoadImage("game_files/graph/menu/mes_edit_007.png");
    if (p.musicPanel == -1) return -1;
    p.dialog = kit::LoadImage("game_files/graph/menu/mes_edit_008.png");
    if (p.dialog == -1) return -1;
    return kit::LoadCells("game_files/graph/game/chip_004.png", 96, 16, 6, 16, 16, p.preview) == 0 ? 0 : -1;
}

}  // namespace

int LoadEditor(Game& g) {
    const int loaded = g.frame.graphicsLoaded ? 0 : LoadGraphics(g.editor.graphics);
    ResetEditor(g);
    return loaded;
}

void ResetEditor(Game& g) {
    EditorState& e = g.editor;
    const EditorGraphics graphics = e.graphics;
    int32_t keyLabel[4];
    std::copy(e.keyLabel, e.keyLabel + 4, keyLabel);
    e = EditorState{};
    e.graphics = graphics;
    std::copy(keyLabel, keyLabel + 4, e.keyLabel);
    ResetEditorCells(e);
    ResetRecord(g.userFloor, e);
}

void StartEditor(Game& g, int slot, int fileState) {
    ResetEditor(g);
    EditorState& e = g.editor;
    ResetNameEntry(g);
    for (int k = 0; k < 4; ++k) e.keyLabel[k] = KeyLabel(g, g.input.actionMask[k]);
    e.slot = std::clamp(slot, 0, kUserFloors - 1);
    if (fileState != 1) return;
    ReadUserFloorFile(g, e.slot);
    UserFloorRecord& r = g.userFloor;
    if (r.marker != kUserFloorValid) {   // gone or spoilt since the list was read: a new floor
        ResetRecord(r, e);
        return;
    }
    PresetNameEntry(g, r.name);
    e.music = r.music;
    LoadEditorCells(e, r.map);
}

void StoreEditorGrid(Game& g) {
    const EditorState& e = g.editor;
    for (int col = 0; col < kColumns; ++col)
        for (int row = 0; row < kRows; ++row)
            g.userFloor.map[MapIndex(col, row)] = static_cast<uint8_t>(e.cells[CellIndex(col, row)].code);
}
