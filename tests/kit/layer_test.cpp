// The floor's layer: the kit keeps the background and the cells between frames and draws again
// only where a draw changed. Whatever changes from one frame to the next, the picture must be
// exactly the one the same draws give when made plainly.
#include <random>

#include "frame/game.h"
#include "headless_test.h"
#include "kit/kit.h"

namespace {

struct Drawn {
    int x, y, handle;
    int opacity = 255;
};

using LayerTest = HeadlessTest;

std::vector<uint32_t> Picture(const Game& g) {
    std::vector<uint32_t> pixels(320 * 240);
    EXPECT_TRUE(kit::headless::ReadPicture(g.frame.offscreen, pixels.data(), 320, 240));
    return pixels;
}

void DrawAll(const std::vector<Drawn>& list) {
    for (const Drawn& d : list) {
        kit::SetOpacity(d.opacity);
        kit::Draw(d.x, d.y, d.handle);
    }
    kit::SetOpacity(255);
}

// The pixels of the list drawn plainly on a cleared picture, then through the layer.
std::pair<std::vector<uint32_t>, std::vector<uint32_t>> BothWays(const Game& g, const std::vector<Drawn>& list) {
    kit::ClearTarget();
    DrawAll(list);
    auto plain = Picture(g);
    kit::ClearTarget();
    kit::BeginLayer();
    DrawAll(list);
    kit::EndLayer();
    return {plain, Picture(g)};
}

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

TEST_F(LayerTest, ChangedCellsGiveThePlainPicture) {
    Run("", 8);   // to the title: every picture loaded
    const ChipGraphics& c = game.chips;
    // A floor's worth: background cells, an overlapping big picture, chips of every kind
    // (opaque, cut out, see-through), some drawn half off the picture's edges.
    std::vector<Drawn> list;
    for (int col = 0; col < 21; ++col)
        for (int row = 0; row < 15; ++row) list.push_back({16 * col - 8, 16 * row, c.background[(col + row) % 24]});
    list.push_back({104, 64, game.play.finalPicture[0]});
    for (int col = 0; col < 21; ++col)
        for (int row = 0; row < 15; ++row) list.push_back({16 * col - 8, 16 * row, c.chip[(col * 7 + row) % 64]});
    std::mt19937 random(15);
    for (int round = 0; round < 24; ++round) {
        // Round 0 draws all; then a few cells change per round, sometimes many at once, and
        // sometimes one moves or turns see-through.
        const int changes = round % 6 == 5 ? 80 : 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes && round > 0; ++k) {
            Drawn& d = list[random() % list.size()];
            switch (random() % 4) {
                case 0: d.handle = c.chip[random() % 64]; break;
                case 1: d.handle = c.background[random() % 24]; break;
                case 2: d.x += static_cast<int>(random() % 9) - 4; break;
                default: d.opacity = d.opacity == 255 ? 128 : 255; break;
            }
        }
        if (round == 12) list.push_back({300, 230, c.goalDoor[3]});   // one draw more: drawn whole
        const auto [plain, layered] = BothWays(game, list);
        ASSERT_EQ(Differing(plain, layered), 0) << "round " << round;
    }
    // The layer really is drawn: it is not black.
    EXPECT_GT(Differing(Picture(game), std::vector<uint32_t>(320 * 240, 0xFF000000u)), 320 * 200);
    FinishRun(game);
}

TEST_F(LayerTest, ALayerReplacesWhatWasUnderItAndDrawsOverNothingElse) {
    Run("", 8);
    const int chip = game.chips.chip[1];
    // Something drawn before the layer is covered by it (it lies at the bottom of the picture)...
    kit::ClearTarget();
    kit::Draw(0, 0, game.chips.background[0]);
    kit::BeginLayer();
    kit::Draw(100, 100, chip);
    kit::EndLayer();
    const auto once = Picture(game);
    EXPECT_EQ(once[0], 0xFF000000u);
    // ... and what is drawn after it lands on top, untouched by the next frame's layer.
    kit::ClearTarget();
    kit::BeginLayer();
    kit::Draw(100, 100, chip);
    kit::EndLayer();
    kit::Draw(0, 0, game.chips.background[0]);
    kit::ClearTarget();
    kit::BeginLayer();
    kit::Draw(100, 100, chip);
    kit::EndLayer();
    EXPECT_EQ(Differing(Picture(game), once), 0);
    FinishRun(game);
}
