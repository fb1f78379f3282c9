// The user floor list: file states, play and edit modes, starting a floor or the editor.
#include <algorithm>
#include <cstring>

#include "menu_test.h"

namespace {

// Floor 1 valid and cleared once, floor 2 without a file, floor 3 not a floor file.
class UserFloorList : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The all-kinds flag is what lets the title open the user floor entry. Slots 0..2 are the
        // list's rows 0..2, shown as floors 1..3.
        SaveProgress(5, true);
        SaveUserFloor(0, "HAUNTED ", 1);
        SaveBrokenUserFloor(2);
    }
};

// Title entry 1 confirmed, then the steps inside the list.
std::string InUserList(const std::string& steps) { return FromTitle("1 D;1 -;1 B1;1 -;" + steps); }

// The codes each row's fileState takes after a scan.
constexpr int kValid = 1, kNoFile = 0, kInvalid = 2;

}  // namespace

TEST_F(UserFloorList, ShowsEachFileState) {
    // One idle frame inside the list is enough for its rows to be filled.
    RunMenus(InUserList("1 -"));
    const UserFloorListState& l = game.menus.userList;
    EXPECT_EQ(l.rows[0].fileState, kValid);
    EXPECT_EQ(l.rows[1].fileState, kNoFile);
    EXPECT_EQ(l.rows[2].fileState, kInvalid);
    EXPECT_EQ(l.rows[0].name[0], 'H' - 'A');
    EXPECT_EQ(l.rows[0].glyphs[0].handle, game.fonts.nameBright['H' - 'A']);
    // clearMark is indexed by clear count. Slot 0 was saved with count 1, and the row without a
    // file shows index 0.
    EXPECT_EQ(l.rows[0].mark.handle, l.clearMark[1]);
    EXPECT_EQ(l.rows[1].mark.handle, l.clearMark[0]);
}

TEST_F(UserFloorList, ARowIsBrightWhenConfirmingItActs) {
    // Play mode (0) acts only on the valid row. Edit mode (1), reached with R, also acts on the
    // row without a file, because confirming there opens the editor. Neither mode acts on the
    // invalid row.
    const struct {
        const char* steps;
        int mode;
        bool bright[3];   // floors 1..3: valid, no file, invalid
        int label[3];
    } cases[] = {{"1 -", 0, {true, false, false}, {0, 2, 3}}, {"1 R;1 -", 1, {true, true, false}, {0, 1, 3}}};
    for (const auto& c : cases) {
        RunMenus(InUserList(c.steps));
        const UserFloorListState& l = game.menus.userList;
        ASSERT_EQ(l.mode, c.mode);
        EXPECT_EQ(l.modeItem.handle, l.modeLabel[c.mode]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(l.rows[i].rowMarker.handle, l.rowMarker[c.bright[i] ? 0 : 1]) << "mode " << c.mode << " row " << i;
            // Row numbers are drawn as two digits, tens 0 and ones i + 1, in the same bright or
            // dim font as the row marker.
            EXPECT_EQ(l.rows[i].ones.handle, (c.bright[i] ? game.fonts.numberBright : game.fonts.numberDim)[i + 1]);
            EXPECT_EQ(l.rows[i].tens.handle, (c.bright[i] ? game.fonts.numberBright : game.fonts.numberDim)[0]);
            EXPECT_EQ(l.rows[i].stateLabel.handle, l.stateLabel[c.label[i]]);
        }
    }
}

struct ConfirmCase {
    const char* name;
    const char* steps;   // mode and row, then confirm
    int scene;
};

