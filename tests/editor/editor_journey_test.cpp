// A player's whole journey with a user floor, from the program's start, driven by one replay:
// the title's user floors, edit mode on an empty slot, a floor painted with walls, an enemy, an
// item, a start and a goal, named, given a tune and a background, saved; back in the list, the
// floor played and cleared, its clear mark seen, and the floor reopened as it was saved.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "floors/user_floor_file.h"
#include "kit/headless/headless.h"
#include "storage/storage.h"

namespace {

// Replay text built step by step: a tap is one frame held and one released.
class Script {
public:
    Script& Hold(const std::string& held, int frames) {
        text_ += std::to_string(frames) + " " + held + "\n";
        frames_ += frames;
        return *this;
    }
    Script& Tap(const std::string& held, int times = 1) {
        for (int i = 0; i < times; ++i) Hold(held, 1).Hold("-", 1);
        return *this;
    }
    Script& Mark(const std::string& name) {
        marks_.push_back({frames_, name});
        return *this;
    }
    const std::string& Text() const { return text_; }
    int Frames() const { return frames_; }
    const std::vector<std::pair<int, std::string>>& Marks() const { return marks_; }

private:
    std::string text_;
    int frames_ = 0;
    std::vector<std::pair<int, std::string>> marks_;
};

class EditorJourneyTest : public EditorTest {
protected:
    // A player who has met every kind, so the title offers the user floors.
    void EveryKindMet() {
        ProgressRecord p;
        p.clearedCount = 1;
        p.floorCleared[0] = 1;
        for (uint8_t& k : p.kindMet) k = 1;
        p.allKindsMet = 1;
        uint8_t bytes[kProgressFileSize];
        EncodeProgress(p, bytes);
        WriteBytes(UserFile("save_files/save.dat"), std::vector<uint8_t>(bytes, bytes + kProgressFileSize));
    }
};

}  // namespace

