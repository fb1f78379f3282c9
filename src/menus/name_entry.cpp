// The name entry: eight characters of the name font for a user floor, chosen on a 12 × 4 grid
// of fields (45 characters, space, delete, end) in a panel over the editor.
#include "floors/user_floor_file.h"
#include "frame/game.h"
#include "kit/kit.h"
#include "menus/front_end.h"
#include "menus/menus.h"

namespace {

constexpr int kFieldColumns = 12, kFieldRows = 4;
constexpr int kSpaceGlyph = 60, kDeleteGlyph = 61, kEndGlyph = 62;
constexpr int32_t kDefaultName[kNameLength] = {13, 0, 13, 0, 18, 7, 8, kNameBlank};

// Field i sits in column i % 12 and row i / 12, 16 pixels apart across and 8 down: field 46
// (delete) is at 228, 140 and field 47 (end) at 244, 140.
int FieldX(int i) { return 68 + 16 * (i % kFieldColumns); }
int FieldY(int i) { return 116 + 8 * (i / kFieldColumns); }

// Fields 0..45 add a character: dim while the name is full.
void ShowCharacterFields(Game& g, bool full) {
    NameEntryState& n = g.menus.nameEntry;
    n.full = full ? 1 : 0;
    for (int i = 0; i <= kNameBlank; ++i) {
        // Field i adds glyph i, except field 45, which shows the space glyph but adds kNameBlank.
        const int glyph = i == kNameBlank ? kSpaceGlyph : i;
        n.fields[i].handle = full ? g.fonts.nameDim[glyph] : g.fonts.nameBright[glyph];
    }
}

void PlaceCursor(NameEntryState& n) {
    // The arrow stands one cell left of its field.
    n.cursor.x = FieldX(n.index) - 8;
    n.cursor.y = FieldY(n.index);
}

void ShowName(Game& g) {
    NameEntryState& n = g.menus.nameEntry;
    for (int k = 0; k < kNameLength; ++k) n.glyphs[k].handle = NameGlyph(g, n.name[k], true);
    // length is clamped so lengthCells, nine cells for 0..8, is never read out of range.
    n.lengthItem.handle = n.lengthCells[n.length < 0 ? 0 : n.length > 8 ? 8 : n.length];
}

// The entry at rest with a whole name: cursor on end, character fields dim.
void RestFull(Game& g) {
    NameEntryState& n = g.menus.nameEntry;
    n.length = kNameLength;
    n.index = kFieldEnd;
    PlaceCursor(n);
    ShowCharacterFields(g, true);
    ShowName(g);
}

void Confirm(Game& g) {
    NameEntryState& n = g.menus.nameEntry;
    if (n.index <= kNameBlank) {
        // A full name takes no more characters; the eighth dims the character fields and moves the
        // cursor onto end.
        if (n.length >= kNameLength) return;
        n.name[n.length++] = n.index;
        if (n.length == kNameLength) {
            ShowCharacterFields(g, true);
            n.index = kFieldEnd;
        }
    } else if (n.index == kFieldDelete) {
        // Delete on a full name brightens the fields again; at length 0 it only blanks slot 0
        // again.
        if (n.length == kNameLength) ShowCharacterFields(g, false);
        if (n.length > 0) --n.length;
        n.name[n.length] = kNameBlank;
    } else {
        // End: a name of one repeated glyph, such as eight blanks when nothing was typed, becomes
        // kDefaultName. Shorter names keep blanks in their free slots, and the closing state
        // starts.
        bool allSame = true;
        for (int k = 1; k < kNameLength; ++k) allSame = allSame && n.name[k] == n.name[0];
        if (allSame)
            for (int k = 0; k < kNameLength; ++k) n.name[k] = kDefaultName[k];
        n.length = kNameLength;
        n.state = 1;
    }
}

}  // namespace

int LoadNameEntry(Game& g) {
    NameEntryState& n = g.menus.nameEntry;
    // Pictures and positions are set only on the first loading pass. The delete and end fields
    // keep these bright glyphs, since ShowCharacterFields covers fields 0..45 only.
    if (!g.frame.graphicsLoaded) {
        const int32_t panel = kit::LoadImage("game_files/graph/menu/mes_name_001.png");
        if (panel == -1) return -1;
        if (kit::LoadCells("game_files/graph/menu/mes_name_002.png", 9, 1, 9, 64, 8, n.lengthCells) != 0) return -1;
        n.panel = {44, 80, panel};
        n.lengthItem = {180, 100, n.lengthCells[0]};
        for (int i = 0; i < kNameFields; ++i) n.fields[i] = {FieldX(i), FieldY(i), 0};
        n.fields[kFieldDelete].handle = g.fonts.nameBright[kDeleteGlyph];
        n.fields[kFieldEnd].handle = g.fonts.nameBright[kEndGlyph];
        for (int k = 0; k < kNameLength; ++k) n.glyphs[k] = {180 + 8 * k, 92, 0};
        n.cursor.handle = g.fonts.nameBright[kNameArrow];
    }
    ResetNameEntry(g);
    return 0;
}

void ResetNameEntry(Game& g) {
    NameEntryState& n = g.menus.nameEntry;
    n.state = 0;
    n.index = 0;
    n.timer = 0;
    n.open = 0;
    n.confirm = 0;
    n.length = 0;
    for (int32_t& c : n.name) c = kNameBlank;
    PlaceCursor(n);
    ShowCharacterFields(g, false);
    ShowName(g);
}

// The given name is taken whole, then the entry rests as full, ready for delete or end.
void PresetNameEntry(Game& g, const int32_t name[8]) {
    NameEntryState& n = g.menus.nameEntry;
    for (int k = 0; k < kNameLength; ++k) n.name[k] = name[k];
    RestFull(g);
}

int RunNameEntry(Game& g) {
    NameEntryState& n = g.menus.nameEntry;
    if (n.state == 0) {
        // Both axes wrap, and slot 0 plays the confirm sound itself.
        MoveMenuCursor(g, 0, n.index, n.confirm, kFieldColumns, kFieldRows, 0, 0, 1);
        if (n.confirm == 1) Confirm(g);
        PlaceCursor(n);
        ShowName(g);
    } else {
        // Closing counts 1..29 and wraps to 0 on the 30th frame after end. Then the name is
        // committed, the entry rests full and open drops to 0.
        n.timer = (n.timer + 1) % kNameClosingFrames;
        if (n.timer == 0) {
            CommitName(g);
            n.state = 0;
            n.confirm = 0;
            RestFull(g);
            n.open = 0;
        }
    }
    return n.open ? 2 : 0;
}

void DrawNameEntry(const Game& g) {
    const NameEntryState& n = g.menus.nameEntry;
    if (!n.open) return;
    DrawItems(&n.panel, 1);
    DrawItems(&n.cursor, 1);
    DrawItems(&n.lengthItem, 1);
    DrawItems(n.fields, kNameFields);
    DrawItems(n.glyphs, kNameLength);
}

void CommitName(Game& g) {
    const NameEntryState& n = g.menus.nameEntry;
    bool changed = false;
    for (int k = 0; k < kNameLength; ++k) {
        if (g.userFloor.name[k] != n.name[k]) changed = true;
        g.userFloor.name[k] = n.name[k];
    }
    // modified is set only when some slot differed, so ending with the same name leaves it as it
    // was.
    if (changed) g.editor.modified = 1;
}
