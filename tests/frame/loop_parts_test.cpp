// The small rules the loop is built from: frame-rate figure and pacing, digits, random numbers,
// input folding, effect requests.
#include <SDL.h>

#include "fonts/fonts.h"
#include "frame/random.h"
#include "headless_test.h"
#include "input/input.h"
#include "kit/kit.h"
#include "sound/sound.h"

using LoopPartsTest = HeadlessTest;

// Each case closes one 60-frame window that took elapsedMs. The expected figures match 60000
// divided by the elapsed ms, truncated and held at 99: 1001 ms gives 59.94, shown as 59; 70000 ms
// gives 0; 500 ms and 0 ms both show 99.
TEST(FrameRate, FigureOfAWindowOfSixtyFrames) {
    const struct {
        int elapsedMs, tens, ones;
    } cases[] = {{1000, 6, 0}, {1001, 5, 9}, {12000, 0, 5}, {500, 9, 9}, {0, 9, 9}, {60000, 0, 1}, {70000, 0, 0}};
    for (const auto& c : cases) {
        Game g{};
        // The glyphs are set to 100 + d so the checks below prove that tens and ones hold glyph
        // handles taken from numberBright, not bare digits.
        for (int d = 0; d < 10; ++d) g.fonts.numberBright[d] = 100 + d;
        // Sixty calls at the same time fill the window without closing it.
        for (int frame = 0; frame < 60; ++frame) FrameRateMeter(g, 5000);
        FrameRateMeter(g, 5000 + c.elapsedMs);   // the 61st frame closes the window
        EXPECT_EQ(g.frameRate.tens, 100 + c.tens) << c.elapsedMs;
        EXPECT_EQ(g.frameRate.ones, 100 + c.ones) << c.elapsedMs;
        // Closing the window also opens the next one: the closing frame counts as its frame 1, and
        // its time becomes the window's start.
        EXPECT_EQ(g.frameRate.frames, 1);
        EXPECT_EQ(g.frameRate.windowStart, 5000 + c.elapsedMs);
    }
}

// Deadlines are reckoned from the window's start, not from the previous frame: frame 1 ends at
// 1000 + 16, frame 2 at 1000 + 33, frame 3 at 1000 + 50 and frame 4 at 1000 + 66. A late frame
// therefore shortens the waits that follow instead of dropping frames.
TEST(FrameRate, PacingCatchesUpAfterASlowFrameWithoutSkipping) {
    Game g{};
    FrameRateMeter(g, 1000);                   // frame 1 of the window starts at 1000
    EXPECT_EQ(PacingWait(g.frameRate, 1004), 12);   // 1000 + 16 - 1004
    FrameRateMeter(g, 1016);
    EXPECT_EQ(PacingWait(g.frameRate, 1016), 17);   // frame 2 ends at 1000 + 33
    FrameRateMeter(g, 1090);                   // a slow frame: 40 ms late
    // The wait comes out negative (-40) when the frame is already past its deadline of 1050.
    EXPECT_EQ(PacingWait(g.frameRate, 1090), 50 - 90);
    FrameRateMeter(g, 1090);
    EXPECT_EQ(PacingWait(g.frameRate, 1092), 66 - 92);   // shorter sleeps until the window closes
}

TEST_F(LoopPartsTest, HeadlessRunPacesSixtyFramesToASecond) {
    Run("", 7 + 120);
    // Two whole 60-frame windows of virtual time: the figure shows 60.
    EXPECT_EQ(game.frameRate.tens, game.fonts.numberBright[6]);
    EXPECT_EQ(game.frameRate.ones, game.fonts.numberBright[0]);
    FinishRun(game);
}

