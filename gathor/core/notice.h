// A message box that a core operation leaves for its caller to show. The operations return what
// happened; the window, the command line or a test shows it, so the core never blocks on a
// dialog.
#pragma once

#include <string>
#include <vector>

#include "gathor/base/platform_names.h"

namespace gathor {

struct Notice {
    std::string text;  // UTF-8
    std::string caption;
    MsgIcon icon = MsgIcon::None;
};

// What an operation the user started ended in, and the message boxes to show, in order.
struct DbOutcome {
    bool ok = false;
    std::vector<Notice> notices;
};

inline void ShowNotices(Messages& messages, const std::vector<Notice>& notices) {
    for (const Notice& n : notices) messages.Show(n.text, n.caption, n.icon);
}

// A Yes/No question asked before a destructive operation.
struct Question {
    const char* text;
    const char* caption;
    MsgIcon icon;
};

}  // namespace gathor
