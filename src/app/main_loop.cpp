#include "app/main_loop.h"

#include <cstdio>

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
constexpr int kTextColumns = (kPictureWidth - 8) / kit::kTextAdvance;   // the kit's letters across the picture
constexpr int kNoticeFrames = 300;                                      // five seconds
constexpr const char* kTitle = "ホロタムの館";
// The start-up question, asked while the window mode is "ask at start": Japanese, then the same
// in English, and where the question can be answered for good.
constexpr const char* kQuestionCaption = "スクリーン設定 / Screen";
constexpr const char* kQuestion =
    "フルスクリーンで起動しますか？\n"
    "Start in full screen?\n"
    "\n"
    "タイトルの SETTINGS > WINDOW で、毎回の質問をやめられます。\n"
    "SETTINGS > WINDOW on the title stops this question.";

// Copies text into out (of capacity bytes), breaking lines longer than `columns` after a space or
// a '/' where there is one, else in the middle.
void Wrap(const char* text, char* out, int capacity, int columns) {
    int used = 0, lineStart = 0, lastBreak = -1;
    for (const char* c = text; *c && used < capacity - 2; ++c) {
        out[used++] = *c;
        if (*c == '\n') {
            lineStart = used;
            lastBreak = -1;
            continue;
        }
        if (*c == ' ' || *c == '/') lastBreak = used;
        if (used - lineStart > columns) {
            // Move what follows the last break onto a new line.
            const int cut = lastBreak > lineStart ? lastBreak : used - 1;
            for (int i = used; i > cut; --i) out[i] = out[i - 1];
            out[cut] = '\n';
            ++used;
            lineStart = cut + 1;
            lastBreak = -1;
        }
    }
    out[used] = '\0';
}

int Lines(const char* text) {
    int lines = 1;
    for (const char* c = text; *c; ++c) lines += *c == '\n';
    return lines;
}

// Scenes in which the picture shows the game (and so a notice can be read).
bool ShowsNotices(int scene) { return scene >= kSceneTitle && scene < kSceneQuit; }

// A new notice from the kit replaces the one on the screen; an old one goes after its time.
void UpdateNotice(FrameState& f) {
    if (!ShowsNotices(f.scene)) return;
    if (const char* notice = kit::TakeNotice()) {
        Wrap(notice, f.notice, kNoticeBytes, kTextColumns);
        f.noticeFrames = kNoticeFrames;
    } else if (f.noticeFrames > 0) {
        --f.noticeFrames;
    }
}

void DrawNotice(const FrameState& f) {
    if (f.noticeFrames <= 0 || !ShowsNotices(f.scene)) return;
    const int top = kPictureHeight - 2 - kit::kTextLineHeight * Lines(f.notice);
    kit::ShadeRect(0, top - 2, kPictureWidth, kPictureHeight);
    kit::DrawText(4, top, f.notice);
}

// The failure screen's own words, drawn with the kit's letters when its pictures are missing:
// what failed, why, and where the log is.
void DrawFailureText(bool atStart, const char* reason) {
    char text[1024];
    const char* log = kit::LogPath();
    std::snprintf(text, sizeof text, "%s\n%s\n\n%s%s\n\nPress a key to quit.",
                  atStart ? "The game cannot start. A game file failed:" : "The game cannot go on:", reason,
                  log ? "The log says more:\n" : "No log could be written.", log ? log : "");
    char wrapped[1200];
    Wrap(text, wrapped, sizeof wrapped, kTextColumns);
    kit::DrawText(4, 8, wrapped);
}

// The failure screen: its two pictures, or its words when they are missing; the reason also
// goes to the log and standard error.
void ShowFailure(const FrameState& f) {
    kit::Draw(8, 8, f.failureGraphic[0]);
    kit::Draw(8, 24, f.failureGraphic[1]);
    // A failed loading pass names its first failed file; otherwise a user floor was refused.
    const bool atStart = f.loadFailed != 0;
    const char* reason = !atStart                  ? "a user floor file is not a floor file"
                         : *kit::LoadFailure() != 0 ? kit::LoadFailure()
                                                    : "a game file failed to load";
    if (f.failureGraphic[0] <= 0 || f.failureGraphic[1] <= 0) DrawFailureText(atStart, reason);
    if (const char* log = kit::LogPath())
        kit::Fatal("the game %s: %s (see %s)", atStart ? "cannot start" : "cannot go on", reason, log);
    else
        kit::Fatal("the game %s: %s", atStart ? "cannot start" : "cannot go on", reason);
}

void LoadMessageGraphics(FrameState& f) {
    // Not checked: a missing message leaves its screen empty.
    f.loadingGraphic = kit::LoadImage("game_files/graph/menu/mes_load_001.png");
    f.failureGraphic[0] = kit::LoadImage("game_files/graph/menu/mes_load_002.png");
    f.failureGraphic[1] = kit::LoadImage("game_files/graph/menu/mes_load_003.png");
}

// Scenes whose update the frame knows; any other is the failure screen's.
bool KnownScene(int scene) {
    switch (scene) {
        case kSceneLoadingPicture:
        case kSceneLoading:
        case kSceneTitle:
        case kSceneEditor:
        case kSceneEnding:
        case kSceneIntro:
        case kScenePlay:
            return true;
        default:
            return false;
    }
}