// DigitGlyph(k, n) gives digit k of n, counting from the ones. Positions above the highest digit
// are blank, but inner zeros are kept: 100 gives 0, 0, 1 and then blank. Position 0 of 0 is 0, so
// zero still shows one digit.
TEST(Digits, GlyphOfEachPosition) {
    const struct {
        int k, n, cell;
    } cases[] = {{0, 7, 7}, {1, 7, kBlankDigit}, {2, 7, kBlankDigit}, {0, 0, 0}, {1, 0, kBlankDigit},
                 {0, 100, 0}, {1, 100, 0}, {2, 100, 1}, {3, 100, kBlankDigit}, {1, 10, 1}, {6, 1234567, 1}};
    for (const auto& c : cases) EXPECT_EQ(DigitGlyph(c.k, c.n), c.cell) << c.k << " " << c.n;
}

// The expected words fix both the four-word state that seeding makes from a clock and the first
// three outputs of stepping, so a change to either fails here.
TEST(RandomNumbers, SeedAndSequenceFromKnownClocks) {
    const struct {
        int32_t clock;
        uint32_t seed[4];
        uint32_t first[3];
    } cases[] = {
        {0, {0x1, 0x6c078967, 0x714acb41, 0x48077044}, {0x4807714d, 0x181b859b, 0x3f2c551a}},
        {123456, {0x32928341, 0x5ed291a7, 0x1c8f4c81, 0x780137e9}, {0xde2f3b23, 0x14bad6e8, 0x72377bba}},
        // A negative clock: the seeding shift copies the sign bit.
        {-5, {0xb01e2595, 0x7eeb6f39, 0xbbefd91b, 0x2b72e55d}, {0x6a015f2b, 0x4fb667f5, 0x8a544819}},
    };
    for (const auto& c : cases) {
        Random r;
        SeedRandom(r, c.clock);
        EXPECT_EQ(r.s0, c.seed[0]);
        EXPECT_EQ(r.s1, c.seed[1]);
        EXPECT_EQ(r.s2, c.seed[2]);
        EXPECT_EQ(r.s3, c.seed[3]);
        for (uint32_t expected : c.first) EXPECT_EQ(StepRandom(r), expected);
    }
    Random r;
    SeedRandom(r, 0);
    // RandomBelow on a fresh clock-0 state equals the first step's output modulo 1000.
    EXPECT_EQ(RandomBelow(r, 1000), 0x4807714du % 1000);
}

TEST(Input, FoldingDirectionsAndActions) {
    InputState in;
    const int32_t masks[4] = {0x10, 0x20, 0x20, 0x1000};   // actions 2 and 3 share button 2
    std::copy(masks, masks + 4, in.actionMask);
    // As the cases show, 0x2 and 0x4 set horizontal to -1 and +1, and 0x8 and 0x1 set vertical to
    // -1 and +1. Opposite bits cancel to 0 on their axis. Diagonal is 1 only when both axes end up
    // nonzero. An action is on whenever any bit of its mask is held.
    const struct {
        int32_t bits;
        int h, v, diagonal;
        int action[4];
    } cases[] = {
        {0x2 | 0x4, 0, 0, 0, {0, 0, 0, 0}},          // left and right cancel
        {0x2 | 0x4 | 0x8, 0, -1, 0, {0, 0, 0, 0}},   // ... even while up is held
        {0x4 | 0x1, 1, 1, 1, {0, 0, 0, 0}},
        {0x8 | 0x1, 0, 0, 0, {0, 0, 0, 0}},
        {0x20, 0, 0, 0, {0, 1, 1, 0}},                // two actions on one button
        {0x1000 | 0x10 | 0x2, -1, 0, 0, {1, 0, 0, 1}},
    };
    // FoldInput recomputes every field from the bits, so no case carries state into the next;
    // action 2 is on in one case and off again in the one after.
    for (const auto& c : cases) {
        FoldInput(in, c.bits);
        EXPECT_EQ(in.horizontal, c.h) << c.bits;
        EXPECT_EQ(in.vertical, c.v) << c.bits;
        EXPECT_EQ(in.diagonal, c.diagonal) << c.bits;
        for (int n = 0; n < 4; ++n) EXPECT_EQ(in.action[n], c.action[n]) << c.bits << " action " << n + 1;
    }
}

