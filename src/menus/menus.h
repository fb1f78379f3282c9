// The front end, all in scene 30: the title menu and its sub-screens (the built-in floor list,
// the user floor list, the configuration screen), and the name entry the editor opens.
#pragma once
#include <cstdint>

#include "frame/draw_item.h"

struct Game;

// Title entries, in menu order.
enum TitleEntry : int32_t { kTitleStart = 0, kTitleUserFloors = 1, kTitleConfig = 2, kTitleQuit = 3 };

struct TitleState {
    int32_t entry = 0;
    int32_t confirm = 0;
    int32_t subScreen = 0;   // 0 the menu, 1 the entry's sub-screen runs
    DrawItem cursor{128, 152, 0};
    DrawItem menuText[2];    // before / after every kind has been met
    DrawItem bottom[5];      // the line along the foot of the screen
    int32_t menuBackground = 0;
    int32_t background[3] = {};   // by entry: floor list, user floors, configuration
};

constexpr int kFloorRows = 10;
constexpr int kLastPage = 10;   // page 10 holds floor 100 alone

// One floor row of the list: its number in three digit cells, the suffix and the cleared mark.
struct FloorRow {
    DrawItem ones, tens, hundreds, suffix, mark;
};

struct FloorListState {
    int32_t page = 0;
    int32_t row = 0;
    int32_t rowMax = 10;        // the back row: 10 on pages 0..9, 1 on page 10
    int32_t lastOpenPage = 10;
    int32_t confirm = 0;
    int32_t stone[2] = {};      // cleared mark: not cleared, cleared
    DrawItem heading, cursor, previous, next;
    DrawItem back, backTop;     // the back row on pages 0..9 and on page 10
    DrawItem floor100, floor100Mark;
    FloorRow rows[kFloorRows];
    DrawItem countLabel, countDigits[3], allCleared;
};

constexpr int kUserFloorRows = 15;   // and row 15 is back

struct UserFloorRow {
    int32_t fileState = 0;    // 0 no file, 1 valid, 2 invalid
    int32_t clearCount = 0;
    int32_t marker = 0;
    int32_t name[8] = {};
    DrawItem rowMarker, ones, tens, stateLabel, glyphs[8], mark;
};

struct UserFloorListState {
    int32_t mode = 0;       // 0 play, 1 edit
    int32_t row = 0;
    int32_t confirm = 0;
    int32_t scanned = 0;    // 0: read the files again before the next frame's work
    int32_t modeLabel[2] = {};
    int32_t rowMarker[2] = {};    // bright, dim
    int32_t stateLabel[4] = {};
    int32_t clearMark[3] = {};
    DrawItem heading, cursor, modeItem, back;
    UserFloorRow rows[kUserFloorRows];
};

// Configuration entries, top to bottom.
enum ConfigEntry : int32_t {
    kConfigAction1 = 0, kConfigAction4 = 3, kConfigMusic = 4, kConfigEffects = 5, kConfigWindow = 6,
    kConfigScale = 7, kConfigFrameRate = 8, kConfigDefaults = 9, kConfigLeave = 10,
};
constexpr int kConfigEntries = 11;

struct ConfigScreenState {
    int32_t entry = 0;
    int32_t confirm = 0;
    int32_t windowMode = 2;   // for the next start, copied to the screen settings on leaving
    int32_t scale = 1;
    int32_t buttonLabel[16] = {};   // font_abc_003
    int32_t keyLabel[13] = {};      // by button label index; 0 none
    int32_t volumeBar[17] = {};
    int32_t windowLabel[3] = {};
    int32_t scaleLabel[4] = {};
    int32_t frameRateLabel[2] = {};
    DrawItem page, cursor;
    DrawItem actionButton[4], actionKey[4];
    DrawItem musicBar, effectBar, window, scaleItem, frameRate;
};

constexpr int kNameFields = 48;   // 45 characters, space, delete, end
constexpr int kNameBlank = 45;
constexpr int kFieldDelete = 46;
constexpr int kFieldEnd = 47;
constexpr int kNameClosingFrames = 30;

struct NameEntryState {
    int32_t name[8] = {};
    int32_t length = 0;     // the next slot to fill
    int32_t index = 0;      // the field under the cursor
    int32_t confirm = 0;
    int32_t state = 0;      // 0 input, 1 closing
    int32_t timer = 0;
    int32_t open = 0;
    int32_t full = 0;       // 1 while the character fields are dim
    int32_t lengthCells[9] = {};
    DrawItem panel, cursor, lengthItem;
    DrawItem fields[kNameFields];
    DrawItem glyphs[8];
};

struct MenuState {
    TitleState title;
    FloorListState floorList;
    UserFloorListState userList;
    ConfigScreenState config;
    NameEntryState nameEntry;
};

// Loaders, in the loading pass's order: title, floor list, configuration screen (after the
// sounds), user floor list, name entry.
int LoadTitle(Game& g);
int LoadFloorList(Game& g);
int LoadConfigScreen(Game& g);
int LoadUserFloorList(Game& g);
int LoadNameEntry(Game& g);

// Scene 30: the title and whichever sub-screen is open.
void UpdateTitle(Game& g);
void DrawTitle(const Game& g);

// Reopens the floor list on the page of `floor` (0: none) with the progress as it stands.
void RefreshFloorList(Game& g, int floor);
// Reads the fifteen user floor files for the user floor list.
void ScanUserFloors(Game& g);

// The key mapping: s 0..3 takes a fresh button press for action s + 1 and returns its mask
// (another action bound to that button gets the old one); s 10..13 restores action s - 9's
// default; s 20..23 gives the button label index (1..12, 0 none) of action s - 19.
int ActionButton(Game& g, int s);
// The keyboard key of action k's (0..3) button as the configuration screen shows it: a letter
// for buttons 1..9, the 16-pixel Shift, Ctrl or Tab label for buttons 10..12, and the "--"
// label for a mask that is no button.
int32_t ActionKeyLabel(const Game& g, int k);

// The name entry, run by the editor in its name state.
void ResetNameEntry(Game& g);
void PresetNameEntry(Game& g, const int32_t name[8]);
int RunNameEntry(Game& g);   // 2 while open, 0 once closed
void DrawNameEntry(const Game& g);
void CommitName(Game& g);
