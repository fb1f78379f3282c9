// Small text helpers shared by the recipe and score readers.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace snd {

// Splits on blanks.
std::vector<std::string> Words(const std::string& line);

// Strips a trailing # comment and surrounding blanks.
std::string StripComment(const std::string& line);

// Strict number parsing: the whole word must be a number. Throws with what in the message.
double ToNumber(const std::string& word, const std::string& what);

// Splits key=value; returns false when there is no '='.
bool SplitKey(const std::string& word, std::string* key, std::string* value);

[[noreturn]] void Fail(const std::string& source, int line, const std::string& message);

}  // namespace snd
