/*
 * Looks up a built-in map; undesigned or negative numbers get the fallback.
 */
#include "floors/floor_table.h"

const uint8_t* BuiltInFloor(int n) {
    return n >= 0 && n < kBuiltInFloorMapCount ? kBuiltInFloorMaps[n] : kFallbackFloorMap;
}
