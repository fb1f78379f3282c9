// The rules every built-in floor map keeps (checked when the program is built and by the tests).
#pragma once
#include <cstdint>
#include <string>

constexpr int kFinalFloor = 100;

// number: 0..100, or -1 for the fallback floor (which follows the rules of an ordinary floor).
// False with the first broken rule in why.
bool CheckBuiltInMap(int number, const uint8_t* map, std::string& why);
