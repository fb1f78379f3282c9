/*
 * Runs the program from start to end. StartProgram opens the window, RunFrame runs once per frame
 * until it returns an end, and FinishProgram writes the settings only on an orderly end. Each
 * frame updates the current scene, draws it into a 320 × 240 offscreen picture and stretches that
 * picture onto the window. FrameState.scene steers both UpdateScene and DrawScene.
 */
#include "frame/main_loop.h"

#include "fonts/fonts.h"
#include "effects/effects.h"
#include "effects/shots.h"
#include "enemies/enemies.h"
#include "play/flow.h"
#include "play/play_draw.h"
#include "editor/editor.h"
#include "ending/ending.h"
#include "menus/menus.h"
#include "input/input.h"
#include "kit/kit.h"
#include "sound/sound.h"
#include "storage/storage.h"

namespace {

constexpr int kPictureWidth = 320, kPictureHeight = 240;

// These are loaded before any loader runs, so the failure screen has its pictures even when the
// loaders fail.
void LoadMessageGraphics(FrameState& f) {
    // Not checked: a missing message leaves its screen empty.
    f.loadingGraphic = kit::LoadImage("game_files/graph/menu/mes_load_001.png");
    f.failureGraphic[0] = kit::LoadImage("game_files/graph/menu/mes_load_002.png");
    f.failureGraphic[1] = kit::LoadImage("game_files/graph/menu/mes_load_003.png");
}

void UpdateScene(Game& g) {
    FrameState& f = g.frame;
    switch (f.scene) {
        // The loading message is drawn one frame before the loaders run, so it is on the screen
        // while they work.
        case kSceneLoadingPicture:
            kit::Draw(8, 8, f.loadingGraphic);
            f.scene = kSceneLoading;
            break;
        case kSceneLoading:
            // The loaders run on the first of six frames only. When loadingFrame wraps from 5 to
            // 0, the scene moves on: to the title, or to the failure screen if any loader returned
            // -1.
            if (f.loadingFrame == 0) RunLoaders(g);
            f.loadingFrame = (f.loadingFrame + 1) % 6;
            if (f.loadingFrame == 0) f.scene = f.loadFailed != 0 ? kSceneLoadFailed : kSceneTitle;
            break;
        case kSceneTitle:
            ReadInput(g);
            UpdateTitle(g);
            break;
        case kSceneEditor:
            ReadInput(g);
            UpdateEditor(g);
            break;
        case kSceneEnding:
            ReadInput(g);
            UpdateEnding(g);
            break;
        case kSceneIntro:
            UpdateIntro(g);
            break;
        case kScenePlay:
            ReadInput(g);
            UpdatePlay(g);
            break;
        // Any other scene value, kSceneLoadFailed among them, shows the two failure lines and
        // moves to kSceneWaitToEnd. RunFrame then waits for a key and ends without saving.
        default:
            kit::Draw(8, 8, f.failureGraphic[0]);
            kit::Draw(8, 24, f.failureGraphic[1]);
            f.scene = kSceneWaitToEnd;
            break;
    }
}

void DrawScene(const Game& g) {
    switch (g.frame.scene) {
        case kSceneTitle:
            DrawTitle(g);
            break;
        case kSceneIntro:
            DrawIntro(g);
            break;
        case kScenePlay:
            DrawPlay(g);
            break;
        case kSceneEditor:
            DrawEditor(g);
            break;
        case kSceneEnding:
            DrawEnding(g);
            break;
        default:
            break;
    }
}

}  // namespace

// The loaders in their fixed order. Each resets its subsystem on every pass and loads its files
// on the first pass only; a failure is remembered and the others still run.
void RunLoaders(Game& g) {
    FrameState& f = g.frame;
    // Only a result of -1 counts as a failure. The flag then stays set, and the remaining loaders
    // still run.
    const auto run = [&](int result) {
        if (result == -1) f.loadFailed = -1;
    };
    run(PrepareInput(g));
    run(LoadFonts(g));
    run(LoadFrameRate(g));
    // These flow counters are reset on every pass, between the frame-rate loader and the player
    // loader.
    g.flow.floorOver = 0;
    g.flow.introCounter = 0;
    run(LoadPlayerGraphics(g));
    run(LoadShotGraphics(g));
    run(LoadEnemyGraphics(g));
    run(LoadPlayGraphics(g));
    run(LoadEffectGraphics(g));
    run(LoadPauseGraphics(g));
    run(LoadSounds(g));
    run(LoadTitle(g));
    run(LoadFloorList(g));
    run(LoadConfigScreen(g));
    run(LoadRetryGraphics(g));
    // graphicsLoaded is raised only at the end of the pass, so every loader on the first pass
    // still sees 0 and this call runs once.
    if (f.graphicsLoaded == 0) kit::SetDrawArea(0, 0, kPictureWidth, kPictureHeight);
    run(LoadEnding(g));
    run(LoadUserFloorList(g));
    run(LoadEditor(g));
    run(LoadNameEntry(g));
    if (f.graphicsLoaded == 0) kit::PreparePictures();
    f.graphicsLoaded = 1;
}

