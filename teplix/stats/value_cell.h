// One value of a statement table: the number, its decimals, and how it is shown and used.
#pragma once

#include <cstdint>
#include <string>

namespace teplix {

enum class CellMark : std::uint8_t { None = 0, Hash = 1, Star = 2 };

// What a mark adds after a value: "", "#" or "*".
const char* MarkText(CellMark mark);

struct ValueCell {
    double value = 0;
    int decimals = 0;
    bool shown = false;    // printed; otherwise the text is "-----"
    bool counted = false;  // takes part in differences, totals and averages
    CellMark mark = CellMark::None;

    // The value with its decimals (or "-----"), then "#" or "*" for the mark.
    std::string Text() const;
};

// A value printed with n decimals, as "%.<n>lf" prints it (n below 0 prints none).
std::string FormatDecimals(double value, int decimals);

}  // namespace teplix
