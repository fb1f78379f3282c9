// Reading a floor's text files in the tests: a whole file, and a map's "; features:" line (the
// events its replay must show).
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> Features(const std::string& mapText) {
    std::istringstream lines(mapText);
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("; features:", 0) == 0) {
            std::istringstream words(line.substr(11));
            for (std::string w; words >> w;) out.push_back(w);
        }
    return out;
}
