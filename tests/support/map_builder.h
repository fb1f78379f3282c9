// Small floors for scenario tests: an empty floor inside its border, with a wall floor along
// the bottom, on which a test sets the cells it needs.
#pragma once
#include <string>
#include <vector>

class MapBuilder {
public:
    MapBuilder() : rows_(15, std::string(21, '.')) {
        for (int r = 0; r < 15; ++r) rows_[r][0] = rows_[r][20] = 'X';
        rows_[0] = std::string(21, 'X');
        rows_[14] = "X" + std::string(19, '#') + "X";
    }
    // Sets cell (col, row) to a legend character.
    MapBuilder& At(int col, int row, char c) {
        rows_[row][col] = c;
        return *this;
    }
    // Sets a run of cells along a row.
    MapBuilder& Row(int col, int row, const std::string& cells) {
        rows_[row].replace(col, cells.size(), cells);
        return *this;
    }
    std::string Text() const {
        std::string t;
        for (const auto& r : rows_) t += r + "\n";
        return t;
    }

private:
    std::vector<std::string> rows_;
};
