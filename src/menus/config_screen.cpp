// The configuration screen: the buttons of the four actions (captured from a fresh press), the
// two volumes, the window mode and scale for the next start, the frame-rate figure, restoring
// the defaults and leaving.
#include "frame/game.h"
#include "input/input.h"
#include "kit/kit.h"
#include "menus/front_end.h"
#include "menus/menus.h"
#include "play/play_draw.h"

namespace {

constexpr int kMaxLevel = 16;
constexpr uint32_t kButtonBits = 0xFFF0;   // buttons 1..12

// The keyboard key of each pad button, by button label index: name-font letters for the keys
// the kit folds into buttons 1..9, font_abc_003 cells for left Shift, left Ctrl and Tab.
constexpr int kKeyLetter[10] = {-1, 25, 23, 2, 0, 18, 3, 16, 22, 4};
constexpr int kKeyCell[13] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 14, 15};

// Row y of each entry: the rows are grouped, with a gap before the volumes, the screen
// settings, the frame-rate figure and leaving.
int EntryY(int e) { return 30 + 14 * e + 14 * ((e >= 4) + (e >= 6) + (e >= 8) + (e >= 10)); }

int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

void StoreMasks(Game& g) {
    for (int n = 0; n < 4; ++n) g.settings.config.actionMask[n] = g.input.actionMask[n];
    SetResetKeyGlyph(g);
}

// Takes a fresh press for action k: the lowest button down becomes its mask; an action that
// had that button gets action k's old one, so the four stay distinct.
int CaptureButton(Game& g, int k) {
    InputState& in = g.input;
    const int32_t old = in.actionMask[k];
    const uint32_t pad = static_cast<uint32_t>(in.rawPadBits);   // this frame's, folded before the title's update
    if (!FreshPress(in.keyAssignmentLatch, pad != 0)) return old;
    const uint32_t buttons = pad & kButtonBits;
    if (buttons == 0) return old;
    const int32_t mask = static_cast<int32_t>(buttons & (~buttons + 1));
    if (mask == old) return old;
    RequestEffect(g, kSfxMenuConfirm);
    for (int n = 0; n < 4; ++n)
        if (n != k && in.actionMask[n] == mask) in.actionMask[n] = old;
    in.actionMask[k] = mask;
    StoreMasks(g);
    return mask;
}

void RestoreDefaults(Game& g) {
    for (int s = 10; s <= 13; ++s) ActionButton(g, s);
    ConfigRecord& c = g.settings.config;
    ConfigScreenState& s = g.menus.config;
    c.musicVolumeLevel = 8;
    c.effectVolumeLevel = 8;
    c.frameRateHidden = 0;
    s.windowMode = 2;
    s.scale = 1;
    ApplyVolumes(g);
    g.frameRate.hidden = c.frameRateHidden;
}

void Leave(Game& g) {
    ConfigScreenState& s = g.menus.config;
    g.settings.screen.windowMode = s.windowMode;
    g.settings.screen.scale = s.scale;
    s.cursor.y = EntryY(0);
    s.entry = 0;
    g.menus.title.subScreen = 0;
    WriteConfig(g);
}

// One value of the entry under the cursor, moved by left and right.
void MoveValue(Game& g, int32_t& value, int values) {
    MoveMenuCursor(g, 1, value, g.menus.config.confirm, values, 1, 1, 1, 0);
    value = Clamp(value, 0, values - 1);
}

void RefreshLabels(Game& g) {
    ConfigScreenState& s = g.menus.config;
    const ConfigRecord& c = g.settings.config;
    for (int k = 0; k < 4; ++k) {
        const int index = ActionButton(g, 20 + k);
        s.actionButton[k].handle = s.buttonLabel[index];
        s.actionKey[k].handle = s.keyLabel[index];
    }
    s.musicBar.handle = s.volumeBar[Clamp(c.musicVolumeLevel, 0, kMaxLevel)];
    s.effectBar.handle = s.volumeBar[Clamp(c.effectVolumeLevel, 0, kMaxLevel)];
    s.window.handle = s.windowLabel[Clamp(s.windowMode, 0, 2)];
    s.scaleItem.handle = s.scaleLabel[Clamp(s.scale, 0, 3)];
    s.frameRate.handle = s.frameRateLabel[Clamp(c.frameRateHidden, 0, 1)];
}

}  // namespace

int ActionButton(Game& g, int s) {
    if (s >= 0 && s <= 3) return CaptureButton(g, s);
    if (s >= 10 && s <= 13) {
        const int k = s - 10;
        g.input.actionMask[k] = kDefaultActionMask[k];
        StoreMasks(g);
        return kDefaultActionMask[k];
    }
    if (s >= 20 && s <= 23) return ButtonLabelIndex(g.input.actionMask[s - 20]);
    return 0;
}