TEST_F(EditorJourneyTest, PaintNameSavePlayClearAndReopenAUserFloor) {
    EveryKindMet();
    Script s;
    s.Hold("-", 20).Mark("title");
    s.Tap("D").Tap("B1").Tap("R").Mark("list").Tap("B1").Mark("editor");   // user floors, edit mode, first slot
    s.Tap("B1");                                                               // edit
    s.Tap("B3").Tap("D").Tap("B1");                                            // palette: wall
    s.Tap("R", 14).Tap("B1").Tap("D").Tap("B1").Tap("D");                      // (15, 1) (15, 2) to (15, 3)
    s.Hold("B1", 1).Hold("B1+R", 30).Hold("-", 1).Mark("painted");           // a wall painted to (19, 3)
    s.Tap("B3").Tap("D", 2).Tap("B1").Tap("U").Tap("L").Tap("B1");            // an enemy shut in at (18, 2)
    s.Tap("L", 15).Tap("D", 11);                                               // (3, 13)
    s.Tap("B3").Tap("U", 3).Tap("R", 3).Tap("B1").Tap("B1");                   // an item
    s.Tap("L", 2).Tap("B3").Tap("L", 2).Tap("B1").Tap("B1");                   // the start at (1, 13)
    s.Tap("R", 5).Tap("B3").Tap("R").Tap("B1").Tap("B1");                      // the goal at (6, 13)
    s.Tap("B3").Tap("D", 5).Tap("R", 2).Tap("B1").Mark("palette").Tap("B3");  // background 4
    s.Tap("B4").Tap("R", 2).Tap("B1");                                         // name
    s.Tap("B1").Tap("R").Tap("B1").Tap("L", 2).Tap("U").Tap("B1").Hold("-", 40).Mark("named");   // "AB", end
    s.Tap("R").Tap("B1").Tap("R").Mark("music").Tap("B1");                     // music 2
    s.Tap("L", 2).Tap("B1").Mark("saved");                                     // save
    s.Tap("R", 3).Tap("B1").Mark("back");                                      // leave
    s.Tap("L").Tap("B1").Hold("-", 140).Mark("playing");                       // play mode: the floor
    s.Hold("R", 150).Hold("-", 70).Mark("cleared");
    s.Tap("D").Tap("B1").Hold("-", 2).Mark("list again");                     // the retry menu's way back
    s.Tap("R").Tap("B1").Mark("reopened");

    std::map<std::string, Game> seen;
    const char* folder = std::getenv("HOROTAMU_EDITOR_FRAMES");
    const auto after = [&](int frame, const Game& g) {
        for (const auto& [at, name] : s.Marks())
            if (frame + 1 == at) {
                seen[name] = g;
                if (folder) kit::headless::SavePicture(g.frame.offscreen, std::string(folder) + "/journey_" + name + ".png");
            }
    };
    const RunResult r = Run(s.Text(), s.Frames(), after);
    ASSERT_EQ(r.outcome, FrameOutcome::kContinue);
    ASSERT_EQ(seen.size(), s.Marks().size());

    EXPECT_EQ(seen["list"].menus.userList.mode, 1);
    EXPECT_EQ(seen["editor"].frame.scene, kSceneEditor);
    const EditorState& painted = seen["painted"].editor;
    for (int col = 15; col <= 19; ++col) EXPECT_EQ(painted.cells[CellIndex(col, 3)].code, kCodeWall) << col;
    EXPECT_EQ(seen["palette"].editor.enemies, 1);
    EXPECT_EQ(seen["palette"].userFloor.background, 4);
    EXPECT_EQ(seen["music"].sound.currentMusic, 2);   // the preview
    EXPECT_EQ(seen["saved"].editor.modified, 0);

    // In the list: the floor with its name, then played to its goal and marked cleared.
    const UserFloorRow& row = seen["back"].menus.userList.rows[0];
    EXPECT_EQ(seen["back"].frame.scene, kSceneTitle);
    EXPECT_EQ(row.fileState, 1);
    EXPECT_EQ(row.name[0], 0);
    EXPECT_EQ(row.name[1], 1);
    EXPECT_EQ(row.name[2], 45);
    EXPECT_EQ(row.clearCount, 0);
    EXPECT_EQ(seen["playing"].frame.scene, kScenePlay);
    EXPECT_EQ(seen["playing"].floor.userFloor, 1);
    EXPECT_EQ(seen["playing"].floor.background, 4);
    EXPECT_EQ(seen["playing"].floor.musicGroup, 2);
    EXPECT_EQ(seen["playing"].floor.itemTotal, 1);
    EXPECT_STREQ(FloorOutcome(seen["cleared"]), "cleared");
    const UserFloorListState& list = seen["list again"].menus.userList;
    EXPECT_EQ(seen["list again"].frame.scene, kSceneTitle);
    EXPECT_EQ(list.rows[0].clearCount, 1);
    EXPECT_EQ(list.rows[0].mark.handle, list.clearMark[1]);

    // Reopened: the cells, name, tune and background as saved; nothing to save.
    const Game& reopened = seen["reopened"];
    EXPECT_EQ(reopened.frame.scene, kSceneEditor);
    for (int col = 0; col < kColumns; ++col)
        for (int r2 = 0; r2 < kRows; ++r2)
            EXPECT_EQ(reopened.editor.cells[CellIndex(col, r2)].code, seen["saved"].editor.cells[CellIndex(col, r2)].code)
                << col << "," << r2;
    EXPECT_EQ(reopened.userFloor.music, 1);
    EXPECT_EQ(reopened.userFloor.background, 4);
    EXPECT_EQ(reopened.userFloor.clearCount, 1);
    EXPECT_EQ(reopened.menus.nameEntry.name[1], 1);
    EXPECT_EQ(reopened.editor.modified, 0);
    EXPECT_EQ(reopened.editor.enemies, 1);
}
