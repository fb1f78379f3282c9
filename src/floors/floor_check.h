// The rules every built-in floor map keeps (checked when the program is built and by the tests).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kFinalFloor = 100;

// number: 0..100, or -1 for the fallback floor (which follows the rules of an ordinary floor).
// False with the first broken rule in why.
bool CheckBuiltInMap(int number, const uint8_t* map, std::string& why);

// Likely mistakes that the rules allow: a warp entrance without an exit, a switch without its
// door or a door without its switch, a turret without a wall behind it, a gunner with no floor
// under it, more enemies than the pool holds, a start or goal in the air. One line each.
std::vector<std::string> FloorWarnings(const uint8_t* map);

// A fingerprint of a map's 315 codes (64-bit FNV-1a): a replay names the map it was made for,
// so a replay left behind by a changed map is found.
uint64_t MapHash(const uint8_t* map);
std::string MapHashText(const uint8_t* map);   // 16 hex digits
