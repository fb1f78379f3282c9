// Golden pictures: the off-screen picture of a frame compared pixel for pixel with a PNG kept
// beside the test. With HOROTAMU_UPDATE_GOLDEN set in the environment the PNG is rewritten
// instead (after a change meant to alter it: look at every picture that changed).
#pragma once
#include <string>

struct Game;

// Compares the current picture of g with <folder>/<name>.png; on a difference the frame is
// written to <name>_actual.png in the working folder and the expectation fails.
void ExpectGolden(const Game& g, const std::string& folder, const std::string& name);
