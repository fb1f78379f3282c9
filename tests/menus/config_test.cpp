// The configuration screen: button capture, values, defaults, and what is kept for the next start.
#include <algorithm>

#include "kit/headless/headless.h"
#include "kit/kit.h"
#include "menu_test.h"

namespace {

// Title entry 2 confirmed, then the steps inside the screen.
std::string InConfig(const std::string& steps) { return FromTitle("1 D;1 -;1 D;1 -;1 B1;1 -;" + steps); }

std::string Press(const char* held, int times = 1) {
    std::string s;
    for (int i = 0; i < times; ++i) s += std::string("1 ") + held + ";1 -;";
    return s;
}

std::vector<uint32_t> Picture(const Game& g) {
    std::vector<uint32_t> all(320 * 240);
    EXPECT_TRUE(kit::headless::ReadPicture(g.frame.offscreen, all.data(), 320, 240));
    return all;
}

// The smallest rectangle holding every pixel in which two pictures differ ({} when none).
struct Box {
    int x0 = 320, y0 = 240, x1 = -1, y1 = -1;
    bool Within(int x, int y, int w, int h) const { return x0 >= x && y0 >= y && x1 < x + w && y1 < y + h; }
};
Box Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    Box box;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (a[320 * y + x] != b[320 * y + x]) {
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
            }
    return box;
}

// The capture alone, fed pad bits frame by frame as the kit reports them.
class Capture : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (int n = 0; n < 4; ++n) game.input.actionMask[n] = 0x10 << n;
    }
    int32_t Take(int action, uint32_t pad) {
        FoldInput(game.input, static_cast<int32_t>(pad));   // the frame's pad, as the title's update folds it
        for (int32_t& r : game.sound.requested) r = 0;
        return ActionButton(game, action);
    }
    std::vector<int32_t> Masks() const { return {game.input.actionMask, game.input.actionMask + 4}; }
};

}  // namespace

TEST_F(Capture, AButtonOfAnotherActionSwaps) {
    EXPECT_EQ(Take(1, 0x10), 0x10);
    EXPECT_EQ(Masks(), (std::vector<int32_t>{0x20, 0x10, 0x40, 0x80}));
    EXPECT_EQ(game.sound.requested[kSfxMenuConfirm], 1);
    EXPECT_EQ(std::vector<int32_t>(game.settings.config.actionMask, game.settings.config.actionMask + 4), Masks());
}

TEST_F(Capture, TheActionsOwnButtonChangesNothing) {
    EXPECT_EQ(Take(0, 0x10), 0x10);
    EXPECT_EQ(Masks(), (std::vector<int32_t>{0x10, 0x20, 0x40, 0x80}));
    EXPECT_EQ(game.sound.requested[kSfxMenuConfirm], 0);
}

TEST_F(Capture, TwoButtonsAtOnceBindTheLowerBit) {
    EXPECT_EQ(Take(3, 0x4000 | 0x200), 0x200);
    EXPECT_EQ(Masks(), (std::vector<int32_t>{0x10, 0x20, 0x40, 0x200}));
}

TEST_F(Capture, APressIsTakenOnceUntilEverythingIsReleased) {
    const struct {
        int action;
        uint32_t pad;
        int32_t result;
    } frames[] = {
        {2, kPadDown, 0x40},            // a direction alone: nothing bound, but the press is taken
        {2, kPadDown | 0x100, 0x40},    // a button added while it is held: not captured
        {2, 0, 0x40},                   // all released
        {2, 0x100, 0x100},              // a fresh press binds
        {1, 0x100, 0x20},               // still held on the next row: taken already
        {1, 0, 0x20},
        {1, 0x1000, 0x1000},
    };
    for (const auto& f : frames) EXPECT_EQ(Take(f.action, f.pad), f.result) << "pad " << f.pad;
    EXPECT_EQ(Masks(), (std::vector<int32_t>{0x10, 0x1000, 0x100, 0x80}));
}