TEST_F(LoopPartsTest, KeyboardFoldsIntoPadAndExtraKeysBecomeButtonsNineToTwelve) {
    Run("", 8);   // the loading pass binds the extra keys
    const struct {
        SDL_Scancode key;
        uint32_t bit;
    } cases[] = {{SDL_SCANCODE_LEFT, 0x2}, {SDL_SCANCODE_KP_8, 0x8}, {SDL_SCANCODE_Z, 0x10}, {SDL_SCANCODE_W, 0x800},
                 {SDL_SCANCODE_E, 0x1000}, {SDL_SCANCODE_LSHIFT, 0x2000}, {SDL_SCANCODE_LCTRL, 0x4000},
                 {SDL_SCANCODE_TAB, 0x8000}};
    // Every key is released before the next one is held, so the pad must equal exactly that key's
    // bit.
    for (const auto& c : cases) {
        kit::headless::ReleaseAll();
        kit::headless::HoldKey(c.key, true);
        EXPECT_EQ(ReadDevices().pad, c.bit) << SDL_GetScancodeName(c.key);
    }
    kit::headless::ReleaseAll();
    FinishRun(game);
}

// Requests are kept per id in the requested array. A second request for id 21 in the same frame
// adds nothing. The play pass goes through ids in ascending order, so 3 sounds before 21 whatever
// order they were asked in, and it clears each flag it plays.
TEST_F(LoopPartsTest, EffectsRequestedInAFrameArePlayedOnceInIdOrder) {
    Run("", 8);
    // This drains the sounds recorded during loading and the title so that only this test's
    // effects are counted.
    kit::headless::TakePlayedSounds();
    RequestEffect(game, 21);
    RequestEffect(game, 3);
    RequestEffect(game, 21);
    RequestEffect(game, 27);   // an empty id: plays nothing
    PlayRequestedEffects(game);
    const auto played = kit::headless::TakePlayedSounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].handle, game.sound.effect[3]);
    EXPECT_EQ(played[1].handle, game.sound.effect[21]);
    EXPECT_EQ(game.sound.requested[21], 0);
    FinishRun(game);
}

// The callback drains the played list after each frame, so playedAfter[f] holds what frame f
// played. The effect requested on frame 2 first sounds on frame 6, the first title frame.
TEST_F(LoopPartsTest, RequestsWaitDuringLoadingAndTheLoadingPassClearsThem) {
    std::vector<std::vector<kit::headless::PlayedSound>> playedAfter(8);
    Run("", 8, [&](int frame, const Game&) {
        playedAfter[frame] = kit::headless::TakePlayedSounds();
        if (frame == 0) RequestEffect(game, 5);   // before the loaders run: cleared by them
        if (frame == 2) RequestEffect(game, 7);   // after them: kept until the title
    });
    for (int frame = 0; frame < 6; ++frame) EXPECT_TRUE(playedAfter[frame].empty()) << frame;
    ASSERT_EQ(playedAfter[6].size(), 1u);
    EXPECT_EQ(playedAfter[6][0].handle, game.sound.effect[7]);
    EXPECT_TRUE(playedAfter[7].empty());
    FinishRun(game);
}

// A numbered slot plays looped and the fanfare plays once. Starting the fanfare stops slot 3.
// kMusicNone stops the current music, sets currentMusic to 0 and plays nothing.
TEST_F(LoopPartsTest, MusicSlotsPlayLoopedOnceOrNotAtAll) {
    Run("", 8);
    kit::headless::TakePlayedSounds();
    StartMusic(game, 3);
    StartMusic(game, kMusicFanfare);
    const auto played = kit::headless::TakePlayedSounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[0].looped);
    EXPECT_FALSE(played[1].looped);
    EXPECT_FALSE(kit::SoundPlaying(game.sound.music[3]));
    EXPECT_EQ(game.sound.currentMusic, kMusicFanfare);
    StartMusic(game, kMusicNone);
    EXPECT_EQ(game.sound.currentMusic, 0);
    EXPECT_FALSE(kit::SoundPlaying(game.sound.music[kMusicFanfare]));
    EXPECT_TRUE(kit::headless::TakePlayedSounds().empty());
    FinishRun(game);
}
