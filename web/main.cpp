// The game in a web page. The browser calls Step once per animation frame (60, 120, 144 times a
// second, whatever the display shows); Step runs the game's fixed 60 Hz frames that the time
// since the last call owes, so every display plays at the game's speed, and copies the newest
// picture to the canvas once. Nothing waits: the page's thread returns to the browser at once.
//
// The page's replay hook (index.html?replay=FILE[&floor=N]) plays a replay as the input, one
// replay frame per game frame on a virtual clock, from the program's start or from built-in
// floor N's start (0 is the first floor), the way build/run does: each step is its frame's
// input, in place of the page's devices, so the run is the one the desktop plays. The page
// reads the run's state with horotamu_status.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "floors/floor_start.h"
#include "app/main_loop.h"
#include "floors/user_floor_file.h"
#include "input/replay.h"
#include "kit/kit.h"
#include "kit/web/pacing.h"
#include "kit/web/web.h"
#include "storage/storage.h"

namespace {

Game game;
FrameOutcome outcome = FrameOutcome::kContinue;
bool stopped = false;   // the failure screen stays up; the game cannot go on
kit::web::Pacing pacing;
int framesRun = 0;
bool titleReached = false;
int presented = 0;   // pictures copied to the canvas

struct ReplayHook {
    bool active = false;
    Replay replay;
    int floor = -1;          // built-in floor 0..100, or -1: from the program's start
    int frame = 0;           // replay frames played
    int clearedAt = -1;      // frames played when the player first was out, cleared (or caught)
    int caughtAt = -1;
    int stopAfter = -1;      // frames after which the game is held still (its picture kept), or -1
    std::string error;
};
ReplayHook hook;

// The game cannot go on (its failure screen is up, or it could not start): the page says so.
void Stop() {
    stopped = true;
    EM_ASM({
        if (Module.gameStopped) Module.gameStopped();
    });
}

void StartGame() {
    game = Game{};
    if (hook.active) kit::web::UseVirtualClock();
    if (StartProgram(game) != 0) {
        Stop();
        return;
    }
    outcome = FirstMessages(game);
    if (hook.active && hook.floor >= 0) {
        // As the desktop's runner starts a floor: through the loading pass to the title with
        // nothing held, then the floor's start.
        for (int i = 0; i < 100 && outcome == FrameOutcome::kContinue && game.frame.scene != kSceneTitle; ++i)
            outcome = RunFrame(game, FrameInput{});
        if (game.frame.scene == kSceneTitle) StartFloor(game, hook.floor, 0);
    }
}

void RunOneFrame() {
    // The page's devices, read once for the frame, or the replay's step in their place.
    outcome = RunFrame(game, hook.active ? InputOf(hook.replay.At(hook.frame)) : ReadDevices());
    ++framesRun;
    if (game.frame.scene == kSceneTitle && !titleReached) {
        titleReached = true;
        EM_ASM({ Module.titleShownAt = performance.now(); });
    }
    if (hook.active) {
        ++hook.frame;
        if (hook.clearedAt < 0 && game.player.state == kOutCleared) hook.clearedAt = hook.frame;
        if (hook.caughtAt < 0 && game.player.state == kOutCaught) hook.caughtAt = hook.frame;
    }
    if (outcome == FrameOutcome::kContinue) return;
    const bool failed = game.frame.scene == kSceneWaitToEnd;
    if (kit::web::ShowNewestPicture()) ++presented;   // the last picture stays on the canvas
    FinishProgram(game, outcome);
    if (failed) {
        Stop();   // the failure screen says what failed; the page keeps it shown
        return;
    }
    // Escape, or the title's quit: the settings are written, and a page has no window to close,
    // so the game starts again at its title.
    StartGame();
}

void Step() {
    const int frames = pacing.FramesAt(emscripten_get_now());
    const auto held = [] { return hook.active && hook.stopAfter >= 0 && hook.frame >= hook.stopAfter; };
    for (int i = 0; i < frames && !stopped && !held(); ++i) RunOneFrame();
    if (kit::web::ShowNewestPicture()) ++presented;
}

bool ReadText(const char* path, std::string& text) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return static_cast<bool>(in);
}