TEST_F(Capture, LabelsFollowTheMasks) {
    Take(3, 0x8000);
    EXPECT_EQ(ActionButton(game, 23), 12);
    EXPECT_EQ(ActionButton(game, 20), 1);
    EXPECT_EQ(ActionButton(game, 13), 0x80);
    EXPECT_EQ(ActionButton(game, 23), 4);
}

TEST_F(MenuTest, EveryValueIsKeptAfterARestart) {
    // Reset on button 5, music 11, effects 6, full screen, 3×, frame rate hidden; then leave and quit.
    RunMenus(InConfig(Press("D", 3) + Press("B5") + Press("D") + Press("R", 3) + Press("D") + Press("L", 2) +
                      Press("D") + Press("L") + Press("D") + Press("R") + Press("D") + Press("R") + Press("D", 2) +
                      Press("B1") + Press("U") + Press("B1")));
    EXPECT_EQ(game.frame.scene, kSceneQuit);

    RunMenus(FromTitle("1 -"));
    const ConfigRecord& c = game.settings.config;
    EXPECT_EQ(c.actionMask[3], 0x100);
    EXPECT_EQ(game.input.actionMask[3], 0x100);
    EXPECT_EQ(c.musicVolumeLevel, 11);
    EXPECT_EQ(c.effectVolumeLevel, 6);
    EXPECT_EQ(c.frameRateHidden, 1);
    EXPECT_EQ(game.frameRate.hidden, 1);
    EXPECT_EQ(game.settings.screen.windowMode, 1);
    EXPECT_EQ(game.settings.screen.scale, 2);
    EXPECT_EQ(game.menus.config.windowMode, 1);
    EXPECT_EQ(game.menus.config.scale, 2);
    EXPECT_TRUE(kit::headless::FullScreen());
}

TEST_F(MenuTest, ScreenValuesWaitForLeaving) {
    RunMenus(InConfig(Press("D", 6) + Press("L") + Press("D") + Press("R")));
    EXPECT_EQ(game.menus.config.windowMode, 1);
    EXPECT_EQ(game.menus.config.scale, 2);
    EXPECT_EQ(game.settings.screen.windowMode, 2);
    EXPECT_EQ(game.settings.screen.scale, 1);
}

TEST_F(MenuTest, RestoreDefaultsPutsBackEveryValue) {
    ConfigRecord odd;
    odd.musicVolumeLevel = 0;
    odd.effectVolumeLevel = 16;
    odd.actionMask[0] = 0x800;
    odd.actionMask[3] = 0x10;
    odd.frameRateHidden = 1;
    SaveConfig(odd);
    WriteBytes(UserFile("save_files/screen.dat"), {99, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0});
    // Confirm is button 12 here; up twice from the first action reaches restore defaults.
    RunMenus(FromTitle("1 D;1 -;1 D;1 -;1 B8;1 -;" + Press("U", 2) + Press("B8")));
    ASSERT_EQ(game.menus.config.entry, kConfigDefaults);
    const ConfigRecord& c = game.settings.config;
    EXPECT_EQ(std::vector<int32_t>(c.actionMask, c.actionMask + 4), (std::vector<int32_t>{0x10, 0x20, 0x40, 0x80}));
    EXPECT_EQ(std::vector<int32_t>(game.input.actionMask, game.input.actionMask + 4),
              (std::vector<int32_t>{0x10, 0x20, 0x40, 0x80}));
    EXPECT_EQ(c.musicVolumeLevel, 8);
    EXPECT_EQ(c.effectVolumeLevel, 8);
    EXPECT_EQ(c.frameRateHidden, 0);
    EXPECT_EQ(game.frameRate.hidden, 0);
    EXPECT_EQ(game.menus.config.windowMode, 2);
    EXPECT_EQ(game.menus.config.scale, 1);
    EXPECT_EQ(game.menus.title.subScreen, 1);   // still on the screen
}

