// Everything that changes while the game runs, in one plain value: a snapshot is a copy, two
// runs are equal when their bytes are. No pointers, no heap: handles and fixed arrays.
#pragma once
#include <type_traits>

#include "editor/editor.h"
#include "floors/user_floor_file.h"
#include "effects/effects.h"
#include "effects/shots.h"
#include "enemies/enemies.h"
#include "ending/ending.h"
#include "floors/cells.h"
#include "fonts/fonts.h"
#include "frame/random.h"
#include "input/input.h"
#include "menus/menu_cursor.h"
#include "menus/menus.h"
#include "play/flow.h"
#include "play/play_draw.h"
#include "play/player.h"
#include "sound/sound.h"
#include "storage/storage.h"

// Scene values of the main loop.
enum Scene : int32_t {
    kSceneLoadingPicture = 10,
    kSceneLoading = 20,
    kSceneTitle = 30,
    kSceneIntro = 40,
    kScenePlay = 50,
    kSceneEditor = 60,
    kSceneEnding = 90,
    kSceneLoadFailed = -1,
    kSceneWaitToEnd = -99,
    kSceneQuit = 9999,
};

constexpr int kNoticeBytes = 160;

constexpr int32_t kNoSceneRequest = 0;

struct FrameState {
    int32_t scene = 0;
    int32_t requestedScene = kNoSceneRequest;   // the scene asked for during this frame
    int32_t loadingGraphic = 0;
    int32_t failureGraphic[2] = {};
    int32_t windowWidth = 0, windowHeight = 0;
    int32_t loadingFrame = 0;      // 0..5 inside the six-frame loading pass
    int32_t offscreen = 0;         // the 320 × 240 picture everything is drawn into
    int32_t loadFailed = 0;        // -1 once any loader has failed
    int32_t graphicsLoaded = 0;    // 1 after the first loading pass
    int32_t noticeFrames = 0;      // frames the notice line stays on the screen
    char notice[kNoticeBytes] = {};   // what the player is told (a save folder moved, a failed save)
};

struct Game {
    FrameState frame;
    Random random;
    InputState input;
    Settings settings;
    SoundState sound;
    Fonts fonts;
    FrameRate frameRate;
    MenuCursorSlot cursors[2];
    FloorState floor;
    ChipGraphics chips;
    Player player;
    CaughtPlayer caughtPlayer;
    ShotPool shots;
    EnemyPool enemies;
    EffectPool effects;
    FlowState flow;
    PlayGraphics play;
    UserFloorRecord userFloor;   // the one user floor record in memory
    MenuState menus;
    EditorState editor;
    EndingState ending;
};

static_assert(std::is_trivially_copyable_v<Game>);

// Asks for another scene. The frame changes scene at one point, once the scene's update is over
// (the last request of a frame wins), so the rest of the update still runs in the scene it began.
inline void RequestScene(Game& g, int32_t scene) { g.frame.requestedScene = scene; }
// The scene the frame ends in: the one asked for, else the current one.
inline int32_t SceneAfterFrame(const FrameState& f) {
    return f.requestedScene != kNoSceneRequest ? f.requestedScene : f.scene;
}
// Makes the change asked for, if any.
inline void ApplySceneRequest(FrameState& f) {
    f.scene = SceneAfterFrame(f);
    f.requestedScene = kNoSceneRequest;
}
