/*
 * Holds the string helpers shared by the recipe and score readers. ToNumber and Fail report
 * problems by throwing std::runtime_error.
 */
#include "text.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace snd {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string StripComment(const std::string& line) {
    // Everything after the first '#' is dropped, even when the '#' sits inside a word.
    std::string s = line.substr(0, line.find('#'));
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

double ToNumber(const std::string& word, const std::string& what) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // strtod must consume the whole word. For example, "1.5x" leaves end on 'x' and throws, an
    // empty word throws, and inf or nan throws.
    if (word.empty() || *end != '\0' || !std::isfinite(v)) {
        throw std::runtime_error("bad number '" + word + "' for " + what);
    }
    return v;
}

bool SplitKey(const std::string& word, std::string* key, std::string* value) {
    const auto eq = word.find('=');
    if (eq == std::string::npos) return false;
    *key = word.substr(0, eq);
    *value = word.substr(eq + 1);
    return true;
}

void Fail(const std::string& source, int line, const std::string& message) {
    throw std::runtime_error(source + ":" + std::to_string(line) + ": " + message);
}

}  // namespace snd