TEST_F(MenuTest, VolumesStopAtTheirEndsWithoutASound) {
    ConfigRecord ends;
    ends.musicVolumeLevel = 0;
    ends.effectVolumeLevel = 16;
    SaveConfig(ends);
    RunMenus(InConfig(Press("D", 4) + Press("L") + Press("D") + Press("R")));
    EXPECT_EQ(game.settings.config.musicVolumeLevel, 0);
    EXPECT_EQ(game.settings.config.effectVolumeLevel, 16);
    // Only the moves between entries sounded: four to the music row and one to the effects row.
    const std::vector<int> effects = EffectsPlayed();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), kSfxMenuMove), 2 + 4 + 1);
}

TEST_F(MenuTest, UpFromTheFirstActionWrapsToLeave) {
    RunMenus(InConfig("1 U"));
    EXPECT_EQ(game.menus.config.entry, kConfigLeave);
    EXPECT_EQ(game.menus.config.cursor.y, 30);   // drawn where it was before the move
    RunMenus(InConfig("1 U;1 -"));
    EXPECT_EQ(game.menus.config.cursor.y, 226);
}

TEST_F(MenuTest, LeavingWritesTheConfigurationAndReturnsToTheTitle) {
    RunMenus(InConfig(Press("D", 4) + Press("R", 2) + Press("U", 5) + Press("B1")));
    EXPECT_EQ(game.menus.title.subScreen, 0);
    EXPECT_EQ(game.menus.title.entry, 0);
    EXPECT_EQ(game.menus.config.entry, 0);
    const std::vector<uint8_t> bytes = ReadBytes(UserFile("save_files/config.dat"));
    ConfigRecord written;
    ASSERT_TRUE(DecodeConfig(bytes.data(), static_cast<long>(bytes.size()), written));
    EXPECT_EQ(written.musicVolumeLevel, 10);
}

TEST_F(MenuTest, TheStatusLineNamesTheResetKeyChosenHere) {
    // Reset moved to button 5 (the S key), leave, start floor 1 and look at its intro.
    const std::string toFloor = Press("U", 4) + Press("B1") + "1 B1;1 -;30 -";
    RunMenus(InConfig(Press("D", 3) + toFloor));
    ASSERT_EQ(game.frame.scene, kSceneIntro);
    EXPECT_EQ(game.play.status[12].handle, game.fonts.nameBright[0]);   // A
    const std::vector<uint32_t> before = Picture(game);

    RunMenus(InConfig(Press("D", 3) + Press("B5") + toFloor));
    ASSERT_EQ(game.frame.scene, kSceneIntro);
    EXPECT_EQ(game.input.actionMask[3], 0x100);
    EXPECT_EQ(game.play.status[12].handle, game.fonts.nameBright[18]);   // S
    EXPECT_EQ(game.play.status[12].x, 310);
    const Box changed = Difference(before, Picture(game));
    EXPECT_GE(changed.x1, 0) << "the key on the status line did not change";
    EXPECT_TRUE(changed.Within(310, 2, 8, 8)) << "pixels changed outside the key: (" << changed.x0 << ", " << changed.y0
                                              << ") to (" << changed.x1 << ", " << changed.y1 << ")";
}

TEST_F(MenuTest, TheTitleKeyHintNamesTheConfirmKeyAsBound) {
    RunMenus(FromTitle("1 -"));
    const std::vector<uint32_t> onZ = Picture(game);
    ConfigRecord onD;
    onD.actionMask[0] = 0x200;   // confirm on button 6, the D key
    SaveConfig(onD);
    RunMenus(FromTitle("1 -"));
    ASSERT_EQ(game.input.actionMask[0], 0x200);
    const Box changed = Difference(onZ, Picture(game));
    EXPECT_GE(changed.x1, 0) << "the hint still names Z";
    EXPECT_TRUE(changed.Within(252, 218, 8, 8)) << "pixels changed outside the hint's key: (" << changed.x0 << ", "
                                                << changed.y0 << ") to (" << changed.x1 << ", " << changed.y1 << ")";
}