class UserFloorConfirm : public UserFloorList, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(UserFloorConfirm, ActsByModeAndFileState) {
    const ConfirmCase& c = GetParam();
    RunMenus(InUserList(std::string(c.steps) + ";1 B1;1 -"));
    EXPECT_EQ(game.frame.scene, c.scene);
    const std::vector<int> effects = EffectsPlayed();
    // Every case requests the confirm sound, including the ones that stay in the list.
    EXPECT_NE(std::find(effects.begin(), effects.end(), kSfxMenuConfirm), effects.end());
    if (c.scene == kSceneIntro) {
        EXPECT_EQ(game.floor.userFloor, 1);
        EXPECT_EQ(game.floor.number, 0);
    }
    if (c.scene == kSceneEditor) {
        EXPECT_EQ(game.sound.currentMusic, 7);
    }
    if (c.scene == kSceneTitle) {
        EXPECT_EQ(game.menus.title.subScreen, 1);   // still the list
        // scanned stays 1 while the list is shown. Leaving for a floor or the editor clears it,
        // which ReadsTheFilesAgainAfterAFloor depends on.
        EXPECT_EQ(game.menus.userList.scanned, 1);
    } else {
        EXPECT_EQ(game.menus.userList.scanned, 0);   // read again on return
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UserFloorConfirm,
    ::testing::Values(ConfirmCase{"PlayValid", "1 -", kSceneIntro},
                      ConfirmCase{"PlayNoFile", "1 D;1 -", kSceneTitle},
                      ConfirmCase{"PlayInvalid", "1 D;1 -;1 D;1 -", kSceneTitle},
                      ConfirmCase{"EditValid", "1 R;1 -", kSceneEditor},
                      ConfirmCase{"EditNoFile", "1 R;1 -;1 D;1 -", kSceneEditor},
                      ConfirmCase{"EditInvalid", "1 R;1 -;1 D;1 -;1 D;1 -", kSceneTitle}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserFloorList, BackReturnsToTheTitleInPlayMode) {
    // The steps switch to edit mode before going back, so the test shows that going back resets
    // mode to play and row to 0.
    RunMenus(InUserList("1 R;1 -;1 U;1 -;1 B1;2 -"));
    EXPECT_EQ(game.menus.title.subScreen, 0);
    EXPECT_EQ(game.menus.title.entry, 0);
    EXPECT_EQ(game.menus.userList.mode, 0);
    EXPECT_EQ(game.menus.userList.row, 0);
}

TEST_F(UserFloorList, ReadsTheFilesAgainAfterAFloor) {
    // While user floor 1 plays, floor 2 gets a file; back in the list it shows at once.
    bool written = false;
    RunMenus(InUserList("1 B1;150 -;1 B4;70 -;1 D;2 -;1 B1;2 -"), [&](int, const Game& g) {
        // The file is written once, on the first frame in play, while the list is off screen; the
        // replay then resets the floor and takes the retry menu's title row.
        if (!written && g.frame.scene == kScenePlay) {
            SaveUserFloor(1, "NEWFLOOR", 2);
            written = true;
        }
    });
    ASSERT_TRUE(written);
    const UserFloorListState& l = game.menus.userList;
    EXPECT_EQ(game.frame.scene, kSceneTitle);
    // Leaving a user floor returns to the list, not to the title menu.
    EXPECT_EQ(game.menus.title.entry, 1);
    EXPECT_EQ(game.menus.title.subScreen, 1);
    EXPECT_EQ(l.rows[1].fileState, kValid);
    // Index 2 matches the clear count written in the middle of the run.
    EXPECT_EQ(l.rows[1].mark.handle, l.clearMark[2]);
}

TEST_F(UserFloorList, ScanningKeepsTheFloorRecordInMemory) {
    RunMenus(InUserList("1 -"));
    game.userFloor.name[0] = 7;
    game.userFloor.marker = kUserFloorValid;
    const UserFloorRecord before = game.userFloor;
    // A record changed in memory must come through a rescan byte for byte. The scan fills the
    // rows' file states without overwriting game.userFloor.
    ScanUserFloors(game);
    EXPECT_EQ(std::memcmp(&before, &game.userFloor, sizeof before), 0);
    EXPECT_EQ(game.menus.userList.rows[0].fileState, kValid);
}
