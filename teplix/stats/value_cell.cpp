#include "teplix/stats/value_cell.h"

#include <cstdio>

namespace teplix {

std::string FormatDecimals(double value, int decimals) {
    const int n = decimals < 0 ? 0 : decimals;
    char small[64];
    const int len = std::snprintf(small, sizeof small, "%.*f", n, value);
    if (len < 0) return {};
    if (static_cast<std::size_t>(len) < sizeof small)
        return std::string(small, static_cast<std::size_t>(len));
    std::string big(static_cast<std::size_t>(len) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%.*f", n, value);
    big.resize(static_cast<std::size_t>(len));
    return big;
}

const char* MarkText(CellMark mark) {
    return mark == CellMark::Hash ? "#" : mark == CellMark::Star ? "*" : "";
}

std::string ValueCell::Text() const {
    return (shown ? FormatDecimals(value, decimals) : std::string("-----")) + MarkText(mark);
}

}  // namespace teplix
