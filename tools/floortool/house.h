// The built-in floors together: one picture of them all, and the floor table.
#pragma once
#include <string>

// Every built-in floor drawn as it looks on its first frame of play, 10 to a row, into one PNG.
int DrawFloorSheet(const std::string& png);
// The floor table (markdown) from floors/NNN.txt and NNN.replay: per floor its idea, the
// features its replay must show, the kinds met there first, the replay's play frames, the
// solver's effort, the replay's hesitation figure (hesitation.h), and how many of the 23 kinds
// are met by then.
int WriteFloorTable(const std::string& floorsDir, const std::string& out);
