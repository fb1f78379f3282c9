// A picture placed on the 320 × 240 screen: most screens are fixed arrays of these that the
// update fills and the drawing draws in order.
#pragma once
#include <cstdint>

struct DrawItem {
    int32_t x = 0, y = 0;
    int32_t handle = 0;   // 0 or -1 draws nothing
};

void DrawItems(const DrawItem* items, int count);
