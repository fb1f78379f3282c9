// User floors as text: a text map with settings lines for the record's other fields, so that a
// user floor file turned into text and back is the same file, byte for byte.
//   ; name 13 0 13 0 18 7 8 45     the eight name-font glyphs
//   ; music 0                      0..6
//   ; background 0                 0..9
//   ; clears 0                     0, 1 or 2
#pragma once
#include <string>

#include "floors/user_floor_file.h"

// A valid record from a text map; lines missing give a blank name and zeros. False with a message.
bool RecordOfText(const std::string& text, UserFloorRecord& r, std::string& error);
// The text of a record; false when a cell's code has no character or the padding byte is not 0.
bool TextOfRecord(const UserFloorRecord& r, std::string& text, std::string& error);
