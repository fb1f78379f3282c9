/*
 * Runs a floor's frames once it is built. The intro counts up to the play scene. The play update
 * moves everything and applies the floor rules unless paused. Once floorOver is set, the retry
 * menu waits 60 frames and then takes a choice. ClearPause resets every pause field; the floor
 * start and both ways a floor ends call it.
 */
#include "play/flow.h"

#include "effects/effects.h"
#include "effects/shots.h"
#include "enemies/enemies.h"
#include "floors/user_floor_file.h"
#include "frame/game.h"
#include "menus/menu_cursor.h"
#include "menus/menus.h"
#include "play/floor_rules.h"
#include "play/floor_start.h"
#include "play/player.h"
#include "sound/sound.h"
#include "storage/storage.h"

namespace {

constexpr int kRetryTop = 112;

enum RetryChoice { kNextFloor = 0, kRetryFloor = 1, kBackToTitle = 2 };

}  // namespace

void ClearPause(Game& g) {
    FlowState& f = g.flow;
    f.pauseInput = f.pauseLatch = f.paused = f.pauseBlink = 0;
}

void UpdateIntro(Game& g) {
    FlowState& f = g.flow;
    UpdateEffects(g);
    ++f.introCounter;
    if (f.introCounter == 45) {   // the player materialises, facing the way it will face
        SpawnEffect(g, g.player.x, g.player.y, 0, g.player.x > 160 ? kFxAppearLeft : kFxAppearRight);
        RequestEffect(g, kSfxChill);
    }
    if (f.introCounter == 99) RequestEffect(g, kSfxWarp);
    if (f.introCounter >= kIntroFrames) {
        RequestScene(g, kScenePlay);
        StartMusic(g, g.floor.musicGroup);
        f.introCounter = 0;
    }
}

void UpdatePause(Game& g) {
    FlowState& f = g.flow;
    f.pauseInput = g.input.action[2];
    if (FreshPress(f.pauseLatch, f.pauseInput == 1)) {
        // Each fresh press of action 2 toggles pause, and pausing restarts the blink so the sign
        // shows at once.
        f.paused = 1 - f.paused;
        if (f.paused) f.pauseBlink = 0;
    }
    f.pauseBlink = (f.pauseBlink + 1) % 30;
}

void UpdateRetry(Game& g) {
    FlowState& f = g.flow;
    FloorState& floor = g.floor;
    if (f.overCounter < kOverFrames) {
        // The setup runs at overCounter 1, the frame after the counter leaves 0. A cleared
        // built-in floor offers the next floor only when MarkFloorCleared returns 1.
        if (f.overCounter == 1) {
            f.retryRow = 0;
            if (g.player.state == kOutCleared) {
                f.headline = 0;
                if (!floor.userFloor) {
                    f.retryEntries = MarkFloorCleared(g, floor.number) == 1 ? 3 : 2;
                } else {
                    WriteUserFloorFile(g, floor.number, kSaveAfterClear);
                    f.retryEntries = 2;
                }
            } else {
                f.headline = 1;
                f.retryEntries = 2;
            }
        }
        ++f.overCounter;
        return;
    }
    MoveMenuCursor(g, 0, f.retryRow, f.retryConfirm, 1, f.retryEntries, 1, 0, 0);
    if (f.retryConfirm != 1) return;
    RequestEffect(g, kSfxMenuConfirm);
    // With two entries the rows shift by one: row 0 retries the floor and row 1 goes to the title.
    const int choice = f.retryEntries == 3 ? f.retryRow : f.retryRow + 1;
    if (choice == kNextFloor) {
        // StartFloor clamps the number, so choosing the next floor after floor 100 starts floor
        // 100 again.
        StartFloor(g, floor.number + 1, 0);
    } else if (choice == kRetryFloor) {
        StartFloor(g, floor.number, floor.userFloor);
    } else {
        // The title reopens the list the floor was started from, on this floor's page.
        if (!floor.userFloor) RefreshFloorList(g, floor.number);
        RequestScene(g, kSceneTitle);
    }
    StopMusic(g);
}

void UpdatePlay(Game& g) {
    if (!g.flow.paused) {
        UpdatePlayer(g);
        UpdateShots(g);
        UpdateEnemies(g);
        UpdateFloorCells(g);
        HandleCaught(g);
        UpdateEffects(g);
    }
    // On the frame the final object requests the ending, neither retry nor pause runs.
    if (SceneAfterFrame(g.frame) == kSceneEnding) return;
    if (g.flow.floorOver) UpdateRetry(g);
    else UpdatePause(g);
}
