/*
 * Implements the editor fixture's steps. Boot runs whole frames until the title appears, and Open
 * then loads a slot with StartEditor and switches the scene by hand. Step and Tap call UpdateFrame
 * alone, so the effects the editor requests can be read before any are played. PlaceAt and
 * ChoosePalette build on Tap and require grid mode on entry.
 */
#include "editor_fixture.h"

#include <algorithm>

#include "input/input.h"
#include "sound/sound.h"

void EditorTest::Boot() {
    const RunResult r = Run("", 0);
    ASSERT_TRUE(r.started);
    // At most 100 frames; the assert after the loop reports a program that never reached the
    // title.
    for (int i = 0; i < 100 && game.frame.scene != kSceneTitle; ++i)
        ASSERT_EQ(RunFrame(game, FrameInput{}), FrameOutcome::kContinue);
    ASSERT_EQ(game.frame.scene, kSceneTitle);
}

void EditorTest::Open(int slot, int fileState) {
    Boot();
    StartEditor(game, slot, fileState);
    game.frame.scene = kSceneEditor;
    StartMusic(game, 7);
    Step(0);   // the confirm latch is set after loading: release it
}

void EditorTest::Frames(const std::string& held, int n) {
    Replay replay;
    std::string error;
    ASSERT_TRUE(ParseReplay("1 " + held + "\n", replay, error)) << error;
    for (int i = 0; i < n; ++i) ASSERT_EQ(RunFrame(game, InputOf(replay.steps[0])), FrameOutcome::kContinue);
}

void EditorTest::Step(uint32_t bits) {
    // Requests are cleared first so `effects` holds only this update's requests.
    std::fill(game.sound.requested, game.sound.requested + kEffectIds, 0);
    FrameInput in;
    in.pad = bits;
    UpdateFrame(game, in);
    std::copy(game.sound.requested, game.sound.requested + kEffectIds, effects);
}

void EditorTest::Tap(uint32_t bits) {
    Step(bits);
    // The press's requests are kept and restored after the release, so Tap reports what the press
    // asked for.
    int32_t pressed[30];
    std::copy(effects, effects + 30, pressed);
    Step(0);
    std::copy(pressed, pressed + 30, effects);
}

void EditorTest::PlaceAt(int col, int row) {
    ASSERT_EQ(game.editor.mode, kEditorGrid);
    // Grid cursor counts from (1, 1): (3, 10) gives 9 × kGridColumns + 2.
    game.editor.gridCursor = (row - 1) * kGridColumns + (col - 1);
    Tap(kB1);
}

void EditorTest::ChoosePalette(int field) {
    ASSERT_EQ(game.editor.mode, kEditorGrid);
    Tap(kB3);
    ASSERT_EQ(game.editor.mode, kEditorPalette);
    game.editor.paletteCursor = field;
    Tap(kB1);
}
