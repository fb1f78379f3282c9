// The built-in floors, compiled from floors/*.txt.
#pragma once
#include <cstdint>

extern const uint8_t kFallbackFloorMap[315];
extern const uint8_t kBuiltInFloorMaps[][315];
extern const int kBuiltInFloorMapCount;   // floors 0 .. count − 1 are designed

// The map of built-in floor n (0..100). A floor not designed yet reads as the fallback floor.
const uint8_t* BuiltInFloor(int n);