// The picture of a frame that began in scene `began`: the loading message on the first frame,
// the failure screen on the frame that finds a failure, else the scene the frame ended in.
void DrawScene(const Game& g, int32_t began) {
    if (began == kSceneLoadingPicture) kit::Draw(8, 8, g.frame.loadingGraphic);
    if (!KnownScene(began)) ShowFailure(g.frame);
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
    const auto run = [&](int result) {
        if (result == -1) f.loadFailed = -1;
    };
    run(PrepareInput(g));
    run(LoadFonts(g));
    run(LoadFrameRate(g));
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
    if (f.graphicsLoaded == 0) kit::SetDrawArea(0, 0, kPictureWidth, kPictureHeight);
    run(LoadEnding(g));
    run(LoadUserFloorList(g));
    run(LoadEditor(g));
    run(LoadNameEntry(g));
    f.graphicsLoaded = 1;
}

void UpdateFrame(Game& g, const FrameInput& in) {
    FrameState& f = g.frame;
    ApplySceneRequest(f);   // one asked for between frames (a tool starting a floor)
    switch (f.scene) {
        case kSceneLoadingPicture:
            RequestScene(g, kSceneLoading);
            break;
        case kSceneLoading:
            if (f.loadingFrame == 0) RunLoaders(g);
            f.loadingFrame = (f.loadingFrame + 1) % 6;
            if (f.loadingFrame == 0) RequestScene(g, f.loadFailed != 0 ? kSceneLoadFailed : kSceneTitle);
            break;
        case kSceneTitle:
            ReadInput(g, in);
            UpdateTitle(g);
            break;
        case kSceneEditor:
            ReadInput(g, in);
            UpdateEditor(g);
            break;
        case kSceneEnding:
            ReadInput(g, in);
            UpdateEnding(g);
            break;
        case kSceneIntro:
            UpdateIntro(g);
            break;
        case kScenePlay:
            ReadInput(g, in);
            UpdatePlay(g);
            break;
        default:   // a failure: its screen is drawn once, then the program waits to end
            RequestScene(g, kSceneWaitToEnd);
            break;
    }
    if (in.space && SceneAfterFrame(f) > kSceneLoading) {
        RequestScene(g, kSceneLoading);
        f.loadingFrame = 0;
    }
    ApplySceneRequest(f);
}

int StartProgram(Game& g) {
    kit::UseLogFolder("save_files");
    const int widest = kit::LargestDisplayWidth();
    ReadScreenSettings(g);
    const ScreenSettings& screen = g.settings.screen;
    kit::WindowSetup setup;
    setup.title = kTitle;
    setup.fullScreenNearest = widest % kPictureWidth == 0;
    setup.fullScreen = screen.windowMode == 1 ||
                       (screen.windowMode == 2 && kit::AskYesNo(kQuestionCaption, kQuestion));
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

FrameOutcome RunFrame(Game& g) { return RunFrame(g, ReadDevices()); }

FrameOutcome RunFrame(Game& g, const FrameInput& in) {
    FrameState& f = g.frame;
    if (kit::ClearTarget() != 0) return FrameOutcome::kEndOrderly;
    const int32_t began = f.scene;
    UpdateFrame(g, in);
    UpdateNotice(f);
    DrawScene(g, began);
    DrawNotice(f);
    if (f.scene >= 21 && f.scene <= 9998) PlayRequestedEffects(g);
    FrameRateMeter(g, kit::Milliseconds());

    kit::SetDrawTarget(kit::kBackBuffer);
    kit::DrawStretched(0, 0, f.windowWidth, f.windowHeight, f.offscreen, false);
    kit::SetDrawTarget(f.offscreen);
    if (kit::Present() != 0) return FrameOutcome::kEndAbrupt;

    if (f.scene == kSceneWaitToEnd) {
        if (!in.closeRequest) kit::WaitForKey();
        return FrameOutcome::kEndAbrupt;
    }
    if (f.scene >= kSceneQuit || in.escape || in.closeRequest) return FrameOutcome::kEndOrderly;

    const int wait = PacingWait(g.frameRate, kit::Milliseconds());
    if (wait > 0) kit::Sleep(wait);
    return kit::ProcessMessages() != 0 ? FrameOutcome::kEndOrderly : FrameOutcome::kContinue;
}

void FinishProgram(Game& g, FrameOutcome how) {
    if (how == FrameOutcome::kEndOrderly) {
        const int screen = WriteScreenSettings(g);
        const int progress = WriteProgress(g);
        const int config = WriteConfig(g);
        // The window is about to close: a save that failed now is said in a box, not on screen.
        if (screen != 0 || progress != 0 || config != 0) {
            char text[1024];
            const char* log = kit::LogPath();
            std::snprintf(text, sizeof text, "Your settings or progress could not be saved.\n%s%s",
                          log ? "The log says why: " : "No log could be written either.", log ? log : "");
            std::fprintf(stderr, "horotamu: %s\n", text);
            kit::ShowMessage(kTitle, text);
        }
    }
    kit::End();
}

int RunProgram(Game& g) {
    if (StartProgram(g) != 0) return -1;   // the kit has said why
    FrameOutcome outcome = FirstMessages(g);
    while (outcome == FrameOutcome::kContinue) outcome = RunFrame(g);
    const bool failed = g.frame.scene == kSceneWaitToEnd;
    FinishProgram(g, outcome);
    return failed ? 1 : 0;
}
