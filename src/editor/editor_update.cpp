// The editor's frame: the menu, grid editing, the palette, the music panel, the leave dialog
// and the save-refused message, one mode at a time.
#include "editor/editor.h"
#include "editor/editor_parts.h"
#include "floors/user_floor_file.h"
#include "frame/game.h"
#include "input/input.h"
#include "menus/menu_cursor.h"
#include "menus/menus.h"
#include "sound/sound.h"

namespace {

// Restarted when the music panel confirms, replacing the preview. Panel choices play in slot
// choice + 1.
constexpr int kEditorTune = 7;   // the music slot that plays while editing
constexpr int kAnimationFrames = 6;   // frames per step of a cursor frame
constexpr int kAnimationSteps = 8;

// Fresh presses of actions 2, 3 and 4 this frame.
struct Presses {
    bool pick = false, palette = false, menu = false;
};

// Runs in every mode, so the latches follow actions 2 to 4 even where a mode ignores them.
Presses TakePresses(Game& g) {
    EditorState& e = g.editor;
    bool fresh[3];
    for (int k = 0; k < 3; ++k) fresh[k] = FreshPress(e.heldLatch[k], g.input.action[k + 1] != 0);
    return {fresh[0], fresh[1], fresh[2]};
}

// The step advances each time the 0..5 timer wraps, so eight steps take 48 frames.
void Animate(int32_t& step, int32_t& timer) {
    timer = (timer + 1) % kAnimationFrames;
    if (timer == 0) step = (step + 1) % kAnimationSteps;
}

// Leaves the menu on Edit and the dialog on its first choice for the next visit.
void LeaveEditor(Game& g) {
    StopMusic(g);
    g.editor.entry = kEntryEdit;
    g.editor.choice = 0;
    ScanUserFloors(g);
    RequestScene(g, kSceneTitle);
}

void SaveFloor(Game& g) {
    EditorState& e = g.editor;
    // With nothing changed, nothing happens, not even a sound. Without both Start and Goal, the
    // floor is not written and the refused message shows.
    if (!e.modified) return;
    if (!e.once[kOnceStart].placed || !e.once[kOnceGoal].placed) {
        e.mode = kEditorRefused;
        return;
    }
    StoreEditorGrid(g);
    // A save that could not be written keeps the changes marked, so leaving still asks.
    if (WriteUserFloorFile(g, e.slot, kSaveFromEditor) == 0) e.modified = 0;
    else RequestEffect(g, kSfxHit);
}

void UpdateMenu(Game& g) {
    EditorState& e = g.editor;
    e.menuCursorBright = 1;
    MoveMenuCursor(g, 0, e.entry, e.confirm, 5, 1, 0, 1, 0);
    if (!e.confirm) return;
    RequestEffect(g, kSfxMenuConfirm);
    switch (e.entry) {
        case kEntryEdit:
            e.mode = kEditorGrid;
            break;
        case kEntrySave:
            SaveFloor(g);
            break;
        case kEntryName:
            e.mode = kEditorName;
            g.menus.nameEntry.open = 1;
            break;
        case kEntryMusic:
            e.mode = kEditorMusic;
            e.music = g.userFloor.music;
            StartMusic(g, g.userFloor.music + 1);
            break;
        // Any other entry leaves: through the dialog when there are unsaved changes, at once
        // otherwise.
        default:
            if (e.modified) e.mode = kEditorLeave;
            else LeaveEditor(g);
            break;
    }
    if (e.mode != kEditorMenu) e.menuCursorBright = 0;
}

void UpdateGrid(Game& g, const Presses& p) {
    EditorState& e = g.editor;
    MoveGridCursor(g, e.gridCursor, kGridColumns, kGridRows);
    // Recomputed every frame from the current piece: 0 for codes from Wall to Spring, 1 for all
    // others.
    e.helpBar = e.piece >= kCodeWall && e.piece <= kCodeSpring ? 0 : 1;
    const int col = GridCol(e.gridCursor), row = GridRow(e.gridCursor);
    // One action per frame: placing wins over picking, which wins over the palette and the menu.
    if (e.confirm) {
        const Placing placed = PlacePiece(e, col, row, e.piece);
        if (placed == Placing::kRefused) {
            RequestEffect(g, kSfxHit);
        } else {
            RequestEffect(g, kSfxMenuConfirm);
            if (placed == Placing::kChanged) e.modified = 1;
        }
    } else if (p.pick) {
        // Copies the code under the cursor as the current piece. The placing rules apply only when
        // it is placed.
        e.piece = e.cells[CellIndex(col, row)].code;
    } else if (p.palette) {
        RequestEffect(g, kSfxMenuConfirm);
        e.paletteCursor = PaletteFieldOfPiece(e.piece);
        e.mode = kEditorPalette;
    } else if (p.menu) {
        RequestEffect(g, kSfxMenuConfirm);
        e.mode = kEditorMenu;
    }
    if (e.mode == kEditorGrid) Animate(e.cursorStep, e.cursorTimer);
}

void UpdateMusic(Game& g) {
    EditorState& e = g.editor;
    const int32_t before = e.music;
    MoveMenuCursor(g, 0, e.music, e.confirm, kMusicChoices, 1, 1, 1, 0);
    // Each change of choice restarts the preview at once; only a confirm leaves the panel.
    if (e.music != before) StartMusic(g, e.music + 1);
    if (!e.confirm) return;
    RequestEffect(g, kSfxMenuConfirm);
    // Confirming the stored tune leaves the floor unmodified. Either way, the editor's own tune
    // resumes.
    if (e.music != g.userFloor.music) {
        g.userFloor.music = e.music;
        e.modified = 1;
    }
    StartMusic(g, kEditorTune);
    e.mode = kEditorMenu;
}

void UpdateLeaveDialog(Game& g) {
    EditorState& e = g.editor;
    MoveMenuCursor(g, 0, e.choice, e.confirm, 1, 2, 1, 0, 0);
    if (!e.confirm) return;
    RequestEffect(g, kSfxMenuConfirm);
    e.mode = kEditorMenu;
    // Choice 1 leaves without saving. Any other choice returns to the menu with the changes kept,
    // and the dialog reopens on its first choice.
    if (e.choice == 1) LeaveEditor(g);
    e.choice = 0;
}

void UpdatePalette(Game& g, const Presses& p) {
    EditorState& e = g.editor;
    MoveMenuCursor(g, 0, e.paletteCursor, e.confirm, kPaletteColumns, kPaletteRows, 0, 0, 0);
    if (e.confirm) {
        const PaletteField field = FieldOfPalette(e.paletteCursor);
        if (field.kind == PaletteField::kRefused) {
            RequestEffect(g, kSfxHit);
        } else if (field.kind == PaletteField::kPiece) {
            RequestEffect(g, kSfxMenuConfirm);
            e.piece = field.value;
            e.mode = kEditorGrid;
        } else {
            RequestEffect(g, kSfxMenuConfirm);
            if (g.userFloor.background != field.value) {
                g.userFloor.background = field.value;
                e.modified = 1;
            }
        }
    } else if (p.palette) {
        RequestEffect(g, kSfxMenuConfirm);
        e.mode = kEditorGrid;
    }
    if (e.mode == kEditorPalette) Animate(e.paletteStep, e.paletteTimer);
}

void UpdateRefused(Game& g) {
    EditorState& e = g.editor;
    // A throwaway position: only the confirm matters, and any confirm returns to the menu.
    int32_t only = 0;
    MoveMenuCursor(g, 0, only, e.confirm, 1, 1, 1, 1, 0);
    if (!e.confirm) return;
    RequestEffect(g, kSfxMenuConfirm);
    e.mode = kEditorMenu;
}

}  // namespace

void UpdateEditor(Game& g) {
    EditorState& e = g.editor;
    const Presses presses = TakePresses(g);
    // The mode is read once, so a mode set during this update runs from the next frame.
    const int32_t mode = e.mode;
    switch (mode) {
        case kEditorMenu: UpdateMenu(g); break;
        case kEditorGrid: UpdateGrid(g, presses); break;
        // A result of 2 keeps the name entry open; any other result returns to the menu.
        case kEditorName: e.mode = RunNameEntry(g) == 2 ? kEditorName : kEditorMenu; break;
        case kEditorMusic: UpdateMusic(g); break;
        case kEditorLeave: UpdateLeaveDialog(g); break;
        case kEditorPalette: UpdatePalette(g, presses); break;
        default: UpdateRefused(g); break;
    }
    // Zeroed after the update, which covers every way out of the grid or the palette.
    if (e.mode != kEditorGrid) e.cursorStep = e.cursorTimer = 0;
    if (e.mode != kEditorPalette) e.paletteStep = e.paletteTimer = 0;
}