int32_t ActionKeyLabel(const Game& g, int k) {
    const ConfigScreenState& s = g.menus.config;
    const int index = ButtonLabelIndex(g.input.actionMask[k & 3]);
    return index == 0 ? s.buttonLabel[0] : s.keyLabel[index];
}

int LoadConfigScreen(Game& g) {
    ConfigScreenState& s = g.menus.config;
    s.entry = 0;
    s.confirm = 0;
    s.windowMode = g.settings.screen.windowMode;
    s.scale = g.settings.screen.scale;
    ApplyVolumes(g);
    g.frameRate.hidden = g.settings.config.frameRateHidden;
    s.cursor = {24, EntryY(0), g.fonts.nameBright[kNameArrow]};
    if (!g.frame.graphicsLoaded) {
        const int32_t page = kit::LoadImage("game_files/graph/menu/mes_config_001.png");
        if (page == -1) return -1;
        if (kit::LoadCells("game_files/graph/menu/mes_config_002.png", 17, 1, 17, 64, 8, s.volumeBar) != 0 ||
            kit::LoadCells("game_files/graph/menu/mes_config_003.png", 3, 1, 3, 108, 8, s.windowLabel) != 0 ||
            kit::LoadCells("game_files/graph/menu/mes_config_004.png", 4, 1, 4, 108, 8, s.scaleLabel) != 0 ||
            kit::LoadCells("game_files/graph/menu/mes_config_005.png", 2, 1, 2, 48, 8, s.frameRateLabel) != 0 ||
            kit::LoadCells("game_files/graph/menu/font_abc_003.png", 16, 16, 1, 16, 8, s.buttonLabel) != 0)
            return -1;
        s.page = {0, 0, page};
        for (int index = 1; index <= 12; ++index)
            s.keyLabel[index] = index <= 9 ? g.fonts.nameBright[kKeyLetter[index]] : s.buttonLabel[kKeyCell[index]];
        for (int k = 0; k < 4; ++k) {
            s.actionButton[k] = {176, EntryY(k), 0};
            s.actionKey[k] = {240, EntryY(k), 0};
        }
        s.musicBar = {120, EntryY(kConfigMusic), 0};
        s.effectBar = {120, EntryY(kConfigEffects), 0};
        s.window = {120, EntryY(kConfigWindow), 0};
        s.scaleItem = {120, EntryY(kConfigScale), 0};
        s.frameRate = {120, EntryY(kConfigFrameRate), 0};
    }
    RefreshLabels(g);
    return 0;
}

void UpdateConfigScreen(Game& g) {
    ConfigScreenState& s = g.menus.config;
    ConfigRecord& c = g.settings.config;
    s.cursor.y = EntryY(s.entry);
    MoveMenuCursor(g, 0, s.entry, s.confirm, 1, kConfigEntries, 1, 0, 0);
    if (s.entry >= kConfigAction1 && s.entry <= kConfigAction4) c.actionMask[s.entry] = ActionButton(g, s.entry);

    switch (s.entry) {
        case kConfigMusic:
            MoveValue(g, c.musicVolumeLevel, kMaxLevel + 1);
            ApplyMusicVolume(g);
            break;
        case kConfigEffects:
            MoveValue(g, c.effectVolumeLevel, kMaxLevel + 1);
            ApplyEffectVolume(g);
            break;
        case kConfigWindow:
            MoveValue(g, s.windowMode, 3);
            break;
        case kConfigScale:
            MoveValue(g, s.scale, 4);
            break;
        case kConfigFrameRate:
            MoveValue(g, c.frameRateHidden, 2);
            g.frameRate.hidden = c.frameRateHidden;
            break;
        case kConfigDefaults:
            if (s.confirm == 1) {
                RequestEffect(g, kSfxMenuConfirm);
                RestoreDefaults(g);
            }
            break;
        case kConfigLeave:
            if (s.confirm == 1) {
                RequestEffect(g, kSfxMenuConfirm);
                Leave(g);
            }
            break;
        default:
            break;
    }
    RefreshLabels(g);
}

void DrawConfigScreen(const Game& g) {
    const ConfigScreenState& s = g.menus.config;
    DrawItems(&s.page, 1);
    DrawItems(&s.cursor, 1);
    for (int k = 0; k < 4; ++k) {
        DrawItems(&s.actionButton[k], 1);
        DrawItems(&s.actionKey[k], 1);
    }
    DrawItems(&s.musicBar, 1);
    DrawItems(&s.effectBar, 1);
    DrawItems(&s.window, 1);
    DrawItems(&s.scaleItem, 1);
    DrawItems(&s.frameRate, 1);
}
