// The score notation and the synthesizer of the sound generator, on small scores written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "recipe.h"
#include "score.h"

namespace {

// Every score and render in this file gets this kit. It holds one sound, k, built from a single
// sine layer. The kit is parsed under the name "kit", so a fault in it would be reported against
// that name.
snd::DrumKit SmallKit() {
    return snd::MakeDrumKit(snd::ParseRecipes("sound k\n  sine f=150 to=50 len=0.1\n", "kit"));
}

// A tune played once with one pulse voice "a", one triangle voice "b" and drums "d".
std::string OnceScore(const std::string& body) {
    // The body follows the three voice lines, so it must bring its own defs and its own [main]
    // section. At tempo 120 and bar 4, a quarter note is one beat of half a second.
    return "tune t\ntempo 120\nbar 4\nonce\n"
           "voice a square\nvoice b triangle\nvoice d drums\n" + body;
}

// Beat and length are counted in quarter notes. A pitch is a note number where o4 c is 60 and each
// semitone adds one, so o5 c is 72 and o5 c+ is 73.
struct Expected {
    double beat, len;
    std::vector<int> pitches;
};

struct NotesCase {
    const char* name;
    const char* text;  // one voice line of [main], after the defs
    std::vector<Expected> notes;
};

class NotesLand : public ::testing::TestWithParam<NotesCase> {};

TEST_P(NotesLand, OnTheirBeatsWithTheirPitches) {
    const NotesCase& c = GetParam();
    // The def line comes before [main], so the "definitions" case can expand $m. A once-tune's
    // [main] notes are read from score.intro. If there is no voice "a", at() throws and the test
    // errors.
    const std::string text = OnceScore(std::string("def m = o4 e8 f8\n[main]\na: ") + c.text + "\n");
    const snd::Score score = snd::ParseScore(text, c.name, SmallKit());
    const std::vector<snd::Note>& notes = score.intro.notes.at("a");
    // The sizes are asserted first, so indexing c.notes[i] below stays in range.
    ASSERT_EQ(notes.size(), c.notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(notes[i].beat, c.notes[i].beat, 1e-9);
        EXPECT_NEAR(notes[i].len, c.notes[i].len, 1e-9);
        EXPECT_EQ(notes[i].pitches, c.notes[i].pitches);
    }
}

// Worked lengths: d8. is 0.5 plus half again, so 0.75. With l8, the bare c and d are eighths, and
// [c d]2 plays them twice, filling 0 to 2. r4 then rests until 3, where c+ sounds. c4^8 ties 1 +
// 0.5 = 1.5 beats. q4 leaves g2 sounding 1.0 of its 2 beats. c12 is a third of a beat. The >
// inside the braces lifts the chord's c to 72.
INSTANTIATE_TEST_SUITE_P(
    Score, NotesLand,
    ::testing::Values(
        NotesCase{"lengths_and_dots", "o4 c4 d8. e16", {{0, 1, {60}}, {1, 0.75, {62}}, {1.75, 0.25, {64}}}},
        NotesCase{"repeat_and_rest", "l8 o5 [c d]2 r4 c+", {{0, 0.5, {72}}, {0.5, 0.5, {74}}, {1, 0.5, {72}},
                                                             {1.5, 0.5, {74}}, {3, 0.5, {73}}}},
        NotesCase{"octave_steps_and_flats", "o4 b4 > c4 < a-4", {{0, 1, {71}}, {1, 1, {72}}, {2, 1, {68}}}},
        NotesCase{"tie_and_gate", "o3 c4^8 q4 g2", {{0, 1.5, {48}}, {1.5, 1.0, {55}}}},
        NotesCase{"chord_and_triplets", "o4 {eg>c}2 c12 c12 c12",
                  {{0, 2, {64, 67, 72}}, {2, 1.0 / 3, {60}}, {2 + 1.0 / 3, 1.0 / 3, {60}}, {2 + 2.0 / 3, 1.0 / 3, {60}}}},
        NotesCase{"definitions", "$m $m", {{0, 0.5, {64}}, {0.5, 0.5, {65}}, {1, 0.5, {64}}, {1.5, 0.5, {65}}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    const char* text;     // a whole score
    const char* message;  // part of the error it must give
};

class ScoreFaults : public ::testing::TestWithParam<FaultCase> {};

// The error only needs to contain c.message somewhere. Passing "score.txt" as the name lets the
// cases check the "name:line:" prefix. An exception other than runtime_error is not caught here
// and fails the test.
TEST_P(ScoreFaults, AreRefusedWithAReason) {
    const FaultCase& c = GetParam();
    try {
        snd::ParseScore(c.text, "score.txt", SmallKit());
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

const std::string kHead = "tune t\ntempo 120\nbar 4\nvoice a square\nvoice b triangle\n";

INSTANTIATE_TEST_SUITE_P(
    Score, ScoreFaults,
    ::testing::Values(
        FaultCase{"bar_check", "tune t\nonce\nvoice a square\n[main]\na: c4 c4 c4 | c4\n", "bar check failed"},
        FaultCase{"voices_differ", "tune t\nonce\nvoice a square\nvoice b square\n[main]\na: c1\nb: c2\n", "lasts"},
        FaultCase{"undefined_def", "tune t\nonce\nvoice a square\n[main]\na: $x\n", "undefined $x"},
        FaultCase{"unknown_voice", "tune t\nonce\nvoice a square\n[main]\nz: c1\n", "score.txt:5: unknown voice z"},
        FaultCase{"loop_without_section", "tune t\nloop 250\nvoice a square\n[intro]\na: r8\n", "needs a [loop]"},
        FaultCase{"unclosed_repeat", "tune t\nonce\nvoice a square\n[main]\na: [c d\n", "unclosed ["},
        FaultCase{"note_too_high", "tune t\nonce\nvoice a square\n[main]\na: o8 b4 > > c4\n", "note out of range"},
        FaultCase{"bad_voice_key", "tune t\nonce\nvoice a square loud=3\n", "score.txt:3: unknown voice key"}),
    [](const auto& info) { return std::string(info.param.name); });

// A looped tune: a silent intro of 20 beats at 120 (10 s) and a loop of 60 beats (30 s).
std::string LoopedScore(const std::string& loopLine, const std::string& extra = "") {
    // The extra text, such as an echo line, goes before the voice, so it is read as part of the
    // header. The tune restarts 10265 ms in, which is after the 10 s intro ends.
    return "tune t\ntempo 120\nbar 4\nloop 10265\n" + extra + "voice a triangle a=0.01 r=0.01\n" +
           "[intro]\na: r1 r1 r1 r1 r1\n[loop]\na: " + loopLine + "\n";
}

TEST(Render, LoopSectionStartsExactlyAtTheRestartSample) {
    const snd::DrumKit kit = SmallKit();
    // Here the loop is a1 plus 14 whole rests: 4 + 56 = 60 beats, or 30 s.
    const snd::Rendered r = snd::RenderScore(snd::ParseScore(LoopedScore("o4 a1 [r1]14"), "s", kit), kit);
    // 10265 ms of 44100 frames a second is frame 452686.5; the game restarts at frame 452686.
    ASSERT_EQ(r.loopStart, 452686);
    // At 120 beats a minute a beat lasts half a second, which is 22050 frames. The output is
    // therefore the restart frame followed by exactly the loop's frames.
    ASSERT_EQ(r.left.size(), static_cast<size_t>(452686 + 60 * 22050));
    const auto firstSound = std::find_if(r.left.begin(), r.left.end(), [](float v) { return v != 0.0f; });
    // The intro is silent, so the first non-zero sample must come one frame after loopStart.
    EXPECT_EQ(firstSound - r.left.begin(), r.loopStart + 1);  // the attack rises from zero at the restart
}

TEST(Render, WhatRingsOverTheLoopEndIsHeardAtTheLoopStart) {
    const snd::DrumKit kit = SmallKit();
    // The loop opens with a rest and closes on a note whose echo carries past the end.
    const snd::Rendered r = snd::RenderScore(
        snd::ParseScore(LoopedScore("r1 [r1]13 r2. o5 c4", "echo 0.5 0.6 0.5\n"), "s", kit), kit);
    // The loop is 4 + 52 + 3 + 1 = 60 beats and holds only rests before its last quarter. Any
    // sound in its first quarter second (11025 frames) must therefore be echo carried over from
    // the end.
    const size_t s = static_cast<size_t>(r.loopStart), end = r.left.size();
    float headPeak = 0.0f;
    for (size_t i = s; i < s + 11025; ++i) headPeak = std::max(headPeak, std::fabs(r.left[i]) + std::fabs(r.right[i]));
    EXPECT_GT(headPeak, 0.01f);
    float nearby = 0.0f;
    // This is the largest sample-to-sample step within 2205 frames (0.05 s) on each side of the
    // seam. The jump from the last frame back to loopStart must be no larger than that.
    for (size_t i = end - 2205; i + 1 < end; ++i) nearby = std::max(nearby, std::fabs(r.left[i + 1] - r.left[i]));
    for (size_t i = s; i < s + 2205; ++i) nearby = std::max(nearby, std::fabs(r.left[i + 1] - r.left[i]));
    EXPECT_LE(std::fabs(r.left[s] - r.left[end - 1]), nearby);
    EXPECT_LE(std::fabs(r.right[s] - r.right[end - 1]), nearby + 1e-6f);
}

TEST(Render, RefusesAnIntroLongerThanTheRestartPoint) {
    const snd::DrumKit kit = SmallKit();
    // At tempo 100 the 20-beat intro lasts 12 s, which passes the 10.265 s restart.
    const std::string text = "tune t\ntempo 100\nloop 10265\nvoice a triangle\n[intro]\na: r1 r1 r1 r1 r1\n"
                             "[loop]\na: [r1]20\n";
    EXPECT_THROW(snd::RenderScore(snd::ParseScore(text, "s", kit), kit), std::runtime_error);
}

TEST(Render, KeepsALoopedTuneBetweenFortyAndOneHundredTwentySeconds) {
    const snd::DrumKit kit = SmallKit();
    auto render = [&](const char* loop) { return snd::RenderScore(snd::ParseScore(LoopedScore(loop), "s", kit), kit); };
    // The 40 to 120 s limit applies to intro plus loop: 20 s is refused, 40 s is accepted and 140
    // s is refused.
    EXPECT_THROW(render("o4 a1 [r1]4"), std::runtime_error);   // 10 s of intro and 10 s of loop
    EXPECT_NO_THROW(render("o4 a1 [r1]14"));                   // 10 s and 30 s
    EXPECT_THROW(render("o4 a1 [r1]64"), std::runtime_error);  // 10 s and 130 s
}

TEST(Recipe, RendersFromSilenceToSilenceAtItsLevel) {
    const auto recipes = snd::ParseRecipes(
        "sound zap level=0.4\n  square f=900 to=200 len=0.2 a=0.0001 r=0.0001\n  noise f=44100 len=0.1 vol=0.5\n", "fx");
    ASSERT_EQ(recipes.size(), 1u);
    const std::vector<float> pcm = snd::RenderRecipe(recipes[0]);
    float peak = 0.0f;
    for (float v : pcm) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.4f, 1e-4f);
    EXPECT_EQ(pcm.front(), 0.0f);
    EXPECT_EQ(pcm.back(), 0.0f);
    // A layer with the briefest envelope still fades in over a few milliseconds: its first half
    // millisecond stays well below the peak.
    for (size_t i = 0; i < 22; ++i) EXPECT_LT(std::fabs(pcm[i]), 0.2f * peak) << i;
}

TEST(Recipe, NamesTheLineOfAFault) {
    try {
        snd::ParseRecipes("# bad\nsound zap\n  square f=900 len=0.2 wobble=3\n", "fx.txt");
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("fx.txt:3: unknown layer key 'wobble'"), std::string::npos) << e.what();
    }
}

}  // namespace
