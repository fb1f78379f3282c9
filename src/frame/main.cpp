// The game: one window, one loop, one value holding everything that changes.
#include "frame/main_loop.h"

int main(int, char**) {
    static Game game;
    return RunProgram(game);
}