// The page's arguments: --replay FILE (a file the page has put in its memory), --floor N
// (0..100, as build/run takes it: 0 is the first floor) and --frames N (the game holds still
// after N frames).
void ReadHook(int argc, char** argv) {
    const char* path = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--replay") == 0) path = argv[i + 1];
        if (std::strcmp(argv[i], "--floor") == 0) hook.floor = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--frames") == 0) hook.stopAfter = std::atoi(argv[i + 1]);
    }
    if (!path) return;
    std::string text;
    if (!ReadText(path, text)) {
        hook.error = "cannot read the replay";
    } else if (!ParseReplay(text, hook.replay, hook.error)) {
        hook.error = "the replay: " + hook.error;
    } else if (hook.floor < -1 || hook.floor >= kBuiltInFloors) {
        hook.error = "no such floor";
    } else {
        hook.active = true;
        return;
    }
    std::fprintf(stderr, "horotamu: %s\n", hook.error.c_str());
}

std::string status;

// Text as a JSON string's contents.
std::string Escaped(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        if (*c == '\n') out += "\\n";
        else if (static_cast<unsigned char>(*c) >= 0x20) out += *c;
    }
    return out;
}

}  // namespace

extern "C" {

// The player pressed a key or clicked: the browser lets sound start now.
EMSCRIPTEN_KEEPALIVE void horotamu_start_sound() { kit::web::StartSound(); }

// The page could not write the saved files to the browser's storage.
EMSCRIPTEN_KEEPALIVE void horotamu_storage_failed(const char* why) { kit::web::StorageFailed(why); }

// The page is being left or hidden: what quitting writes on the desktop is written now (a run
// of the replay hook writes only what the game itself writes).
EMSCRIPTEN_KEEPALIVE void horotamu_page_hidden() {
    if (stopped || hook.active || game.frame.scene < kSceneTitle || game.frame.scene >= kSceneQuit) return;
    WriteScreenSettings(game);
    WriteProgress(game);
    WriteConfig(game);
}

// The newest picture, 320 × 240 ARGB words, for the page's tests.
EMSCRIPTEN_KEEPALIVE const uint32_t* horotamu_picture() { return kit::web::NewestPicture(); }

// How the game stands, as JSON: the scene, frames run, pictures presented, the replay hook's
// progress and how its floor ended, the floors cleared, the user floor slots (1..15) that hold
// a saved floor, and the notice on the screen.
EMSCRIPTEN_KEEPALIVE const char* horotamu_status() {
    char user[64] = "";
    for (int slot = 0; slot < kUserFloors; ++slot) {
        if (kit::ReadUserFile(UserFloorPath(slot), nullptr, 0) < 0) continue;
        const size_t used = std::strlen(user);
        std::snprintf(user + used, sizeof user - used, "%s%d", used ? "," : "", slot + 1);
    }
    char text[1024];
    std::snprintf(text, sizeof text,
                  "{\"scene\":%d,\"frames\":%d,\"presented\":%d,\"stopped\":%s,\"replay\":%s,\"replayError\":\"%s\","
                  "\"replayFrame\":%d,\"clearedAt\":%d,\"caughtAt\":%d,\"floorsCleared\":%d,\"userFloors\":[%s],\"notice\":\"%s\"}",
                  game.frame.scene, framesRun, presented, stopped ? "true" : "false", hook.active ? "true" : "false",
                  hook.error.empty() ? "" : "bad replay", hook.frame, hook.clearedAt, hook.caughtAt,
                  game.settings.progress.clearedCount, user,
                  game.frame.noticeFrames > 0 ? Escaped(game.frame.notice).c_str() : "");
    status = text;
    return status.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    ReadHook(argc, argv);
    StartGame();
    // 0: the browser's animation frames; the loop never returns here.
    emscripten_set_main_loop(Step, 0, 0);
    return 0;
}
