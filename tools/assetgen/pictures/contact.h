// The contact sheet: every picture on one page, small ones doubled, each with its cell grid
// drawn over it and its name above it, on a checkerboard that shows the see-through parts.
#pragma once
#include <vector>

#include "common/canvas.h"
#include "pictures/recipe.h"

namespace pictures {

assetgen::Canvas MakeContactSheet(const std::vector<Picture>& pictures);

}  // namespace pictures
