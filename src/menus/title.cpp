// The title menu: four entries over the title picture, and the dispatch to the sub-screen of
// the chosen entry, which then runs inside the same scene until it closes itself.
#include "frame/game.h"
#include "kit/kit.h"
#include "menus/front_end.h"
#include "menus/menus.h"

namespace {

constexpr int kCursorBaseY = 152;
constexpr int kEntries = 4;
// The key hint of the title picture ends with the key of the confirm action, as bound now.
constexpr int kHintKeyX = 252, kHintKeyY = 218;

// In the order they are loaded.
const char* const kTitlePictures[8] = {
    "game_files/graph/menu/mes_title_001.png", "game_files/graph/menu/mes_title_002.png",
    "game_files/graph/menu/mes_title_003.png", "game_files/graph/menu/mes_title_004.png",
    "game_files/graph/menu/bg_title.png",      "game_files/graph/menu/bg_floor.png",
    "game_files/graph/menu/bg_config.png",     "game_files/graph/menu/bg_edit.png",
};

}  // namespace

int32_t NameGlyph(const Game& g, int32_t glyph, bool bright) {
    if (glyph < 0 || glyph >= kNameCells) return 0;
    return bright ? g.fonts.nameBright[glyph] : g.fonts.nameDim[glyph];
}

int LoadTitle(Game& g) {
    TitleState& t = g.menus.title;
    t.entry = 0;
    t.confirm = 0;
    t.subScreen = 0;
    t.cursor = {128, kCursorBaseY, g.fonts.nameBright[kNameArrow]};
    if (g.frame.graphicsLoaded) return 0;

    int32_t handle[8] = {};
    for (int i = 0; i < 8; ++i) {
        handle[i] = kit::LoadImage(kTitlePictures[i]);
        if (handle[i] == -1) return -1;
    }
    t.menuText[0] = {144, 152, handle[0]};
    t.menuText[1] = {144, 152, handle[1]};
    t.bottom[0] = {2, 230, handle[2]};
    t.bottom[1] = {34, 230, g.fonts.nameBright[56]};
    t.bottom[2] = {42, 230, g.fonts.numberBright[0]};
    t.bottom[3] = {50, 230, g.fonts.numberBright[DigitGlyph(0, 3)]};
    t.bottom[4] = {158, 230, handle[3]};
    t.background[kTitleStart] = handle[5];
    t.background[kTitleConfig] = handle[6];
    t.background[kTitleUserFloors] = handle[7];
    t.menuBackground = handle[4];
    return 0;
}

void UpdateTitle(Game& g) {
    TitleState& t = g.menus.title;
    if (t.subScreen == 0) {
        t.cursor.y = kCursorBaseY + 16 * t.entry;
        MoveMenuCursor(g, 0, t.entry, t.confirm, 1, kEntries, 1, 0, 1);
        if (t.confirm != 1) return;
        t.subScreen = 1;
    }
    switch (t.entry) {
        case kTitleStart:
            UpdateFloorList(g);
            break;
        case kTitleUserFloors:
            if (g.settings.progress.allKindsMet == 0) {
                // Not open yet: only the confirm sound, the cursor stays on the entry.
                t.subScreen = 0;
                return;
            }
            UpdateUserFloorList(g);
            break;
        case kTitleConfig:
            UpdateConfigScreen(g);
            break;
        default:
            RequestScene(g, kSceneQuit);
            return;
    }
    if (t.subScreen == 0) {
        t.entry = 0;
        t.cursor.y = kCursorBaseY;
    }
}

void DrawTitle(const Game& g) {
    const TitleState& t = g.menus.title;
    if (t.subScreen == 0) {
        kit::Draw(0, 0, t.menuBackground);
        DrawItems(&t.cursor, 1);
        DrawItems(&t.menuText[g.settings.progress.allKindsMet != 0 ? 1 : 0], 1);
        DrawItems(t.bottom, 5);
        kit::Draw(kHintKeyX, kHintKeyY, ActionKeyLabel(g, 0));
        return;
    }
    switch (t.entry) {
        case kTitleStart:
            kit::Draw(0, 0, t.background[kTitleStart]);
            DrawFloorList(g);
            break;
        case kTitleUserFloors:
            kit::Draw(0, 0, t.background[kTitleUserFloors]);
            DrawUserFloorList(g);
            break;
        case kTitleConfig:
            kit::Draw(0, 0, t.background[kTitleConfig]);
            DrawConfigScreen(g);
            break;
        default:
            break;
    }
}
