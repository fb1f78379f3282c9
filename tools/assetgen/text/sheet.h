// Review pictures, written beside game_files: the contact sheet of every picture we make, cut
// into its cells, and mock-ups of each screen composed from the pictures at their screen places.
#pragma once
#include <string>
#include <vector>

#include "text/pictures.h"

namespace textgen {

// Writes contact_text.png and the mock_*.png screens into `folder`. False on a write error or a
// missing picture.
bool WriteReviewPictures(const Script& script, const std::string& folder);

}  // namespace textgen