int StartProgram(Game& g) {
    kit::UseLogFolder("save_files");
    const int widest = kit::LargestDisplayWidth();
    // The screen settings are read before the kit starts, because they choose the window's size
    // and mode.
    ReadScreenSettings(g);
    const ScreenSettings& screen = g.settings.screen;
    kit::WindowSetup setup;
    setup.title = "ホロタムの館";
    // The flag is set when the widest display is a whole multiple of 320: 1920 is 6 × 320, but
    // 1366 is not.
    setup.fullScreenNearest = widest % kPictureWidth == 0;
    // A windowMode of 1 always starts full screen, 2 asks the player with a yes/no box, and any
    // other value starts windowed.
    setup.fullScreen = screen.windowMode == 1 ||
                       (screen.windowMode == 2 && kit::AskYesNo("スクリーン設定", "フルスクリーンで起動しますか？"));
    // With scale 1, the window is 640 × 480.
    setup.width = kPictureWidth * (screen.scale + 1);
    setup.height = kPictureHeight * (screen.scale + 1);
    if (kit::Start(setup) == -1) return -1;

    FrameState& f = g.frame;
    f.offscreen = kit::MakeDrawable(kPictureWidth, kPictureHeight);
    kit::SetDrawTarget(f.offscreen);
    f.windowWidth = setup.width;
    f.windowHeight = setup.height;
    f.scene = kSceneLoadingPicture;
    f.loadingFrame = 0;
    f.graphicsLoaded = 0;
    f.loadFailed = 0;
    ReadProgress(g);
    ReadConfig(g);
    SeedRandom(g.random, kit::Milliseconds());
    LoadMessageGraphics(f);
    return 0;
}

FrameOutcome FirstMessages(Game&) {
    return kit::ProcessMessages() != 0 ? FrameOutcome::kEndOrderly : FrameOutcome::kContinue;
}

FrameOutcome RunFrame(Game& g) {
    FrameState& f = g.frame;
    if (kit::ClearTarget() != 0) return FrameOutcome::kEndOrderly;
    UpdateScene(g);
    // Space is checked after the update and before the draw. Any scene past loading restarts the
    // loading pass at its first frame, and with graphicsLoaded already 1 the loaders only reset
    // their subsystems.
    if (kit::KeyDown(kit::kKeySpace) && f.scene > kSceneLoading) {
        f.scene = kSceneLoading;
        f.loadingFrame = 0;
    }
    DrawScene(g);
    // Sound effects play only in scenes from the title up to below quit. Scenes 10 and 20 and the
    // negative failure scenes play none.
    if (f.scene >= 21 && f.scene <= 9998) PlayRequestedEffects(g);
    FrameRateMeter(g, kit::Milliseconds());

    // The offscreen picture is stretched onto the back buffer. The draw target then goes back to
    // the offscreen picture for the next frame's drawing.
    kit::SetDrawTarget(kit::kBackBuffer);
    kit::DrawStretched(0, 0, f.windowWidth, f.windowHeight, f.offscreen, false);
    kit::SetDrawTarget(f.offscreen);
    if (kit::Present() != 0) return FrameOutcome::kEndAbrupt;

    // The failure screen has just been shown. After any key, the game ends without writing
    // anything.
    if (f.scene == kSceneWaitToEnd) {
        kit::WaitForKey();
        return FrameOutcome::kEndAbrupt;
    }
    if (f.scene >= kSceneQuit || kit::KeyDown(kit::kKeyEscape) || kit::TakeCloseRequest())
        return FrameOutcome::kEndOrderly;

    const int wait = PacingWait(g.frameRate, kit::Milliseconds());
    if (wait > 0) kit::Sleep(wait);
    return kit::ProcessMessages() != 0 ? FrameOutcome::kEndOrderly : FrameOutcome::kContinue;
}

void FinishProgram(Game& g, FrameOutcome how) {
    if (how == FrameOutcome::kEndOrderly) {
        WriteScreenSettings(g);
        WriteProgress(g);
        WriteConfig(g);
    }
    kit::End();
}

int RunProgram(Game& g) {
    if (StartProgram(g) != 0) return -1;
    FrameOutcome outcome = FirstMessages(g);
    while (outcome == FrameOutcome::kContinue) outcome = RunFrame(g);
    FinishProgram(g, outcome);
    return 0;
}
