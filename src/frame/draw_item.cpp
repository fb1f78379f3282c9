/*
 * Draws each placed picture in array order through kit::Draw; a count of 0 or less draws nothing.
 */
#include "frame/draw_item.h"

#include "kit/kit.h"

void DrawItems(const DrawItem* items, int count) {
    for (int i = 0; i < count; ++i) kit::Draw(items[i].x, items[i].y, items[i].handle);
}
