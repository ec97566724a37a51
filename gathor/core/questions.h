// Yes/No questions put to the user before destructive operations: a dialog in the program,
// a recorder in tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "gathor/core/notice.h"

namespace gathor {

class Questions {
  public:
    virtual ~Questions() = default;
    // True when the user answers Yes (UTF-8 texts).
    virtual bool AskYesNo(const std::string& text, const std::string& caption, MsgIcon icon) = 0;
    bool Ask(const Question& q) { return AskYesNo(q.text, q.caption, q.icon); }
};

// Records every question; answers with queued answers, then Yes.
class RecordingQuestions final : public Questions {
  public:
    struct Asked {
        std::string text;
        std::string caption;
        MsgIcon icon;
    };
    bool AskYesNo(const std::string& text, const std::string& caption, MsgIcon icon) override {
        asked.push_back({text, caption, icon});
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<Asked> asked;
    std::deque<bool> answers;
};

}  // namespace gathor
