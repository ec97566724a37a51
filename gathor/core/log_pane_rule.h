// The height of the log frame "Сообщения": one fifth of the window's client height, or one
// third when enlarged by a double click, and never below 80 pixels.
#pragma once

namespace gathor {

inline constexpr int kLogPaneMinHeight = 80;

constexpr int LogPaneHeight(int clientHeight, bool enlarged) {
    const int share = enlarged ? clientHeight / 3 : clientHeight / 5;
    return share < kLogPaneMinHeight ? kLogPaneMinHeight : share;
}

}  // namespace gathor
