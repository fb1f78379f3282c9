// User floor files (edit_files/map_NN.dat): any bytes are refused, or give a record whose
// fields are in range, that turns into text and back unchanged, and whose floor builds and
// plays a few frames without leaving the grid's bounds.
#include <cstdlib>
#include <cstring>
#include <string>

#include "floors/floor_start.h"
#include "floors/user_floor_file.h"
#include "floors/user_floor_text.h"
#include "frame/game.h"
#include "input/input.h"
#include "play/flow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game* game = new Game;
    UserFloorRecord r;
    DecodeUserFloor(data, static_cast<long>(size), r);
    if (r.marker != kUserFloorValid) return 0;
    if (r.clearCount < 0 || r.clearCount > 2 || r.music < 0 || r.music > 6 || r.background < 0 || r.background > 9)
        std::abort();
    std::string text, error;
    if (TextOfRecord(r, text, error)) {
        UserFloorRecord back;
        if (!RecordOfText(text, back, error)) std::abort();
        if (std::memcmp(back.map, r.map, sizeof r.map) != 0 || back.music != r.music || back.clearCount != r.clearCount)
            std::abort();
    }
    *game = Game{};
    StartFloorWithMap(*game, r.map);
    for (int f = 0; f < 30; ++f) {
        FoldInput(game->input, static_cast<int32_t>(data[(f * 7) % size]));
        UpdatePlay(*game);
    }
    return 0;
}
