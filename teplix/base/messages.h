// The user's message boxes, behind an interface: widgets in the program, recorders in tests,
// standard error on the command line.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace teplix {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

class Messages {
  public:
    virtual ~Messages() = default;
    // Shows one modal message (UTF-8 text) and returns the button the user chose.
    virtual MsgAnswer Show(const std::string& text, MsgIcon icon,
                           MsgButtons buttons = MsgButtons::Ok) = 0;
};

// Records every message; answers with queued answers, then with the first button.
class RecordingMessages final : public Messages {
  public:
    struct Shown {
        std::string text;
        MsgIcon icon;
        MsgButtons buttons;
    };

    MsgAnswer Show(const std::string& text, MsgIcon icon,
                   MsgButtons buttons = MsgButtons::Ok) override {
        shown.push_back({text, icon, buttons});
        if (!answers.empty()) {
            const MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        switch (buttons) {
            case MsgButtons::YesNo:
            case MsgButtons::YesNoCancel:
                return MsgAnswer::Yes;
            case MsgButtons::RetryCancel:
                return MsgAnswer::Retry;
            default:
                return MsgAnswer::Ok;
        }
    }

    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;
};

}  // namespace teplix
