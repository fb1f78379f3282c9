// The one character of each cell code in text maps (floors/*.txt, test fixtures, tools).
// floors/README.md shows the same table for people.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The character of a code, or 0 when the code has none.
char CodeChar(int code);
// The code of a character, or -1 when the character means nothing.
int CharCode(char c);

// Parses a text map: 15 lines of 21 legend characters; empty lines and lines starting with ';'
// (comments) are skipped. False with a message naming the line.
bool ParseTextMap(const std::string& text, std::array<uint8_t, 315>& map, std::string& error);
// The text of a map; false (with the code named) when a code has no character.
bool FormatTextMap(const std::array<uint8_t, 315>& map, std::string& text, std::string& error);
