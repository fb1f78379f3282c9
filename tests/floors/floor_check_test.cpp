// The warnings the build gives for likely mistakes in a floor, and the fingerprint that ties a
// replay to its map.
#include <gtest/gtest.h>

#include "floors/cells.h"
#include "floors/floor_check.h"
#include "floors/legend.h"

namespace {

// A floor with `rows` (top to bottom, 19 inner cells each) placed from row 1 on; the rest empty.
std::array<uint8_t, 315> Floor(std::vector<std::string> rows) {
    std::string text = "XXXXXXXXXXXXXXXXXXXXX\n";
    rows.resize(13, std::string(19, '.'));
    for (const std::string& r : rows) text += "X" + r + "X\n";
    text += "X###################X\n";
    std::array<uint8_t, 315> map{};
    std::string error;
    EXPECT_TRUE(ParseTextMap(text, map, error)) << error;
    return map;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

}  // namespace

TEST(FloorWarnings, NameEachLikelyMistake) {
    struct Case {
        std::vector<std::string> rows;
        std::string expected;   // "" for no warning at all
    };
    const std::string e(19, '.');
    const std::vector<Case> cases = {
        {{}, ""},   // an empty floor: nothing to say
        {{"W.................."}, "a warp entrance but no warp exit"},
        {{"T.................."}, "a warp exit but no warp entrance"},
        {{"1..................", "###################"}, "switch 1 without its door"},
        {{"E.................."}, "door 2 without its switch"},
        {{".p................."}, "turret without a wall behind it at (2, 1)"},
        {{"#p................."}, ""},
        {{"..m................", "..#................"}, ""},
        {{"..m................"}, "turret without a wall behind it at (3, 1)"},
        {{"..k................"}, "gunner with no floor under it at (3, 1)"},
        {{"..S................"}, "start in the air at (3, 1)"},
        {{"..S................", "..#................"}, ""},
        {{"..G................", "...................", "..H................"}, ""},
        {{"..G................"}, "goal in the air at (3, 1)"},
        {{std::string(19, 'a'), std::string(19, 'a'), std::string(3, 'a') + std::string(16, '.')},
         "41 enemies: the pool holds 63 with what they fire"},
    };
    for (const Case& c : cases) {
        const auto map = Floor(c.rows);
        const std::string got = Joined(FloorWarnings(map.data()));
        if (c.expected.empty()) EXPECT_EQ(got, "") << Joined(c.rows);
        else EXPECT_NE(got.find(c.expected), std::string::npos) << Joined(c.rows) << "gave:\n" << got;
    }
}

TEST(MapHash, ChangesWithAnyCellAndIsStable) {
    auto a = Floor({"S........*........G", "###################"});
    auto b = a;
    EXPECT_EQ(MapHashText(a.data()), MapHashText(b.data()));
    EXPECT_EQ(MapHashText(a.data()).size(), 16u);
    b[MapIndex(10, 1)] = 0;   // the item taken out
    EXPECT_NE(MapHash(a.data()), MapHash(b.data()));
}
